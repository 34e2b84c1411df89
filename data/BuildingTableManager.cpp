/*
 * Fills building records through setters placed at their column numbers.
 */
#include "data/BuildingTableManager.h"

#include "data/zv_table_cells.h"

namespace {

using R = Table_Building;

// Position decides, not the field name: columns 11 and 12 go to m_nData11 and m_nData12, but 13
// and 14 go to m_nData1 and m_nData2.
const ZVCellFn<R> kColumns[BuildingTableManager::kHighestColumn + 1] = {
    nullptr,
    nullptr,
    ZV_CELL(R, m_nPicture),
    ZV_CELL(R, m_nWidth),
    ZV_CELL(R, m_nHeight),
    ZV_CELL(R, m_nZOrder),
    ZV_CELL(R, m_nMaxHp),
    ZV_CELL(R, m_bCollision),
    ZV_CELL(R, m_bBulletPass),
    ZV_CELL(R, m_nClass),
    ZV_CELL(R, m_nKind),
    ZV_CELL(R, m_nData11),
    ZV_CELL(R, m_nData12),
    ZV_CELL(R, m_nData1),
    ZV_CELL(R, m_nData2),
    ZV_CELL(R, m_szAnim),
    ZV_CELL(R, m_nFrameCount),
};

} // namespace

bool BuildingTableManager::SetData(void* record, int column, const char* text)
{
    return zv_set_cell(record, column, text, kColumns);
}
