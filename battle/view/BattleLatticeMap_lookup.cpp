// Cell look-ups, footprint tests and the objects standing on the map.
#include "battle/view/BattleFeild.h"
#include "battle/view/BattleLatticeMap.h"
#include "data/BuildingTableManager.h"
#include "data/MapInfoTableManager.h"
#include "sprites/building/ZVBtObject.h"
#include "sprites/building/ZVEventObject.h"
#include "sprites/tank/BattleTank.h"

#include <algorithm>

using namespace zvengine;

namespace {

// The far edges are outside: a footprint 2 wide at x = 5 holds 5 and 6 but not 7, and one of size
// 0 holds nothing.
bool Holds(int x, int y, int w, int h, int cx, int cy)
{
    return x <= cx && cx < x + w && y <= cy && cy < y + h;
}

bool IsBase(int buildingId)
{
    return buildingId == 53 || buildingId == 410 || buildingId == 428;
}

} // namespace

int BattleLatticeMap::GetMapId() const
{
    return pMapRow ? pMapRow->m_nId : 0;
}

BattleTank* BattleLatticeMap::find_tank(int battleId) const
{
    if (!pMapRow)
        return nullptr;
    for (const auto& t : vecTanks)
        if (t->GetBattleId() == battleId)
            return t.get();
    return nullptr;
}

// Buildings are searched before items, so a building wins if both hold the id.
ZVBtObject* BattleLatticeMap::find_bt_object(int objectId) const
{
    if (!pMapRow)
        return nullptr;
    for (const auto* list : {&vecBuildings, &vecItems})
        for (const auto& b : *list)
            if (b->nObjectId == objectId)
                return b.get();
    return nullptr;
}

// Fills out from the front and returns how many entries it wrote; the rest are left untouched.
// Bases after the fourth are not looked at.
int BattleLatticeMap::find_bt_mybases(ZVBtObject* out[4]) const
{
    if (!pBattleFeild)
        return 0;
    int n = 0;
    for (const auto& b : vecBuildings) {
        if (n >= 4)
            break;
        if (b->pBuildingRow && IsBase(b->pBuildingRow->m_nId) && b->nTeam == pBattleFeild->nMyTeam)
            out[n++] = b.get();
    }
    return n;
}

// Appends to out without clearing it. create_tank takes a host id below 1 as no host, so a search
// for 0 would gather tanks that have none.
void BattleLatticeMap::find_bttank_byhostid(int hostId, std::vector<BattleTank*>& out) const
{
    if (hostId <= 0 || !pMapRow)
        return;
    for (const auto& t : vecTanks)
        if (t->GetHostBattleId() == hostId)
            out.push_back(t.get());
}

// Compares the top-left cell alone; find_building_bycol accepts any cell of the footprint.
ZVBtObject* BattleLatticeMap::find_building(int x, int y, int kind) const
{
    for (const auto& b : vecBuildings)
        if (b->nCellX == x && b->nCellY == y && b->pBuildingRow && b->pBuildingRow->m_nKind == kind)
            return b.get();
    return nullptr;
}

ZVBtObject* BattleLatticeMap::find_building_bycol(int x, int y) const
{
    if (check_obj_grd_lim(x, y))
        return nullptr;
    for (const auto& b : vecBuildings)
        if (b->pBuildingRow && check_collision_building(ZVPoint{x, y}, *b))
            return b.get();
    return nullptr;
}

ZVEventObject* BattleLatticeMap::find_event_object(int x, int y) const
{
    for (const auto& e : vecEventObjects)
        if (e->nCellX == x && e->nCellY == y)
            return e.get();
    return nullptr;
}

BattleTank* BattleLatticeMap::get_tank_byindex(int i) const
{
    return i >= 0 && i < int(vecTanks.size()) ? vecTanks[size_t(i)].get() : nullptr;
}

ZVBtObject* BattleLatticeMap::get_building_byindex(int i) const
{
    return i >= 0 && i < int(vecBuildings.size()) ? vecBuildings[size_t(i)].get() : nullptr;
}

int BattleLatticeMap::get_building_count(int team, int buildingId) const
{
    return int(std::count_if(vecBuildings.begin(), vecBuildings.end(), [&](const auto& b) {
        return b->pBuildingRow && b->pBuildingRow->m_nId == buildingId && b->nTeam == team;
    }));
}

bool BattleLatticeMap::check_obj_grd_lim(int x, int y) const
{
    return x < 0 || y < 0 || x >= nWidth || y >= nHeight;
}

