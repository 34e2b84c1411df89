// Built in: flat colours (draw nodes, fills), with the engine's built-in
// vertex shader.
varying lowp vec4 v_color;
varying mediump vec2 v_texCoord;

void main()
{
    gl_FragColor = v_color;
}
