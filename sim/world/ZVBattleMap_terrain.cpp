// The terrain passes that turn a new map's tiles into simulation state:
// buildings and event objects from tiles, collision layers 3 and 4, the
// lines of gate emitters, the 2 x 2 widening, and on hell difficulty the
// scatter of hazard ground.
#include "sim/world/ZVBattleMap.h"

#include "data/BuildingTableManager.h"
#include "data/MapInfoTableManager.h"
#include "data/zv_ground_rules.h"
#include "foundation/zv_random.h"
#include "sim/host/ZVBattleFeildShp.h"

#include <cstring>

namespace {

// Ground written under a building whose row has no collision.
constexpr uint8_t kBuildingFloor = btgrd_trigger_area;
// A building of this kind blocks its whole footprint and keeps its tile.
constexpr int kSolidKind = 1;

// Ground types the pass reads.
constexpr int kWideFirst = 138, kWideLast = 141;     // widened into a 2 x 2 block
constexpr int kEmitterFirst = 78, kEmitterLast = 81; // gate emitters: left, right, up, down
constexpr int kBrokenFirst = 159, kBrokenLast = 162; // leave the event of their destroyed form
constexpr int kGateTypes[6] = {76, 77, 157, 158, 163, 164};
constexpr int kMapReset = 116;
constexpr int kStrikeEventKind = 5;
constexpr uint8_t kWater = 71;
constexpr uint8_t kLineV = 82, kLineH = 83;

// Hazard scatter.
constexpr int kHazardEventId = 84;
// Cells inside this range of the map row are never picked as hazard seeds.
constexpr int kSafeRangeId = 2000;
constexpr int kMaxCandidates = ZVBattleMap::kMaxCells - 1;
// A group of 5 hazard cells stays, a group of 4 is cleared.
constexpr int kMinCluster = 5;

bool InRange(int t, int first, int last)
{
    return t >= first && t <= last;
}

bool IsGateType(int t)
{
    for (int g : kGateTypes)
        if (g == t)
            return true;
    return false;
}

// The hazard tile of a mode; mode 3 keeps 104 and 84 in balance.
class HazardPainter {
public:
    explicit HazardPainter(int mode) : m_nMode(mode) {}

    uint8_t Next()
    {
        if (m_nMode == 1)
            return 182;
        if (m_nMode == 2)
            return 104;
        if (m_nBalance >= 4) {
            m_nBalance = 0;
            return 104;
        }
        if (m_nBalance <= -4) {
            m_nBalance = 0;
            return 84;
        }
        if (GetRandom(1, 2) == 1) {
            ++m_nBalance;
            return 104;
        }
        --m_nBalance;
        return 84;
    }

private:
    int m_nMode;
    int m_nBalance = 0;
};

// The map row's hazard mode as it applies to this battle: 1..3, or 0.
int RollHazardMode(int mode)
{
    if (mode >= 1 && mode <= 3)
        return mode;
    if (mode == 4) {
        const int r = GetRandom(0, 3);
        return r == 0 ? 2 : r == 1 ? 3 : 1;
    }
    if (mode == 5)
        return GetRandom(0, 1) == 0 ? 2 : 3;
    return 0;
}

} // namespace

