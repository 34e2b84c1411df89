// Power lines: line tiles lead from the power posts (rows 94 and 98) to
// receivers. A cast marks what it reaches in collision layer 6 and counts
// the lines feeding it in a kind-2 marker; a withdraw takes that back; a
// query tells whether a line reaches a post.
#include "sim/world/ZVBattleMap.h"

#include "data/BuildingTableManager.h"
#include "data/TerrainTableManager.h"
#include "data/zv_ground_rules.h"

#include <cstring>
#include <memory>

namespace {

constexpr int kCast = 1;
constexpr int kWithdraw = 2;
constexpr int kQuery = 3;
constexpr int kPostA = 94;
constexpr int kPostB = 98; // a post that never receives power
constexpr int kCross = 7;
constexpr int kMarkerKind = obj_map_event_shield;
constexpr uint8_t kBuildingFloor = btgrd_trigger_area;
constexpr uint8_t kWithdrawnGround = 150;

constexpr int kStep[5][2] = {{0, 0}, {0, -1}, {1, 0}, {0, 1}, {-1, 0}};

int Opposite(int dir)
{
    return dir <= 2 ? dir + 2 : dir - 2;
}

// The direction a line tile of types 1..6 leaves in when entered moving in
// dir; 0 where the tile does not lead on.
int Turn(int type, int dir)
{
    static constexpr int kTurns[7][5] = {
        {0, 0, 0, 0, 0},
        {0, 1, 0, 3, 0}, // up and down
        {0, 0, 2, 0, 4}, // left and right
        {0, 4, 3, 0, 0}, // left and down: up -> left, right -> down
        {0, 2, 0, 0, 3}, // right and down: up -> right, left -> down
        {0, 0, 0, 2, 1}, // right and up: down -> right, left -> up
        {0, 0, 1, 4, 0}, // left and up: right -> up, down -> left
    };
    return type >= 1 && type <= 6 && dir >= 1 && dir <= 4 ? kTurns[type][dir] : 0;
}

bool IsPost(const ZVBtObjectShp* b)
{
    return b && b->m_pBuilding && (b->m_pBuilding->m_nId == kPostA || b->m_pBuilding->m_nId == kPostB);
}

bool HasTerrainRow(int type)
{
    return TerrainTableManager::GetInstance()->GetDataById(type) != nullptr;
}

// The ground tile's line type, or the upper tile's when the ground has none.
int LineType(const ZVBattleMap& map, int x, int y)
{
    const uint8_t ground = map.GetMapTileId(x, y);
    const int type = get_grd_powerlinetype(ground);
    if (type != 0 && HasTerrainRow(ground))
        return type;
    return get_grd_powerlinetype(map.GetMapTileId2(x, y));
}

void MarkFootprint(ZVBattleMap& map, const ZVBtObjectShp& b, bool on)
{
    for (int dy = 0; dy < b.GetHeight(); ++dy)
        for (int dx = 0; dx < b.GetWidth(); ++dx)
            map.SetCollisionTiled(ctt_power_line, b.x + dx, b.y + dy, on);
}

// One line less feeds the marker; at none its receiver loses power.
void Withdraw(ZVBattleMap& map, int x, int y)
{
    const uint8_t ground = map.GetMapTileId(x, y);
    ZVBtObjectShp* building = ground == kBuildingFloor ? map.FindBuildingByCollisionGrid(ZVPoint {x, y}) : nullptr;
    ZVEventObjectShp* marker = nullptr;
    if (building)
        marker = map.GetEventObjectByPosition(building->x, building->y, obj_map_event(kMarkerKind), 0);
    if (!marker) {
        marker = map.GetEventObjectByPosition(x, y, obj_map_event(kMarkerKind), 0);
        building = marker ? map.FindBuildingByCollisionGrid(ZVPoint {x, y}) : nullptr;
    }
    if (!marker || --marker->value1 > 0)
        return;
    map.SetCollisionTiled(ctt_power_line, x, y, false);
    if (building)
        MarkFootprint(map, *building, false);
    map.RemoveEventObject(marker);
}

// The receiver at the end of a line takes one more line.
void Cast(ZVBattleMap& map, int x, int y, int* found)
{
    const uint8_t ground = map.GetMapTileId(x, y);
    ZVBtObjectShp* building = ground == kBuildingFloor ? map.FindBuildingByCollisionGrid(ZVPoint {x, y}) : nullptr;
    if (building && building->m_pBuilding->m_nId == kPostB)
        return;
    ZVEventObjectShp* marker = map.GetEventObjectByPosition(x, y, obj_map_event(kMarkerKind), 0);
    if (building) {
        MarkFootprint(map, *building, true);
        if (!marker)
            marker = map.GetEventObjectByPosition(building->x, building->y, obj_map_event(kMarkerKind), 0);
    } else if (ground != kBuildingFloor) {
        map.SetCollisionTiled(ctt_power_line, x, y, true);
    }
    if (!marker) {
        marker = map.GetEventObjects().create_obj();
        if (!marker)
            return;
    }
    if (found)
        *found = 1;
    marker->id = ground;
    marker->x = building ? building->x : x;
    marker->y = building ? building->y : y;
    marker->kind = int8_t(kMarkerKind);
    ++marker->value1;
}

// The end of a line: a cell whose line type is 0 or above 7.
void Receive(ZVBattleMap& map, int x, int y, int lineType, int event, int* found)
{
    if (event == kWithdraw) {
        const uint8_t ground = map.GetMapTileId(x, y);
        const Table_Terrain* row = TerrainTableManager::GetInstance()->GetDataById(ground);
        if (lineType > kCross && row) {
            if (row->m_nSeparateMove != 0)
                map.SetMapTileId(x, y, kWithdrawnGround);
            else if (row->m_nMetal == 0)
                map.SetMapTileId(x, y, 0);
        }
        Withdraw(map, x, y);
    } else if (event == kCast) {
        Cast(map, x, y, found);
    } else if (event == kQuery) {
        if (map.GetMapTileId(x, y) == kBuildingFloor && IsPost(map.FindBuildingByCollisionGrid(ZVPoint {x, y})) &&
            found)
            *found = 1;
    }
}

// Cells waiting to be walked: a cell and the direction it is entered in.
struct WalkStep {
    int16_t x;
    int16_t y;
    int8_t dir;
};

// Each line cell is walked at most once, so a walk holds at most one entry
// per branch of every cross: four per cell covers any map.
struct WalkBuffer {
    WalkStep steps[ZVBattleMap::kMaxCells * 4];
    uint8_t visited[ZVBattleMap::kMaxCells];
};

WalkBuffer& Buffer()
{
    static thread_local std::unique_ptr<WalkBuffer> buffer;
    if (!buffer)
        buffer = std::make_unique<WalkBuffer>();
    return *buffer;
}

} // namespace

