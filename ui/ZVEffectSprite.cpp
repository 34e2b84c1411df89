/*
 * Draws a sprite in one pass, or in two when it carries an effect that has a program.
 */
#include "ui/ZVEffectSprite.h"

#include "engine/render/Renderer.h"
#include "ui/zvNodeHelpers.h"

using namespace zvengine;

ZVEffectSprite* ZVEffectSprite::create(const std::string& file)
{
    return ZVCreateWith<ZVEffectSprite>([&](ZVEffectSprite& s) { return s.initPicture(file); });
}

ZVEffectSprite* ZVEffectSprite::createFromFrame(SpriteFrame* frame)
{
    return ZVCreateWith<ZVEffectSprite>([&](ZVEffectSprite& s) { return s.initWithFrame(frame); });
}

ZVEffectSprite* ZVEffectSprite::createFromFrameName(const std::string& name)
{
    return ZVCreateWith<ZVEffectSprite>([&](ZVEffectSprite& s) { return s.initWithFrameName(name); });
}

void ZVEffectSprite::draw(FrameRenderer& renderer, const Mat4& transform)
{
    ShaderProgram* program = m_pEffect ? m_pEffect->getProgram() : nullptr;
    if (!program) {
        Sprite::draw(renderer, transform);
        return;
    }
    // Only the effect path culls: without a Renderer, or off screen, both passes are skipped, the
    // plain picture included.
    Renderer* r = renderer.asRenderer();
    if (!r || !r->isVisible(transform, getContentSize()))
        return;
    Sprite::draw(renderer, transform);
    // A copy, so the swapped program reaches this second pass and leaves the sprite's own material
    // as it was.
    Material effect = getMaterial();
    effect.program = program->getId();
    drawQuad(renderer, transform, effect);
}
