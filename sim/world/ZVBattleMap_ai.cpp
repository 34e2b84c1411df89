#include "sim/world/ZVBattleMap.h"

// The AI tanks' part of the map's per-tick step: each tank decides in list
// order, and a tank that has died is freed and its block parked for reuse.
// Tanks are only freed here, between their own steps, so a target or host
// pointer another tank keeps stays a block of the pool during the walk.
void ZVBattleMap::ProcessAITanks()
{
    if (!m_pBattleFeild)
        return;
    for (auto it = m_AITanks.begin(); it != m_AITanks.end();) {
        auto at = it++;
        ZVAITankShp* tank = *at;
        if (!tank)
            continue;
        tank->Process();
        // A hit can end the battle and detach the map; the rest waits.
        if (IsFree())
            return;
        if (!tank->IsLive()) {
            tank->DoFree();
            m_AITanks.remove_at(at);
        }
    }
}
