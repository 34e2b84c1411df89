/*
 * Loads the terrain rows and counts each change to them, so that results derived from the rows can
 * be recognised as outdated. The counter is static and outlives the table object, which lets a
 * rebuilt table be told from the earlier one.
 */
#include "data/TerrainTableManager.h"

#include "data/zv_table_cells.h"

namespace {

using R = Table_Terrain;

const ZVCellFn<R> kColumns[TerrainTableManager::kHighestColumn + 1] = {
    nullptr,
    nullptr,
    ZV_CELL(R, m_nLayer),
    ZV_CELL(R, m_nBlockMove),
    ZV_CELL(R, m_nSeparateMove),
    ZV_CELL(R, m_nCopterMove),
    ZV_CELL(R, m_nBlockBullet),
    ZV_CELL(R, m_nDestroyChange),
    ZV_CELL(R, m_nDestroyEffect),
    ZV_CELL(R, m_nPush),
    ZV_CELL(R, m_nBlockPushRoll),
    ZV_CELL(R, m_nSpeedDown),
    ZV_CELL(R, m_nMetal),
    ZV_CELL(R, m_nWater),
    ZV_CELL(R, m_nServerOrClient),
    ZV_CELL(R, m_nBlockAIFree),
    ZV_CELL(R, m_nPowerLine),
    ZV_CELL(R, m_nCanBurn),
};

} // namespace

void* TerrainTableManager::CreateData(int id)
{
    ++s_nRulesGeneration;
    return ZVTableManagerBase::CreateData(id);
}

bool TerrainTableManager::SetData(void* record, int column, const char* text)
{
    // Counted per cell and before the write, so the number moves even when the cell is not
    // accepted. Compare generations for equality; the size of a step means nothing.
    ++s_nRulesGeneration;
    return zv_set_cell(record, column, text, kColumns);
}
