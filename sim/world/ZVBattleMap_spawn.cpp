#include "sim/world/ZVBattleMap.h"

#include "data/BtMissionTableManager.h"
#include "data/BuildingTableManager.h"
#include "data/MapInfoTableManager.h"
#include "data/SpwanAIRuleTableManager.h"
#include "data/TankDataTableManager.h"
#include "foundation/zv_clock.h"
#include "sim/host/ZVBattleFeildShp.h"
#include "sim/host/ZVUserTankShp.h"

#include <algorithm>

// AI tanks entering the map: the timed waves at the teams' spawn
// transporters, single spawns for skills, followers and deaths, and the AI
// level that grows with every counted spawn.

namespace {

constexpr int kSpawnTransporter = 54;
constexpr int kSummonedClass = 6; // tank row column 21: never counted

// Column 14 of the map row.
constexpr int kEnemyLimitParam = 0;
constexpr int kEnemyWaveParam = 1;
constexpr int kAILevelCapParam = 5;
constexpr int kWaveSecondsParam = 8;

constexpr int kMostPerWave = 4;
constexpr int kFriendWaveBase = 2;
constexpr int kMissionMapKind = 3;
constexpr int kGrowingWaveMission = 8; // mission kind whose waves grow after two thirds of its time
constexpr int64_t kTwoThirdsOfAMinuteMs = 40'000;

// Base upgrades of a transporter and the buff each gives the tanks it sends.
constexpr int kSpeedUpgrade = 11;
constexpr struct {
    int upgrade;
    tank_buff_type buff;
} kUpgradeBuffs[] = {{kSpeedUpgrade, tank_buff_2}, {18, tank_buff_0}, {19, tank_buff_3}};

bool IsTeam(int team)
{
    return team == 1 || team == 2;
}

} // namespace

int ZVBattleMap::GetSpwanTrans(int team, ZVBtObjectShp** out)
{
    int n = 0;
    for (ZVBtObjectShp* b : m_Buildings) {
        if (n >= kMaxSpawnPoints)
            break;
        if (!b->m_pBuilding || b->m_pBuilding->m_nId != kSpawnTransporter || b->m_nTeam != team)
            continue;
        // Only within its window of the map's stage.
        if ((b->m_nLockActiveIdx != 0 && m_nActiveIdx < b->m_nLockActiveIdx) ||
            (b->m_nReLockActiveIdx != 0 && m_nActiveIdx >= b->m_nReLockActiveIdx))
            continue;
        out[n++] = b;
    }
    return n;
}

ZVBtObjectShp* ZVBattleMap::GetSpwanPointForAI(int team, ZVAITankShp::AI_Mode)
{
    if (!IsTeam(team))
        return nullptr;
    ZVBtObjectShp* points[kMaxSpawnPoints] = {};
    const int n = GetSpwanTrans(team, points);
    int32_t& cursor = m_nSpawnCount[team - 1][kSpawnCursor];
    // A list that shrank below the cursor gives one miss, then starts over.
    if (cursor < 0 || cursor >= n) {
        cursor = 0;
        return nullptr;
    }
    ZVBtObjectShp* point = points[cursor];
    cursor = cursor + 1 == n ? 0 : cursor + 1;
    return point;
}

ZVAITankShp* ZVBattleMap::PlaceSpawnedTank(int x, int y, int team, ZVTankGameBase& game, Table_SpwanAIRule* rule,
                                           ZVAITankShp::AI_Mode mode, tank_spwan_type spawn)
{
    ZVAITankShp* tank = m_AITanks.create_obj();
    if (!tank)
        return nullptr;
    // A unit that would stand off the map is not made at all.
    if (!m_pBattleFeild->SetupAITank(this, tank, game, team, rule) || !game.pTankData ||
        !FitsOnMap(x, y, game.GetWidth(), game.GetHeight())) {
        m_AITanks.remove_obj(tank);
        return nullptr;
    }
    game.nBattleId = m_pBattleFeild->CreateClientObjIdx();
    game.x = int16_t(x);
    game.y = int16_t(y);
    const bool wide = m_nWidth > m_nHeight;
    const bt_direction_type facing = team == 1 ? (wide ? bt_direction_right : bt_direction_up)
                                               : (wide ? bt_direction_left : bt_direction_down);
    game.nBodyDirect = facing;
    game.nWeaponDirect = facing;
    tank->InitTank(this, game, team, mode, true, nullptr, spawn);
    return tank;
}

void ZVBattleMap::CountSpawn(ZVAITankShp& tank, int team)
{
    if (m_pMapInfo && m_nAILevel < m_pMapInfo->m_nAIParams[kAILevelCapParam])
        ++m_nAILevel;
    tank.m_nCounted = 1;
    ++m_nSpawnCount[team - 1][kSpawnLiving];
}

ZVAITankShp* ZVBattleMap::SpawnAITankByRandomId(int x, int y, int team, ZVAITankShp::AI_Mode mode, ZVObjShp* host,
                                                tank_spwan_type spawn)
{
    if (!m_pBattleFeild || !m_pMapInfo || !IsTeam(team))
        return nullptr;
    Table_SpwanAIRule* rule = nullptr;
    const ZVBtObjectShp* point = dynamic_cast<const ZVBtObjectShp*>(host);
    if (point && point->m_pBuilding && point->m_pBuilding->m_nId == kSpawnTransporter && point->data3 >= 1)
        rule = SpwanAIRuleTableManager::GetInstance()->GetDataById(point->data3);
    ZVTankGameBase game {};
    ZVAITankShp* tank = PlaceSpawnedTank(x, y, team, game, rule, mode, spawn);
    if (tank)
        CountSpawn(*tank, team);
    return tank;
}

