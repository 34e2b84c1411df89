// A picture that scrolls inside its sprite: the coordinates are scaled to
// repeat the picture (u_uvScale) and moved by the offset so far
// (u_vVelocity); the texture repeats, so only the offset's fraction is
// used and a long-grown offset keeps its precision.
attribute vec4 zv_Position;
attribute vec4 zv_Color;
attribute vec2 zv_TexCoord;
uniform mat4 zv_MVPMatrix;
uniform vec2 u_uvScale;
uniform vec2 u_vVelocity;
varying lowp vec4 v_color;
varying mediump vec2 v_texCoord;

void main()
{
    gl_Position = zv_MVPMatrix * zv_Position;
    v_color = zv_Color;
    v_texCoord = zv_TexCoord * u_uvScale + fract(u_vVelocity);
}
