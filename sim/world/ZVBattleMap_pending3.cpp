#include "sim/world/ZVBattleMap.h"

#include "data/BaseUpgradeTableManager.h"

// Air strikes. Their rules belong to their own topic; until it is in, nothing
// is launched, and the results report exactly that, so callers go on as
// after a miss.

bool ZVBattleMap::ProcessPlaneFight(ZVTankShp*, Table_Weapon*, int, int, int, bool)
{
    return false;
}

bool ZVBattleMap::ProcessPlaneFightNetBomb(ZVTankShp*, Table_Weapon*, int, int, int, bool)
{
    return false;
}

bool ZVBattleMap::ProcessPlanesFight(ZVTankShp*, Table_Weapon*, int, int, int, bool)
{
    return false;
}

// It moves with the base upgrades on the map, which use it too.
int ZVBtObjectShp::GetBaseUpgradeProjValue() const
{
    int percent = 0;
    for (int upgrade : {5, 12, 20}) {
        if (!CheckBaseUpgrade(bt_BaseUpgradeInfo(upgrade)))
            continue;
        if (const Table_BaseUpgrade* row = BaseUpgradeTableManager::GetInstance()->GetDataById(upgrade))
            percent += row->m_nValue;
    }
    return percent;
}
