// With the alpha filter (u_vAlphaFilter 1) the picture's own alpha is kept;
// without it the surface is opaque. u_vOpacity fades the whole sprite.
precision mediump float;
varying lowp vec4 v_color;
varying mediump vec2 v_texCoord;
uniform sampler2D zv_Texture0;
uniform float u_vOpacity;
uniform float u_vAlphaFilter;

void main()
{
    vec4 c = texture2D(zv_Texture0, v_texCoord) * v_color;
    float a = mix(1.0, c.a, u_vAlphaFilter) * u_vOpacity;
    gl_FragColor = vec4(c.rgb, a);
}
