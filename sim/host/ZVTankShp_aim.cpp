/*
 * Measures how far apart two tanks stand, searches the grid for a target along straight or
 * diagonal lines, and pulls metal crates towards the tank. The straight searches walk outward from
 * the footprint's edge, one distance at a time, with LineWalk naming the cells and ScanDistance
 * testing them. A blocking tile or the map edge ends a direction, so a tank behind it is not
 * reported. The searches change nothing on the map, while the magnet moves tiles and may end the
 * battle or the tank.
 */
#include "sim/host/ZVTankShp.h"

#include "data/TankDataTableManager.h"
#include "data/zv_ground_rules.h"
#include "foundation/zv_geometry.h"
#include "sim/host/ZVBattleFeildShp.h"
#include "sim/world/ZVBattleMap.h"

#include <algorithm>

namespace {

// Lanes count from the footprint's top or left cell, so a side longer than 8 cells is searched on
// its first 8 only.
constexpr int kMaxLanes = 8;
// Sizes the two lane arrays of DoChiLi, which cuts its lane count to the same value.
constexpr int kMaxMagnetLanes = 20;
// The order settles ties: of two targets at the same distance, the one above wins over the one to
// the right, and so on.
constexpr int kDirections[] = {bt_direction_up, bt_direction_right, bt_direction_down, bt_direction_left};

// Guards the tables below that are indexed by direction 1 to 4; their entry 0 stands for no
// direction.
bool IsStraight(int dir)
{
    return dir >= bt_direction_up && dir <= bt_direction_left;
}

// Distance along one axis between two spans that share the other axis:
// measured from the near edges, by which side the other's centre lies on.
int AxisGap(int a, int aSize, int aCentre, int b, int bSize, int bCentre)
{
    // A span at 10 of size 3 covers 10 to 12; with the other at 15 the result is 15 - 10 - 3 + 1 =
    // 3, two empty cells between them. Spans that overlap with different centres can give 0 or
    // less.
    if (bCentre > aCentre)
        return b - a - aSize + 1;
    if (bCentre < aCentre)
        return a - b - bSize + 1;
    return 0;
}

} // namespace

int ZVTankShp::GetTargetDistn(const ZVTankGameBase& other) const
{
    const ZVTankGameBase& self = m_GameBase;
    const int w = self.GetWidth(), h = self.GetHeight();
    const int ow = other.GetWidth(), oh = other.GetHeight();
    // Plain interval overlap: a wide tank that spans the other on both
    // sides shares its columns too.
    const bool columns = other.x < self.x + w && other.x + ow > self.x;
    // The comparisons are strict, so footprints that merely touch along an edge do not share that
    // axis.
    const bool rows = other.y < self.y + h && other.y + oh > self.y;
    // Columns are tested first, so two footprints that overlap on both axes are measured
    // vertically.
    if (columns)
        return AxisGap(self.y, h, self.GetCenterY(), other.y, oh, other.GetCenterY());
    if (rows)
        return AxisGap(self.x, w, self.GetCenterX(), other.x, ow, other.GetCenterX());
    return -1;
}

// A missing row or another kind sets no limit, so the answer is true for every direction.
bool ZVTankShp::IsFireToChomper(bt_direction_type dir) const
{
    const Table_TankData* row = m_GameBase.pTankData;
    if (!row || row->m_nKind != 4)
        return true;
    return dir == bt_direction_type(m_GameBase.nWeaponDirect);
}

namespace {

// One direction's walk of the line searches: the lane cells at a distance
// and whether a cell stops the search.
struct LineWalk {
    // The walk holds references, so it must not outlive the search that builds it.
    const ZVTankShp& tank;
    const ZVBattleMap& map;
    int lanes;
    bool metalOnly;

