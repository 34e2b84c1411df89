// One battle-host tick (ZVBattleFeildShp::ProcessTick) on a 64 x 64 map with
// the local player linked and standing still and a number of AI tanks, the
// clock advancing one frame per tick. The batch goes to the local player's
// sink, which only counts it. Tables and map go through the packer and the
// loaders as the game loads them.
#include "data/MapInfoTableManager.h"
#include "data/TankDataTableManager.h"
#include "data/TerrainTableManager.h"
#include "data/WeaponTableManager.h"
#include "foundation/ZuvaPacket.h"
#include "foundation/zv_clock.h"
#include "sim/host/GhostServer.h"
#include "sim/host/ZVAITankShp.h"
#include "sim/host/ZVLocalClientSink.h"
#include "sim/host/ZVUserTankShp.h"
#include "sim/world/ZVBattleMap.h"

#include "bench/zv_bench_support.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr int kSide = 64;
constexpr int kMapId = 2001;
constexpr int kPlayerTank = 1;
constexpr int kAITank = 2;
constexpr int kFrameMs = 16;

using zvbench::LoadTable;
using zvbench::Row;

bool LoadWorld()
{
    // Map kind 1: the battle start links the player's tank without placing
    // it or making it one the AI leaves alone.
    bool ok = LoadTable<MapInfoTableManager>(Row(kMapId, 25, {{4, "1"}, {5, "100"}, {6, "150"}, {7, "200"},
                                                              {10, "1"}, {14, "0_0_0_0_10_0_3_0_0"}, {24, "m"}}));
    ok = ok && LoadTable<TerrainTableManager>(Row(1, 17, {{2, "1"}, {8, "0_0_0_0_0_0"}}));
    ok = ok && LoadTable<WeaponTableManager>(Row(1, 33, {{3, "1"}, {4, "10"}, {8, "500"}, {10, "6"}}));
    ok = ok && LoadTable<TankDataTableManager>(
                   Row(1000, 21, {{2, "1"}, {6, "500"}, {18, "1"}, {19, "1"}}) +
                   Row(kPlayerTank, 21, {{2, "1"}, {3, "1"}, {4, "1"}, {6, "300"}, {8, "300"}, {9, "100"},
                                         {18, "2"}, {19, "2"}}) +
                   Row(kAITank, 21, {{2, "1"}, {3, "1"}, {4, "1"}, {6, "100"}, {8, "400"}, {9, "150"}, {18, "1"},
                                     {19, "1"}}));
    if (!ok)
        return false;
    return zvtest::StoreTmxMap(kMapId, kSide, kSide, std::vector<uint32_t>(kSide * kSide, 1),
                               std::vector<uint32_t>(kSide * kSide, 0));
}

class CountingSink : public ZVLocalClientSink {
public:
    void OnRecvPkMsgProcess(ZuvaPacket* pk) override
    {
        if (pk->get_msg_type() == 8)
            m_nBytes += pk->get_msg_len();
    }
    uint64_t m_nBytes = 0;
};

void BM_ProcessTick(benchmark::State& state)
{
    static const bool loaded = LoadWorld();
    if (!zvbench::Ready(state, loaded))
        return;
    std::srand(3);
    CountingSink sink;
    auto server = std::make_unique<GhostServer>();
    server->SetLocalClientSink(&sink);
    GhostBattleFeild& field = server->GetBattleFeild();
    if (!server->StartBattleFeild(kMapId, bt_map_levelhard_normal)) {
        state.SkipWithError("the battle does not start");
        return;
    }
    ZVBattleMap* map = field.FindMap(kMapId);
    GhostLink& local = server->GetLocalLink();
    local.SetClientGuid(1);
    // The start links the local player's tank; it is placed here.
    ZVUserTankShp* player = local.GetControlTank();
    if (!map || !player) {
        state.SkipWithError("the battle start linked no tank");
        return;
    }
    ZVTankGameBase game {};
    game.pTankData = TankDataTableManager::GetInstance()->GetDataById(kPlayerTank);
    game.nBattleId = field.CreateClientObjIdx();
    game.x = kSide / 2;
    game.y = kSide / 2;
    player->InitTank(map, game, 1, true, false, tank_spwan_none);

    const int aiCount = int(state.range(0));
    for (int i = 0; i < aiCount; ++i) {
        ZVTankGameBase ai {};
        ai.pTankData = TankDataTableManager::GetInstance()->GetDataById(kAITank);
        // Within sight of the player at the centre.
        ai.x = int16_t(20 + (i * 5) % 24);
        ai.y = int16_t(20 + (i / 5) % 10);
        ZVAITankShp* tank = map->CreateTank(ai, "ai", "", 2, ZVAITankShp::AI_Mode_Free,
                                            ZVAITankShp::AIDirect_Mode_Random, nullptr, tank_spwan_none);
        // Awake from the first tick, as the map set-up leaves them.
        if (tank)
            tank->m_nActionTime = ZVGetTimeTick() + 1;
    }

    for (auto _ : state) {
        ZVClock::Advance(kFrameMs);
        field.ProcessTick(10);
    }
    state.SetItemsProcessed(state.iterations());
    state.counters["batch_bytes_per_tick"] =
        benchmark::Counter(double(sink.m_nBytes) / double(state.iterations() ? state.iterations() : 1));
    server.reset();
    ZVClock::Release();
}

BENCHMARK(BM_ProcessTick)->Arg(0)->Arg(16)->Arg(64);

} // namespace

BENCHMARK_MAIN();