ZVAITankShp* ZVBattleMap::SpawnAITank(int x, int y, int team, int tankDataId, ZVAITankShp::AI_Mode mode,
                                      tank_spwan_type spawn)
{
    Table_TankData* row = TankDataTableManager::GetInstance()->GetDataById(tankDataId);
    if (!m_pBattleFeild || !IsTeam(team) || !row)
        return nullptr;
    ZVTankGameBase game {};
    game.pTankData = row;
    ZVAITankShp* tank = PlaceSpawnedTank(x, y, team, game, nullptr, mode, spawn);
    if (tank && row->m_nAiClass != kSummonedClass)
        CountSpawn(*tank, team);
    return tank;
}

ZVAITankShp* ZVBattleMap::SpawnCopyTank(ZVAITankShp* source, int tankDataId)
{
    Table_TankData* row = TankDataTableManager::GetInstance()->GetDataById(tankDataId);
    if (!m_pBattleFeild || !row || !source)
        return nullptr;
    ZVTankGameBase game = source->m_GameBase;
    game.attr.Clear();
    game.pTankData = row;
    if (!FitsOnMap(game.x, game.y, game.GetWidth(), game.GetHeight()))
        return nullptr;
    ZVAITankShp* copy = m_AITanks.create_obj();
    if (!copy)
        return nullptr;
    game.nBattleId = m_pBattleFeild->CreateClientObjIdx();
    game.nWeaponDirect = game.nBodyDirect;
    copy->InitTank(this, game, source->GetTeamId(), source->GetAIMode(), true, nullptr, tank_spwan_none);
    copy->CloneInfo(source);
    return copy;
}

void ZVBattleMap::ProcessSpwanAITankByMissionMap()
{
    if (!m_pMapInfo || !m_pBattleFeild)
        return;
    const uint64_t now = ZVGetTimeTick();
    if (m_nSpawnTimer != 0 && m_nSpawnTimer > now)
        return;
    const Table_MapInfo& row = *m_pMapInfo;
    m_nSpawnTimer = now + uint64_t(std::max(row.m_nAIParams[kWaveSecondsParam], 0)) * 1000;

    for (int team = 1; team <= 2; ++team) {
        int limit = 0;
        int wave = 0;
        if (team == 1 || m_pBattleFeild->GetType() != BATTLEFEILD_TYPE_BATTLE) {
            limit = m_pBattleFeild->GetMaxFriendCount(m_pMapInfo);
            wave = std::min(std::min(limit, kFriendWaveBase) + m_nSpawnCount[team - 1][kSpawnWaveBonus], kMostPerWave);
        } else {
            limit = row.m_nAIParams[kEnemyLimitParam];
            wave = row.m_nAIParams[kEnemyWaveParam];
            if (row.m_nMapType == kMissionMapKind && !row.m_vMissions.empty()) {
                const Table_BtMission* mission =
                    BtMissionTableManager::GetInstance()->GetDataById(row.m_vMissions.front());
                ZVUserTankShp* player = m_pBattleFeild->GetOnePlayer(this, nullptr, 1);
                if (mission && player && mission->m_nType == kGrowingWaveMission &&
                    int64_t(player->GetMissionTime()) > int64_t(mission->m_nGoal) * kTwoThirdsOfAMinuteMs)
                    ++wave;
            }
        }
        ZVBtObjectShp* points[kMaxSpawnPoints] = {};
        const int transporters = GetSpwanTrans(team, points);
        if (m_nSpawnCount[team - 1][kSpawnLiving] >= limit)
            continue;
        if (row.m_vAITanks.empty())
            return;
        const int attempts = std::min(wave, transporters);
        for (int i = 0; i < attempts; ++i) {
            ZVBtObjectShp* point = GetSpwanPointForAI(team, ZVAITankShp::AI_Mode_PathOnce);
            if (!point)
                continue;
            ZVAITankShp* tank = SpawnAITankByRandomId(point->x, point->y, team, ZVAITankShp::AI_Mode_PathOnce,
                                                      point, tank_spwan_none);
            // A trigger under the new tank may have ended the battle.
            if (IsFree())
                return;
            if (tank)
                GiveUpgradeBuffs(*tank, *point);
        }
    }
}

void ZVBattleMap::GiveUpgradeBuffs(ZVAITankShp& tank, const ZVBtObjectShp& point)
{
    bool added = false;
    bool faster = false;
    for (const auto& [upgrade, buff] : kUpgradeBuffs) {
        if (!point.CheckBaseUpgrade(bt_BaseUpgradeInfo(upgrade)) || !tank.AddBuff(buff, 1))
            continue;
        added = true;
        faster = faster || upgrade == kSpeedUpgrade;
    }
    if (added)
        tank.UpdateBuffToClient();
    if (faster)
        tank.UpdateSpeedToClient();
}
