#pragma once

// The tank walk of a battle map, for the map's own sources: it needs the
// battlefield's and the player tank's full types, which the map's header
// must not pull in.

#include "sim/host/ZVBattleFeildShp.h"
#include "sim/host/ZVUserTankShp.h"
#include "sim/world/ZVBattleMap.h"

template <class Visit>
void ZVBattleMap::ForEachTankHere(Visit visit)
{
    if (m_pBattleFeild) {
        for (ZVUserTankShp* player : m_pBattleFeild->GetPlayerTanks())
            if (IsPlayerTankHere(player) && !visit(static_cast<ZVTankShp&>(*player)))
                return;
    }
    for (ZVAITankShp* tank : m_AITanks)
        if (!visit(static_cast<ZVTankShp&>(*tank)))
            return;
}

// The first tank of this map (players first) that accept takes.
template <class Accept>
ZVTankShp* ZVBattleMap::FirstTankHere(Accept accept)
{
    ZVTankShp* found = nullptr;
    ForEachTankHere([&](ZVTankShp& t) {
        if (!accept(t))
            return true;
        found = &t;
        return false;
    });
    return found;
}
