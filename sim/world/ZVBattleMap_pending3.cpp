#include "sim/world/ZVBattleMap.h"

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
