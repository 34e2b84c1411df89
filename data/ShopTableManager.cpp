/*
 * Fills shop rows from table text through a setter table indexed by column number; a column's
 * meaning changes if its entry moves.
 */
#include "data/ShopTableManager.h"

#include "data/zv_table_cells.h"

namespace {

using R = Table_Shop;

const ZVCellFn<R> kColumns[ShopTableManager::kHighestColumn + 1] = {
    nullptr,
    ZV_CELL(R, m_vEquipLevel),
    ZV_CELL(R, m_vTankRange),
    ZV_CELL(R, m_nCount),
    ZV_CELL(R, m_nPriceFactor),
    ZV_CELL(R, m_nMapThreshold),
};

} // namespace

bool ShopTableManager::SetData(void* record, int column, const char* text)
{
    return zv_set_cell(record, column, text, kColumns);
}
