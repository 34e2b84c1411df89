/*
 * Maps offer columns 1 to 6 to fields by array position: text for column 4 reaches m_nCostValue,
 * and an inserted entry shifts all later columns.
 */
#include "data/BankTableManager.h"

#include "data/zv_table_cells.h"

namespace {

using R = Table_Bank;

const ZVCellFn<R> kColumns[BankTableManager::kHighestColumn + 1] = {
    nullptr,
    ZV_CELL(R, m_nGiveType),
    ZV_CELL(R, m_nGiveValue),
    ZV_CELL(R, m_nCostType),
    ZV_CELL(R, m_nCostValue),
    ZV_CELL(R, m_nData5),
    ZV_CELL(R, m_nOnce),
};

} // namespace

bool BankTableManager::SetData(void* record, int column, const char* text)
{
    return zv_set_cell(record, column, text, kColumns);
}
