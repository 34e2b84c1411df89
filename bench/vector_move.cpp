// One grid step of a simulated tank (ZVTankShp::VectorMove) on a 64 x 64
// battle map: the checks of the cells ahead, the collision layers, pushes and
// the look-ups of tanks in the way, with a growing number of AI tanks in the
// map's pool. The map comes through the real path: packed map file, reader,
// map store, battlefield map creation.
#include "data/MapInfoTableManager.h"
#include "data/TankDataTableManager.h"
#include "data/TerrainTableManager.h"
#include "foundation/zv_clock.h"
#include "sim/host/ZVAITankShp.h"
#include "sim/host/ZVBattleFeildShp.h"
#include "sim/world/ZVBattleMap.h"

#include "bench/zv_bench_support.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr int kSide = 64;
constexpr int kMapId = 1;
constexpr int kTankId = 1;  // 2 x 2, move 400, ram 30
constexpr uint8_t kCrate = 20;

using zvbench::LoadTable;
using zvbench::Zeros;

bool LoadTables()
{
    // id, label, layer 2, move block, separate, copters, bullet block, destroy,
    // effect, push 1, then zeros up to column 17.
    const std::string crate = std::to_string(kCrate) + "\tcrate\t2\t1\t0\t0\t1\t0\t0_0_0_0_0_0\t1" + Zeros(8) + "\r\n";
    // id, body, weapon picture, weapons, hp 1000, segments, move 400, turn 200,
    // zeros to 16, ram 30, 2 x 2, zeros to 26.
    const std::string tank = std::to_string(kTankId) + "\t0\t1\t1\t0\t0\t1000\t0\t400\t200" + Zeros(7) +
        "\t30\t2\t2" + Zeros(7) + "\r\n";
    const std::string mapInfo = std::to_string(kMapId) + "\t0\t0\t0\t0\t100\t100\t100" + Zeros(18) + "\r\n";
    return LoadTable<TerrainTableManager>(crate) && LoadTable<TankDataTableManager>(tank) &&
        LoadTable<MapInfoTableManager>(mapInfo);
}

bool StoreMap()
{
    const std::vector<uint32_t> empty(kSide * kSide, 0);
    return zvtest::StoreTmxMap(kMapId, kSide, kSide, empty, empty);
}

ZVTankGameBase State(ZVBattleFeildShp& feild, int x, int y)
{
    ZVTankGameBase state {};
    state.pTankData = TankDataTableManager::GetInstance()->GetDataById(kTankId);
    state.nBattleId = feild.CreateClientObjIdx();
    state.x = int16_t(x);
    state.y = int16_t(y);
    state.nBodyDirect = bt_direction_right;
    state.nWeaponDirect = bt_direction_right;
    return state;
}

// A battlefield with its map, `others` AI tanks of the other team standing
// in the lower half, and one tank of team 1 to move.
struct Field {
    ZVBattleFeildShp feild;
    ZVBattleMap* map = nullptr;
    ZVTankShp mover;

    bool Setup(int others)
    {
        feild.SetType(BATTLEFEILD_TYPE_BATTLE);
        map = feild.CreateMap(kMapId, -1);
        if (!map)
            return false;
        for (int i = 0; i < others; ++i) {
            ZVTankGameBase state = State(feild, (i % 20) * 3, 34 + (i / 20) * 3);
            map->CreateTank(state, "", "", 2, ZVAITankShp::AI_Mode_Free, ZVAITankShp::AIDirect_Mode_Random, nullptr,
                            tank_spwan_none);
        }
        ZVTankGameBase state = State(feild, 0, 2);
        mover.InitTank(map, state, 1, false, false, tank_spwan_none);
        feild.ProcessActionMsgs();
        return true;
    }
};

bool Prepare(benchmark::State& state)
{
    static const bool loaded = LoadTables() && StoreMap();
    return zvbench::Ready(state, loaded);
}

// Back and forth along one row of open ground.
void BM_VectorMoveOpenGround(benchmark::State& state)
{
    if (!Prepare(state))
        return;
    auto field = std::make_unique<Field>();
    if (!field->Setup(int(state.range(0)))) {
        state.SkipWithError("no map");
        return;
    }
    ZVTankShp& tank = field->mover;
    int dx = 1;
    for (auto _ : state) {
        if (tank.m_GameBase.x >= kSide - 2)
            dx = -1;
        else if (tank.m_GameBase.x <= 0)
            dx = 1;
        int time = 400;
        unsigned char block = 0;
        benchmark::DoNotOptimize(tank.VectorMove(dx, 0, time, true, &block));
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_VectorMoveOpenGround)->Arg(0)->Arg(200);

// Every step pushes a crate one cell ahead of the tank along a row of
// crates; the row is laid again when the tank reaches the far side.
void BM_VectorMovePushCrates(benchmark::State& state)
{
    if (!Prepare(state))
        return;
    auto field = std::make_unique<Field>();
    if (!field->Setup(int(state.range(0)))) {
        state.SkipWithError("no map");
        return;
    }
    ZVTankShp& tank = field->mover;
    ZVBattleMap& map = *field->map;
    auto relay = [&] {
        for (int x = 0; x < kSide; ++x)
            map.SetMapTileId2(x, 2, 0);
        map.SetMapTileId2(2, 2, kCrate);
        int time = 0;
        tank.SetPos(0, 2, time, false);
    };
    relay();
    for (auto _ : state) {
        if (tank.m_GameBase.x >= kSide - 4) {
            state.PauseTiming();
            relay();
            field->feild.ProcessActionMsgs();
            state.ResumeTiming();
        }
        int time = 400;
        unsigned char block = 0;
        benchmark::DoNotOptimize(tank.VectorMove(1, 0, time, true, &block));
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_VectorMovePushCrates)->Arg(0)->Arg(200);

// A refused step into an enemy tank: the ram record, the look-ups of the
// player and AI tanks covering the cell, the block. The batch is emptied
// now and then outside the timing.
void BM_VectorMoveRamBlocked(benchmark::State& state)
{
    if (!Prepare(state))
        return;
    auto field = std::make_unique<Field>();
    if (!field->Setup(int(state.range(0)))) {
        state.SkipWithError("no map");
        return;
    }
    ZVTankGameBase enemy = State(field->feild, 2, 2);
    field->map->CreateTank(enemy, "", "", 2, ZVAITankShp::AI_Mode_Free, ZVAITankShp::AIDirect_Mode_Random, nullptr,
                           tank_spwan_none);
    ZVTankShp& tank = field->mover;
    int n = 0;
    for (auto _ : state) {
        int time = 400;
        unsigned char block = 0;
        benchmark::DoNotOptimize(tank.VectorMove(1, 0, time, true, &block));
        if (++n == 1000) {
            state.PauseTiming();
            field->feild.ProcessActionMsgs();
            n = 0;
            state.ResumeTiming();
        }
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_VectorMoveRamBlocked)->Arg(0)->Arg(200);

} // namespace

BENCHMARK_MAIN();
