/*
 * Counts what the host sends while a battle runs and logs the main events. An action batch is
 * decoded into records, which are counted by code and passed to Note for the tank, building and
 * base events. BeginStep clears only the counters of one step, so it belongs before that step's
 * messages; the totals, known tanks and seen bullets carry on from step to step.
 */
#include "tools/battle-run/battle_run_stats.h"

#include "data/BuildingTableManager.h"
#include "foundation/ZuvaPacket.h"
#include "sim/host/ZVTankBasePk.h"

#include <algorithm>
#include <cstdarg>
#include <cstring>
#include <vector>

namespace zvbattlerun {

namespace {

constexpr int16_t kActionBatchMsg = 8;
constexpr int16_t kGameOverMsg = 43;
constexpr int kBaseClass = 2; // building column 9
constexpr size_t kCollisionKindAt = 4; // map id, then the kind
constexpr size_t kBulletIdAt = 8;       // map id, team, then the bullet's object id
constexpr size_t kBulletOwnerAt = 12;

// The position is the kind, so 4 is "building hp", and kind 0 is never printed. A larger
// kCollisionKinds needs a name here too, or %s would be given a null pointer.
const char* const kCollisionKindNames[kCollisionKinds] = {
    "",           "tile changed", "tank hp",      "hit shown",  "building hp", "bullet turned", "tile pushed",
    "tile lifted", "barrier line", "explosion",    "ground fx",  "event gone",  "water on",      "water back",
    "ground flame",
};

} // namespace

void CountingSink::Line(const char* format, ...)
{
    if (!m_pLog)
        return;
    std::fprintf(m_pLog, "step %5d: ", m_nStep);
    va_list args;
    va_start(args, format);
    std::vfprintf(m_pLog, format, args);
    va_end(args);
    std::fputc('\n', m_pLog);
}

void CountingSink::Note(const ZVActionEntry& e)
{
    switch (e.code) {
    case battle_tank_create: {
        const bool player = e.Get<int8_t>(0) == kActionCreatePlayerTank;
        // The tank data follows one leading byte, or that byte and 8 more for the player's tank,
        // so it starts at 1 or 9. A record too short to hold it is dropped. The memcpy avoids a
        // read from an unaligned address.
        const size_t at = player ? 1 + 8 : 1;
        ZVTankBasePk tank {};
        if (e.size < at + sizeof tank)
            return;
        std::memcpy(&tank, e.data + at, sizeof tank);
        // The side serves as an array index, so 7 becomes 2 and -1 becomes 0.
        const int team = std::clamp<int>(tank.nTeamId, 0, 2);
        // Stored before the returns below, so that a later kill of the player's tank or of an
        // escort still finds its row and side.
        m_Tanks[tank.nBattleId] = {tank.nTankDataId, team};
        if (player) {
            Line("player's tank %d (id %d) enters at %d, %d with %d hp", tank.nTankDataId, tank.nBattleId, tank.x,
                 tank.y, tank.nHp);
            return;
        }
        // Escorts and turrets ride on their host; only tanks of their own count.
        if (tank.nHostBattleId != 0)
            return;
        ++m_nEntered[team];
        Line("tank %d of side %d (id %d) enters at %d, %d", tank.nTankDataId, team, tank.nBattleId, tank.x, tank.y);
        return;
    }
    case battle_kill_tank: {
        // An unknown id is counted under side 0. Kills include escorts and the player's tank,
        // which m_nEntered leaves out, so a side can show more kills than entries.
        const auto it = m_Tanks.find(e.Int(0));
        const SeenTank seen = it == m_Tanks.end() ? SeenTank {0, 0} : it->second;
        ++m_nKilled[seen.team];
        const bool player = m_PlayerIds.count(e.Int(0)) != 0;
        m_nPlayerDeaths += player ? 1 : 0;
        Line("%s %d of side %d (id %d) is killed", player ? "the player's tank" : "tank",
             seen.row, seen.team, e.Int(0));
        return;
    }
    case battle_building_occupy: {
        const int team = std::clamp(e.Int(12), 0, 2);
        ++m_nCaptured[team];
        Line("building %d (id %d) is captured by side %d", e.Int(8), e.Int(4), team);
        return;
    }
    case battle_building_destroy: {
        const Table_Building* row = BuildingTableManager::GetInstance()->GetDataById(e.Int(8));
        if (!row || row->m_nClass != kBaseClass)
            return;
        ++m_nBasesFallen;
        Line("base %d (id %d) falls", e.Int(8), e.Int(4));
        return;
    }
    default:
        return;
    }
}

void CountingSink::OnRecvPkMsgProcess(ZuvaPacket* pk)
{
    ++m_nMessages;
    ++m_nTotalMessages;
    // A later end message replaces the result. One shorter than 4 bytes falls through and is
    // dropped by the type check below.
    if (pk->get_msg_type() == kGameOverMsg && pk->get_msg_len() >= 4) {
        int32_t result = 0;
        std::memcpy(&result, pk->data(), sizeof result);
        m_nResult = result;
        m_nResultStep = m_nStep;
        Line("the battle ends for the player: result %d (%s)", result,
             result == 1 ? "won" : result == 2 ? "lost for everybody" : "other");
        return;
    }
    if (pk->get_msg_type() != kActionBatchMsg)
        return;
    m_nBatchBytes += pk->get_msg_len();
    // A batch that fails to decode is counted as bad, but entries it did yield are still tallied.
    std::vector<ZVActionEntry> entries;
    if (!ZVDecodeActionBatch(pk->data(), pk->get_msg_len(), entries))
        ++m_nBadBatches;
    m_nRecords += entries.size();
    for (const ZVActionEntry& e : entries) {
        if (e.code < 0 || e.code >= battle_action_END)
            continue;
        ++m_nByCode[e.code];
        Note(e);
        // One bullet can have many move records; insert() reports true only for a new id, so each
        // bullet counts once. Its owner is looked up in m_PlayerIds at that first sighting only,
        // so the id must be there by then.
        if (e.code == battle_bullet_move && m_BulletIds.insert(e.Int(kBulletIdAt)).second &&
            m_PlayerIds.count(e.Int(kBulletOwnerAt)) != 0)
            ++m_nPlayerBullets;
        if (e.code != battle_bullet_collision_event)
            continue;
        const int kind = e.Int(kCollisionKindAt);
        if (kind > 0 && kind < kCollisionKinds)
            ++m_nByCollisionKind[kind];
    }
}

void CountingSink::BeginStep()
{
    m_nMessages = 0;
    m_nBatchBytes = 0;
    m_nRecords = 0;
}

void StepTimes::Add(double us)
{
    m_fTotal += us;
    m_fMax = std::max(m_fMax, us);
    ++m_nCount;
}

void PrintRecordCounts(std::FILE* out, const CountingSink& sink)
{
    for (int code = 0; code < battle_action_END; ++code) {
        if (sink.m_nByCode[code] != 0)
            std::fprintf(out, "battlerun: records %2d %-22s %8ld\n", code, ZVGetActionName(code), sink.m_nByCode[code]);
    }
    for (int kind = 1; kind < kCollisionKinds; ++kind) {
        if (sink.m_nByCollisionKind[kind] != 0)
            std::fprintf(out, "battlerun: records  9 kind %2d %-15s %8ld\n", kind, kCollisionKindNames[kind],
                         sink.m_nByCollisionKind[kind]);
    }
}

} // namespace zvbattlerun
