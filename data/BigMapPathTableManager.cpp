/*
 * Loads the path nodes in two steps: SetData stores plain ids, and InitLinkMaps turns them into
 * pointers afterwards, because a row may name a node that is read later.
 */
#include "data/BigMapPathTableManager.h"

#include "data/zv_table_cells.h"

namespace {

using R = Table_BigMapPath;

const ZVCellFn<R> kColumns[BigMapPathTableManager::kHighestColumn + 1] = {
    nullptr,
    ZV_CELL(R, m_vLinkIds1),
    ZV_CELL(R, m_vLinkIds2),
    ZV_CELL(R, m_nMapId),
    ZV_CELL(R, m_nData4),
};

} // namespace

bool BigMapPathTableManager::SetData(void* record, int column, const char* text)
{
    return zv_set_cell(record, column, text, kColumns);
}

Table_BigMapPath* BigMapPathTableManager::GetDataByMapId(int mapId) const
{
    // A linear scan; mapId 0 matches the first node without a mission door, not null.
    for (const auto& [id, row] : m_mapData) {
        if (row && row->m_nMapId == mapId)
            return row;
    }
    return nullptr;
}

void BigMapPathTableManager::InitLinkMaps()
{
    auto resolve = [this](const std::vector<int>& ids, std::vector<Table_BigMapPath*>& links) {
        // Clearing first lets the links be rebuilt without doubling. An id listed twice still
        // gives two links.
        links.clear();
        for (int id : ids) {
            if (Table_BigMapPath* node = GetDataById(id))
                links.push_back(node);
        }
    };
    for (const auto& [id, row] : m_mapData) {
        if (!row)
            continue;
        resolve(row->m_vLinkIds1, row->m_vLinks1);
        resolve(row->m_vLinkIds2, row->m_vLinks2);
    }
}
