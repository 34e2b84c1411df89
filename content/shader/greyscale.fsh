// The grey-scale effect pass, drawn over its sprite (with the engine's
// built-in vertex shader).
precision mediump float;
varying lowp vec4 v_color;
varying mediump vec2 v_texCoord;
uniform sampler2D zv_Texture0;

void main()
{
    vec4 c = texture2D(zv_Texture0, v_texCoord) * v_color;
    float grey = dot(c.rgb, vec3(0.299, 0.587, 0.114));
    gl_FragColor = vec4(grey, grey, grey, c.a);
}
