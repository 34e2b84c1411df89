// Joins of LAN guests.
#include "sim/host/GhostServer.h"

#include "sim/host/ZVUserTankShp.h"
#include "sim/world/ZVBattleMap.h"

bool GhostServer::JoinBattleFeild(GhostLink* link, uint64_t guid, const char* nickname, const char* headIcon,
                                  int enemyFlag)
{
    if (!link)
        return false;
    // A guest can only join a battle the host player is in.
    ZVUserTankShp* hostTank = m_LocalLink.GetControlTank();
    ZVBattleMap* map = hostTank ? hostTank->m_pBattleMap : nullptr;
    if (!map || map->IsFree())
        return false;
    if (ZVUserTankShp* tank = link->GetControlTank()) {
        tank->SendAllBattleFieldInfoToClient();
        return true;
    }
    return m_BattleFeild.JoinPlayer(*link, hostTank, guid, nickname, headIcon, enemyFlag);
}