    // Distance 0 is the cell that touches the footprint. For a tank at x 10 that is 3 wide,
    // distance 0 is x 13 to the right and x 9 to the left.
    ZVPoint Cell(int dir, int distance, int lane) const
    {
        const int x = tank.m_GameBase.x, y = tank.m_GameBase.y;
        switch (dir) {
        case bt_direction_up: return {x + lane, y - distance - 1};
        case bt_direction_right: return {x + tank.GetWidth() + distance, y + lane};
        case bt_direction_down: return {x + lane, y + tank.GetHeight() + distance};
        default: return {x - distance - 1, y + lane};
        }
    }
    // The map edge is tested first, so the tile layers are read only for cells on the map. Either
    // layer can stop the search.
    bool Stops(const ZVPoint& cell, int dir) const
    {
        return map.CheckGrdAmbit(cell.x, cell.y) || zv_grd_is_block_bullet(map.GetMapTileId(cell), dir, metalOnly)
            || zv_grd_is_block_bullet(map.GetMapTileId2(cell), dir, metalOnly);
    }
};

enum class LineStep { open, stopped, found };

// Walks the lanes of one direction at one distance.
LineStep ScanDistance(ZVTankShp& tank, const LineWalk& walk, int dir, int distance, int minSteps, bool seeHidden,
                      bool friends, ZVTankShp*& found)
{
    // Lanes are tested in order and the first result counts for the whole direction: a tank in
    // lane 0 is found even with a wall in lane 1, while a wall in lane 0 hides a tank in lane 1.
    for (int lane = 0; lane < walk.lanes; ++lane) {
        const ZVPoint cell = walk.Cell(dir, distance, lane);
        if (walk.Stops(cell, dir))
            return LineStep::stopped;
        // Walls are tested before this, so a wall inside the minimum distance still ends the
        // search.
        if (distance < minSteps)
            continue;
        found = tank.m_pBattleMap->FindEnmyTankByPos(cell, tank.GetTeamId(), seeHidden, friends, false, true);
        if (found)
            return LineStep::found;
    }
    return LineStep::open;
}

} // namespace

ZVTankShp* ZVTankShp::CheckEnemyOnCrossLine(bt_direction_type dir, int lanes, int steps, int minSteps, bool metalOnly,
                                            bool seeHidden, bool friends)
{
    if (!m_pBattleMap || steps < 1 || !IsStraight(dir))
        return nullptr;
    const LineWalk walk {*this, *m_pBattleMap, std::clamp(lanes, 1, kMaxLanes), metalOnly};
    for (int distance = 0; distance < steps; ++distance) {
        ZVTankShp* found = nullptr;
        const LineStep step = ScanDistance(*this, walk, dir, distance, minSteps, seeHidden, friends, found);
        if (step == LineStep::found)
            return found;
        if (step == LineStep::stopped)
            return nullptr;
    }
    return nullptr;
}

// dir is output only: its incoming value is not read, and it stays unchanged when nothing is
// found.
ZVTankShp* ZVTankShp::CheckEnemyOnCross(bt_direction_type& dir, int lanes, int steps, int minSteps, bool metalOnly,
                                        bool seeHidden, bool friends, bool byShape)
{
    if (!m_pBattleMap || steps < 1)
        return nullptr;
    bool open[5] = {false, true, true, true, true};
    const Table_TankData* row = m_GameBase.pTankData;
    // A tank that fires only along its weapon, or one that sees short, never
    // looks behind it.
    if ((row && row->m_nKind == 4) || GetSightLevel() <= 13) {
        // A weapon direction outside the four straight ones has no straight opposite, and then no
        // direction is closed.
        const int behind = zv_get_opposite_direct(bt_direction_type(m_GameBase.nWeaponDirect));
        if (IsStraight(behind))
            open[behind] = false;
    }
    // A footprint 3 wide and 2 high searches right and left only; a square one keeps all
    // directions.
    if (byShape && GetWidth() > GetHeight())
        open[bt_direction_up] = open[bt_direction_down] = false;
    if (byShape && GetHeight() > GetWidth())
        open[bt_direction_right] = open[bt_direction_left] = false;

    const LineWalk walk {*this, *m_pBattleMap, std::clamp(lanes, 1, kMaxLanes), metalOnly};
    // All open directions advance together, so the nearest target wins whichever way it lies. A
    // direction once closed stays closed for the longer distances.
    for (int distance = 0; distance < steps; ++distance) {
        bool any = false;
        for (int d : kDirections) {
            if (!open[d])
                continue;
            ZVTankShp* found = nullptr;
            const LineStep step = ScanDistance(*this, walk, d, distance, minSteps, seeHidden, friends, found);
            if (step == LineStep::found) {
                dir = bt_direction_type(d);
                return found;
            }
            if (step == LineStep::stopped)
                open[d] = false;
            else
                any = true;
        }
        if (!any)
            break;
    }
    return nullptr;
}

