#include "data/TerrainTableManager.h"
#include "data/zv_ground_rules.h"
#include "sim/world/ZVBattleMap.h"

#include <cstring>
#include <memory>

namespace {

constexpr int kMaxOut = ZVBattleMap::kMaxCells;
constexpr int kVisitedWords = (ZVBattleMap::kMaxCells + 63) / 64;

constexpr uint8_t kTriggerAreaTile = btgrd_trigger_area;
constexpr uint8_t kOffMap = ZVBattleMap::kOffMapTile;

// The working storage of one search, kept between calls so a search takes
// nothing from the heap or the stack. Cells go by the map's own cell index.
struct PathSearchBuffer {
    uint64_t visited[kVisitedWords]; // one bit per cell, cleared per search
    uint16_t parent[ZVBattleMap::kMaxCells];
    uint16_t queue[ZVBattleMap::kMaxCells];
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

// The directions in which a single tile lets a step in (bits 0..3), with
// kPushes for a tile that can be pushed; kKnown marks a filled entry.
constexpr uint8_t kPushes = 0x10;
constexpr uint8_t kKnown = 0x80;

uint8_t TileRule(int tile)
{
    uint8_t rule = kKnown;
    for (int direct = 1; direct <= 4; ++direct)
        if (!zv_grd_is_block_move_astart(tile, direct, false))
            rule |= uint8_t(1u << (direct - 1));
    if (zv_grd_can_push(tile))
        rule |= kPushes;
    return rule;
}

// Bit d - 1 set: a step in direction d may enter a cell with these tiles.
uint8_t EnterDirections(uint8_t ground, uint8_t groundRule, uint8_t upperRule)
{
    if (ground == kTriggerAreaTile || ground == kOffMap || (upperRule & kPushes) != 0)
        return 0;
    return uint8_t(groundRule & upperRule & 0xf);
}

void StartSearch(PathSearchBuffer& buf, int cells)
{
    std::memset(buf.visited, 0, sizeof(uint64_t) * size_t((cells + 63) / 64));
}

// True when the cell was not visited yet; it is from now on.
bool Visit(PathSearchBuffer& buf, int index)
{
    uint64_t& word = buf.visited[index >> 6];
    const uint64_t bit = uint64_t(1) << (index & 63);
    if (word & bit)
        return false;
    word |= bit;
    return true;
}

} // namespace

void ZVBattleMap::BuildPathSteps()
{
    m_bPathStepsStale = false;
    m_nPathRulesGeneration = TerrainTableManager::GetRulesGeneration();
    std::memset(m_btPathEnter, 0, sizeof(m_btPathEnter));
    std::memset(m_btPathSteps, 0, sizeof(m_btPathSteps));
    if (!zv_map_size_is_valid(m_nWidth, m_nHeight))
        return;
    // A map holds few tile types: the rules are asked once per type.
    uint8_t rules[256] = {};
    auto rule = [&](uint8_t tile) {
        if (!rules[tile])
            rules[tile] = TileRule(tile);
        return rules[tile];
    };
    const int cells = m_nWidth * m_nHeight;
    for (int i = 0; i < cells; ++i)
        m_btPathEnter[i] = EnterDirections(m_btGround[i], rule(m_btGround[i]), rule(m_btUpper[i]));
    FillPathSteps(0, 0, m_nWidth - 1, m_nHeight - 1);
}

void ZVBattleMap::PathTileChanged(int x, int y)
{
    if (m_bPathStepsStale || CheckGrdAmbit(x, y))
        return;
    const int changed = GetMapTilePos(x, y);
    m_btPathEnter[changed] =
        EnterDirections(m_btGround[changed], TileRule(m_btGround[changed]), TileRule(m_btUpper[changed]));
    // The unit at (ux, uy) reaches from ux - 1 to ux + 2 and uy - 1 to uy + 2
    // with its leading edges.
    FillPathSteps(x - 2, y - 2, x + 1, y + 1);
}

void ZVBattleMap::FillPathSteps(int left, int top, int right, int bottom)
{
    // Cells off the map never let a step in.
    auto enters = [&](int cx, int cy, int direct) {
        return !CheckGrdAmbit(cx, cy) && (m_btPathEnter[GetMapTilePos(cx, cy)] >> (direct - 1) & 1) != 0;
    };
    for (int uy = top; uy <= bottom; ++uy) {
        for (int ux = left; ux <= right; ++ux) {
            if (CheckGrdAmbit(ux, uy))
                continue;
            uint8_t steps = 0;
            for (int d = 0; d < 4; ++d) {
                const StepRule& step = kSteps[d];
                // The second cell is judged as if moving up, whatever the
                // step's direction.
                if (enters(ux + step.firstX, uy + step.firstY, d + 1) &&
                    enters(ux + step.secondX, uy + step.secondY, 1))
                    steps |= uint8_t(1u << d);
            }
            m_btPathSteps[GetMapTilePos(ux, uy)] = steps;
        }
    }
}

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
    if (m_bPathStepsStale || m_nPathRulesGeneration != TerrainTableManager::GetRulesGeneration()) {
        m_bPathStepsStale = true;
        BuildPathSteps();
    }

    // A breadth-first wave in the order of the queue: the cells of one
    // wave in the order they were reached, each trying up, right, down,
    // left. Each cell is entered once, so the goal is reached by one step
    // only and its route is known when it is.
    PathSearchBuffer& buf = SearchBuffer();
    StartSearch(buf, m_nWidth * m_nHeight);
    const int offsets[4] = {-m_nWidth, 1, m_nWidth, -1};
    const int from = GetMapTilePos(start.x, start.y);
    const int to = GetMapTilePos(goal.x, goal.y);
    Visit(buf, from);
    buf.queue[0] = uint16_t(from);
    int head = 0;
    int tail = 1;
    bool reached = false;
    while (head < tail && !reached) {
        const int current = buf.queue[head++];
        const uint8_t steps = m_btPathSteps[current];
        for (int d = 0; d < 4; ++d) {
            if ((steps >> d & 1) == 0)
                continue;
            const int next = current + offsets[d];
            if (!Visit(buf, next))
                continue;
            buf.parent[next] = uint16_t(current);
            if (next == to) {
                reached = true;
                break;
            }
            buf.queue[tail++] = uint16_t(next);
        }
    }
    if (!reached)
        return -1;

    int count = 0;
    for (int cell = to; cell != from && count < kMaxOut; cell = buf.parent[cell])
        out[count++] = ZVPoint {cell % m_nWidth, cell / m_nWidth};
    return count;
}
