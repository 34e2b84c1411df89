// The path search of a battle map (ZVBattleMap::GetAStarPath) at its worst
// on a 64 x 64 map: a goal that cannot be reached, so the wave covers every
// cell before it gives up, and a maze whose only route runs the whole width
// on every level. The maps come through the real path: packed map file,
// reader, map store, battlefield map creation.
#include "data/MapInfoTableManager.h"
#include "data/TerrainTableManager.h"
#include "foundation/zv_clock.h"
#include "sim/host/ZVBattleFeildShp.h"
#include "sim/world/ZVBattleMap.h"

#include "bench/zv_bench_support.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

namespace {

constexpr int kSide = 64;
constexpr int kOpenMap = 1;
constexpr int kMazeMap = 2;
constexpr uint8_t kWall = 60;

using zvbench::LoadTable;
using zvbench::Zeros;

bool LoadTables()
{
    // id, label, layer 1, move block 1, separate, copters, bullet block 1,
    // destroy, effect, then zeros up to column 17.
    const std::string wall = std::to_string(kWall) + "\twall\t1\t1\t0\t0\t1\t0\t0_0_0_0_0_0" + Zeros(9) + "\r\n";
    std::string maps;
    for (int id : {kOpenMap, kMazeMap})
        maps += std::to_string(id) + "\t0\t0\t0\t0\t100\t100\t100" + Zeros(18) + "\r\n";
    return LoadTable<TerrainTableManager>(wall) && LoadTable<MapInfoTableManager>(maps);
}

bool StoreMap(int id, const std::vector<uint32_t>& ground)
{
    return zvtest::StoreTmxMap(id, kSide, kSide, ground, std::vector<uint32_t>(ground.size(), 0));
}

// Walls every fourth row with a two-cell opening at alternate ends.
std::vector<uint32_t> Maze()
{
    std::vector<uint32_t> ground(kSide * kSide, 0);
    for (int y = 3, k = 0; y < kSide; y += 4, ++k) {
        const int gap = k % 2 == 0 ? kSide - 2 : 0;
        for (int x = 0; x < kSide; ++x)
            if (x != gap && x != gap + 1)
                ground[size_t(y * kSide + x)] = kWall;
    }
    return ground;
}

bool Prepare(benchmark::State& state)
{
    static const bool loaded =
        LoadTables() && StoreMap(kOpenMap, std::vector<uint32_t>(kSide * kSide, 0)) && StoreMap(kMazeMap, Maze());
    return zvbench::Ready(state, loaded);
}

void RunSearch(benchmark::State& state, int mapId, ZVPoint start, ZVPoint goal, int expected)
{
    if (!Prepare(state))
        return;
    auto feild = std::make_unique<ZVBattleFeildShp>();
    ZVBattleMap* map = feild->CreateMap(mapId, -1);
    if (!map) {
        state.SkipWithError("no map");
        return;
    }
    std::vector<ZVPoint> out(ZVBattleMap::kMaxCells);
    if (map->GetAStarPath(start, goal, out.data()) != expected) {
        state.SkipWithError("the search does not give the expected result");
        return;
    }
    for (auto _ : state)
        benchmark::DoNotOptimize(map->GetAStarPath(start, goal, out.data()));
    state.SetItemsProcessed(state.iterations());
}

// The last column cannot hold the 2 x 2 unit: every cell is visited first.
void BM_PathSearchUnreachable(benchmark::State& state)
{
    RunSearch(state, kOpenMap, {0, 0}, {kSide - 1, kSide / 2}, -1);
}
BENCHMARK(BM_PathSearchUnreachable);

void BM_PathSearchOpenCorners(benchmark::State& state)
{
    RunSearch(state, kOpenMap, {0, 0}, {kSide - 2, kSide - 2}, 2 * (kSide - 2));
}
BENCHMARK(BM_PathSearchOpenCorners);

void BM_PathSearchMaze(benchmark::State& state)
{
    RunSearch(state, kMazeMap, {0, 0}, {0, kSide - 3}, 16 * (kSide - 2) + kSide - 3);
}
BENCHMARK(BM_PathSearchMaze);

} // namespace

BENCHMARK_MAIN();
