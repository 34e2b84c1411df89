#include "sim/world/ZVBattleMap.h"

// The map's terrain passes, script and transporters. Their rules belong to
// their own topics; until those are in, these forms change nothing, so a map
// can be built, walked and told to the clients.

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

void ZVBattleMap::InitBuildings() {}
