/*
 * Turns achievement rows into records cell by cell, then, once all rows are loaded, derives
 * forward links from the backward ones.
 */
#include "data/AchieveTableManager.h"

#include "data/zv_table_cells.h"

namespace {

using R = Table_Achieve;

const ZVCellFn<R> kColumns[AchieveTableManager::kHighestColumn + 1] = {
    nullptr,
    ZV_CELL(R, m_nNameChatId),
    ZV_CELL(R, m_nPreId),
    ZV_CELL(R, m_nType),
    ZV_CELL(R, m_nGoal),
    ZV_CELL(R, m_nPrize),
};

} // namespace

bool AchieveTableManager::SetData(void* record, int column, const char* text)
{
    return zv_set_cell(record, column, text, kColumns);
}

void AchieveTableManager::UpdatePreObjs()
{
    for (const auto& [id, row] : m_mapData) {
        // A row naming itself starts a line; linking it would make it its own successor.
        if (!row || row->m_nPreId == row->m_nId)
            continue;
        if (Table_Achieve* pre = GetDataById(row->m_nPreId))
            pre->m_nNextId = row->m_nId;
    }
}
