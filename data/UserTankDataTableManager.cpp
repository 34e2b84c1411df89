/*
 * Fills user tank rows cell by cell through a function table indexed by column, and joins each row
 * to its tank type. Column 0 runs the link instead of storing a value, so the tank table must
 * already be loaded.
 */
#include "data/UserTankDataTableManager.h"

#include "data/TankDataTableManager.h"
#include "data/zv_table_cells.h"

namespace {

using R = Table_UserTankData;

// The tank table is read before this one.
void LinkTankData(R& r, const char*)
{
    // The lookup uses m_nId, not the cell text, so the id must be set beforehand. Without a
    // matching tank type both pointers stay as they were.
    if (Table_TankData* tank = TankDataTableManager::GetInstance()->GetDataById(r.m_nId)) {
        tank->m_pUserTankData = &r;
        r.m_pTankData = tank;
    }
}

const ZVCellFn<R> kColumns[UserTankDataTableManager::kHighestColumn + 1] = {
    LinkTankData,
    nullptr,
    ZV_CELL(R, m_nName),
    ZV_CELL(R, m_vSlotKinds),
    ZV_CELL(R, m_vSlotGenerations),
    ZV_CELL(R, m_vWeights),
    ZV_CELL(R, m_vSkills[0]),
    ZV_CELL(R, m_vSkills[1]),
    ZV_CELL(R, m_vSkills[2]),
    ZV_CELL(R, m_nBodyClass),
    ZV_CELL(R, m_nBattleCost),
    ZV_CELL(R, m_nFragmentPrice),
    ZV_CELL(R, m_vGenerationThresholds),
    ZV_CELL(R, m_nChart),
    ZV_CELL(R, m_nCollectFlags),
};

} // namespace

bool UserTankDataTableManager::SetData(void* record, int column, const char* text)
{
    return zv_set_cell(record, column, text, kColumns);
}
