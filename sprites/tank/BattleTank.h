#pragma once

#include "sprites/tank/zvTank.h"

#include <cstdint>
#include <vector>

class BattleFeild;
class BattleLatticeMap;
class ZVBtObject;

// The battle view of one tank: the shared tank view (hull, weapon, the
// host's tank record, the tank row whose columns 18 and 19 give the
// footprint) plus what the battlefield keeps for movement: the move target
// cell, the lock move, the move-from-grid flag, the hide state and the
// buildings the tank stands in. The rest of the battle look (sign node
// contents, bars, buffs) is built on this.
class BattleTank : public zvTank {
public:
    static BattleTank* create();
    const char* kindName() const override { return "BattleTank"; }
    bool IsBattleTankView() const override { return true; }

    int GetBattleId() const { return m_tankBasePk.base.nBattleId; }
    int GetHostBattleId() const { return m_tankBasePk.base.nHostBattleId; }
    int GetTeamId() const { return m_tankBasePk.base.nTeamId; }
    int GetGridX() const { return m_tankBasePk.base.x; }
    int GetGridY() const { return m_tankBasePk.base.y; }
    void SetGridCell(int x, int y);
    // Footprint in cells; 0 without a row.
    int GetGridWidth() const;
    int GetGridHeight() const;

    // Movement bookkeeping read by the battlefield's movement code.
    void SetMoveFromGrid(bool moving) { m_bMoveFromGrid = moving ? 1 : 0; }
    void SetLockMove(int msPerCell) { m_nLockMove = msPerCell; }
    // The record's move time per cell and turn time in ms, read unsigned.
    float GetMoveSpeedDelay() const { return float(uint16_t(m_tankBasePk.base.nMoveSpeed)); }
    float GetDirectSpeedDelay() const { return float(uint16_t(m_tankBasePk.base.nDirectSpeed)); }
    // The hull turns toward a step onto the target cell.
    void UpdateDirect(int x, int y);
    using zvTank::UpdateDirect;
    // The speed-up trail of buffs 2 and 7, for that many seconds.
    virtual void StartSpeedUpEffect(float seconds);
    int GetSpeedUpEffects() const { return m_nSpeedUpEffects; }
    // True when the row has neither a body nor a weapon picture.
    bool IsInanity() const;
    virtual void SetHide(bool hide, bool atOnce);
    bool GetHide() const { return m_bHide != 0; }
    // The go marker's end at the first input.
    virtual void EndTagGo() {}

    void AddTriggleObject(ZVBtObject* building);
    void RemoveTrriggleObject(ZVBtObject* building);
    size_t GetTriggleObjectCount() const { return m_vecTriggleObject.size(); }
    void CheckMoveStartEventForTriggleObject(BattleFeild* view);
    void CheckMoveEndEventForTriggleObject(BattleFeild* view);
    // The once-a-second step of the effect rings; counted here until the
    // buff looks exist.
    virtual void SetActionEffectRing();
    int GetEffectRingSteps() const { return m_nEffectRingSteps; }
    void Release() override;

    int32_t m_nMoveTargetX = 0;
    int32_t m_nMoveTargetY = 0;
    uint8_t m_bRemoteMove = 0;
    zvengine::RefPtr<zvengine::Node> m_pSignNode;
    BattleLatticeMap* m_pMap = nullptr;
    uint8_t m_bMoveFromGrid = 0;
    int32_t m_nLockMove = 0;
    uint8_t m_bHide = 0;
    uint8_t m_bPlayerTank = 0;

protected:
    ~BattleTank() override;

private:
    std::vector<zvengine::RefPtr<ZVBtObject>> m_vecTriggleObject;
    int m_nEffectRingSteps = 0;
    int m_nSpeedUpEffects = 0;
};
