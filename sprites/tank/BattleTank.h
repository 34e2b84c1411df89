#pragma once

#include "engine/core/Node.h"
#include "sim/host/ZVPlayerTankBasePk.h"
#include "foundation/zv_types.h"

#include <vector>

struct Table_TankData;
class ZVBtObject;
class zvBody;
class zvWeapon;

// The battle view of one tank, as far as the lattice map uses it: the
// host's tank record (battle id, host battle id, team, cell), the tank row
// whose columns 18 and 19 give the footprint, and the buildings the tank
// stands in. The full view (hull, weapon, buffs, bars) derives from the
// shared tank view and is built on this.
class BattleTank : public zvengine::Node {
public:
    static BattleTank* create();
    const char* kindName() const override { return "BattleTank"; }

    int GetBattleId() const { return m_tankBasePk.base.nBattleId; }
    int GetHostBattleId() const { return m_tankBasePk.base.nHostBattleId; }
    int GetTeamId() const { return m_tankBasePk.base.nTeamId; }
    int GetGridX() const { return m_tankBasePk.base.x; }
    int GetGridY() const { return m_tankBasePk.base.y; }
    void SetGridCell(int x, int y);
    // Footprint in cells; 0 without a row.
    int GetGridWidth() const;
    int GetGridHeight() const;

    void AddTriggleObject(ZVBtObject* building);
    void RemoveTrriggleObject(ZVBtObject* building);
    size_t GetTriggleObjectCount() const { return m_vecTriggleObject.size(); }
    // The once-a-second step of the effect rings; counted here until the
    // buff looks exist.
    virtual void SetActionEffectRing();
    int GetEffectRingSteps() const { return m_nEffectRingSteps; }
    virtual void Release();

    const Table_TankData* m_pTankData = nullptr;
    ZVPlayerTankBasePk m_tankBasePk{};

    // What the battle's records ask of the full tank view; stand-in bodies
    // (BattleTank_seams.cpp) until that view lands.
    void SetPosition(int x, int y);
    void UpdateHenchPostion();
    float GetMoveSpeedDelay() const { return float(uint16_t(m_tankBasePk.base.nMoveSpeed)); }
    float GetDirectSpeedDelay() const { return float(uint16_t(m_tankBasePk.base.nDirectSpeed)); }
    void SetMoveFromGrid(bool on) { m_bMoveFromGrid = on; }
    void SetLockMove(int ms) { m_nLockMove = ms; }
    void SetLevel(int level, bool withEffect);
    void SetFly(int x, int y, int ignored);
    void SetFlyBack(int x, int y, int direction);
    void SetTagGo();
    void SetHp(int hp, int maxHp, int attachHp, int attachMaxHp);
    void UpdateBuff(const int8_t* buffs);
    void DoWeaponAnim();
    void DoFire(int slot);
    void SetDirectType(bt_direction_type d);
    bool SetWeaponDirect(bt_direction_type d, float ms, float bodyMs, unsigned char clockwise);
    void SetMoveForAction(bool moving, bool withSound);
    void SetAttachMent(int id, int level);
    void ClearAttachMent();
    zvBody* GetBody() const { return nullptr; }
    zvWeapon* GetWeapon() const { return nullptr; }

    int32_t m_nMoveTargetX = 0;
    int32_t m_nMoveTargetY = 0;
    uint8_t m_bRemoteMove = 0;
    uint8_t m_bMoveFromGrid = 0;
    int32_t m_nLockMove = 0;

protected:
    ~BattleTank() override;

private:
    std::vector<zvengine::RefPtr<ZVBtObject>> m_vecTriggleObject;
    int m_nEffectRingSteps = 0;
};
