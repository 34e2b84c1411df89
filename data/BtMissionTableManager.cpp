/*
 * Fills mission records by column number, checks the paired reward lists after loading, and picks
 * the stamina cost for a difficulty.
 */
#include "data/BtMissionTableManager.h"

#include "data/zv_table_cells.h"

#include <cstdio>

namespace {

using R = Table_BtMission;

// Index equals column number, so the null at index 1 keeps the name text at column 2.
const ZVCellFn<R> kColumns[BtMissionTableManager::kHighestColumn + 1] = {
    nullptr,
    nullptr,
    ZV_CELL(R, m_nNameChatId),
    ZV_CELL(R, m_nDescChatId),
    ZV_CELL(R, m_nType),
    ZV_CELL(R, m_nGoal),
    ZV_CELL(R, m_vRewardType),
    ZV_CELL(R, m_vRewardValue),
    ZV_CELL(R, m_vPinziWeight),
    ZV_CELL(R, m_vStorage),
    ZV_CELL(R, m_nPoints),
    ZV_CELL(R, m_nTiLiNormal),
    ZV_CELL(R, m_nTiLiNightmare),
    ZV_CELL(R, m_nTiLiHell),
};

} // namespace

bool BtMissionTableManager::SetData(void* record, int column, const char* text)
{
    return zv_set_cell(record, column, text, kColumns);
}

void BtMissionTableManager::OnInit()
{
    for (const auto& [id, row] : m_mapData) {
        // The two lists are matched by position, so three kinds with two values would leave the
        // third kind without a value. Two empty lists pass.
        if (row && row->m_vRewardType.size() != row->m_vRewardValue.size()) {
            char message[96];
            // snprintf cuts an overlong message to the buffer and still terminates it.
            std::snprintf(message, sizeof(message), "error! Table_BtMission Id = %d: reward kinds and values differ", id);
            DataError(message);
        }
    }
}

int Table_BtMission::GetTiLiByHard(bt_map_levelhard levelHard) const
{
    if (levelHard == bt_map_levelhard_nightmare)
        return m_nTiLiNightmare;
    if (levelHard == bt_map_levelhard_hell)
        return m_nTiLiHell;
    // Normal and any unexpected difficulty value share this result.
    return m_nTiLiNormal;
}
