#pragma once

#include "engine/render/Sprite.h"
#include "ui/zvShader.h"

#include <string>

// The sprite of the tank views' hulls, weapons and attachments, the skill
// icons and the fragment tooltip. It can carry one shader effect: then it is
// drawn as a plain sprite and once more, over itself, through the effect's
// program, and nothing is drawn while it lies outside the visible area.
// Without an effect it draws exactly as a plain sprite.
class ZVEffectSprite : public zvengine::Sprite {
public:
    // Null when the file or frame cannot be used.
    static ZVEffectSprite* create(const std::string& file);
    static ZVEffectSprite* createFromFrame(zvengine::SpriteFrame* frame);
    static ZVEffectSprite* createFromFrameName(const std::string& name);
    const char* kindName() const override { return "ZVEffectSprite"; }

    // Null takes the effect off.
    void setEffect(zvShader* effect) { m_pEffect = effect; }
    zvShader* getEffect() const { return m_pEffect.get(); }

    void draw(zvengine::FrameRenderer& renderer, const zvengine::Mat4& transform) override;

private:
    zvengine::RefPtr<zvShader> m_pEffect;
};