void ZVBattleMap::DoBtCastPowerLine(int event)
{
    if (event != kCast)
        return;
    GetBuildingCount();
    for (ZVBtObjectShp* b : m_Buildings)
        if (IsPost(b))
            StartCastPowerLine(b, kCast, nullptr, nullptr);
}

void ZVBattleMap::StartCastPowerLine(ZVBtObjectShp* b, int event, int* found, int* path)
{
    if (!b || !b->m_pBuilding || !m_pBattleFeild)
        return;
    const int w = b->GetWidth();
    const int h = b->GetHeight();
    uint8_t* visited = Buffer().visited;
    // A side cell starts a walk when its tile leads away from the building.
    auto start = [&](int x, int y, int dir, const int (&leads)[4]) {
        if (CheckGrdAmbit(x, y))
            return;
        const int type = LineType(*this, x, y);
        for (int t : leads) {
            if (t == type) {
                std::memset(visited, 0, kMaxCells);
                CastPowerLine(x, y, dir, event, visited, found, path);
                return;
            }
        }
    };
    for (int i = 0; i < w; ++i)
        start(b->x + i, b->y - 1, 1, {1, 3, 4, 7});
    for (int j = 0; j < h; ++j)
        start(b->x + w, b->y + j, 2, {2, 3, 6, 7});
    for (int i = 0; i < w; ++i)
        start(b->x + i, b->y + h, 3, {1, 5, 6, 7});
    for (int j = 0; j < h; ++j)
        start(b->x - 1, b->y + j, 4, {2, 4, 5, 7});
}

void ZVBattleMap::CastPowerLine(int x, int y, int dir, int event, uint8_t* visited, int* found, int*)
{
    if (!visited || !m_pBattleFeild)
        return;
    WalkStep* steps = Buffer().steps;
    int count = 0;
    steps[count++] = WalkStep {int16_t(x), int16_t(y), int8_t(dir)};
    while (count > 0) {
        WalkStep step = steps[--count];
        // Straight tiles lead on without a choice; follow them here.
        for (;;) {
            if (CheckGrdAmbit(step.x, step.y))
                break;
            const int cell = GetMapTilePos(step.x, step.y);
            const uint8_t ground = GetMapTileId(step.x, step.y);
            const uint8_t upper = GetMapTileId2(step.x, step.y);
            if ((ground == 0 && upper == 0) || (!HasTerrainRow(ground) && !HasTerrainRow(upper)))
                break;
            const int type = LineType(*this, step.x, step.y);
            if (type == 0 || type > kCross) {
                Receive(*this, step.x, step.y, type, event, found);
                break;
            }
            // A line cell met again (a ring, or a cross reached twice) ends
            // this branch.
            if (visited[cell])
                break;
            visited[cell] = 1;
            if (type == kCross) {
                // Branches in direction order: pushed last to first.
                for (int d = 4; d >= 1; --d)
                    if (d != Opposite(step.dir) && count < kMaxCells * 4)
                        steps[count++] = WalkStep {int16_t(step.x + kStep[d][0]), int16_t(step.y + kStep[d][1]),
                                                   int8_t(d)};
                break;
            }
            const int next = Turn(type, step.dir);
            if (next == 0)
                break;
            step = WalkStep {int16_t(step.x + kStep[next][0]), int16_t(step.y + kStep[next][1]), int8_t(next)};
        }
    }
}
