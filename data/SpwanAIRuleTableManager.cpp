/*
 * Fills the AI spawn rules from table text, passing columns 1 and 2 to list setters by their
 * position in the setter table.
 */
#include "data/SpwanAIRuleTableManager.h"

#include "data/zv_table_cells.h"

namespace {

using R = Table_SpwanAIRule;

const ZVCellFn<R> kColumns[SpwanAIRuleTableManager::kHighestColumn + 1] = {
    nullptr,
    ZV_CELL(R, m_vTankIds),
    ZV_CELL(R, m_vAttachmentIds),
};

} // namespace

bool SpwanAIRuleTableManager::SetData(void* record, int column, const char* text)
{
    return zv_set_cell(record, column, text, kColumns);
}
