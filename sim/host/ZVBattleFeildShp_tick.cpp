/*
 * Drives the battle by time. InitGame arms the deadlines and creates the first map; after that
 * ProcessTick runs the tanks and maps, then the periodic steps that are due, and last flushes the
 * action batch those steps may have filled. Maps can end during a step, so walks go through
 * ForEachMap, and a map found free is given to ReleaseMap and not used again. Timed missions, base
 * upgrades, repair, burning and income hang on these steps.
 */
#include "sim/host/ZVBattleFeildShp.h"

#include "data/BtMissionTableManager.h"
#include "data/MapInfoTableManager.h"
#include "foundation/zv_clock.h"
#include "sim/host/ZVUserShp.h"
#include "sim/host/zv_host_msg.h"

#include <algorithm>

namespace {

constexpr uint64_t kPeriod0p5s = 500;
constexpr uint64_t kPeriod1s = 1000;
constexpr uint64_t kPeriod3s = 3000;
constexpr uint64_t kPeriod5s = 5000;
constexpr uint64_t kPeriod30s = 30000;
constexpr uint64_t kFirst30sStep = 15000;
constexpr int kFirstEnemyMapId = 33000;
constexpr int kMissionMapKind = 3;
constexpr int kTrainingMapKind = 4;
constexpr int kTrainingMission = 60001;
constexpr int kTrainingMissionMs = 120000;
constexpr int kBurnBuff = 5;
constexpr int kNoRepairBuff = 9;
constexpr int kJunkaFloor = 9;

// True when the deadline has come; it is then re-armed from now, so a late
// tick runs the step once.
bool DueAndRearm(uint64_t& deadline, uint64_t period)
{
    const uint64_t now = ZVGetTimeTick();
    if (deadline > now)
        return false;
    // With a period of 1000, a deadline of 5000 and a tick at 8200, the step runs once and is next
    // due at 9200; missed turns are not made up.
    deadline = now + period;
    return true;
}

} // namespace

bool ZVBattleFeildShp::InitGame(BATTLEFEILD_TYPE type, int mapId, int roomId, bt_map_levelhard levelHard)
{
    m_nType = type;
    // The batch packet needs its message type before the first record is queued; later
    // ProcessActionMsgs sets it again after each flush.
    m_ActionPacket.clear();
    m_ActionPacket.set_msg_type(kActionBatchMsg);
    m_nClientObjIdx = 0;
    m_nLevelHard = levelHard;
    m_nRoomId = roomId;
    m_nNextTime1s = ZVGetTimeTick() + kPeriod1s;
    m_nNextTime0p5s = ZVGetTimeTick() + kPeriod0p5s;
    m_nNextTime3s = ZVGetTimeTick() + kPeriod3s;
    m_nNextTime5s = ZVGetTimeTick() + kPeriod5s;
    m_nNextTime30s = ZVGetTimeTick() + kFirst30sStep;
    for (ZVTeamInfo& info : m_TeamInfo)
        info.clearAllForSession();
    if (type == BATTLEFEILD_TYPE_BATTLE) {
        m_TeamInfo[0].nTeamCode = 1;
        // Map id 32999 gives the second team code 2, map id 33000 gives it 3.
        m_TeamInfo[1].nTeamCode = mapId < kFirstEnemyMapId ? 2 : 3;
    }
    return CreateMap(mapId, -1) != nullptr;
}

void ZVBattleFeildShp::ProcessTick(unsigned)
{
    // While the player count is 0 nothing runs and no deadline moves, so the first tick after such
    // a pause runs each overdue step once.
    if (GetPlayerCount() <= 0 || m_nType == BATTLEFEILD_TYPE_NONE)
        return;
    Process();
    if (DueAndRearm(m_nNextTime1s, kPeriod1s))
        ProcessEventsPer1s();
    if (DueAndRearm(m_nNextTime0p5s, kPeriod0p5s))
        ProcessEventsPer0p5s();
    if (DueAndRearm(m_nNextTime3s, kPeriod3s))
        ProcessEventsPer3s();
    if (DueAndRearm(m_nNextTime30s, kPeriod30s))
        ProcessEventsPer30s();
    ProcessActionMsgs();
}

ZVMap<int, ZVBattleMap>::iterator ZVBattleFeildShp::MapAfter(int mapId) const
{
    // Finds the first id greater than mapId, whether or not mapId is still present: with ids 3, 7
    // and 9, passing 7 gives 9 even after 7 was removed. This relies on the container walking its
    // ids in ascending order.
    auto it = m_Maps.begin();
    while (it != m_Maps.end() && it->first <= mapId)
        ++it;
    return it;
}

void ZVBattleFeildShp::ReleaseMap(ZVBattleMap* map)
{
    // A player tank must never keep a map whose block may be reused for
    // another map.
    for (ZVUserTankShp* tank : m_PlayerTanks) {
        if (tank && tank->m_pBattleMap == map)
            tank->m_pBattleMap = nullptr;
    }
    map->DoFree();
    m_Maps.remove_obj(map);
}

