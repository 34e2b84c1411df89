#include "data/zv_ground_rules.h"
#include "sim/world/ZVBattleMap.h"

#include <cstring>
#include <memory>

namespace {

// Limits of one search: the node count (the start included) and the size of
// one wave. A map holds at most kMaxCells cells and each is entered once, so
// they are safety bounds rather than limits a map can reach.
constexpr int kMaxNodes = 8191;
constexpr int kMaxWave = 4095;
constexpr int kMaxOut = ZVBattleMap::kMaxCells;

constexpr uint8_t kTriggerAreaTile = btgrd_trigger_area;
constexpr uint8_t kOffMap = ZVBattleMap::kOffMapTile;

struct PathNode {
    int32_t x;
    int32_t y;
    int32_t parent; // node index; -1 for the start
    uint8_t goal;
    uint8_t direct; // bt_direction_type of the step that made it
    int16_t turns;
};

constexpr int kVisitedWords = (ZVBattleMap::kMaxCells + 63) / 64;
constexpr int kTilePairs = 256 * 256;
constexpr uint32_t kGenerationMask = 0xffffff;

// The working storage of one search, kept between calls so a search takes
// nothing from the heap or the stack; cleared at the start of every call.
//
// Whether a step may enter a cell depends only on the cell's two tiles and
// the ground rules. A search asks the rules once per tile pair: pass[ground
// << 8 | upper] holds the generation of the search that filled it (bits
// 8..31) and the step directions that may enter (bits 0..3); a new
// generation per search drops every entry at once, so a changed tile or a
// reloaded rule table is seen by the next search. cell[] holds the same
// directions per cell (bit 4 set once filled), cleared per search.
struct PathSearchBuffer {
    uint64_t visited[kVisitedWords]; // one bit per cell, by the map's own cell index
    uint8_t cell[ZVBattleMap::kMaxCells];
    uint32_t generation;
    uint32_t pass[kTilePairs];
    PathNode nodes[ZVBattleMap::kMaxCells];
    int32_t wave[ZVBattleMap::kMaxCells];
    int32_t next[ZVBattleMap::kMaxCells];
};

// A map's search runs on the thread that ticks the battle; one buffer per
// such thread, made on its first search.
PathSearchBuffer& SearchBuffer()
{
    static thread_local std::unique_ptr<PathSearchBuffer> buffer;
    if (!buffer)
        buffer = std::make_unique<PathSearchBuffer>();
    return *buffer;
}

// The leading edge of the 2 x 2 unit for a step from (x, y): the first cell,
// the new node and the second cell, in direction order up, right, down, left.
struct StepRule {
    int firstX, firstY;
    int nodeX, nodeY;
    int secondX, secondY;
};

constexpr StepRule kSteps[4] = {
    {0, -1, 0, -1, 1, -1},
    {2, 0, 1, 0, 2, 1},
    {0, 2, 0, 1, 1, 2},
    {-1, 0, -1, 0, -1, 1},
};

// Bit d - 1 set: a step in direction d may enter a cell with these tiles.
uint32_t PassDirections(uint8_t ground, uint8_t upper)
{
    if (ground == kTriggerAreaTile || ground == kOffMap || zv_grd_can_push(upper))
        return 0;
    uint32_t directions = 0;
    for (int direct = 1; direct <= 4; ++direct)
        if (!zv_grd_is_block_move_astart(ground, direct, false) && !zv_grd_is_block_move_astart(upper, direct, false))
            directions |= 1u << (direct - 1);
    return directions;
}

constexpr uint8_t kCellFilled = 0x10;

uint8_t CellDirections(PathSearchBuffer& buf, uint8_t ground, uint8_t upper)
{
    uint32_t& entry = buf.pass[ground << 8 | upper];
    if (entry >> 8 != buf.generation)
        entry = buf.generation << 8 | PassDirections(ground, upper);
    return uint8_t(kCellFilled | (entry & 0xf));
}

void StartSearch(PathSearchBuffer& buf, int cells)
{
    std::memset(buf.visited, 0, sizeof(uint64_t) * size_t((cells + 63) / 64));
    std::memset(buf.cell, 0, size_t(cells));
    buf.generation = (buf.generation + 1) & kGenerationMask;
    if (buf.generation == 0) {
        // Entries of the generation about to come round again would pass
        // for fresh ones.
        std::memset(buf.pass, 0, sizeof(buf.pass));
        buf.generation = 1;
    }
}

bool Visited(const PathSearchBuffer& buf, int index)
{
    return (buf.visited[index >> 6] >> (index & 63) & 1) != 0;
}

void Visit(PathSearchBuffer& buf, int index)
{
    buf.visited[index >> 6] |= uint64_t(1) << (index & 63);
}

} // namespace

