/*
 * Counts progress on the week-gift missions and tells whether a reward is waiting. AddData finds
 * the mission by kind but stores under the row's id, while CheckGive compares those counters and
 * the points in element 0 with the tables and the record's collected flags, changing nothing.
 */
#include "player/ZV_DB_WeekGiftMission.h"

#include "data/WeekGiftMissionTableManager.h"
#include "data/WeekGiftTableManager.h"
#include "player/ZV_DB_PlayerBasePk.h"

#include <algorithm>

namespace {

constexpr int kMissionCount = 15;
constexpr int kGiftCount = 6;
constexpr int kGiftFlagBase = 1300;    // week gift j collected: 1300 + j
// Gift flags cover 1301 to 1306 and mission flags 1307 to 1321, so the ranges touch without
// overlapping.
constexpr int kMissionFlagBase = 1306; // mission reward i collected: 1306 + i

} // namespace

bool ZV_DB_WeekGiftMission::AddData(int kind, int n)
{
    const Table_WeekGiftMission* row = WeekGiftMissionTableManager::GetInstance()->getDataByType(kind);
    // Rejecting id 0 keeps a mission from writing into the week's points.
    if (!row || row->m_nId < 1 || row->m_nId > kMissionCount)
        return false;
    uint16_t& counter = data[row->m_nId];
    uint16_t next = uint16_t(counter + n);
    if (int(next) > row->m_nGoal)
        next = uint16_t(row->m_nGoal);
    // True means the counter changed. With goal 5 and counter 4, adding 3 stores 5; adding more
    // then returns false.
    if (next == counter)
        return false;
    counter = next;
    return true;
}

bool ZV_DB_WeekGiftMission::CheckGive(const ZV_DB_PlayerBasePk* record) const
{
    if (!record)
        return false;
    const WeekGiftMissionTableManager* missions = WeekGiftMissionTableManager::GetInstance();
    for (int i = 1; i <= kMissionCount; ++i) {
        const Table_WeekGiftMission* row = missions->GetDataById(i);
        if (row && !record->IsMissionDone(kMissionFlagBase + i) && data[i] >= row->m_nGoal)
            return true;
    }
    const WeekGiftTableManager* gifts = WeekGiftTableManager::GetInstance();
    for (int j = 1; j <= kGiftCount; ++j) {
        const Table_WeekGift* row = gifts->GetDataById(j);
        if (row && !record->IsMissionDone(kGiftFlagBase + j) && data[0] >= row->m_nPoints)
            return true;
    }
    return false;
}
