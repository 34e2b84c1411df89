/*
 * Fills the hit-sound records: column 1 gives the sound number and column 2 the repeat count,
 * chosen by array position.
 */
#include "data/BulletEffectTableManager.h"

#include "data/zv_table_cells.h"

namespace {

using R = Table_BulletEffect;

const ZVCellFn<R> kColumns[BulletEffectTableManager::kHighestColumn + 1] = {
    nullptr,
    ZV_CELL(R, m_nSound),
    ZV_CELL(R, m_nRepeat),
};

} // namespace

bool BulletEffectTableManager::SetData(void* record, int column, const char* text)
{
    return zv_set_cell(record, column, text, kColumns);
}
