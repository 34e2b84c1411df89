#pragma once

#include "engine/render/DrawNode.h"
#include "engine/render/ShaderProgram.h" // Sprite keeps one; derived classes need it whole
#include "engine/render/Sprite.h"

#include <cstdint>

// The kind of a side-event prompt on the battle map; the battlefield view
// names the values.
enum bt_promptt : int32_t;

// The grid cell of the battlefield view in points (`BattleLatticeMap::
// grd_with`, `BattleLatticeMap::grd_heigh`). The battle scene owns the
// values and hands them here with its lattice map; 24 x 24 until then.
void ZVSetBattleCellSize(const zvengine::Size& cell);
zvengine::Size ZVGetBattleCellSize();

// The short-lived effects and markers of the battlefield view. Each is made
// empty by create() and given its content by init_data(); the ones that
// end remove themselves (or their picture) at their time, the others stay
// until their owner removes them. Pictures are frames of the loaded atlases;
// a missing frame leaves its sprite out.

// A spawn frame: the sprite "effect<a>_<b>.png". Stays.
class zvEffect : public zvengine::Node {
public:
    static zvEffect* create();
    const char* kindName() const override { return "zvEffect"; }
    virtual bool init_data(int a, int b);
};

// The marker of a staying tank's spawn point: "effect18_5.png". Stays.
class zvSpwanPointGrid : public zvengine::Node {
public:
    static zvSpwanPointGrid* create();
    const char* kindName() const override { return "zvSpwanPointGrid"; }
    zvengine::Size getContentSize() const override;
    virtual bool init_data(int a, int b);
    int getA() const { return m_nA; }
    int getB() const { return m_nB; }

private:
    int m_nA = 0;
    int m_nB = 0;
};

// The aim range over width x height cells from the node's origin (the top
// left cell; rows go down): four corner pieces and a centre piece. The
// plain grid stays; the red one fades after 0.5 s and is gone after 2 s.
class zvAimRangeGrid : public zvengine::Node {
public:
    static zvAimRangeGrid* create();
    const char* kindName() const override { return "zvAimRangeGrid"; }
    // False, and nothing built, when a side is 0 or less.
    virtual bool init_data(int width, int height, bool red);
};

// The "!" of a side event on the map, bobbing and pulsing forever; it keeps
// its kind, value and cell, by which the view finds and removes it.
class zvEffectMapPrompt : public zvengine::Sprite {
public:
    static zvEffectMapPrompt* create();
    const char* kindName() const override { return "zvEffectMapPrompt"; }
    virtual bool init_data(bt_promptt kind, int value, int x, int y);
    bt_promptt getPromptKind() const { return m_Kind; }
    int getValue() const { return m_nValue; }
    int getCellX() const { return m_nX; }
    int getCellY() const { return m_nY; }

private:
    bt_promptt m_Kind{};
    int m_nValue = 0;
    int m_nX = 0;
    int m_nY = 0;
};

// A crater "keng<kind>.png" half a cell up, at opacity; after delay it fades
// out over 3 s and goes (the node stays, empty).
class zvBlackKeng : public zvengine::Node {
public:
    static constexpr float kFadeSeconds = 3;

    static zvBlackKeng* create();
    const char* kindName() const override { return "zvBlackKeng"; }
    virtual bool init_data(float delay, float opacity, int kind);
};

// The flash star of going back to base: the "effect23_" frames twice at a
// tenth of duration each while the picture fades out over duration, then the
// picture goes.
class zvEffectFlashStar : public zvengine::Node {
public:
    static zvEffectFlashStar* create();
    const char* kindName() const override { return "zvEffectFlashStar"; }
    zvengine::Size getContentSize() const override;
    virtual bool init_data(float duration);
};

// A ring "effect_ring1.png" in a colour that grows to 1.5 x scale in 0.4 s,
// fades out in 0.2 s and starts again from 0.5 x scale, forever.
class zvEffectFlashRing : public zvengine::Node {
public:
    static zvEffectFlashRing* create();
    const char* kindName() const override { return "zvEffectFlashRing"; }
    zvengine::Size getContentSize() const override;
    virtual bool init_data(float scale, const zvengine::Color3B& colour);
};

// Three rings of radius r, r - 0.5 and r - 1 around the origin in the colour
// at falling alphas; the node scales to scale over duration and goes. The
// caller's colour keeps the last alpha given to it.
class zvEffcShockWave : public zvengine::DrawNode {
public:
    static zvEffcShockWave* create();
    const char* kindName() const override { return "zvEffcShockWave"; }
    virtual bool init_data(float radius, float scale, zvengine::Color4F& colour, float duration);
};

// The same wave with stronger alphas, for the map reset.
class zvEffcHodeWave : public zvengine::DrawNode {
public:
    static zvEffcHodeWave* create();
    const char* kindName() const override { return "zvEffcHodeWave"; }
    virtual bool init_data(float radius, float scale, zvengine::Color4F& colour, float duration);
};

// A smoke trail: every interval a puff "effect_27.png" is left in the
// grandparent (z 0, tag 9) where the parent is, grows from start to end scale
// and fades out over duration, then goes. On a bullet sprite
// (ZVBulletSpriteLink) with a weapon row, interval and duration follow the
// weapon's milliseconds per cell t: t / 1000 x 0.8 and t x 2.5 x start scale
// / 1000, and the offset turns with the bullet's direction. An interval of 0
// makes no trail. The emitter stays.
class zvEffectSmoke : public zvengine::Node {
public:
    static constexpr int kPuffTag = 9;

    static zvEffectSmoke* create();
    const char* kindName() const override { return "zvEffectSmoke"; }
    virtual bool init_data(float interval, float duration, float startScale, float endScale,
                           const zvengine::Vec2& offset, uint8_t opacity);
    float getInterval() const { return m_fInterval; }
    float getPuffLife() const { return m_fDuration; }

private:
    void puff();

    float m_fInterval = 0;
    float m_fDuration = 0;
    float m_fStartScale = 1;
    float m_fEndScale = 1;
    zvengine::Vec2 m_Offset;
    uint8_t m_Opacity = 255;
};

// The aircraft of an air strike: "body<id>_1a1.png", and for bodies 21 and
// 22 a second layer "body<id>_c.png" tinted by side (1 blue, 2 red, else
// white); it goes after its lifetime.
class zvPlane : public zvengine::Node {
public:
    static zvPlane* create();
    const char* kindName() const override { return "zvPlane"; }
    virtual bool init_data(int bodyId, int side, float lifetime);
};