// Walks the ground tiles once, row by row, and turns them into objects, collision marks or gate
// lines. A cell is read only when the walk reaches it, so one that an earlier cell cleared or
// replaced is seen in its new form. With again set no building or event object is created, while
// the tile and collision work is still done. The building table is asked first, so a tile id with
// a row there never reaches the branches for special ground.
void ZVBattleMap::UpdateMapTerrain(bool again)
{
    if (!m_pMapInfo || !m_pBattleFeild || !zv_map_size_is_valid(m_nWidth, m_nHeight))
        return;
    const int cells = m_nWidth * m_nHeight;
    m_bPathStepsStale = true;
    const bt_map_levelhard levelHard = m_pBattleFeild->GetLevelHard();
    // The upper tiles are exchanged before the walk because the gate lines drawn in it test them
    // to find where they stop.
    if (levelHard == bt_map_levelhard_nightmare || levelHard == bt_map_levelhard_hell)
        for (int i = 0; i < cells; ++i)
            m_btUpper[i] = uint8_t(btgrd_change_by_nightmare(m_btUpper[i]));

    BuildingTableManager* buildings = BuildingTableManager::GetInstance();
    // Cells to widen are only remembered here. A copy written to the right during the walk would
    // be met next and widened again, and so on to the edge of the map.
    int16_t wide[kMaxCells];
    int wideCount = 0;
    for (int y = 0; y < m_nHeight; ++y) {
        for (int x = 0; x < m_nWidth; ++x) {
            const uint8_t t = GetMapTileId(x, y);
            if (t == 0)
                continue;
            if (Table_Building* row = buildings->GetDataById(t)) {
                if (!again) {
                    ZVBtObjectShp* b = m_Buildings.create_obj();
                    // Without an object the whole tile is skipped: it keeps its id and gets no
                    // collision.
                    if (!b)
                        continue;
                    // The row has to be set before InitBaseUpgrade, which returns at once without
                    // one.
                    b->m_pBuilding = row;
                    b->m_nClientObjId = m_pBattleFeild->CreateClientObjIdx();
                    b->m_nState = row->m_nMaxHp;
                    b->x = x;
                    b->y = y;
                    // Tiles are bytes, so the bases with turrets (410, 428)
                    // never come from a tile.
                    b->InitBaseUpgrade();
                }
                // These kinds fill their footprint with their own tile id, so one building may
                // show up as several equal tiles.
                const bool ownTile = row->m_nKind == 3 || row->m_nKind == 4;
                for (int dy = 0; dy < row->m_nHeight; ++dy) {
                    for (int dx = 0; dx < row->m_nWidth; ++dx) {
                        const int cx = x + dx;
                        const int cy = y + dy;
                        if (!row->m_bCollision) {
                            // The first cell always becomes floor, the others only where they are
                            // empty, so a different tile inside the footprint survives and still
                            // gets its turn in the walk.
                            if ((dx == 0 && dy == 0) || GetMapTileId(cx, cy) == 0)
                                SetMapTileId(cx, cy, kBuildingFloor);
                        } else if (row->m_nKind == kSolidKind) {
                            SetCollisionTiled(ctt_building, cx, cy, true);
                        } else if (ownTile) {
                            // Clearing the equal tiles stops the walk from making a second
                            // building of them: a 2 x 2 building drawn with four tiles yields one
                            // object, and the other three cells read 0 when reached.
                            if (GetMapTileId(cx, cy) == t)
                                SetMapTileId(cx, cy, 0);
                            SetCollisionTiled(ctt_building, cx, cy, true);
                        }
                    }
                }
                // The remaining colliding kinds lose only their first tile and mark no collision
                // here.
                if (row->m_bCollision && row->m_nKind != kSolidKind && !ownTile)
                    SetMapTileId(x, y, 0);
            } else if (InRange(t, kWideFirst, kWideLast)) {
                wide[wideCount++] = int16_t(GetMapTilePos(x, y));
            } else if (InRange(t, kEmitterFirst, kEmitterLast)) {
                if (!again)
                    if (ZVEventObjectShp* e = m_EventObjs.create_obj())
                        *e = ZVEventObjectShp {t, x, y, 0, 0, 0, 0};
                CheckGrdGateButton(t, x, y);
            } else if (InRange(t, kBrokenFirst, kBrokenLast)) {
                // The event carries the id of the destroyed form, while the ground keeps the tile
                // it has.
                if (!again)
                    if (ZVEventObjectShp* e = m_EventObjs.create_obj())
                        *e = ZVEventObjectShp {zv_grd_get_destroy_change(t, 0), x, y, 0, 0, 0, 0};
            } else if (IsGateType(t)) {
                SetCollisionTiled(ctt_gate, x, y, true);
            } else if (InRange(t, btgrd_unlock1, btgrd_unlock3)) {
                // The tile's distance from btgrd_unlock1 is its index, 0 to 2, in the map row's
                // unlock events. A strike unlock becomes an event object and leaves the cell open;
                // the others block it like a building.
                if (m_pMapInfo->m_nUnlockEvent[t - btgrd_unlock1][0] == kStrikeEventKind) {
                    if (!again)
                        if (ZVEventObjectShp* e = m_EventObjs.create_obj())
                            *e = ZVEventObjectShp {t, x, y, int8_t(kStrikeEventKind), 0, 0, 0};
                } else {
                    SetCollisionTiled(ctt_building, x, y, true);
                }
            } else if (t == kMapReset) {
                SetCollisionTiled(ctt_building, x, y, true);
            }
        }
    }

    // Written one cell right and down of the remembered cell, never past the
    // map's edge.
    for (int i = 0; i < wideCount; ++i) {
        // Undoes the cell index: on a map 20 wide, 43 is x = 3, y = 2, and the copies go to (4,
        // 2), (4, 3) and (3, 3).
        const int x = wide[i] % m_nWidth;
        const int y = wide[i] / m_nWidth;
        // Read anew, because an earlier block may have covered this cell: 138 at (3, 2) replaces a
        // 139 at (4, 2), and 138 is then what spreads from there.
        const uint8_t t = GetMapTileId(x, y);
        if (!InRange(t, kWideFirst, kWideLast))
            continue;
        SetMapTileId(x + 1, y, t);
        SetMapTileId(x + 1, y + 1, t);
        SetMapTileId(x, y + 1, t);
    }
}

