#include "sim/world/ZVBattleMap.h"

// Once-a-second map work that the battlefield's tick calls. The timed AI waves
// belong to their own topic; until it is in, no wave comes.

void ZVBattleMap::ProcessSpwanAITankByMissionMap() {}