// The walk finds its place again by id after each map, so maps made,
// detached or released on the way are safe; empty entries are erased.
template <class Fn>
void ZVBattleFeildShp::ForEachMap(Fn&& fn)
{
    for (auto it = m_Maps.begin(); it != m_Maps.end();) {
        // Copied before fn runs, because fn may release this map and with it the entry that the
        // iterator points to.
        const int id = it->first;
        if (ZVBattleMap* map = it->second)
            fn(*map);
        else
            m_Maps.remove_obj(nullptr);
        it = MapAfter(id);
    }
}

void ZVBattleFeildShp::Process()
{
    for (auto it = m_PlayerTanks.begin(); it != m_PlayerTanks.end();) {
        ZVUserTankShp* tank = *it++;
        if (tank)
            tank->Process();
    }
    ForEachMap([this](ZVBattleMap& map) {
        map.Process();
        if (m_nType != BATTLEFEILD_TYPE_NONE && !map.IsFree())
            ProcessTimedMission(map);
        if (map.IsFree())
            ReleaseMap(&map);
    });
    ProcessBaseUpgradeTimers(1);
    ProcessBaseUpgradeTimers(2);
}

void ZVBattleFeildShp::ProcessTimedMission(ZVBattleMap& map)
{
    const Table_MapInfo* row = map.GetMapInfo();
    if (!row)
        return;
    if (row->m_nMapType == kMissionMapKind && !row->m_vMissions.empty()) {
        const int missionId = row->m_vMissions.front();
        ZVUserTankShp* tank = GetOnePlayer(&map, nullptr, 1);
        const Table_BtMission* mission = BtMissionTableManager::GetInstance()->GetDataById(missionId);
        if (!tank || !mission || mission->m_nType != bt_mission_survive_time)
            return;
        // The goal is in minutes: a goal of 5 means more than 300000 ms. The 64-bit product cannot
        // overflow for a 32-bit goal.
        if (int64_t(tank->GetMissionTime()) <= int64_t(mission->m_nGoal) * 60000)
            return;
        map.SendBgm(0);
        // Missions are marked done before NoteGameOver, which clears a player's game info once it
        // has reported the end; the map is detached last.
        UpdateAllPlayerMissionDoneByType(&map, bt_mission_survive_time);
        NoteGameOver(1, missionId, 0);
        map.DetachBattleFeild();
    } else if (row->m_nMapType == kTrainingMapKind) {
        ZVUserTankShp* tank = GetOnePlayer(&map, nullptr, 1);
        if (!tank || tank->GetMissionTime() <= kTrainingMissionMs || tank->m_Missions[0].nMissionId <= 0)
            return;
        map.m_nActiveIdx = 0;
        map.DoSluice(kTrainingMission);
        map.SendBgm(0);
        UpdateAllPlayerMissionDoneByType(&map, bt_mission_training);
        NoteGameOver(1, kTrainingMission, 0);
        map.DetachBattleFeild();
    }
}

// Message 62 to all {int32 building client id; int32 upgrade id; uint64 0}
void ZVBattleFeildShp::ProcessBaseUpgradeTimers(int team)
{
    ZVTeamInfo& info = m_TeamInfo[team - 1];
    // A worker's upgrade is done when its time is up; a cooling slot only
    // frees its place.
    auto expire = [this](BastUpgradeWorker& slot, bool worker) {
        // An owner id of 0 marks an empty slot; a life time of 1 or more means the slot is still
        // running.
        if (slot.ownerId == 0 || slot.GetLifeTime() >= 1)
            return;
        ZuvaPacket pk;
        pk.set_msg_type(zvhostmsg::kBaseBuilding);
        pk.set_int(slot.ownerId);
        pk.set_int(slot.upgradeId);
        pk.set_uint64(0);
        SendMsgToAllClient(&pk);
        if (worker)
            SetBaseUpgradeBuilding(slot.ownerId, bt_BaseUpgradeInfo(slot.upgradeId));
        slot.Clear();
    };
    const int workers = std::clamp(info.nWorkerCount, 0, ZVTeamInfo::kWorkers);
    for (int i = 0; i < workers; ++i)
        expire(info.workers[i], true);
    for (BastUpgradeWorker& slot : info.coolings)
        expire(slot, false);
}

void ZVBattleFeildShp::SetBaseUpgradeBuilding(int buildingId, bt_BaseUpgradeInfo k)
{
    // The slot keeps just the building's client id, not its map, so each map is asked for it.
    ForEachMap([buildingId, k](ZVBattleMap& map) {
        if (ZVBtObjectShp* b = map.GetBuildingByClientId(buildingId))
            map.SetBaseUpgradeBuilding(b, k);
    });
}