ZVTankShp* ZVTankShp::CheckEnemyOnCrossL(bt_direction_type diagonal, int x, int y, int steps, bool metalOnly,
                                         bool friends, bool damagedOnly)
{
    ZVBattleMap* map = m_pBattleMap;
    if (!map || !IsLive() || steps < 1 || !IsStraight(diagonal))
        return nullptr;
    // Each straight direction stands for the diagonal a quarter step before it: up means up-left,
    // right means up-right. From (10, 20) with right, the second step tests (12, 18). The start
    // cell itself is not tested.
    static const int kStep[5][2] = {{0, 0}, {-1, -1}, {1, -1}, {1, 1}, {-1, 1}};
    for (int k = 1; k <= steps; ++k) {
        const ZVPoint cell {x + kStep[diagonal][0] * k, y + kStep[diagonal][1] * k};
        // Own cells are skipped before the tile test, so the walk may start inside the footprint.
        if (ZVBattleMap::CollisionToTank(cell, *this))
            continue;
        // Cells off the map read as a blocking tile; nothing stands there.
        if (map->CheckGrdAmbit(cell.x, cell.y) || zv_grd_is_block_bullet(map->GetMapTileId(cell), diagonal, metalOnly)
            || zv_grd_is_block_bullet(map->GetMapTileId2(cell), diagonal, metalOnly))
            return nullptr;
        // The two collision layers spare the tank lookup on empty cells. A tank that does not
        // match does not stop the walk.
        if (map->GetCollisionTiled(ctt_tank, cell) || map->GetCollisionTiled(ctt_copter, cell)) {
            if (ZVTankShp* found = map->FindEnmyTankByCollision(cell, GetTeamId(), metalOnly, friends, damagedOnly))
                return found;
        }
    }
    return nullptr;
}

void ZVTankShp::DoChiLi(bt_direction_type dir, int range, int speed)
{
    ZVBattleMap* map = m_pBattleMap;
    if (!map || !m_GameBase.pTankData || !IsStraight(dir))
        return;
    const int x = m_GameBase.x, y = m_GameBase.y, w = GetWidth(), h = GetHeight();
    const bool vertical = dir == bt_direction_up || dir == bt_direction_down;
    const int lanes = std::min(vertical ? w : h, kMaxMagnetLanes);
    ZVPoint cells[kMaxMagnetLanes];
    bool open[kMaxMagnetLanes];
    for (int lane = 0; lane < lanes; ++lane) {
        open[lane] = true;
        switch (dir) {
        case bt_direction_up: cells[lane] = {x + lane, y - 1}; break;
        case bt_direction_right: cells[lane] = {x + w, y + lane}; break;
        case bt_direction_down: cells[lane] = {x + lane, y + h}; break;
        default: cells[lane] = {x - 1, y + lane}; break;
        }
    }
    const bt_direction_type back = zv_get_opposite_direct(dir);
    // Each round looks one cell further, starting at the second cell from the tank, because a
    // crate needs the cell before it to move into. A range of 8 gives 7 rounds.
    for (int round = 0; round < range - 1; ++round) {
        for (int lane = 0; lane < lanes; ++lane) {
            if (!open[lane])
                continue;
            const ZVPoint prev = cells[lane];
            ZVPoint cell = prev;
            zv_set_pos_by_directdist(cell, dir, 1, false);
            cells[lane] = cell;
            if (map->CheckGrdAmbit(cell.x, cell.y) || map->GetCollisionTiled(ctt_tank, cell)
                || zv_grd_is_metal(map->GetMapTileId(cell))) {
                open[lane] = false;
                continue;
            }
            const uint8_t upper = map->GetMapTileId2(cell);
            if (!zv_grd_is_metal(upper))
                continue;
            // The first metal upper tile closes its lane whether or not it can be moved, so one
            // call pulls at most one crate per lane.
            open[lane] = false;
            if (!zv_grd_can_push(upper))
                continue;
            // The crate's destination must be free too. In the first round that is the cell
            // touching the tank, which the tank test above has not covered.
            const uint8_t prevGround = map->GetMapTileId(prev);
            const uint8_t prevUpper = map->GetMapTileId2(prev);
            if (zv_grd_is_block_push_roll(prevGround) || zv_grd_is_block_push_roll(prevUpper)
                || zv_grd_is_separate_move(prevGround, prevUpper, back) || map->GetCollisionTiled(ctt_tank, prev))
                continue;
            PushMove(upper, cell.x, cell.y, prev.x, prev.y, speed);
            // A push can end the battle or the tank, so both are tested before the next lane reads
            // the map.
            if (map->IsFree() || !IsLive())
                return;
        }
    }
}
