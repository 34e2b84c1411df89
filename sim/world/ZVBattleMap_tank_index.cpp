#include "sim/world/ZVBattleMap.h"

#include "data/TankDataTableManager.h"

#include <algorithm>

// The cell index answers "which tanks cover this cell" from the few cells
// where their top-left corners can be, instead of a walk over every tank.
// The footprint test itself stays the one the walk made (CollisionToTank on
// the tank's position and row), and the tanks found are put back in the
// order of the map's tank list, so every look-up takes the tank the walk
// took.

void ZVBattleMap::IndexTank(ZVTankShp& tank)
{
    if (!tank.m_bCellIndexed)
        return;
    const Table_TankData* row = tank.m_GameBase.pTankData;
    if (!row) {
        UnindexTank(tank);
        return;
    }
    const int x = tank.m_GameBase.x;
    const int y = tank.m_GameBase.y;
    const int slot = CheckGrdAmbit(x, y) ? kOffMapSlot : GetMapTilePos(x, y);
    m_nCellTankWidth = std::max(m_nCellTankWidth, row->m_nWidth);
    m_nCellTankHeight = std::max(m_nCellTankHeight, row->m_nHeight);
    if (tank.m_pCellMap == this && tank.m_nCellSlot == slot)
        return;
    UnindexTank(tank);
    ZVTankShp*& head = m_pCellTanks[slot];
    tank.m_pCellNext = head;
    tank.m_pCellPrev = nullptr;
    if (head)
        head->m_pCellPrev = &tank;
    head = &tank;
    tank.m_pCellMap = this;
    tank.m_nCellSlot = slot;
}

void ZVBattleMap::UnindexTank(ZVTankShp& tank)
{
    ZVBattleMap* map = tank.m_pCellMap;
    if (!map)
        return;
    if (tank.m_pCellPrev)
        tank.m_pCellPrev->m_pCellNext = tank.m_pCellNext;
    else
        map->m_pCellTanks[tank.m_nCellSlot] = tank.m_pCellNext;
    if (tank.m_pCellNext)
        tank.m_pCellNext->m_pCellPrev = tank.m_pCellPrev;
    tank.m_pCellNext = nullptr;
    tank.m_pCellPrev = nullptr;
    tank.m_pCellMap = nullptr;
    tank.m_nCellSlot = -1;
}

void ZVBattleMap::ResetTankIndex()
{
    for (ZVAITankShp* tank : m_AITanks)
        if (tank && tank->m_pCellMap == this)
            UnindexTank(*tank);
    std::fill(std::begin(m_pCellTanks), std::end(m_pCellTanks), nullptr);
    m_nCellTankWidth = 0;
    m_nCellTankHeight = 0;
}

int ZVBattleMap::AITanksCovering(const ZVPoint& cell, ZVTankShp** out, int max) const
{
    int n = 0;
    bool overflow = false;
    auto take = [&](const ZVTankShp* head) {
        for (const ZVTankShp* t = head; t; t = t->m_pCellNext) {
            if (!CollisionToTank(cell, *t))
                continue;
            if (n == max) {
                overflow = true;
                return;
            }
            out[n++] = const_cast<ZVTankShp*>(t);
        }
    };
    // Corners that reach the cell lie at most the largest footprint up and
    // left of it.
    const int x0 = std::max(0, cell.x - m_nCellTankWidth + 1);
    const int x1 = std::min(cell.x, m_nWidth - 1);
    const int y0 = std::max(0, cell.y - m_nCellTankHeight + 1);
    const int y1 = std::min(cell.y, m_nHeight - 1);
    for (int y = y0; y <= y1 && !overflow; ++y)
        for (int x = x0; x <= x1 && !overflow; ++x)
            take(m_pCellTanks[GetMapTilePos(x, y)]);
    if (!overflow)
        take(m_pCellTanks[kOffMapSlot]);
    if (overflow)
        return -1;
    std::sort(out, out + n, [](const ZVTankShp* a, const ZVTankShp* b) { return a->m_nCreateSeq < b->m_nCreateSeq; });
    return n;
}
