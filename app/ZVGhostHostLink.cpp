#include "app/ZVGhostHostLink.h"

#include "sim/host/GhostServer.h"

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