// Draws one emitter's line on the upper layer, from the cell next to it up to the map's edge or
// the first cell blocked on either layer, which stays undrawn. On a map 20 wide, type 78 at x = 5
// draws x = 4 down to 0 and ends at -1.
void ZVBattleMap::CheckGrdGateButton(int type, int x, int y)
{
    int dx = 0;
    int dy = 0;
    int steps = 0;
    switch (type) {
    case 78: dx = -1; steps = m_nWidth - 1; break;
    case 79: dx = 1; steps = m_nWidth - 1; break;
    case 80: dy = -1; steps = m_nHeight - 1; break;
    case 81: dy = 1; steps = m_nHeight - 1; break;
    default: return;
    }
    const uint8_t line = dx != 0 ? kLineH : kLineV;
    for (int i = 1; i <= steps; ++i) {
        const int cx = x + dx * i;
        const int cy = y + dy * i;
        if (CheckGrdAmbit(cx, cy))
            return;
        const uint8_t ground = GetMapTileId(cx, cy);
        const uint8_t upper = GetMapTileId2(cx, cy);
        // Water does not stop the line.
        if (zv_grd_is_block_move(ground, 0, true) || zv_grd_is_block_move(upper, 0, true))
            return;
        // The line replaces the upper tile, so water there is first moved down to the ground;
        // after the next write it could no longer be detected.
        if (zv_grd_is_water(upper) && zv_grd_is_separate(ground))
            SetMapTileId(cx, cy, kWater);
        SetMapTileId2(cx, cy, line);
    }
}

// Seeds hazard tiles, fills gaps between them, clears small groups and then creates the events for
// tile 84. The events come last so that a cleared cell leaves none behind. Nothing here checks for
// earlier events, so a second call would add them all again.
void ZVBattleMap::UpdateMapTerrain2()
{
    if (!m_pMapInfo || !m_pBattleFeild)
        return;
    const int cells = zv_map_size_is_valid(m_nWidth, m_nHeight) ? m_nWidth * m_nHeight : 0;
    // Rolled before the difficulty is tested, so modes 4 and 5 take a random draw on every
    // difficulty.
    const int mode = RollHazardMode(m_pMapInfo->m_nHellGround);
    if (m_pBattleFeild->GetLevelHard() == bt_map_levelhard_hell && mode != 0 && cells > 0) {
        int16_t candidates[kMaxCandidates];
        int n = 0;
        for (int y = 0; y < m_nHeight && n < kMaxCandidates; ++y) {
            for (int x = 0; x < m_nWidth && n < kMaxCandidates; ++x) {
                if (GetMapTileId(x, y) == 0 && GetMapTileId2(x, y) == 0 &&
                    !m_pMapInfo->GetRange(x, y, kSafeRangeId, 0))
                    candidates[n++] = int16_t(GetMapTilePos(x, y));
            }
        }

        HazardPainter painter(mode);
        uint8_t neighbours[kMaxCells] = {};
        // The seed count is fixed before n starts to shrink: 10 candidates give 2 seeds, fewer
        // than 4 give none. At most a quarter is removed, so the draw below always has a cell to
        // pick.
        for (int seeds = n / 4; seeds > 0; --seeds) {
            const int k = GetRandom(0, n - 1);
            const int cell = candidates[k];
            // The last candidate fills the hole, so no cell is seeded twice.
            candidates[k] = candidates[--n];
            const int x = cell % m_nWidth;
            const int y = cell / m_nWidth;
            m_btGround[cell] = painter.Next();
            // The four neighbours inside the map, never wrapping to the
            // next or previous row.
            const int near[4][2] = {{x - 1, y}, {x, y - 1}, {x + 1, y}, {x, y + 1}};
            for (const auto& [nx, ny] : near)
                if (!CheckGrdAmbit(nx, ny) && GetMapTileId(nx, ny) == 0)
                    ++neighbours[GetMapTilePos(nx, ny)];
        }
        // A cell beside three or four seeds is filled as well. The counts come from the seeds
        // alone, so a cell filled here does not cause another to fill.
        for (int cell = 0; cell < cells; ++cell)
            if (neighbours[cell] > 2)
                m_btGround[cell] = painter.Next();

        // Clusters joined through the left, then the upper neighbour (the
        // right and lower ones come later in the walk); small ones go.
        int16_t label[kMaxCells];
        int16_t size[kMaxCells + 1] = {};
        int labels = 0;
        for (int y = 0; y < m_nHeight; ++y) {
            for (int x = 0; x < m_nWidth; ++x) {
                const int cell = GetMapTilePos(x, y);
                label[cell] = -1;
                if (!check_map_hellground_bygrid(m_btGround[cell], mode))
                    continue;
                // The left label wins and two labels that meet are not merged, so each is measured
                // by itself. With hazards at x = 0 and 2 in one row and x = 0 to 2 in the next,
                // the labels count 4 and 1.
                if (x > 0 && label[cell - 1] >= 0)
                    label[cell] = label[cell - 1];
                else if (y > 0 && label[cell - m_nWidth] >= 0)
                    label[cell] = label[cell - m_nWidth];
                else
                    label[cell] = int16_t(labels++);
                ++size[label[cell]];
            }
        }
        for (int cell = 0; cell < cells; ++cell)
            if (label[cell] >= 0 && size[label[cell]] < kMinCluster)
                m_btGround[cell] = 0;
    }

    // Runs on every difficulty, so an 84 that the map itself contains gets its event too.
    for (int y = 0; y < m_nHeight && cells > 0; ++y) {
        for (int x = 0; x < m_nWidth; ++x) {
            if (GetMapTileId(x, y) != kHazardEventId)
                continue;
            if (ZVEventObjectShp* e = m_EventObjs.create_obj())
                *e = ZVEventObjectShp {kHazardEventId, x, y, 0, 0, 0, 0};
        }
    }
}
