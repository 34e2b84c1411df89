#include "sim/world/ZVBattleMap.h"

// AI spawning. Its rules belong to their own topic; until it is in, no tank
// is spawned and no spawn point is found.

ZVAITankShp* ZVBattleMap::SpawnAITank(int, int, int, int, ZVAITankShp::AI_Mode, tank_spwan_type)
{
    return nullptr;
}

ZVBtObjectShp* ZVBattleMap::GetSpwanPointForAI(int, ZVAITankShp::AI_Mode)
{
    return nullptr;
}
