/*
 * Turns the cells of a map row into typed fields and answers questions about the map: values by
 * difficulty, unlock events, and the ranges, positions and path lines attached to it. SetData
 * hands a cell to a setter table indexed by column number, while the list look-ups are linear
 * scans in list order. The pointers they return lead into the row's own vectors, so growing or
 * replacing a list leaves them dangling.
 */
#include "data/MapInfoTableManager.h"

#include "data/zv_table_cells.h"

#include <algorithm>

namespace {

using R = Table_MapInfo;

// The index k is pasted into the body, so the lambda needs no capture; columns 21 to 23 each fill
// one {event kind, value} pair.
#define ZV_MAP_UNLOCK(k) [](R& r, const char* t) { zv_cell_set(r.m_nUnlockEvent[k], t); }

// An entry's position is its column number, so inserting or dropping one shifts the columns after
// it. Null entries hold the places of columns that have no setter here.
const ZVCellFn<R> kColumns[MapInfoTableManager::kHighestColumn + 1] = {
    nullptr,
    nullptr,
    ZV_CELL(R, m_nGroundId),
    ZV_CELL(R, m_nHellGround),
    ZV_CELL(R, m_nMapType),
    ZV_CELL(R, m_nHardNormal),
    ZV_CELL(R, m_nHardNightmare),
    ZV_CELL(R, m_nHardHell),
    ZV_CELL(R, m_nData8),
    ZV_CELL(R, m_nConsole),
    ZV_CELL(R, m_nMainMap),
    ZV_CELL(R, m_nNextMap),
    ZV_CELL(R, m_vAITanks),
    ZV_CELL(R, m_vAIAttachments),
    ZV_CELL(R, m_nAIParams),
    ZV_CELL(R, m_vDropBuildings),
    ZV_CELL(R, m_vMissions),
    ZV_CELL(R, m_vDropRangeNormal),
    ZV_CELL(R, m_vDropRangeNightmare),
    ZV_CELL(R, m_vDropRangeHell),
    ZV_CELL(R, m_nHouseDraws),
    ZV_MAP_UNLOCK(0),
    ZV_MAP_UNLOCK(1),
    ZV_MAP_UNLOCK(2),
    ZV_CELL(R, m_szName),
    ZV_CELL(R, m_nDoorPlate),
};

#undef ZV_MAP_UNLOCK

bool Holds(const PlRangeList& r, int x, int y)
{
    // The right and bottom edges are excluded: x 3 with width 2 holds cells 3 and 4 but not 5, and
    // a zero width or height holds nothing.
    return x >= r.x && x < r.x + r.width && y >= r.y && y < r.y + r.height;
}

// The part of a list that the range and position look-ups see.
template <class T>
size_t LookupCount(const std::unique_ptr<std::vector<T>>& list)
{
    // An absent list counts as empty, which lets the callers loop without their own null check. A
    // list of 25 yields 20, a list of 7 yields 7.
    return list ? std::min(list->size(), size_t(Table_MapInfo::kLookupLimit)) : 0;
}

} // namespace

bool MapInfoTableManager::SetData(void* record, int column, const char* text)
{
    return zv_set_cell(record, column, text, kColumns);
}

int Table_MapInfo::GetMapHard(bt_map_levelhard levelHard) const
{
    if (levelHard == bt_map_levelhard_nightmare)
        return m_nHardNightmare;
    if (levelHard == bt_map_levelhard_hell)
        return m_nHardHell;
    return m_nHardNormal;
}

const std::vector<int>& Table_MapInfo::getDropRangeByLevelHard(bt_map_levelhard levelHard) const
{
    if (levelHard == bt_map_levelhard_nightmare)
        return m_vDropRangeNightmare;
    if (levelHard == bt_map_levelhard_hell)
        return m_vDropRangeHell;
    return m_vDropRangeNormal;
}

const int* Table_MapInfo::GetUnlockEvent(int type, int event) const
{
    // The unlock types are consecutive, so the second one gives index 1, the pair read from column
    // 22.
    int index = type - btgrd_unlock1;
    if (index < 0 || index >= 3)
        return nullptr;
    return m_nUnlockEvent[index][0] == event ? m_nUnlockEvent[index] : nullptr;
}

int Table_MapInfo::FindInRangelist(int x, int y, PlRangeList** out) const
{
    int count = 0;
    for (size_t i = 0, n = LookupCount(m_pRangeList); i < n; ++i) {
        PlRangeList& r = (*m_pRangeList)[i];
        // The count advances only together with a write, so a null out gives 0 whatever the cell
        // holds.
        if (Holds(r, x, y) && out)
            out[count++] = &r;
    }
    return count;
}

int Table_MapInfo::GetRangesById(int id, PlRangeList** out) const
{
    int count = 0;
    for (size_t i = 0, n = LookupCount(m_pRangeList); i < n; ++i) {
        PlRangeList& r = (*m_pRangeList)[i];
        if (r.id == id && out)
            out[count++] = &r;
    }
    return count;
}

PlRangeList* Table_MapInfo::GetRange(int x, int y, int id, int data) const
{
    for (size_t i = 0, n = LookupCount(m_pRangeList); i < n; ++i) {
        PlRangeList& r = (*m_pRangeList)[i];
        if (r.id == id && r.data == data && Holds(r, x, y))
            return &r;
    }
    return nullptr;
}

PlPosList* Table_MapInfo::GetPosByData1(int a, int b) const
{
    for (size_t i = 0, n = LookupCount(m_pPosList); i < n; ++i) {
        PlPosList& p = (*m_pPosList)[i];
        if (p.data1 == a && p.team == b)
            return &p;
    }
    return nullptr;
}

zvPlPath* Table_MapInfo::GetPathLineByData1(int a, int b) const
{
    if (!m_pPathLines)
        return nullptr;
    // Path lines are searched to the end of the list, without the limit that LookupCount puts on
    // ranges and positions.
    for (zvPlPath& line : *m_pPathLines) {
        if (line.data1 == a && line.team == b)
            return &line;
    }
    return nullptr;
}