void BattleLatticeMap::clamp_obj_grd_lim(int& x, int& y, int w, int h) const
{
    if (x >= nWidth - w)
        x = nWidth - w;
    if (y >= nHeight - h)
        y = nHeight - h;
    // The lower limit has to come last: for an object 5 wide on a map 3 wide, the test above gives
    // x = -2, and this brings it to 0.
    x = std::max(x, 0);
    y = std::max(y, 0);
}

// Turns a cell into the corner 14 columns and 8 rows before it, stopped at 0: (20, 5) becomes (6,
// 0). The far edges are not limited here.
void BattleLatticeMap::clamp_camera_grd_lim(int& x, int& y)
{
    x = x < 14 ? 0 : x - 14;
    y = y < 8 ? 0 : y - 8;
}

bool BattleLatticeMap::check_collision_tank(const ZVPoint& cell, const BattleTank& t) const
{
    return Holds(t.GetGridX(), t.GetGridY(), t.GetGridWidth(), t.GetGridHeight(), cell.x, cell.y);
}

bool BattleLatticeMap::check_collision_building(ZVPoint cell, const ZVBtObject& b) const
{
    if (!b.pBuildingRow)
        return false;
    return Holds(b.nCellX, b.nCellY, b.GetGridWidth(), b.GetGridHeight(), cell.x, cell.y);
}

// Looks at the signs of dx and dy, not at their size: a step counts as one cell. The axes are
// tested apart, so a diagonal step toward a block that touches just the corner is not reported:
// from (4, 4), 2 x 2, toward a block at (6, 6), column 6 matches but the rows do not overlap.
bool BattleLatticeMap::StepEntersFootprint(int dx, int dy, int ax, int ay, int aw, int ah, int bx, int by, int bw,
                                           int bh)
{
    if (dx != 0) {
        // Moving right, the column entered is ax + aw: a footprint at 4, 2 wide, enters one at 6.
        // Moving left it is ax - 1, and the second test says the same as bx <= ax - 1 < bx + bw.
        bool column = dx > 0 ? (bx <= ax + aw && ax + aw < bx + bw) : (bx < ax && ax <= bx + bw);
        if (column && ay < by + bh && by < ay + ah)
            return true;
    }
    if (dy != 0) {
        // Rows follow the same rule; y grows downward in cells, so dy > 0 looks at the row just
        // below the footprint.
        bool row = dy > 0 ? (by <= ay + ah && ay + ah < by + bh) : (by < ay && ay <= by + bh);
        if (row && ax < bx + bw && bx < ax + aw)
            return true;
    }
    return false;
}

bool BattleLatticeMap::check_collision_tank(int dx, int dy, const BattleTank& mover, const BattleTank& other) const
{
    return StepEntersFootprint(dx, dy, mover.GetGridX(), mover.GetGridY(), mover.GetGridWidth(),
                               mover.GetGridHeight(), other.GetGridX(), other.GetGridY(), other.GetGridWidth(),
                               other.GetGridHeight());
}

bool BattleLatticeMap::check_collision_building(int dx, int dy, const BattleTank& mover, const ZVBtObject& b) const
{
    return StepEntersFootprint(dx, dy, mover.GetGridX(), mover.GetGridY(), mover.GetGridWidth(),
                               mover.GetGridHeight(), b.nCellX, b.nCellY, b.GetGridWidth(), b.GetGridHeight());
}

BattleTank* BattleLatticeMap::find_tank_by_collision(const ZVPoint& cell, const BattleTank* except, int team) const
{
    if (!pMapRow)
        return nullptr;
    for (const auto& t : vecTanks) {
        // Team 0 accepts every team, and except lets a tank test a cell it stands on without
        // finding itself.
        if (t.get() == except || (team != 0 && t->GetTeamId() != team))
            continue;
        if (check_collision_tank(cell, *t))
            return t.get();
    }
    return nullptr;
}

int BattleLatticeMap::check_barrier_move_speeddown(const BattleTank* t) const
{
    if (!t || !pGroundLayer)
        return 0;
    for (int y = t->GetGridY(); y < t->GetGridY() + t->GetGridHeight(); ++y)
        for (int x = t->GetGridX(); x < t->GetGridX() + t->GetGridWidth(); ++x) {
            if (check_obj_grd_lim(x, y))
                continue;
            // The first cell with a value decides, row by row from the top-left; the values are
            // neither summed nor compared.
            if (int v = zv_grd_move_speeddown(int(pGroundLayer->getGid(x, y))))
                return v;
        }
    return 0;
}

