#pragma once

#include "engine/core/Node.h"
#include "foundation/zv_types.h"

namespace zvengine {
class Sprite;
}

struct Table_TankData;
struct Table_Weapon;
class ZVEffectSprite;
class zvTank;

// The turret of a tank view: the weapon picture of the tank's stage, the
// muzzle sprite, the attachment picture of a turret tank, and three special
// weapons: a spinning top (picture 18), a recoiling barrel (20, child tag
// 100) and a helicopter pad (32) carrying a small helicopter (child tag 101)
// that flies out and lands again 30 s later. Children "chili1" and "chili2"
// are the double muzzle of bullet type 67.
class zvWeapon : public zvengine::Node {
public:
    static constexpr int kTagBarrel = 100;
    static constexpr int kTagCopter = 101;
    // Action tags on the weapon picture.
    static constexpr int kTagFat = 200;
    static constexpr int kTagLevelUp = 201;
    static constexpr int kTagFlash = 202;
    static constexpr int kTagCopterWait = 203;
    static constexpr int kCopterTankId = 526;
    static constexpr float kCopterScale = 0.65f;

    static zvWeapon* create();
    const char* kindName() const override { return "zvWeapon"; }

    zvengine::Size getContentSize() const override;
    // Always true; missing frames leave empty pictures.
    virtual bool init_data(int picture, int generation, Table_TankData* row, bool shadow);

    ZVEffectSprite* GetBitmap() const { return m_pBitmap.get(); }
    // The weapon rule reads angles above 360 unreduced.
    bt_direction_type GetDirectType();
    void SetDirectType(bt_direction_type d);
    void DoFire(Table_Weapon* weapon);
    void OnFireEnd(zvengine::Node* node);
    void DoAnim();
    void SetOutCopter();
    void SpawnOutCopterTank();
    void SetFat();
    void SetLevelUp();
    void SetFlash(int times);
    void SetAttachmentFlash(int times);
    void FlashEnd();
    void AttachmentFlashEnd();
    void SetAttachMent(int id, int level);
    void ClearAttachMent();
    // The weapon and attachment pictures take it as a byte; the muzzle keeps
    // its own.
    void SetOpacity(float opacity);
    void Release();

    zvengine::Sprite* GetFireBitmap() const { return m_pFireBitmap.get(); }
    ZVEffectSprite* GetAttachmentBitmap() const { return m_pAttachment.get(); }
    zvTank* GetCopterTank() const { return m_pCopterTank.get(); }

    zvengine::RefPtr<ZVEffectSprite> m_pBitmap;
    zvengine::RefPtr<zvengine::Sprite> m_pFireBitmap;
    zvengine::RefPtr<ZVEffectSprite> m_pAttachment;
    zvengine::RefPtr<zvTank> m_pCopterTank;
    int m_nWeaponType = 0;
    int m_nGeneration = 0;
    Table_TankData* m_pTankData = nullptr;

protected:
    ~zvWeapon() override;
};
