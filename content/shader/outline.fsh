// The outline effect pass, drawn over its sprite (with the engine's
// built-in vertex shader): a transparent pixel near enough opaque ones takes
// the outline colour. u_radius is the reach in texture coordinates,
// u_threshold the alpha of the eight neighbours that makes an edge.
precision mediump float;
varying lowp vec4 v_color;
varying mediump vec2 v_texCoord;
uniform sampler2D zv_Texture0;
uniform vec3 u_outlineColor;
uniform float u_radius;
uniform float u_threshold;

void main()
{
    float r = u_radius;
    float around = 0.0;
    around += texture2D(zv_Texture0, v_texCoord + vec2(-r, -r)).a;
    around += texture2D(zv_Texture0, v_texCoord + vec2(0.0, -r)).a;
    around += texture2D(zv_Texture0, v_texCoord + vec2(r, -r)).a;
    around += texture2D(zv_Texture0, v_texCoord + vec2(-r, 0.0)).a;
    around += texture2D(zv_Texture0, v_texCoord + vec2(r, 0.0)).a;
    around += texture2D(zv_Texture0, v_texCoord + vec2(-r, r)).a;
    around += texture2D(zv_Texture0, v_texCoord + vec2(0.0, r)).a;
    around += texture2D(zv_Texture0, v_texCoord + vec2(r, r)).a;
    float own = texture2D(zv_Texture0, v_texCoord).a;
    float edge = step(u_threshold, around) * (1.0 - own);
    gl_FragColor = vec4(u_outlineColor, 1.0) * edge * v_color.a;
}
