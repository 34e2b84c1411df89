#pragma once

#include "engine/render/CustomCommand.h"
#include "engine/render/ShaderProgram.h" // Sprite keeps one; derived classes need it whole
#include "engine/render/Sprite.h"

#include <string>

// A sprite whose texture scrolls inside its frame: the texture repeats across
// the sprite (UV scale = sprite size / texture size, or (1, 1) when
// stretched) and a texture-coordinate offset grows by the velocity every
// time the sprite is drawn, so the speed follows the frame rate. It draws
// itself with its own program of "shader/uvSprite.vert" and
// "shader/uvSprite.frag", which gets "u_uvScale", "u_vOpacity",
// "u_vVelocity" (the offset) and "u_vAlphaFilter" (0 or 1) before each draw.
class zvUVSprite : public zvengine::Sprite {
public:
    static constexpr const char* kVertexFile = "shader/uvSprite.vert";
    static constexpr const char* kFragmentFile = "shader/uvSprite.frag";

    // With the UV texture set up; null when the file or frame cannot be used.
    static zvUVSprite* create(const std::string& file);
    static zvUVSprite* createFromFrame(zvengine::SpriteFrame* frame);
    static zvUVSprite* createFromFrameName(const std::string& name);
    zvUVSprite();
    const char* kindName() const override { return "zvUVSprite"; }

    // Repeat wrapping and linear filtering on the texture, the UV scale of
    // the present sizes, and a new UV program as the sprite's program.
    // Nothing without a texture; the sprite stays plain when the program
    // cannot be made.
    void setupUVTexture();
    // From now on the sprite draws as a plain sprite (with the UV program
    // and its last values); the offset stops growing.
    void stopUVTexture() { m_bUVActive = false; }
    bool isUVActive() const { return m_bUVActive; }

    void setUvStretch(bool stretch) { m_bStretch = stretch; }
    bool getUvStretch() const { return m_bStretch; }
    void setUvAlphaFilter(bool filter) { m_bAlphaFilter = filter; }
    bool getUvAlphaFilter() const { return m_bAlphaFilter; }
    void setUvOpacity(float opacity) { m_fOpacity = opacity; }
    float getUvOpacity() const { return m_fOpacity; }
    void setUvVelocity(const zvengine::Vec2& velocity) { m_Velocity = velocity; }
    const zvengine::Vec2& getUvVelocity() const { return m_Velocity; }
    // The offset reached so far.
    const zvengine::Vec2& getUvPosition() const { return m_Position; }
    const zvengine::Vec2& getUvScale() const { return m_UvScale; }

    void draw(zvengine::FrameRenderer& renderer, const zvengine::Mat4& transform) override;
    // The custom command's drawing: one quad through the UV program.
    void onDraw(zvengine::RenderBackend& backend, const zvengine::Mat4& transform);

private:
    bool m_bUVActive = false;
    zvengine::CustomCommand m_Command;
    zvengine::Vec2 m_UvScale;
    bool m_bStretch = false;
    bool m_bAlphaFilter = false;
    float m_fOpacity = 1;
    zvengine::Vec2 m_Velocity;
    zvengine::Vec2 m_Position;
};
