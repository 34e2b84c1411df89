/*
 * Forwards the shell's requests to the in-process GhostServer, through its battlefield or its
 * local link; without a server the commands do nothing and the queries answer false.
 */
#include "app/ZVGhostHostLink.h"

#include "sim/host/GhostServer.h"
#include "sim/host/ZVUserTankShp.h"
#include "sim/world/ZVBattleMap.h"

void ZVGhostServerLink::SpawnGhostPlayers(int mapId, int side)
{
    if (m_pServer)
        m_pServer->GetBattleFeild().SpawnGhostPlayers(mapId, side);
}

void ZVGhostServerLink::SetLocalPlayerMissionDone(int flag, bool done)
{
    if (m_pServer)
        m_pServer->GetLocalLink().SetMissionDone(flag, done);
}

bool ZVGhostServerLink::IsBattleRunning()
{
    if (!m_pServer)
        return false;
    const GhostBattleFeild& field = m_pServer->GetBattleFeild();
    return field.GetPlayerCount() > 0 && field.GetType() != BATTLEFEILD_TYPE_NONE;
}

bool ZVGhostServerLink::CanTakeLanGuest()
{
    if (!m_pServer || !IsBattleRunning())
        return false;
    // The tank alone is not enough: it must stand on a map, and that map must not be free.
    ZVUserTankShp* tank = m_pServer->GetLocalLink().GetControlTank();
    return tank && tank->m_pBattleMap && !tank->m_pBattleMap->IsFree();
}
