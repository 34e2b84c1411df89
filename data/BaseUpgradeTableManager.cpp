/*
 * Fills upgrade records by column number, then links them into chains in both directions once all
 * rows are present.
 */
#include "data/BaseUpgradeTableManager.h"

#include "data/zv_table_cells.h"

namespace {

using R = Table_BaseUpgrade;

// The second null holds the place of column 1; without it every later field would take its
// neighbour's column.
const ZVCellFn<R> kColumns[BaseUpgradeTableManager::kHighestColumn + 1] = {
    nullptr,
    nullptr,
    ZV_CELL(R, m_nNameChatId),
    ZV_CELL(R, m_nDescChatId),
    ZV_CELL(R, m_nPreId),
    ZV_CELL(R, m_nNeedLevel),
    ZV_CELL(R, m_nIcon),
    ZV_CELL(R, m_nCost),
    ZV_CELL(R, m_nWorkTime),
    ZV_CELL(R, m_nCoolTime),
    ZV_CELL(R, m_nDoneMark),
    ZV_CELL(R, m_nValue),
};

} // namespace

bool BaseUpgradeTableManager::SetData(void* record, int column, const char* text)
{
    return zv_set_cell(record, column, text, kColumns);
}

void BaseUpgradeTableManager::UpdatePreObjs()
{
    for (const auto& [id, row] : m_mapData) {
        if (!row || row->m_nPreId <= 0)
            continue;
        if (Table_BaseUpgrade* pre = GetDataById(row->m_nPreId)) {
            // If two rows follow the same upgrade, both get m_pPre, but m_pNext keeps the one
            // visited last.
            pre->m_pNext = row;
            row->m_pPre = pre;
        }
    }
}
