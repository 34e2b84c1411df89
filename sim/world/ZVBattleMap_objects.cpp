/*
 * Finds and counts the buildings and event objects on the map. The building lookups hand a test to
 * WalkBuildings, which returns the first match in list order or null. They are not read-only:
 * RemoveBtObject only blanks a building, and these walks take the blanks out of the pool. A walk
 * that stops at a match leaves later blanks for the next one.
 */
#include "sim/world/ZVBattleMap.h"

#include "data/BuildingTableManager.h"

namespace {

// Building row classes and kinds read by the lookups.
constexpr int kClassNone = 0;
constexpr int kClassItem = 1;
constexpr int kClassBase = 2;

// Walks the building pool in list order and returns the first building that
// match accepts. A building that has lost its row is destroyed and parked on
// the way (stepping past it first keeps the walk valid).
template <class Match>
ZVBtObjectShp* WalkBuildings(ZVList<ZVBtObjectShp>& pool, Match match)
{
    for (auto it = pool.begin(); it != pool.end();) {
        ZVBtObjectShp* building = *it++;
        if (!building->m_pBuilding) {
            pool.remove_obj(building);
            continue;
        }
        // The row is present here, so the tests read m_pBuilding without checking it.
        if (match(*building))
            return building;
    }
    return nullptr;
}

// -1 lets any value pass; 0 is a real value, such as the neutral team.
bool Matches(int filter, int value)
{
    return filter == -1 || filter == value;
}

} // namespace

int ZVBattleMap::GetBuildingCount()
{
    // Accepting nothing forces a full walk, so count() no longer includes blanked buildings.
    WalkBuildings(m_Buildings, [](ZVBtObjectShp&) { return false; });
    return m_Buildings.count();
}

// The building id must match exactly; only the other three filters take -1.
int ZVBattleMap::GetBuildingCount(int buildingId, int team, int data3, int missionDone)
{
    int count = 0;
    WalkBuildings(m_Buildings, [&](ZVBtObjectShp& b) {
        if (b.m_pBuilding->m_nId == buildingId && Matches(team, b.m_nTeam) && Matches(data3, b.data3) &&
            Matches(missionDone, b.m_nMissionDone))
            ++count;
        return false;
    });
    return count;
}

int ZVBattleMap::GetBaseCount(int team, int data3, int missionDone)
{
    int count = 0;
    WalkBuildings(m_Buildings, [&](ZVBtObjectShp& b) {
        if (b.m_pBuilding->m_nClass == kClassBase && Matches(team, b.m_nTeam) && Matches(data3, b.data3) &&
            Matches(missionDone, b.m_nMissionDone))
            ++count;
        return false;
    });
    return count;
}

ZVBtObjectShp* ZVBattleMap::GetBuildingByClientId(int id)
{
    return WalkBuildings(m_Buildings, [&](ZVBtObjectShp& b) { return b.m_nClientObjId == id; });
}

ZVBtObjectShp* ZVBattleMap::GetBuildingByPosition(int x, int y)
{
    // Only the corner cell matches: a building at (5, 5) is not found at (6, 6), even if it covers
    // that cell.
    return WalkBuildings(m_Buildings, [&](ZVBtObjectShp& b) { return b.x == x && b.y == y; });
}

ZVBtObjectShp* ZVBattleMap::GetBuildingByDataType(int buildingId, int data1, int team, int missionDone)
{
    return WalkBuildings(m_Buildings, [&](ZVBtObjectShp& b) {
        return b.m_pBuilding->m_nId == buildingId && b.data1 == data1 && Matches(team, b.m_nTeam) &&
            Matches(missionDone, b.m_nMissionDone);
    });
}

bool ZVBattleMap::CollisionToBuilding(const ZVPoint& cell, const ZVBtObjectShp& building)
{
    const Table_Building* row = building.m_pBuilding;
    if (!row)
        return false;
    // The far edges are outside: x = 10 with width 3 covers 10, 11 and 12.
    return cell.x >= building.x && cell.x < building.x + row->m_nWidth && cell.y >= building.y &&
        cell.y < building.y + row->m_nHeight;
}

ZVBtObjectShp* ZVBattleMap::FindBuildingByCollisionGrid(const ZVPoint& cell)
{
    return WalkBuildings(m_Buildings, [&](ZVBtObjectShp& b) { return CollisionToBuilding(cell, b); });
}

ZVBtObjectShp* ZVBattleMap::FindEnmyBuildingByCollisionGrid(const ZVPoint& cell, int team, bool byCarrier,
                                                            bool withNeutral)
{
    return WalkBuildings(m_Buildings, [&](ZVBtObjectShp& b) {
        // Team 0 searching for enemies never finds neutral buildings, whatever withNeutral says,
        // because its own team is ruled out first.
        if (b.m_nTeam == team || (b.m_nTeam == 0 && !withNeutral))
            return false;
        const Table_Building* row = b.m_pBuilding;
        if (row->m_nClass == kClassNone)
            return false;
        // Column 8: a carrier counts as an enemy only through the tank it carries.
        if (byCarrier && row->m_bBulletPass) {
            ZVTankShp* carried = b.m_pCarryTank;
            // An empty carrier, or one with a dead or friendly tank, is no target.
            if (!carried || !carried->IsLive() || carried->GetTeamId() == team)
                return false;
        }
        if (row->m_nClass == kClassItem)
            return false;
        return CollisionToBuilding(cell, b);
    });
}

ZVEventObjectShp* ZVBattleMap::GetEventObjectByPosition(int x, int y, obj_map_event kind, int id)
{
    for (ZVEventObjectShp* event : m_EventObjs) {
        // The wanted kind is narrowed to int8_t like the stored one before they are compared. An
        // id of 0 accepts any id.
        if (event->x == x && event->y == y && event->kind == int8_t(kind) && (id == 0 || event->id == id))
            return event;
    }
    return nullptr;
}
