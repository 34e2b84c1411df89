#include "sim/world/ZVBattleMap.h"

// Bullet events, sluices, the flood and drain of changed buildings and the
// power-line cast of a destroyed post. Their rules belong to their own
// topics; until those are in, a launched bullet has no event and flies as an
// ordinary one, no sluice opens, a changed building floods nothing and no
// line is cast.

bool ZVBattleMap::DoBulletEvent(ZVBulletBase*, bool*)
{
    return false;
}

bool ZVBattleMap::RunBulletEvent(ZVBulletBase*, bool*)
{
    return false;
}

void ZVBattleMap::DoBulletRunEvent(ZVBulletBase*) {}

void ZVBattleMap::DoSluice(int) {}

void ZVBattleMap::DoSluiceClose(int) {}

void ZVBattleMap::OnBuildingChangeEvent(ZVBtObjectShp*) {}

void ZVBattleMap::StartCastPowerLine(ZVBtObjectShp*, int, int*, int*) {}
