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

// The tanks whose footprint covers the cell, in the order of the walk above:
// the map's player tanks, then its AI tanks by the cell index.
template <class Visit>
void ZVBattleMap::ForEachTankCovering(const ZVPoint& cell, Visit visit)
{
    if (m_pBattleFeild) {
        for (ZVUserTankShp* player : m_pBattleFeild->GetPlayerTanks())
            if (IsPlayerTankHere(player) && CollisionToTank(cell, *player) && !visit(static_cast<ZVTankShp&>(*player)))
                return;
    }
    constexpr int kMaxCovering = 32;
    ZVTankShp* covering[kMaxCovering];
    const int n = AITanksCovering(cell, covering, kMaxCovering);
    if (n < 0) {
        // More tanks on one cell than the index hands back: the plain walk.
        for (ZVAITankShp* tank : m_AITanks)
            if (CollisionToTank(cell, *tank) && !visit(static_cast<ZVTankShp&>(*tank)))
                return;
        return;
    }
    for (int i = 0; i < n; ++i)
        if (!visit(*covering[i]))
            return;
}

template <class Accept>
ZVTankShp* ZVBattleMap::FirstTankCovering(const ZVPoint& cell, Accept accept)
{
    ZVTankShp* found = nullptr;
    ForEachTankCovering(cell, [&](ZVTankShp& t) {
        if (!accept(t))
            return true;
        found = &t;
        return false;
    });
    return found;
}
