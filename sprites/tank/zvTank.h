#pragma once

#include "engine/core/Node.h"
#include "foundation/zv_types.h"
#include "player/zv_player_types.h"
#include "sim/host/ZVPlayerTankBasePk.h"
#include "sim/world/zv_sim_types.h"

#include <cstdint>

struct Table_TankData;
struct Table_TankAttachment;
struct ZV_DB_TankInfo;
class zvBody;
class zvWeapon;

// The picture of one tank, infantry unit, helicopter or vehicle: a hull
// (zvBody), an optional turret (zvWeapon), optional shadows and a copy of the
// tank's wire record. Children in this order: shadow node, hull, shadow
// weapon, weapon. Rotations encode directions (1 up 0, 2 right 90, 3 down
// 180, 4 left 270). The view passes its opacity to its parts itself (the
// engine's cascade is off), so a part never draws at the product of two
// opacities. The battle tank view derives from it. Main thread only.
class zvTank : public zvengine::Node {
public:
    static zvTank* create();
    bool init() override;
    const char* kindName() const override { return "zvTank"; }

    // Own opacity, then the hull's, the weapon's and the shadow weapon's; the
    // shadow node shows only at full opacity.
    void setOpacity(uint8_t opacity) override;
    // Drops the parts (their own Release first) and stops the shared move
    // sound; the parts stay children until the view leaves its parent.
    virtual void Release();
    // By tank data id; an id without a row builds nothing.
    virtual void init_data(int tankDataId, int generation, bool shadow);
    virtual void init_data(Table_TankData* row, int generation, bool shadow);
    // Fire sound (one of all tank views at a time) and the fire look of slot
    // 0..5.
    virtual void DoFire(int slot);
    // True for the battle tank view, whose infantry deaths remove it and
    // whose hulls move with unit 635.
    virtual bool IsBattleTankView() const { return false; }

    void init_body(Table_TankData* row, int generation, bool shadow);

    void SetDirectType(bt_direction_type d);
    // Quarter turn in ms, half turn in 2 x ms, under the tag; false when no
    // turn starts (no hull or row, same or unknown current direction).
    bool SetBodyDirect(bt_direction_type d, float ms, int tag);
    // Hull turn for a move toward the target (parent coordinates); turret
    // tanks only align the hull with the move's axis.
    void UpdateDirect(zvengine::Vec2 target, float ms);
    bool SetWeaponDirect(bt_direction_type d, float ms, float bodyMs, unsigned char clockwise);
    bt_direction_type GetWeaponDirect();

    void SetMoveForAction(bool moving, bool withSound);
    void PlayForManeuverDemo(float seconds, zvengine::Vec2 target);
    void SetAttachMent(int id, int level);
    void ClearAttachMent();
    void setInfantryDeath(bt_infantry_deathtype kind);
    void setInfantryDropGround(bool lie);
    bool isInfantry();
    bool isHaveBuff(tank_buff_type kind);
    int GetShootCD(int slot);
    int GetCenterX();
    int GetCenterY();
    ZV_DB_TankInfo* GetPlayerTankDB();
    // Action call-back: takes the node out of its parent.
    void remove_this(zvengine::Node* node);

    zvBody* GetBody() const { return m_pBody.get(); }
    zvWeapon* GetWeapon() const { return m_pWeapon.get(); }
    zvWeapon* GetShadowWeapon() const { return m_pShadowWeapon.get(); }
    zvengine::Node* GetShadowNode() const { return m_pShadowNode.get(); }

    // The one looping move sound of all tank views and its sound name.
    static inline int m_nAudioMoveId = 0;
    static inline char m_nAudioMoveF[32] = {};

    zvengine::RefPtr<zvBody> m_pBody;
    zvengine::RefPtr<zvengine::Node> m_pShadowNode;
    zvengine::RefPtr<zvWeapon> m_pWeapon;
    zvengine::RefPtr<zvWeapon> m_pShadowWeapon;
    Table_TankData* m_pTankData = nullptr;
    Table_TankAttachment* m_pAttachData = nullptr;
    ZVPlayerTankBasePk m_tankBasePk{};

protected:
    ~zvTank() override;

private:
    void dropParts();
};

// Weapon pictures drawn a second time through the shadow program: 20, 30, 33.
bool IsShadowWeapon(int picture);

// Places a follower of w x h cells at a cell offset (x, y) given for the
// leader (row) facing up, turned to d.
void RotTransOffset(Table_TankData* row, int& x, int& y, bt_direction_type d, int w, int h);

// A plain view of a tank row, as init_data(row, 0, false) builds it;
// autoreleased, null without a row. The UI layer's tank picture
// (ZVWidgetLinks::tankView).
zvengine::Node* ZVMakeTankView(const Table_TankData* row);
