/*
 * Fills the equip-sound records, where column 1, the sound number, is the one cell with a setter.
 */
#include "data/ItemEffectTableManager.h"

#include "data/zv_table_cells.h"

namespace {

using R = Table_ItemEffect;

const ZVCellFn<R> kColumns[ItemEffectTableManager::kHighestColumn + 1] = {
    nullptr,
    ZV_CELL(R, m_nSound),
};

} // namespace

bool ItemEffectTableManager::SetData(void* record, int column, const char* text)
{
    return zv_set_cell(record, column, text, kColumns);
}
