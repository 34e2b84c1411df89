/*
 * Fills one record per player level, with experience, battle budget and follower limit taken from
 * columns 1 to 3 by position.
 */
#include "data/LevelUpTableManager.h"

#include "data/zv_table_cells.h"

namespace {

using R = Table_LevelUp;

const ZVCellFn<R> kColumns[LevelUpTableManager::kHighestColumn + 1] = {
    nullptr,
    ZV_CELL(R, m_nExp),
    ZV_CELL(R, m_nCost),
    ZV_CELL(R, m_nFollowerMax),
};

} // namespace

bool LevelUpTableManager::SetData(void* record, int column, const char* text)
{
    return zv_set_cell(record, column, text, kColumns);
}
