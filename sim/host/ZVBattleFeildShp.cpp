/*
 * Owns a battle's maps and player tanks and handles their creation, look-up and teardown, along
 * with the reset of the per-battle state. CreateMap registers a map, fills it and then runs the
 * virtual set-up hooks, which do nothing in this class. DoFree empties the object for another
 * battle, while the destructor releases the pools as well. In both, player tanks go before the
 * maps.
 */
#include "sim/host/ZVBattleFeildShp.h"

#include "data/MapInfoTableManager.h"
#include "sim/host/ZVUserShp.h"
#include "sim/world/ZVTiledMapManagerShp.h"

#include <cstdio>
#include <cstring>

ZVBattleFeildShp::ZVBattleFeildShp()
{
    m_ActionPacket.set_msg_type(kActionBatchMsg);
    ResetTeamInfos();
    ClearUp();
}

ZVBattleFeildShp::~ZVBattleFeildShp()
{
    // A player still linked must not keep a tank that is about to go.
    for (ZVUserTankShp* tank : m_PlayerTanks) {
        // A player who already controls another tank keeps it; only a link to this very tank is
        // cleared.
        if (tank && tank->m_pUser && tank->m_pUser->GetControlTank() == tank)
            tank->m_pUser->SetControlTank(nullptr);
    }
    // Player tanks point into the maps: they go first.
    m_PlayerTanks.free_objs();
    m_Maps.free_objs();
}

// Team records and worker charges are cleared together, so a refund cannot use an amount charged
// in an earlier battle.
void ZVBattleFeildShp::ResetTeamInfos()
{
    for (ZVTeamInfo& info : m_TeamInfo) {
        std::memset(static_cast<void*>(&info), 0, sizeof(info));
        info.clearAllForSession();
    }
    std::memset(m_nWorkerCharge, 0, sizeof(m_nWorkerCharge));
}

// Leaves maps and player tanks alone; DoFree removes those itself.
void ZVBattleFeildShp::ClearUp()
{
    m_ActionPacket.set_msg_type(kActionBatchMsg);
    m_nType = BATTLEFEILD_TYPE_NONE;
    m_nRoomId = 0;
    m_nClientObjIdx = 0;
    m_nLevelHard = bt_map_levelhard_normal;
    m_nNextTime0p5s = m_nNextTime1s = m_nNextTime3s = m_nNextTime5s = m_nNextTime30s = 0;
    ResetTeamInfos();
}

ZVBattleMap* ZVBattleFeildShp::FindMap(int mapId) const
{
    return m_Maps.find(mapId);
}

ZVBattleMap* ZVBattleFeildShp::CreateMap(int mapId, int difficulty)
{
    Table_MapInfo* row = MapInfoTableManager::GetInstance()->GetDataById(mapId);
    if (!row)
        return nullptr;
    // A map the battle already has is returned as it is: difficulty is ignored and the set-up does
    // not run twice.
    if (ZVBattleMap* existing = FindMap(mapId))
        return existing;
    // The map is in m_Maps from here on, so each failure below must take it out again, or FindMap
    // would return a map that was never initialised.
    ZVBattleMap* map = m_Maps.create_obj(mapId);
    if (!map)
        return nullptr;

    ZVTiledMapManagerShp* store = ZVTiledMapManagerShp::GetInstance();
    // Map data already in the store is reused; it is created only when the store has none for this
    // id.
    const ZVMapDataInfo* data = store->GetMapInfoById(mapId);
    if (!data)
        data = store->CreateMapData(mapId);
    if (!data) {
        std::printf("error! InitGame fail! no find map id = %d\n", mapId);
        m_Maps.remove_obj(map);
        return nullptr;
    }
    if (!map->Init(this, row, data, difficulty)) {
        m_Maps.remove_obj(map);
        return nullptr;
    }
    // Runs only after Init has succeeded. SpawnGhostPlayers gets just the id, so an override
    // relies on the map being registered by then.
    SetupTheMap(map);
    map->UpdateMapTerrain2();
    SpawnGhostPlayers(mapId, 1);
    map->DoBtCastPowerLine(1);
    return map;
}

void ZVBattleFeildShp::SetupTheMap(ZVBattleMap*) {}

void ZVBattleFeildShp::SetupGhostAITank(ZVBattleMap*, ZVAITankShp*, ZVTankGameBase&, int, ZV_DB_GhstPlayerBasePk&) {}

void ZVBattleFeildShp::SpawnGhostPlayers(int, int) {}

int ZVBattleFeildShp::GetMaxFriendCount(Table_MapInfo* mapInfo)
{
    return mapInfo ? mapInfo->m_nAIParams[6] : 0;
}

void ZVBattleFeildShp::DoFree()
{
    // Linked tanks are freed in a pass of their own, while all the other tanks and the maps still
    // exist.
    for (ZVUserTankShp* tank : m_PlayerTanks) {
        if (tank && tank->m_pUser)
            tank->DoFree();
    }
    ClearUp();
    // Takes the front tank until none is left, since removing entries inside a range loop would
    // invalidate its iterator.
    while (ZVUserTankShp* tank = m_PlayerTanks.front())
        m_PlayerTanks.remove_obj(tank);
    // Every map is freed before the first one is removed, so none is destroyed while another still
    // has its DoFree to run.
    for (const auto& entry : m_Maps) {
        if (entry.second)
            entry.second->DoFree();
    }
    while (!m_Maps.empty())
        m_Maps.remove_obj(m_Maps.begin()->second);
    // ClearUp has already reset the teams, but tanks and maps were torn down since; this drops
    // anything written to the team state meanwhile.
    ResetTeamInfos();
}

ZVUserTankShp* ZVBattleFeildShp::CreateTankLink()
{
    ZVUserTankShp* tank = m_PlayerTanks.create_obj();
    // Only the link back to the battle is set here; the caller attaches the player and the map.
    if (tank)
        tank->m_pOwnerFeild = this;
    return tank;
}

void ZVBattleFeildShp::RemoveLinkTank(ZVUserTankShp* tank)
{
    if (tank)
        m_PlayerTanks.remove_obj(tank);
}

// Teams count from 1 and the array from 0. The pointer leads into this object, so a reset clears
// the record behind it but leaves the pointer valid.
ZVTeamInfo* ZVBattleFeildShp::GetTeamInfo(int team)
{
    return team == 1 || team == 2 ? &m_TeamInfo[team - 1] : nullptr;
}

int32_t* ZVBattleFeildShp::GetWorkerCharge(int team, int slot)
{
    // Both indexes are checked before use: team 2, slot 0 gives m_nWorkerCharge[1][0], while slot
    // -1 or kWorkers gives null.
    if ((team != 1 && team != 2) || slot < 0 || slot >= ZVTeamInfo::kWorkers)
        return nullptr;
    return &m_nWorkerCharge[team - 1][slot];
}