Vec2 BattleLatticeMap::FootprintCentre(int x, int y, int w, int h) const
{
    Vec2 p = pGroundLayer ? pGroundLayer->getPositionAt(x, y) : Vec2{float(x) * grd_with, float(nHeight - 1 - y) * grd_heigh};
    // The position is taken as the cell's lower left corner, and the footprint reaches down from
    // it: 2 x 2 gives x + 24 and y + 24 - 24, the point where its four cells meet.
    return {p.x + float(w) * grd_with / 2, p.y + float(h) * grd_heigh / 2 - float(h - 1) * grd_heigh};
}

void BattleLatticeMap::create_eventobj(int x, int y, obj_map_event kind)
{
    if (check_obj_grd_lim(x, y))
        return;
    // An event of another kind on such a cell is dropped without a view.
    if (pGroundLayer && pGroundLayer->getGid(x, y) == btgrd_trigger_area) {
        // A building footprint: the event shows as the building's shield.
        if (kind == obj_map_event_shield)
            if (ZVBtObject* b = find_building_bycol(x, y))
                b->SetShield();
        return;
    }
    ZVEventObject* view = ZVEventObject::create();
    if (!view)
        return;
    view->init_data(kind, x, y);
    if (pTiledMap)
        pTiledMap->addChild(view, kEventZ);
    view->setPosition(FootprintCentre(x, y, 1, 1));
    vecEventObjects.emplace_back(view);
}

void BattleLatticeMap::remove_eventobj(int x, int y, obj_map_event kind)
{
    // The list's reference keeps the view alive while it is taken off the map; the entry is erased
    // afterwards.
    std::erase_if(vecEventObjects, [&](const RefPtr<ZVEventObject>& e) {
        if (e->nCellX != x || e->nCellY != y || e->nEventKind != kind)
            return false;
        e->removeFromParent();
        return true;
    });
    // The shield goes from the building it was given to: the one whose
    // footprint holds the cell (only kind-0 buildings at their top-left
    // cell would never find the trigger building that carries it).
    if (kind == obj_map_event_shield)
        if (ZVBtObject* b = find_building_bycol(x, y))
            b->StopShield();
}

// Goes by identity and leaves shields alone. The list's reference ends here, so a caller that
// still needs the view must hold one of its own.
void BattleLatticeMap::remove_eventobj(ZVEventObject* view)
{
    std::erase_if(vecEventObjects, [view](const RefPtr<ZVEventObject>& e) {
        if (e.get() != view)
            return false;
        e->removeFromParent();
        return true;
    });
}

// CheckSpawnBuilding hands a building to a tank with AddTriggleObject; this asks each tank on the
// map to drop it.
void BattleLatticeMap::RemoveAllTankTrrigleBtObject(ZVBtObject* b)
{
    for (const auto& t : vecTanks)
        t->RemoveTrriggleObject(b);
}

void BattleLatticeMap::add_tank(BattleTank* tank)
{
    if (!tank)
        return;
    // No test for duplicates is made here; create_tank looks the battle id up before it makes a
    // view.
    vecTanks.emplace_back(tank);
    if (pTiledMap && !tank->getParent())
        pTiledMap->addChild(tank, kTankZ);
    // An escort stands in its host's coordinates; its host places it.
    if (tank->getParent() == pTiledMap.get())
        tank->setPosition(
            FootprintCentre(tank->GetGridX(), tank->GetGridY(), tank->GetGridWidth(), tank->GetGridHeight()));
}

bool BattleLatticeMap::HasBattleView() const
{
    return pBattleFeild != nullptr;
}

int BattleLatticeMap::GetViewerTeam() const
{
    return pBattleFeild ? pBattleFeild->nMyTeam : 0;
}

bool BattleLatticeMap::IsTankInTrees(const BattleTank& tank) const
{
    // The movement code's tree test only reads the tank.
    return pBattleFeild && pBattleFeild->check_tank_into_trees(const_cast<BattleTank*>(&tank));
}

// Compares the object, not the battle id; without a battlefield no tank is the controlled one.
bool BattleLatticeMap::IsControlTank(const BattleTank& tank) const
{
    return pBattleFeild && pBattleFeild->GetControlTank() == &tank;
}

void BattleLatticeMap::add_building(ZVBtObject* building)
{
    if (!building)
        return;
    // Kind 2 goes to vecItems, which the cell look-ups do not search; a view without a row counts
    // as a building.
    bool item = building->pBuildingRow && building->pBuildingRow->m_nKind == kItemBuildingKind;
    (item ? vecItems : vecBuildings).emplace_back(building);
    if (pTiledMap && !building->getParent())
        pTiledMap->addChild(building, building->pBuildingRow ? building->pBuildingRow->m_nZOrder : 0);
    building->setPosition(FootprintCentre(building->nCellX, building->nCellY, building->GetGridWidth(),
                                          building->GetGridHeight()));
}