int ZVBattleMap::GetAStarPath(const ZVPoint& start, const ZVPoint& goal, ZVPoint* out)
{
    if (goal.x == 0 && goal.y == 0)
        return 0;
    if (CheckGrdAmbit(start.x, start.y) || CheckGrdAmbit(goal.x, goal.y))
        return 0;
    if (start.x == goal.x && start.y == goal.y)
        return 0;
    if (!out)
        return -1;

    PathSearchBuffer& buf = SearchBuffer();
    StartSearch(buf, m_nWidth * m_nHeight);
    // Cells off the map never pass (their tile reads as kOffMapTile).
    auto passable = [&](int x, int y, int direct) {
        if (x < 0 || x >= m_nWidth || y < 0 || y >= m_nHeight)
            return false;
        const int index = GetMapTilePos(x, y);
        if (index >= kMaxCells)
            return false;
        uint8_t& directions = buf.cell[index];
        if (directions == 0)
            directions = CellDirections(buf, m_btGround[index], m_btUpper[index]);
        return (directions >> (direct - 1) & 1) != 0;
    };

    buf.nodes[0] = PathNode {start.x, start.y, -1, 0, 0, 0};
    Visit(buf, GetMapTilePos(start.x, start.y));
    buf.wave[0] = 0;
    int waveCount = 1;
    int used = 1;
    bool reached = false;

    while (!reached) {
        int nextCount = 0;
        for (int w = 0; w < waveCount; ++w) {
            const int current = buf.wave[w];
            for (int d = 0; d < 4; ++d) {
                const PathNode& from = buf.nodes[current];
                const StepRule& step = kSteps[d];
                const int direct = d + 1;
                if (!passable(from.x + step.firstX, from.y + step.firstY, direct))
                    continue;
                const int nx = from.x + step.nodeX;
                const int ny = from.y + step.nodeY;
                // A passable first cell lies on the map, and so does the
                // node beside it.
                const int index = GetMapTilePos(nx, ny);
                if (Visited(buf, index))
                    continue;
                // The second cell is judged as if moving up, whatever the
                // step's direction.
                if (!passable(from.x + step.secondX, from.y + step.secondY, 1))
                    continue;
                if (used >= kMaxNodes || used >= ZVBattleMap::kMaxCells)
                    return -1;
                const int16_t turns = int16_t(from.turns + (from.direct != direct ? 1 : 0));
                buf.nodes[used] = PathNode {nx, ny, current, 0, uint8_t(direct), turns};
                buf.next[nextCount++] = used;
                if (nextCount >= kMaxWave + 1)
                    return -1;
                Visit(buf, index);
                if (nx == goal.x && ny == goal.y) {
                    buf.nodes[used].goal = 1;
                    reached = true;
                }
                ++used;
            }
        }
        if (nextCount == 0)
            return -1;
        std::memcpy(buf.wave, buf.next, sizeof(int32_t) * size_t(nextCount));
        waveCount = nextCount;
    }

    // Each cell is entered once, so the wave holds exactly one goal node.
    int chosen = buf.wave[0];
    for (int w = 1; w < waveCount; ++w) {
        const PathNode& node = buf.nodes[buf.wave[w]];
        if (node.goal && (!buf.nodes[chosen].goal || node.turns < buf.nodes[chosen].turns))
            chosen = buf.wave[w];
    }
    const PathNode* node = &buf.nodes[chosen];
    if (node->parent < 0)
        return 0;
    out[0] = ZVPoint {node->x, node->y};
    int count = 1;
    while (count < kMaxOut) {
        const PathNode& parent = buf.nodes[node->parent];
        if (parent.parent < 0)
            break;
        out[count++] = ZVPoint {parent.x, parent.y};
        node = &parent;
    }
    return count;
}