void ZVBattleFeildShp::ProcessEventsPer1s()
{
    ForEachMap([this](ZVBattleMap& map) {
        // The map's own one-second step needs a team 1 player on it; ring effects and mission
        // spawns run without one.
        if (GetOnePlayer(&map, nullptr, 1))
            map.ProcessEventsPer1s();
        if (map.IsFree()) {
            ReleaseMap(&map);
            return;
        }
        ZVUserTankShp* players[kMaxPlayersOut];
        ZVTankShp* tanks[kMaxPlayersOut];
        const int count = GetMapPlayers(&map, players);
        for (int i = 0; i < count; ++i)
            tanks[i] = players[i];
        map.ProcessRingEffect(tanks, count);
        map.ProcessSpwanAITankByMissionMap();
        if (map.IsFree())
            ReleaseMap(&map);
    });
    for (auto it = m_PlayerTanks.begin(); it != m_PlayerTanks.end();) {
        ZVUserTankShp* tank = *it++;
        if (!tank || !tank->m_pUser || tank->GetTeamId() <= 0)
            continue;
        // The qualified call runs the base class step directly, bypassing an override in
        // ZVUserTankShp.
        tank->ZVTankShp::ProcessEventsPer1s();
        tank->RepairStorageTank();
        tank->UpdateMission(bt_mission_time_limit, tank->GetMissionTime(), true);
    }
}

void ZVBattleFeildShp::ProcessEventsPer0p5s()
{
    ForEachMap([](ZVBattleMap& map) { map.ProcessEventsPer0p5s(); });
}

void ZVBattleFeildShp::ProcessEventsPer3s()
{
    ForEachMap([](ZVBattleMap& map) { map.ProcessEventsPer3s(); });
    for (auto it = m_PlayerTanks.begin(); it != m_PlayerTanks.end();) {
        ZVUserTankShp* tank = *it++;
        if (tank && tank->IsLive())
            ProcessRepairAndBurn(*tank);
    }
    // Income needs a user but no live tank, so a player whose tank is destroyed still earns.
    for (auto it = m_PlayerTanks.begin(); it != m_PlayerTanks.end();) {
        ZVUserTankShp* tank = *it++;
        if (tank && tank->m_pUser)
            ProcessJunkaIncome(*tank);
    }
}

void ZVBattleFeildShp::ProcessEventsPer5s()
{
    DueAndRearm(m_nNextTime5s, kPeriod5s);
}

void ZVBattleFeildShp::ProcessEventsPer30s()
{
    ForEachMap([](ZVBattleMap& map) { map.ProcessEventsPer30s(); });
}

void ZVBattleFeildShp::ProcessRepairAndBurn(ZVUserTankShp& tank)
{
    ZVTankGameBase& game = tank.m_GameBase;
    bool repaired = false;
    // A hit since the last step costs this round of repair: the flag is cleared, and repair
    // resumes at the next step if no new hit sets it. Burning below goes on regardless.
    if (tank.m_nHitFlag) {
        tank.m_nHitFlag = 0;
    } else if (!game.isHaveBuff(kNoRepairBuff)) {
        if (game.nHp < tank.GetMaxHp() && tank.GetRepairHp() > 0) {
            tank.SetHp(game.nHp + tank.GetRepairHp());
            repaired = true;
        }
        // An attachment at 0 hit points is not repaired, so a destroyed one stays destroyed here.
        if (!game.attachment.IsFree() && game.nAttachmentHp > 0 && game.nAttachmentHp < tank.GetAttchmentMaxHp()
            && tank.GetAttchmentRepairHp() > 0) {
            tank.SetAttachmentHp(game.nAttachmentHp + tank.GetAttchmentRepairHp());
            repaired = true;
        }
    }
    ZVBattleMap* map = tank.m_pBattleMap;
    // Each step uses up 1 of the burn buff; without a map subBuff is not reached and the buff is
    // kept.
    if (map && game.subBuff(kBurnBuff, 1)) {
        ZVTankShp* attacker = nullptr;
        if (game.nBurnAttacker != 0) {
            attacker = map->FindTankById(game.nBurnAttacker);
            // The attacker may not be on this map, so the player list is searched too; if it is
            // found nowhere the damage is still dealt, with a null attacker.
            if (!attacker)
                attacker = FindPlayerTankByClientId(game.nBurnAttacker);
        }
        map->DoAttackFixed(game.nBurnDamage, tank, attacker, bt_damage_burn, bt_infantry_death_1);
        // The burn may have ended the battle or the tank.
        if (map->IsFree() || !tank.IsLive())
            return;
        if (game.getHaveBuff(kBurnBuff) == 0)
            tank.UpdateBuffToClient();
        tank.UpdateHpHub();
        return;
    }
    if (repaired)
        tank.UpdateHpHub();
}

void ZVBattleFeildShp::ProcessJunkaIncome(ZVUserTankShp& tank)
{
    // The caller must have checked m_pUser. A team income is paid in full and counts for the
    // mission; without one, a player at 9 or less gains 1 per step, so 0 climbs to 10 and stops
    // there.
    ZVTeamInfo* info = GetTeamInfo(tank.m_pUser->GetTeam());
    if (!info)
        return;
    if (info->nIncome > 0) {
        tank.SetJunka(tank.GetJunka() + info->nIncome);
        tank.UpdateMission(bt_mission_junka, info->nIncome, true);
    } else if (tank.GetJunka() <= kJunkaFloor) {
        tank.SetJunka(tank.GetJunka() + 1);
    }
}
