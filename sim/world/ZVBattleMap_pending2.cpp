#include "sim/world/ZVBattleMap.h"

// Bullet events. Their rules belong to their own topic; until it is in, a
// launched bullet has no event and flies as an ordinary one.

bool ZVBattleMap::DoBulletEvent(ZVBulletBase*, bool*)
{
    return false;
}

bool ZVBattleMap::RunBulletEvent(ZVBulletBase*, bool*)
{
    return false;
}

void ZVBattleMap::DoBulletRunEvent(ZVBulletBase*) {}
