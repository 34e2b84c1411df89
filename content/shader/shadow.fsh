// A tank's shadow on the ground: its outline in translucent black.
precision mediump float;
varying lowp vec4 v_color;
varying mediump vec2 v_texCoord;
uniform sampler2D zv_Texture0;

void main()
{
    float a = texture2D(zv_Texture0, v_texCoord).a * v_color.a;
    gl_FragColor = vec4(0.0, 0.0, 0.0, 0.45 * a);
}
