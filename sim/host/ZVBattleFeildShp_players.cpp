/*
 * Handles the battlefield's list of player tanks: letting a guest join, sending packets to the
 * clients and answering lookups by map, team, id or distance. A join checks the host's map and the
 * guid, links a new tank to the user, sends the field snapshot, and then tries to place the tank
 * on a free cell near the host. The lookups walk m_PlayerTanks in order and differ in what they
 * demand: some want a live tank, some a user, and some accept a null map as meaning any map.
 */
#include "sim/host/ZVBattleFeildShp.h"

#include "data/MapInfoTableManager.h"
#include "data/TankDataTableManager.h"
#include "foundation/zv_geometry.h"
#include "sim/host/ZVPlayerTankBasePk.h"
#include "sim/host/ZVUserShp.h"

#include <algorithm>
#include <cstdlib>

namespace {

constexpr int kJoinReport = 14;

bool IsOn(const ZVUserTankShp& tank, const ZVBattleMap* map)
{
    return !map || tank.m_pBattleMap == map;
}

// The starter tank, for a guest whose join names no chosen tank.
constexpr int kGuestFallbackTank = 1;
// Rings around the host player's tank searched for a guest's place.
constexpr int kGuestPlaceRings = 3;

// A free place beside the host player's tank for a tank of w x h cells:
// on the map, no tank and no building under any of its cells; the nearest
// ring first, in a fixed order.
bool FindGuestCell(ZVBattleMap& map, const ZVUserTankShp& host, int w, int h, ZVPoint& cell)
{
    auto isFree = [&](int x, int y) {
        // The bounds test comes first, so the cell lookups below are made just for cells on the
        // map.
        if (!map.FitsOnMap(x, y, w, h))
            return false;
        for (int cy = y; cy < y + h; ++cy)
            for (int cx = x; cx < x + w; ++cx)
                if (map.FindTankByCollision({cx, cy}, true) || map.FindBuildingByCollisionGrid({cx, cy}))
                    return false;
        return true;
    };
    const int hx = host.m_GameBase.x, hy = host.m_GameBase.y;
    for (int ring = 1; ring <= kGuestPlaceRings; ++ring) {
        for (int dy = -ring; dy <= ring; ++dy) {
            for (int dx = -ring; dx <= ring; ++dx) {
                // Tests just the edge of the square, since the inside belongs to smaller rings:
                // ring 2 spans 25 cells, skips the inner 9 and tries the other 16.
                if (std::max(std::abs(dx), std::abs(dy)) == ring && isFree(hx + dx, hy + dy)) {
                    cell = {hx + dx, hy + dy};
                    return true;
                }
            }
        }
    }
    return false;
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
    // A repeated join by a user who already has a tank just resends the snapshot and succeeds;
    // guid, team and name stay as they were.
    if (ZVUserTankShp* own = user.GetControlTank()) {
        own->SendAllBattleFieldInfoToClient();
        return true;
    }
    // A host tank without a user is still identified, by the owner guid stored in its game data.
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
    // Link's success is read from the user: unless the new tank has become its control tank, the
    // tank is removed again and the join fails.
    if (user.GetControlTank() != tank) {
        RemoveLinkTank(tank);
        return false;
    }
    tank->SetName(nickname);
    tank->SetHeadIcon(headIcon);
    tank->m_GameBase.nOwnerGuid = guid;
    tank->SendAllBattleFieldInfoToClient();
    // After the snapshot, as the host player's own start: the view takes the
    // tank whose creation record names its owner as its own.
    PlaceGuestTank(*tank, *map, *hostTank);
    // The join stands even when no cell was free: PlaceGuestTank's result does not matter here,
    // and the player is then linked without a placed tank.
    map->SendReport(kJoinReport, team, tank->m_szName, 0, nullptr, 0, 0);
    return true;
}

// Builds the complete state in a local copy and hands it over in InitTankTake, so an early return
// for a missing user, table row or free cell leaves the linked tank as it was. A true result means
// the tank is live on the map.
bool ZVBattleFeildShp::PlaceGuestTank(ZVUserTankShp& tank, ZVBattleMap& map, const ZVUserTankShp& hostTank)
{
    ZVUserShp* user = tank.m_pUser;
    if (!user)
        return false;
    TankDataTableManager* tanks = TankDataTableManager::GetInstance();
    ZVTankGameBase state {};
    state.pTankData = tanks->GetDataById(user->GetDearTank());
    if (!state.pTankData)
        state.pTankData = tanks->GetDataById(kGuestFallbackTank);
    ZVPoint cell {};
    if (!state.pTankData || !FindGuestCell(map, hostTank, state.GetWidth(), state.GetHeight(), cell))
        return false;
    state.x = int16_t(cell.x);
    state.y = int16_t(cell.y);
    state.nBattleId = CreateClientObjIdx();
    state.nOwnerGuid = tank.m_GameBase.nOwnerGuid;
    // Tank ids count from 1, the generation index from 0. A negative generation is stored as 0.
    const int generation = user->GetGeneration(state.pTankData->m_nId - 1);
    state.nGeneration = int16_t(generation < 0 ? 0 : generation);
    state.nWeaponDirect = tank.GetTeamId() == 1 ? bt_direction_up : bt_direction_down;
    state.SetupAttribute(user, true);
    tank.InitTankTake(&map, state, tank.GetTeamId(), true, tank_spwan_none);
    if (!tank.IsLive())
        return false;
    tank.CancelAutoAtk();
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

// Takes the first non-free map that yields a spawn object for the team; out is handed to that
// map's call, and count stays 0 when null is returned.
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

// Counts users by the user's own team, live tank or not, whereas GetPlayerTankCount counts live
// tanks of any team, with or without a user.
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
        // The caller's array must hold kMaxPlayersOut entries; players beyond that number are
        // dropped silently.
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
        // Tanks of near's own team are left out, so the result holds opponents; a tank exactly at
        // range still counts.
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
        // Zeroed for each tank, so a field that GetBaseDataPk does not fill goes out as 0 and not
        // as leftover memory.
        ZVPlayerTankBasePk record {};
        tank->GetBaseDataPk(&record);
        out.set(&record, int(sizeof record));
    }
}
