/*
 * Loads the skill rows and, once they are in, checks that the value and cost lists of each row
 * pair up. The check sits in OnInit because the two lists arrive as separate cells.
 */
#include "data/SkillBaseTableManager.h"

#include "data/zv_table_cells.h"

#include <cstdio>

namespace {

using R = Table_SkillBase;

const ZVCellFn<R> kColumns[SkillBaseTableManager::kHighestColumn + 1] = {
    nullptr,
    nullptr,
    ZV_CELL(R, m_szName),
    nullptr,
    ZV_CELL(R, m_nIcon),
    ZV_CELL(R, m_nAttrKind),
    ZV_CELL(R, m_vValues),
    ZV_CELL(R, m_vCosts),
};

} // namespace

bool SkillBaseTableManager::SetData(void* record, int column, const char* text)
{
    return zv_set_cell(record, column, text, kColumns);
}

void SkillBaseTableManager::OnInit()
{
    for (const auto& [id, r] : m_mapData) {
        // Two empty lists pass, as their lengths agree; 5 values with 4 costs are reported with
        // the row id.
        if (r->m_vValues.size() != r->m_vCosts.size()) {
            char message[128];
            std::snprintf(message, sizeof message, "error! skillbase %d: %zu levels but %zu costs", id,
                          r->m_vValues.size(), r->m_vCosts.size());
            DataError(message);
        }
    }
}
