// Built in: a clip's stencil picture, where only pixels whose alpha is
// above the clip's threshold count.
precision mediump float;
varying lowp vec4 v_color;
varying mediump vec2 v_texCoord;
uniform sampler2D zv_Texture0;
uniform lowp float u_alphaThreshold;

void main()
{
    vec4 c = v_color * texture2D(zv_Texture0, v_texCoord);
    if (c.a <= u_alphaThreshold)
        discard;
    gl_FragColor = c;
}
