/*
 * Fills week-gift mission rows through a table of cell readers indexed by column, and finds a row
 * by its mission kind.
 */
#include "data/WeekGiftMissionTableManager.h"

#include "data/zv_table_cells.h"

namespace {

using R = Table_WeekGiftMission;

const ZVCellFn<R> kColumns[WeekGiftMissionTableManager::kHighestColumn + 1] = {
    nullptr,
    nullptr,
    ZV_CELL(R, m_nType),
    ZV_CELL(R, m_nGoal),
    ZV_CELL(R, m_nPoints),
};

} // namespace

bool WeekGiftMissionTableManager::SetData(void* record, int column, const char* text)
{
    return zv_set_cell(record, column, text, kColumns);
}

Table_WeekGiftMission* WeekGiftMissionTableManager::getDataByType(int kind) const
{
    for (const auto& [id, row] : m_mapData) {
        // A linear scan that stops at the first match, so later rows of the same kind are not
        // reached.
        if (row && row->m_nType == kind)
            return row;
    }
    return nullptr;
}
