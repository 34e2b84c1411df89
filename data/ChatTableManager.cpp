/*
 * Fills the chat texts and looks up the names of the difficulties among them by fixed text ids.
 */
#include "data/ChatTableManager.h"

#include "data/zv_table_cells.h"

namespace {
using R = Table_Chat;

const ZVCellFn<R> kColumns[ChatTableManager::kHighestColumn + 1] = {
    nullptr,
    ZV_CELL(R, m_szText),
};
} // namespace

bool ChatTableManager::SetData(void* record, int column, const char* text)
{
    return zv_set_cell(record, column, text, kColumns);
}

std::string ChatTableManager::GetMapLevelString(bt_map_levelhard levelHard) const
{
    int id = 0;
    switch (levelHard) {
    case bt_map_levelhard_normal: id = 58; break;
    case bt_map_levelhard_nightmare: id = 59; break;
    case bt_map_levelhard_hell: id = 60; break;
    // Returns before the lookup, so an unknown difficulty never searches for id 0.
    default: return std::string();
    }
    // The text is returned as a copy, so the caller does not depend on the record.
    const Table_Chat* chat = GetDataById(id);
    return chat ? chat->m_szText : std::string();
}
