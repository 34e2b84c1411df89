#pragma once

#include "engine/core/Node.h"
#include "sim/host/ZVPlayerTankBasePk.h"

#include <vector>

struct Table_TankData;
class ZVBtObject;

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

protected:
    ~BattleTank() override;

private:
    std::vector<zvengine::RefPtr<ZVBtObject>> m_vecTriggleObject;
    int m_nEffectRingSteps = 0;
};
