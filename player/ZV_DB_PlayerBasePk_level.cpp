#include "player/ZV_DB_PlayerBasePk.h"

#include "data/LevelUpTableManager.h"

#include <algorithm>
#include <climits>

namespace {

constexpr int kMaxLevel = 50;
constexpr int kNoThreshold = 9999999;

const Table_LevelUp* LevelRow(int level)
{
    return LevelUpTableManager::GetInstance()->GetDataById(level);
}

} // namespace

int ZV_DB_PlayerBasePk::GetMaxExp() const
{
    const Table_LevelUp* row = LevelRow(nLevel);
    return row ? row->m_nExp : kNoThreshold;
}

bool ZV_DB_PlayerBasePk::AddExp(int n)
{
    // Experience is a running total; a level-up never reduces it. The
    // thresholds of the level rows are totals as well.
    const Table_LevelUp* row = LevelRow(nLevel);
    if (!row || row->m_nId > 99)
        return false;
    if (nLevel > kMaxLevel - 1) {
        nLevel = kMaxLevel;
        return false;
    }
    nExp = int32_t(std::clamp<int64_t>(int64_t(nExp) + n, INT32_MIN, INT32_MAX));
    const int startLevel = nLevel;
    while (nExp > row->m_nExp) {
        ++nLevel;
        if (nLevel > kMaxLevel - 1) {
            nLevel = kMaxLevel;
            nExp = row->m_nExp;
            break;
        }
        const Table_LevelUp* next = LevelRow(nLevel);
        if (!next) {
            --nLevel;
            break;
        }
        row = next;
    }
    // A level taken back for a missing row is no level-up.
    return nLevel > startLevel;
}
