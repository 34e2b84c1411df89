#include "sim/world/ZVBattleMap.h"

// Grid destruction, item drops and air strikes. Their rules belong to their
// own topics; until those are in, nothing is destroyed, dropped or launched,
// and the results report exactly that, so callers go on as after a miss.

void ZVBattleMap::DoItemDrop(int, int, int, int, int, int, int, ZVUserTankShp*) {}

bool ZVBattleMap::ProcessPlaneFight(ZVTankShp*, Table_Weapon*, int, int, int, bool)
{
    return false;
}

bool ZVBattleMap::ProcessPlaneFightNetBomb(ZVTankShp*, Table_Weapon*, int, int, int, bool)
{
    return false;
}
