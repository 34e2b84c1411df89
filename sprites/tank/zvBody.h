#pragma once

#include "engine/core/Node.h"
#include "foundation/zv_types.h"
#include "sim/world/zv_sim_types.h"

#include <string>

namespace zvengine {
class Animation;
class Sprite;
} // namespace zvengine

struct Table_TankData;
struct Table_Weapon;
class ZVEffectSprite;

// Infantry kinds are their body picture numbers.
enum infantry_type : int32_t {
    infantry_type_jqb = 200,
    infantry_type_hjb = 201,
    infantry_type_hyb = 202,
    infantry_type_dcb = 203,
    infantry_type_rz1 = 204,
    infantry_type_rz2 = 205,
    infantry_type_rz3 = 206,
};

// The hull of a tank view: the hull picture of the tank's stage, its move
// and hull-fired animations, the muzzle sprite, the attachment picture and
// the decorations of a few hulls. For infantry it is the whole soldier,
// frame by frame ("<stem>_a %04d.png") from fixed tables per direction.
// Opacity goes to the hull and attachment pictures directly (no cascade).
class zvBody : public zvengine::Node {
public:
    // Action tags on the hull picture (and on the body node: kTagIdle).
    static constexpr int kTagFat = 200;
    static constexpr int kTagLevelUp = 201;
    static constexpr int kTagFlash = 202;
    static constexpr int kTagMove = 203;
    static constexpr int kTagFire = 204;
    static constexpr int kTagShake = 206;
    static constexpr int kTagDeath = 207;
    static constexpr int kTagInfantryFire = 208;
    static constexpr int kTagIdle = 209;

    static zvBody* create();
    bool init() override;
    const char* kindName() const override { return "zvBody"; }

    zvengine::Size getContentSize() const override;
    void setOpacity(uint8_t opacity) override;
    virtual bool init_data(int picture, int generation, Table_TankData* row);

    bool init_infantry_data();
    ZVEffectSprite* GetBitmap() const { return m_pBitmap.get(); }
    bool isInfantry();
    bt_direction_type GetDirectType();
    void SetDirectType(bt_direction_type d);
    void SetAction(bool moving);
    void DoFire(Table_Weapon* weapon);
    void OnFireEnd(zvengine::Node* node);
    void SetFat();
    void SetLevelUp();
    void SetFlash(int times);
    void SetAttachmentFlash(int times);
    void FlashEnd();
    void AttachmentFlashEnd();
    void SetAttachMent(int id, int level);
    void ClearAttachMent();
    void setInfantryBodyActionState(bool moving, bt_direction_type d, bool force);
    void setInfantryBodyDirectType(bt_direction_type d);
    void setInfantryDropGround(bool lie, bt_direction_type d);
    void setInfantryDoFire(bt_direction_type d);
    void setInfantryIdle();
    void playIdleAnim();
    void setInfantryDeath(bt_infantry_deathtype kind);
    void removeDeadTank();
    static std::string get_infantry_typename(infantry_type kind);
    void Release();

    int GetWalkDirect() const { return m_nWalkDirect; }
    bool IsDropGround() const { return m_bDropGround; }
    ZVEffectSprite* GetAttachmentBitmap() const { return m_pAttachment.get(); }
    zvengine::Sprite* GetFireBitmap() const { return m_pFireBitmap.get(); }
    zvengine::Animation* GetMoveAnimation() const { return m_pMoveAnimation.get(); }

    zvengine::RefPtr<ZVEffectSprite> m_pBitmap;
    zvengine::RefPtr<zvengine::Animation> m_pMoveAnimation;
    zvengine::RefPtr<zvengine::Animation> m_pFireAnimation;
    zvengine::RefPtr<zvengine::Sprite> m_pFireBitmap;
    zvengine::RefPtr<ZVEffectSprite> m_pAttachment;
    Table_TankData* m_pTankData = nullptr;
    int m_nWalkDirect = 0;
    bool m_bDropGround = false;

protected:
    ~zvBody() override;

private:
    int kind() const;
    void addDecorations();
    void startShake(zvengine::Node* part);
    void showFrame(int number);
    void runFrames(const std::string& stem, int first, int count, int tag, bool forever);
};
