#include "sim/world/ZVBattleMap.h"

// The map's terrain passes, script, combat, spawning and per-tick step. Their
// rules belong to their own topics; until those are in, these forms change
// nothing, so a map can be built, walked and told to the clients.

void ZVBattleMap::UpdateMapTerrain(bool) {}

void ZVBattleMap::UpdateMapTerrain2() {}

void ZVBattleMap::DoBtCastPowerLine(int) {}

void ZVBattleMap::TrrigleTouch(ZVBtObjectShp*) {}

void ZVBattleMap::TriggleRelease(ZVBtObjectShp*) {}

void ZVBattleMap::CheckTrrigleTouch(int, int, ZVTankShp*) {}

void ZVBattleMap::CheckTrrigleRelease(int, int, ZVTankShp*) {}

void ZVBattleMap::CheckItemTouch(int, int, ZVTankShp*) {}

void ZVBattleMap::ProcessTriggleMovePush() {}

void ZVBattleMap::ProcessTransport(ZVBtObjectShp*) {}

void ZVBattleMap::DoNextActiveIdxToAllObject(int) {}

void ZVBattleMap::DoAttack(int, ZVTankShp&, ZVTankShp*, bool, bt_infantry_deathtype) {}

void ZVBattleMap::DoDead(ZVTankShp*, ZVTankShp*, bt_infantry_deathtype, Table_Weapon*) {}

ZVBulletBase* ZVBattleMap::CreateBullet(Table_Weapon*, ZVTankShp*, bool, int, int, bt_direction_type, bool, int,
                                        int, uint8_t, uint8_t)
{
    return nullptr;
}

ZVAITankShp* ZVBattleMap::SpawnAITank(int, int, int, int, ZVAITankShp::AI_Mode, tank_spwan_type)
{
    return nullptr;
}

void ZVBattleMap::Process() {}
