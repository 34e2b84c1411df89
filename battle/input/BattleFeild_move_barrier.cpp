// The own tank's step prediction: terrain, pushable tiles, water and
// bridges, other tanks and buildings, by the host's ground rules.

#include "battle/view/BattleFeild.h"
#include "data/BuildingTableManager.h"
#include "data/TankDataTableManager.h"
#include "data/zv_ground_rules.h"
#include "foundation/zv_geometry.h"
#include "sprites/building/ZVBtObject.h"
#include "sprites/tank/BattleTank.h"

namespace {

// The battle's tank views stand on the battle's lattice map; any other
// map kind has no movement here.
BattleLatticeMap* Lattice(const BattleTank& tank)
{
    return dynamic_cast<BattleLatticeMap*>(tank.m_pMap);
}

constexpr int kHoverKind = 8;
constexpr int kBridgeKind = 4;
constexpr int kItemKind = 2;
constexpr int kTriggerKind = 3;
constexpr int kGroundTileBuilding = 88;
constexpr uint32_t kBuildingFloor = 183;
// Capacity of the edge arrays. pass_barrier refuses a larger footprint outright, while
// LeadingCells cuts the edge off at this length.
constexpr int kMaxEdge = 10;

// A tank without a data row counts as a ground tank.
bool IsHover(const BattleTank& t)
{
    return t.m_pTankData && t.m_pTankData->m_nKind == kHoverKind;
}

// The cells a footprint at (x, y) of w x h enters with a step in d; -1
// for a direction outside 1..4.
int LeadingCells(int x, int y, int w, int h, bt_direction_type d, ZVPoint out[kMaxEdge])
{
    // Up is y - 1, so y grows downward. A 2 x 2 tank at (5, 7) going right enters (7, 7) and (7,
    // 8).
    int n = 0;
    switch (d) {
    case bt_direction_up:
        for (int i = 0; i < w && n < kMaxEdge; ++i)
            out[n++] = {x + i, y - 1};
        break;
    case bt_direction_right:
        for (int i = 0; i < h && n < kMaxEdge; ++i)
            out[n++] = {x + w, y + i};
        break;
    case bt_direction_down:
        for (int i = 0; i < w && n < kMaxEdge; ++i)
            out[n++] = {x + i, y + h};
        break;
    case bt_direction_left:
        for (int i = 0; i < h && n < kMaxEdge; ++i)
            out[n++] = {x - 1, y + i};
        break;
    default:
        return -1;
    }
    return n;
}

// A missing layer reads as tile 0, so the ground rules can be asked without testing for the layer
// first.
int Tile(const zvengine::RefPtr<zvengine::TileLayer>& layer, int x, int y)
{
    return layer ? int(layer->getGid(x, y)) : 0;
}

} // namespace

// Checks the whole leading edge, and one refused cell stops the step. The edge comes from d, but
// the cells behind and beyond it come from (nx, ny), so both must describe the same single step
// from the tank's present cell.
bool BattleFeild::pass_barrier(BattleTank* tank, int nx, int ny, bt_direction_type d)
{
    if (!tank || !Lattice(*tank) || !tank->m_pTankData)
        return false;
    const int w = tank->GetGridWidth(), h = tank->GetGridHeight();
    if (w > kMaxEdge || h > kMaxEdge)
        return false;
    BattleLatticeMap& map = *Lattice(*tank);
    const int x = tank->GetGridX(), y = tank->GetGridY();
    const int sx = nx - x, sy = ny - y;
    ZVPoint cells[kMaxEdge];
    const int n = LeadingCells(x, y, w, h, d, cells);
    if (n < 0)
        return false;
    const bool hover = IsHover(*tank);
    for (int i = 0; i < n; ++i) {
        const ZVPoint a = cells[i];
        // The cell on the tank's own edge that a is entered from. For the 2 x 2 tank at (5, 7)
        // going right, a = (7, 7) gives b = (6, 7).
        const ZVPoint b{a.x - sx, a.y - sy};
        if (map.check_obj_grd_lim(a.x, a.y) || map.check_obj_grd_lim(b.x, b.y))
            return false;
        const int g1 = Tile(map.pGroundLayer, a.x, a.y), u1 = Tile(map.pUpperLayer, a.x, a.y);
        const int g0 = Tile(map.pGroundLayer, b.x, b.y), u0 = Tile(map.pUpperLayer, b.x, b.y);
        // Both layers must let a hovering tank over. The cell is then done, and the separation
        // test is skipped as well.
        if (hover && zv_grd_is_copter_move(g1) && zv_grd_is_copter_move(u1))
            continue;
        // Pushable tiles are recognised on the upper layer and must be handled before the plain
        // terrain test, which would judge the tile as an obstacle or not without asking whether it
        // can roll on.
        if (zv_grd_can_push(u1)) {
            if (hover)
                continue;
            // The pushed tile must have somewhere to go.
            const ZVPoint c{a.x + sx, a.y + sy};
            // The pushed tile stays on the upper layer, so the cell beyond has to exist there
            // before any tile is read from it.
            const bool onUpper = map.pUpperLayer && c.x >= 0 && c.y >= 0 &&
                                 c.x < map.pUpperLayer->getLayerWidth() && c.y < map.pUpperLayer->getLayerHeight();
            if (!onUpper || map.check_obj_grd_lim(c.x, c.y))
                return false;
            if (zv_grd_is_block_push_roll(Tile(map.pGroundLayer, c.x, c.y)) ||
                zv_grd_is_block_push_roll(Tile(map.pUpperLayer, c.x, c.y)) ||
                zv_grd_is_block_push_roll(Tile(map.pOverLayer, c.x, c.y)))
                return false;
            // An edge between a and the cell beyond stops the tile, and with it the tank, even
            // where the tank could enter a by itself.
            if (zv_grd_is_separate_move(g1, Tile(map.pGroundLayer, c.x, c.y), d))
                return false;
            // A tank or building on the cell beyond blocks the push as well; inanity tanks and the
            // ground tile building don't count.
            for (int k = 0; k < map.get_tank_count(); ++k) {
                BattleTank* t = map.get_tank_byindex(k);
                if (t && !t->IsInanity() && map.check_collision_tank(c, *t))
                    return false;
            }
            for (const auto& bld : map.vecBuildings)
                if (bld->pBuildingRow && bld->pBuildingRow->m_nId != kGroundTileBuilding &&
                    map.check_collision_building(c, *bld))
                    return false;
        } else if (!zv_grd_is_water(g1) && !zv_grd_is_water(u1)) {
            // Ground and upper tile are asked separately, since either one can block for this
            // direction. The forced slide in DoTankLockMove passes true as the last argument
            // instead.
            if (zv_grd_is_block_move(g1, d, false) || zv_grd_is_block_move(u1, d, false))
                return false;
        } else {
            if (hover)
                continue;
            // Water carries a ground tank only where a resting bridge covers this very cell. A
            // tank two cells wide with a bridge under one of them is therefore refused. A bridge
            // that is moving doesn't count.
            bool bridge = false;
            for (const auto& bld : map.vecBuildings)
                if (bld->pBuildingRow && bld->pBuildingRow->m_nKind == kBridgeKind && !bld->bMoving &&
                    map.check_collision_building(a, *bld)) {
                    bridge = true;
                    break;
                }
            if (!bridge)
                return false;
            continue;
        }
        // Separation: a ground edge between the two cells stops the step.
        if (!zv_grd_is_water(u0) && zv_grd_is_separate_move(g0, g1, d))
            return false;
    }
    return true;
}

