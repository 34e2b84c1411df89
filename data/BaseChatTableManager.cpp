/*
 * Fills the start-up text records; column 1 is the one cell with a setter, and index 0 stays
 * empty.
 */
#include "data/BaseChatTableManager.h"

#include "data/zv_table_cells.h"

namespace {
using R = Table_BaseChat;

const ZVCellFn<R> kColumns[BaseChatTableManager::kHighestColumn + 1] = {
    nullptr,
    ZV_CELL(R, m_szText),
};
} // namespace

bool BaseChatTableManager::SetData(void* record, int column, const char* text)
{
    return zv_set_cell(record, column, text, kColumns);
}
