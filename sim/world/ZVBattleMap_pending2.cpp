#include "sim/world/ZVBattleMap.h"

// Explosions, bullet events, object deaths, sluices, base alarms and ground
// flames. Their rules belong to their own topics; until those are in, a
// bullet that ends has no area effect, a launched bullet has no event and
// flies as an ordinary one, a destroyed object stays where it is, and no
// flame or delayed blast appears.

void ZVBattleMap::DoExplode(ZVBulletBase&) {}

void ZVBattleMap::DoBurst(ZVBulletBase&, const int16_t[4]) {}

void ZVBattleMap::DoBurstL(ZVBulletBase&, const int16_t[4]) {}

void ZVBattleMap::TouchExplodeObjEvent(int, int, int, ZVTankShp*, bool) {}

bool ZVBattleMap::DoBulletEvent(ZVBulletBase*, bool*)
{
    return false;
}

bool ZVBattleMap::RunBulletEvent(ZVBulletBase*, bool*)
{
    return false;
}

void ZVBattleMap::DoBulletRunEvent(ZVBulletBase*) {}

void ZVBattleMap::DoDead(ZVBtObjectShp*, ZVTankShp*, Table_Weapon*) {}

void ZVBattleMap::OnBaseUnderAttack(int) {}

void ZVBattleMap::DoSluice(int) {}


