#pragma once

#include "engine/core/Node.h"

// The pulsing frame that marks what the player should look at or has
// selected (new stages and panels, the selected item and shop icon, new
// entries of the base panel, the spawn-point selector). Its first child is
// the frame sprite, whose pictures are taken as 64 x 64 points; an optional
// second child is an invisible button the caller binds.
class zvTag : public zvengine::Node {
public:
    static constexpr float kFrameSide = 64;

    static zvTag* create();
    const char* kindName() const override { return "zvTag"; }

    // The first child's content size, or the node's own without children.
    zvengine::Size getContentSize() const override;
    // Kind 1 shows the frame "tag_kuang.png", kind 2 "tag_kuang2.png". With
    // size, the frame is scaled by size's width and height, else by scale;
    // the tag then pulses forever: scale by (scale + 0.5) over duration and
    // back. With button, an invisible button over the frame is added and
    // handed back (null without a button maker). True.
    virtual bool init_data(float duration, float scale, int kind, zvengine::Node** button = nullptr,
                           const zvengine::Size* size = nullptr);

    // Scales the frame sprite to size points when both sides are non-zero;
    // nothing without a sprite as first child.
    void SetContentSize(const zvengine::Size& size);
};

// The bobbing "new" badge of the city screen's buttons: the sprite "new.png".
class zvNewTag : public zvengine::Node {
public:
    static zvNewTag* create();
    const char* kindName() const override { return "zvNewTag"; }

    zvengine::Size getContentSize() const override;
    // The badge at scale, moving up by 4 points over duration and back,
    // forever. True.
    virtual bool init_data(float duration, float scale);
};