// Returns the first blocking tank in list order, not the nearest. DoTankVecMove uses it to ask a
// following team tank to move out of the way.
BattleTank* BattleFeild::check_collision_tanks(int dx, int dy, BattleTank& tank)
{
    if (!Lattice(tank))
        return nullptr;
    BattleLatticeMap& map = *Lattice(tank);
    const bool hover = IsHover(tank);
    for (const auto& ref : map.vecTanks) {
        BattleTank* t = ref.get();
        if (!t || t == &tank)
            continue;
        // Tanks under different parent nodes pass each other, except that kind 3 blocks from any
        // parent. Hovering and ground tanks never block one another, nor does infantry block here.
        const bool sameLayer = t->getParent() == tank.getParent() || (t->m_pTankData && t->m_pTankData->m_nKind == 3);
        if (!sameLayer || t->IsInanity() || t->isInfantry() || IsHover(*t) != hover)
            continue;
        if (map.check_collision_tank(dx, dy, tank, *t))
            return t;
    }
    return nullptr;
}

// Does two jobs: it reports a solid building in the way and registers the trigger buildings the
// step drives into. For followed tanks DoTankVecMove drops the result and wants just the
// registrations. The search ends at the first solid building, so triggers after it are not
// registered.
bool BattleFeild::check_collision_buildings(int dx, int dy, BattleTank& tank)
{
    if (IsHover(tank) || !Lattice(tank) || !tank.m_pTankData)
        return false;
    BattleLatticeMap& map = *Lattice(tank);
    const bt_direction_type d = zv_get_direct_by_vector(dx, dy);
    ZVPoint cells[kMaxEdge];
    int n = LeadingCells(tank.GetGridX(), tank.GetGridY(), tank.GetGridWidth(), tank.GetGridHeight(), d, cells);
    // Without a usable direction the tank's own top left cell is tested instead of an edge.
    if (n < 0) {
        cells[0] = {tank.GetGridX(), tank.GetGridY()};
        n = 1;
    }
    for (int i = 0; i < n; ++i) {
        const ZVPoint c = cells[i];
        // The floor tile is the filter: the building list is searched just for cells marked with
        // it, so a building standing on other ground isn't found here.
        if (map.check_obj_grd_lim(c.x, c.y) || Tile(map.pGroundLayer, c.x, c.y) != int(kBuildingFloor))
            continue;
        for (const auto& bld : map.vecBuildings) {
            const Table_Building* row = bld->pBuildingRow;
            if (!row || row->m_nKind == kItemKind || row->m_nId == kGroundTileBuilding)
                continue;
            // Column 7 clear: a solid building; set on a kind-3 row: one
            // the tank drives into and triggers.
            if (!row->m_bCollision) {
                // A solid building is tested against this one cell, a trigger against the whole
                // tank after the step. A trigger can thus be added again for the next cell of the
                // same edge.
                if (map.check_collision_building(c, *bld))
                    return true;
            } else if (row->m_nKind == kTriggerKind && map.check_collision_building(dx, dy, tank, *bld)) {
                tank.AddTriggleObject(bld.get());
            }
        }
    }
    return false;
}

// Anything but 0 means slow ground. Without a tank or lattice map the answer is 0, which leaves
// the step at its normal speed.
int BattleFeild::check_barrier_move_speeddown(BattleTank* tank)
{
    return tank && Lattice(*tank) ? Lattice(*tank)->check_barrier_move_speeddown(tank) : 0;
}
