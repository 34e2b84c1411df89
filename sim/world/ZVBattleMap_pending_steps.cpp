#include "sim/world/ZVBattleMap.h"

// Once-a-second map work that the battlefield's tick calls. The ring auras and
// the timed AI waves belong to their own topics; until those are in, no aura
// acts and no wave comes.

void ZVBattleMap::ProcessRingEffect(ZVTankShp**, int) {}

void ZVBattleMap::ProcessSpwanAITankByMissionMap() {}
