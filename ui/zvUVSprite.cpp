/*
 * Builds sprites with a scrolling texture and draws them through a custom command. Creation first
 * gives the sprite its picture, then sets up the texture, the scale and the program, which need
 * that picture. After that draw() submits the command, and the renderer calls back into onDraw(),
 * which moves the offset and issues the quad. If the setup stops early on a new sprite, draw()
 * uses the ordinary sprite path.
 */
#include "ui/zvUVSprite.h"

#include "engine/render/RenderBackend.h"
#include "engine/render/ShaderProgram.h"
#include "engine/render/Texture.h"
#include "ui/zvNodeHelpers.h"

using namespace zvengine;

namespace {

template <class Init>
zvUVSprite* MakeScrolling(Init init)
{
    zvUVSprite* s = ZVCreateWith<zvUVSprite>(init);
    if (s)
        s->setupUVTexture();
    return s;
}

} // namespace

zvUVSprite::zvUVSprite()
{
    m_Command.setFunction([this](RenderBackend& backend, const Mat4& transform) { onDraw(backend, transform); });
}

zvUVSprite* zvUVSprite::create(const std::string& file)
{
    return MakeScrolling([&](zvUVSprite& s) { return s.initPicture(file); });
}

zvUVSprite* zvUVSprite::createFromFrame(SpriteFrame* frame)
{
    return MakeScrolling([&](zvUVSprite& s) { return s.initWithFrame(frame); });
}

zvUVSprite* zvUVSprite::createFromFrameName(const std::string& name)
{
    return MakeScrolling([&](zvUVSprite& s) { return s.initWithFrameName(name); });
}

void zvUVSprite::setupUVTexture()
{
    Texture* texture = getTexture();
    if (!texture)
        return;
    // Filter and wrap belong to the texture, so another sprite drawing the same texture gets them
    // too.
    texture->setFilter(TextureFilter::Linear);
    texture->setWrap(TextureWrap::Repeat);
    Size content = getContentSize();
    Size picture = texture->getContentSize();
    // A 200 x 50 sprite with a 100 x 100 picture gets (2, 0.5). The scale is not refreshed when
    // the size changes later; that takes another setup.
    m_UvScale = {picture.width > 0 ? content.width / picture.width : 0,
                 picture.height > 0 ? content.height / picture.height : 0};
    ShaderProgram* program = ShaderProgram::createFromFiles(kVertexFile, kFragmentFile);
    if (!program)
        return;
    program->setBuiltinUniforms();
    setProgram(program);
    m_bUVActive = true;
}

void zvUVSprite::draw(FrameRenderer& renderer, const Mat4& transform)
{
    if (!m_bUVActive) {
        Sprite::draw(renderer, transform);
        return;
    }
    m_Command.submit(renderer, getGlobalZOrder(), transform);
}

void zvUVSprite::onDraw(RenderBackend& backend, const Mat4& transform)
{
    ShaderProgram* program = getProgram();
    if (!program || !getTexture())
        return;
    // Works on a copy, so the transform does not pile up in the sprite's own quad from draw to
    // draw.
    Quad quad = getQuad();
    for (Vertex* v : {&quad.bl, &quad.br, &quad.tl, &quad.tr}) {
        Vec3 p = transform.transform(Vec3{v->x, v->y, v->z});
        v->x = p.x;
        v->y = p.y;
        v->z = p.z;
    }
    Vec2 scale = m_bStretch ? Vec2{1, 1} : m_UvScale;
    program->setUniformVec2("u_uvScale", scale.x, scale.y);
    program->setUniformFloat("u_vOpacity", m_fOpacity);
    // The step comes before the upload, so the first draw is already one velocity along; 0.01 per
    // draw reaches 1 after 100 draws.
    m_Position = m_Position + m_Velocity;
    program->setUniformVec2("u_vVelocity", m_Position.x, m_Position.y);
    program->setUniformFloat("u_vAlphaFilter", m_bAlphaFilter ? 1.0f : 0.0f);
    program->use(backend);
    backend.drawQuads(getMaterial(), &quad, 1);
}
