#include "sim/host/ZVBattleFeildShp.h"

#include "data/MapInfoTableManager.h"
#include "foundation/zv_geometry.h"
#include "sim/host/ZVPlayerTankBasePk.h"
#include "sim/host/ZVUserShp.h"

namespace {

constexpr int kJoinReport = 14;

bool IsOn(const ZVUserTankShp& tank, const ZVBattleMap* map)
{
    return !map || tank.m_pBattleMap == map;
}

} // namespace

void ZVBattleFeildShp::DeliverActionBatch(ZuvaPacket& batch)
{
    for (auto it = m_PlayerTanks.begin(); it != m_PlayerTanks.end();) {
        ZVUserTankShp* tank = *it++;
        if (tank && tank->m_pUser)
            tank->m_pUser->SendMsgToClient(&batch);
    }
}

void ZVBattleFeildShp::SendMsgToAllClient(ZuvaPacket* pk)
{
    if (!pk)
        return;
    for (auto it = m_PlayerTanks.begin(); it != m_PlayerTanks.end();) {
        ZVUserTankShp* tank = *it++;
        if (tank && tank->m_pUser)
            tank->m_pUser->SendMsgToClient(pk);
    }
}

bool ZVBattleFeildShp::JoinPlayer(ZVUserShp& user, ZVUserTankShp* hostTank, uint64_t guid, const char* nickname,
                                  const char* headIcon, int enemyFlag)
{
    ZVBattleMap* map = hostTank ? hostTank->m_pBattleMap : nullptr;
    if (!map || map->IsFree() || map->GetBattleFeild() != this)
        return false;
    if (ZVUserTankShp* own = user.GetControlTank()) {
        own->SendAllBattleFieldInfoToClient();
        return true;
    }
    const uint64_t hostGuid = hostTank->m_pUser ? hostTank->m_pUser->GetClientGuid() : hostTank->m_GameBase.nOwnerGuid;
    if (guid == 0 || guid == hostGuid)
        return false;
    const int team = enemyFlag == 1 ? 2 : 1;
    user.SetClientGuid(guid);
    user.SetRoomId(1);
    user.SetTeam(team);

    ZVUserTankShp* tank = CreateTankLink();
    if (!tank)
        return false;
    tank->Link(map, &user, team, false);
    if (user.GetControlTank() != tank) {
        RemoveLinkTank(tank);
        return false;
    }
    tank->SetName(nickname);
    tank->SetHeadIcon(headIcon);
    tank->m_GameBase.nOwnerGuid = guid;
    tank->SendAllBattleFieldInfoToClient();
    map->SendReport(kJoinReport, team, tank->m_szName, 0, nullptr, 0, 0);
    return true;
}

ZVBattleMap* ZVBattleFeildShp::FindMainMap()
{
    for (const auto& entry : m_Maps) {
        ZVBattleMap* map = entry.second;
        if (map && map->GetMapInfo() && map->GetMapInfo()->m_nMainMap == 1)
            return map;
    }
    return nullptr;
}

ZVBattleMap* ZVBattleFeildShp::FindSpwanTransMap(int team, ZVBtObjectShp** out, int& count)
{
    count = 0;
    for (const auto& entry : m_Maps) {
        ZVBattleMap* map = entry.second;
        if (!map || map->IsFree())
            continue;
        const int n = map->GetSpwanTrans(team, out);
        if (n > 0) {
            count = n;
            return map;
        }
    }
    return nullptr;
}

int ZVBattleFeildShp::GetPlayerTankCount(ZVBattleMap* map)
{
    int n = 0;
    for (ZVUserTankShp* tank : m_PlayerTanks)
        if (tank && tank->IsLive() && tank->m_pBattleMap == map)
            ++n;
    return n;
}

int ZVBattleFeildShp::GetClientCountByTeam(ZVBattleMap* map, int team)
{
    int n = 0;
    for (ZVUserTankShp* tank : m_PlayerTanks)
        if (tank && tank->m_pUser && tank->m_pBattleMap == map && tank->m_pUser->GetTeam() == team)
            ++n;
    return n;
}

ZVUserTankShp* ZVBattleFeildShp::GetOnePlayer(ZVBattleMap* map, ZVUserTankShp* exclude, int team)
{
    for (ZVUserTankShp* tank : m_PlayerTanks)
        if (tank && tank != exclude && IsOn(*tank, map) && tank->GetTeamId() == team)
            return tank;
    return nullptr;
}

ZVUserTankShp* ZVBattleFeildShp::FindPlayerTankByClientId(int battleId)
{
    for (ZVUserTankShp* tank : m_PlayerTanks)
        if (tank && tank->GetBattleId() == battleId)
            return tank;
    return nullptr;
}

ZVUserTankShp* ZVBattleFeildShp::FindClientTankByGuid(uint64_t guid)
{
    for (ZVUserTankShp* tank : m_PlayerTanks) {
        if (!tank)
            continue;
        if ((tank->m_pUser && tank->m_pUser->GetClientGuid() == guid) || tank->m_GameBase.nOwnerGuid == guid)
            return tank;
    }
    return nullptr;
}

int ZVBattleFeildShp::GetMapPlayers(ZVBattleMap* map, ZVUserTankShp** out)
{
    int n = 0;
    for (ZVUserTankShp* tank : m_PlayerTanks) {
        if (n >= kMaxPlayersOut)
            break;
        if (tank && tank->IsLive() && IsOn(*tank, map))
            out[n++] = tank;
    }
    return n;
}

int ZVBattleFeildShp::GetNearPlayers(ZVBattleMap* map, ZVTankShp* near, int range, ZVUserTankShp** out)
{
    if (!near)
        return 0;
    int n = 0;
    const int team = near->GetTeamId();
    for (ZVUserTankShp* tank : m_PlayerTanks) {
        if (n >= kMaxPlayersOut)
            break;
        if (!tank || !tank->IsLive() || !IsOn(*tank, map) || tank->GetTeamId() == team)
            continue;
        if (GetObjsDistn(tank->m_GameBase, near->m_GameBase) <= range)
            out[n++] = tank;
    }
    return n;
}

int ZVBattleFeildShp::GetObjsDistn(const ZVTankGameBase& a, const ZVTankGameBase& b)
{
    return zv_get_distance_from2point(a.x, a.y, b.x, b.y);
}

// Per alive player tank on the map: ZVPlayerTankBasePk (440 bytes)
void ZVBattleFeildShp::GetLinkTankBase(ZVBattleMap* map, ZuvaPacket& out)
{
    for (ZVUserTankShp* tank : m_PlayerTanks) {
        if (!tank || !tank->IsLive() || tank->m_pBattleMap != map)
            continue;
        ZVPlayerTankBasePk record {};
        tank->GetBaseDataPk(&record);
        out.set(&record, int(sizeof record));
    }
}
