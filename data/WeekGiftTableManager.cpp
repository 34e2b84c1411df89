/*
 * Fills week-gift rows with points and reward, using the column number as index into a table of
 * cell readers.
 */
#include "data/WeekGiftTableManager.h"

#include "data/zv_table_cells.h"

namespace {

using R = Table_WeekGift;

const ZVCellFn<R> kColumns[WeekGiftTableManager::kHighestColumn + 1] = {
    nullptr,
    ZV_CELL(R, m_nPoints),
    ZV_CELL(R, m_nReward),
};

} // namespace

bool WeekGiftTableManager::SetData(void* record, int column, const char* text)
{
    return zv_set_cell(record, column, text, kColumns);
}
