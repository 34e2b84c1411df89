// Design points to clip space; colour and picture coordinates pass on.
attribute vec4 zv_Position;
attribute vec4 zv_Color;
attribute vec2 zv_TexCoord;
uniform mat4 zv_MVPMatrix;
varying lowp vec4 v_color;
varying mediump vec2 v_texCoord;

void main()
{
    gl_Position = zv_MVPMatrix * zv_Position;
    v_color = zv_Color;
    v_texCoord = zv_TexCoord;
}
