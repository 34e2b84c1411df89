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
