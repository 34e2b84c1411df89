#pragma once

#include "engine/core/Node.h"

namespace zvengine {
class Sprite;
class SpriteFrame;
} // namespace zvengine

// A still copy of a tank's hull and weapon pictures as they are now: the
// battle tank view leaves these behind while it speeds up, each fading out
// and then taking itself away. The weapon copy draws above the hull copy.
class ZVTankTexture : public zvengine::Node {
public:
    static ZVTankTexture* create();
    const char* kindName() const override { return "ZVTankTexture"; }

    // False without the frame(s); nothing is built then.
    bool init_data(zvengine::SpriteFrame* body);
    bool init_data(zvengine::SpriteFrame* body, zvengine::SpriteFrame* weapon);
    void setBodyRotation(float degrees);
    void setWeaponRotation(float degrees);
    // Action call-back: leaves its parent.
    void remove_this();

    zvengine::Sprite* GetBodyBitmap() const { return m_pBodyBitmap.get(); }
    zvengine::Sprite* GetWeaponBitmap() const { return m_pWeaponBitmap.get(); }

    zvengine::RefPtr<zvengine::Sprite> m_pBodyBitmap;
    zvengine::RefPtr<zvengine::Sprite> m_pWeaponBitmap;

protected:
    ~ZVTankTexture() override;
};
