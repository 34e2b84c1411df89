/*
 * Keeps achievement progress in the player record and judges it against the kind and goal in the
 * achievement table. Progress is raised or marked for a whole kind at once, and the result tells
 * whether an entry really changed. An entry without an id or a table row is passed over.
 */
#include "player/ZV_DB_Achieve.h"

#include "data/AchieveTableManager.h"

#include <algorithm>

namespace {

const Table_Achieve* RowOf(const ZV_DB_Achieve& entry)
{
    return entry.nId ? AchieveTableManager::GetInstance()->GetDataById(entry.nId) : nullptr;
}

// Kinds 13 and 14 are done by a flag instead of a count.
bool IsFlagKind(int kind)
{
    return kind == 13 || kind == 14;
}

} // namespace

bool ZV_DB_Achieve::IsCanGetGiftPrize() const
{
    const Table_Achieve* row = RowOf(*this);
    if (!row || nGetFlag != 0)
        return false;
    // The goal of a flag kind is a value to match, not an amount, so progress 1 is enough even
    // when the goal is 20.
    if (IsFlagKind(row->m_nType))
        return nValue != 0;
    return nValue >= row->m_nGoal;
}

ZV_DB_Achieve* ZV_DB_AchieveData::GetAchieveById(int id)
{
    // The test for 0 keeps an unused entry from being returned as a match.
    for (ZV_DB_Achieve& a : items)
        if (a.nId == id && id != 0)
            return &a;
    return nullptr;
}

bool ZV_DB_AchieveData::AddAchieveValue(int kind, uint16_t n)
{
    bool changed = false;
    for (ZV_DB_Achieve& a : items) {
        const Table_Achieve* row = RowOf(a);
        if (!row || row->m_nType != kind)
            continue;
        const uint16_t goal = uint16_t(row->m_nGoal);
        if (a.nValue >= goal)
            continue;
        // The sum is made as int, so it cannot wrap before the cap: with goal 10, 8 + 5 is stored
        // as 10.
        uint16_t next = uint16_t(std::min<int>(goal, a.nValue + n));
        if (next != a.nValue) {
            a.nValue = next;
            changed = true;
        }
    }
    return changed;
}

bool ZV_DB_AchieveData::CheckAchieveValue(int kind, uint16_t value)
{
    bool changed = false;
    for (ZV_DB_Achieve& a : items) {
        const Table_Achieve* row = RowOf(a);
        // Only an exact match counts: value 5 marks goal 5 but not goal 3.
        if (!row || row->m_nType != kind || uint16_t(row->m_nGoal) != value)
            continue;
        if (a.nValue != 1) {
            a.nValue = 1;
            changed = true;
        }
    }
    return changed;
}

bool ZV_DB_AchieveData::CheckGive() const
{
    for (const ZV_DB_Achieve& a : items)
        if (a.nId != 0 && a.nGetFlag == 0 && a.IsCanGetGiftPrize())
            return true;
    return false;
}
