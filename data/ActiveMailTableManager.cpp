/*
 * Stores mail cells through a setter array indexed by column number, so the order of the entries
 * has to match the file's columns.
 */
#include "data/ActiveMailTableManager.h"

#include "data/zv_table_cells.h"

namespace {

using R = Table_ActiveMail;

// Each reward column fills one whole {kind, value} pair: columns 8 to 13 give k = 0 to 5, so
// column 10 fills m_nReward[2].
#define ZV_MAIL_REWARD(k) [](R& r, const char* t) { zv_cell_set(r.m_nReward[k], t); }

const ZVCellFn<R> kColumns[ActiveMailTableManager::kHighestColumn + 1] = {
    nullptr,
    ZV_CELL(R, m_szText1),
    ZV_CELL(R, m_szText2),
    ZV_CELL(R, m_szText3),
    ZV_CELL(R, m_nAdvertId),
    ZV_CELL(R, m_nData5),
    ZV_CELL(R, m_nData6),
    ZV_CELL(R, m_nData7),
    ZV_MAIL_REWARD(0),
    ZV_MAIL_REWARD(1),
    ZV_MAIL_REWARD(2),
    ZV_MAIL_REWARD(3),
    ZV_MAIL_REWARD(4),
    ZV_MAIL_REWARD(5),
    ZV_CELL(R, m_nActive),
};

#undef ZV_MAIL_REWARD

} // namespace

bool ActiveMailTableManager::SetData(void* record, int column, const char* text)
{
    return zv_set_cell(record, column, text, kColumns);
}
