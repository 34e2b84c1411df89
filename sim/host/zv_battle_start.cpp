/*
 * Chooses the start cell by map id. The cell is cleared first, so every return leaves it defined.
 * Map 501 is handled before the flags are looked at, so they have no effect there.
 */
#include "sim/host/zv_battle_start.h"

#include "data/MapInfoTableManager.h"
#include "sim/world/ZVBattleMap.h"

namespace {

constexpr int kStartBuilding = 418;
constexpr int kStartPosKind = 1;
constexpr int kStartTeam = 1;

} // namespace

bool ZVGetBattleStartCell(ZVBattleMap& map, bool startFlag, bool firstMissionDone, ZVPoint& cell)
{
    cell = {0, 0};
    const int mapId = map.GetMapId();
    if (mapId == kZVNewPlayerMap) {
        const Table_MapInfo* row = map.GetMapInfo();
        if (const PlPosList* pos = row ? row->GetPosByData1(kStartPosKind, kStartTeam) : nullptr)
            cell = {pos->x, pos->y};
        return true;
    }
    const bool firstCity = mapId == kZVFirstCityMap || mapId == kZVFirstCityMapHard;
    // Without the start flag, map 1002 passes once the mission is done; map 1003 is refused.
    if (!startFlag && !(firstCity && firstMissionDone))
        return false;
    if (const ZVBtObjectShp* start = map.GetBuildingByDataType(kStartBuilding, 0, -1, -1))
        cell = {start->x, start->y};
    return true;
}
