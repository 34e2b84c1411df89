#include "sim/world/ZVBattleMap.h"

// Sluices, the flood and drain of changed buildings and the power-line cast
// of a destroyed post. Their rules belong to their own topics; until those
// are in, no sluice opens, a changed building floods nothing and no line is
// cast.

void ZVBattleMap::DoSluice(int) {}

void ZVBattleMap::OnBuildingChangeEvent(ZVBtObjectShp*) {}

void ZVBattleMap::StartCastPowerLine(ZVBtObjectShp*, int, int*, int*) {}
