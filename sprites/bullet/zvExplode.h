#pragma once

#include "engine/render/Sprite.h"
#include "foundation/zv_types.h"

namespace zvengine {
class Animation;
}

// A one-shot explosion (flash, smoke, spark): the frames "epd<kind>_1..20"
// played at a place, optionally after a start delay that ends with the
// kind's sound heard by distance, then the sprite removes itself. The second
// form spins and blinks the single frame "effect<kind>_1.png" for 3 s.
class zvExplode : public zvengine::Sprite {
public:
    static constexpr int kMaxFrames = 20;

    static zvExplode* create();
    const char* kindName() const override { return "zvExplode"; }

protected:
    // Drawn as a plain sprite: the visit passes an explosion off the screen
    // over without a call.
    const std::type_info& drawsOnlyItsQuadKind() const override { return typeid(zvExplode); }

public:

    // The grid cell the sound's distance is measured from (whole parts).
    void SetGrid(zvengine::Vec2 cell);
    virtual bool init_data(int kind, zvengine::Vec2 position, float frameTime, float startDelay, float scale,
                           bool playSound, int loops);
    virtual bool init_data_no_anim(int kind, zvengine::Vec2 position, float delay);
    // Turned a quarter ahead of the tank pictures: 1 to 90, 2 to 180, 3 to
    // 270, 4 to 0; other values leave the rotation.
    void SetDirectType(bt_direction_type d);
    void PlaySound();
    void remove_this();

    // The frames of a kind at a frame time and loop count, made once and
    // shared by every explosion that plays them (an animation is only read
    // while it plays).
    static zvengine::Animation* FramesOf(int kind, float frameTime, int loops);
    // Lets go of the shared frame lists (a battle's end), so their pictures
    // can leave the frame cache.
    static void ForgetFrameLists();

    bool m_bPlaySound = false;
    int m_nGridX = 0;
    int m_nGridY = 0;
    int m_nType = 0;
};
