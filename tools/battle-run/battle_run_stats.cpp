#include "tools/battle-run/battle_run_stats.h"

#include "foundation/ZuvaPacket.h"

#include <algorithm>
#include <vector>

namespace zvbattlerun {

namespace {

constexpr int16_t kActionBatchMsg = 8;
constexpr size_t kCollisionKindAt = 4; // map id, then the kind
constexpr size_t kBulletIdAt = 8;       // map id, team, then the bullet's object id
constexpr size_t kBulletOwnerAt = 12;

const char* const kCollisionKindNames[kCollisionKinds] = {
    "",           "tile changed", "tank hp",      "hit shown",  "building hp", "bullet turned", "tile pushed",
    "tile lifted", "barrier line", "explosion",    "ground fx",  "event gone",  "water on",      "water back",
    "ground flame",
};

} // namespace

void CountingSink::OnRecvPkMsgProcess(ZuvaPacket* pk)
{
    ++m_nMessages;
    ++m_nTotalMessages;
    if (pk->get_msg_type() != kActionBatchMsg)
        return;
    m_nBatchBytes += pk->get_msg_len();
    std::vector<ZVActionEntry> entries;
    if (!ZVDecodeActionBatch(pk->data(), pk->get_msg_len(), entries))
        ++m_nBadBatches;
    m_nRecords += entries.size();
    for (const ZVActionEntry& e : entries) {
        if (e.code < 0 || e.code >= battle_action_END)
            continue;
        ++m_nByCode[e.code];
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
