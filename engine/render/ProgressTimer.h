#pragma once

#include "engine/core/ActionKinds.h"
#include "engine/core/Node.h"
#include "engine/render/Sprite.h"

#include <vector>

namespace zvengine {

// Shows a part of a sprite's picture by a percentage 0..100: radial (a
// sweep from twelve o'clock, clockwise unless reversed, around the
// midpoint) or bar (the picture cut to a share of its width and/or height,
// growing from the midpoint). The progress from-to action drives it. The
// sprite is no child; the timer draws its picture with the sprite's
// material, colour and opacity times its own displayed opacity.
class ProgressTimer : public Node, public ProgressTarget {
public:
    ProgressTimer() = default;
    enum class Type { Radial, Bar };

    static ProgressTimer* create(Sprite* sprite);
    const char* kindName() const override { return "ProgressTimer"; }

    void setSprite(Sprite* sprite);
    Sprite* getSprite() const { return m_pSprite.get(); }
    void setType(Type type) { m_Type = type; }
    Type getType() const { return m_Type; }
    // Clamped to 0..100.
    void setPercentage(float percent) override;
    float getPercentage() const override { return m_Percentage; }
    void setReverseDirection(bool reverse) { m_bReverse = reverse; }
    bool isReverseDirection() const { return m_bReverse; }
    // In parts of the picture: the radial centre, or the bar's fixed edge
    // or centre ((0, y) grows rightwards from the left edge).
    void setMidpoint(Vec2 midpoint);
    Vec2 getMidpoint() const { return m_Midpoint; }
    // Bar: how much each axis follows the percentage ((1, 0): only the
    // width; (0, 1): only the height).
    void setBarChangeRate(Vec2 rate);
    Vec2 getBarChangeRate() const { return m_Rate; }

    void draw(FrameRenderer& renderer, const Mat4& transform) override;

private:
    void buildRadial(const Quad& q);
    void buildBar(const Quad& q);
    Vertex at(const Quad& q, float x, float y) const;

    RefPtr<Sprite> m_pSprite;
    Type m_Type = Type::Radial;
    float m_Percentage = 0;
    bool m_bReverse = false;
    Vec2 m_Midpoint{0.5f, 0.5f};
    Vec2 m_Rate{1, 1};
    std::vector<Vertex> m_Vertices;
    std::vector<uint16_t> m_Indices;
};

} // namespace zvengine
