/*
 * Fills suit records, spreading alternating columns over two arrays of lists, one for attribute
 * kinds and one for values.
 */
#include "data/EquipSuitTableManager.h"

#include "data/zv_table_cells.h"

namespace {

using R = Table_EquipSuit;

#define ZV_SUIT_TYPE(s) [](R& r, const char* t) { zv_cell_set(r.m_vAttrType[s], t); }
#define ZV_SUIT_VALUE(s) [](R& r, const char* t) { zv_cell_set(r.m_vAttrValue[s], t); }

// Stage s takes its kinds from column 3 + 2s and its values from 4 + 2s; stage 2 uses 7 and 8.
// Column 2 has no setter.
const ZVCellFn<R> kColumns[EquipSuitTableManager::kHighestColumn + 1] = {
    nullptr,
    ZV_CELL(R, m_szName),
    nullptr,
    ZV_SUIT_TYPE(0),
    ZV_SUIT_VALUE(0),
    ZV_SUIT_TYPE(1),
    ZV_SUIT_VALUE(1),
    ZV_SUIT_TYPE(2),
    ZV_SUIT_VALUE(2),
    ZV_SUIT_TYPE(3),
    ZV_SUIT_VALUE(3),
    ZV_SUIT_TYPE(4),
    ZV_SUIT_VALUE(4),
};

#undef ZV_SUIT_TYPE
#undef ZV_SUIT_VALUE

} // namespace

bool EquipSuitTableManager::SetData(void* record, int column, const char* text)
{
    return zv_set_cell(record, column, text, kColumns);
}
