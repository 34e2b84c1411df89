// The bullets' part of a battle tick (ZVBattleMap::ProcessBullet) with a
// steady number of bullets in flight on a 64 x 64 map: every bullet steps
// one cell, runs the collision test of its cell, and ends at its range or
// on one of the tanks standing across the middle; ended bullets are recycled
// and fired again from the bottom row, and the tick's batch is sent. The map
// and tables come through the real path: packed files, reader, map store,
// battlefield map creation.
#include "data/MapInfoTableManager.h"
#include "data/TankDataTableManager.h"
#include "data/WeaponTableManager.h"
#include "foundation/zv_clock.h"
#include "sim/host/ZVAITankShp.h"
#include "sim/host/ZVBattleFeildShp.h"
#include "sim/world/ZVBattleMap.h"

#include "bench/zv_bench_support.h"

#include <benchmark/benchmark.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr int kSide = 64;
constexpr int kMapId = 1;
constexpr int kShooterId = 1;
constexpr int kTargetId = 2;
constexpr int kWeaponId = 101;
constexpr int kStepMs = 100;
constexpr int kTargetRow = 30;

template <class Manager>
bool LoadTable(const std::vector<std::string>& rows)
{
    return zvtest::LoadTableRows<Manager>(rows);
}

using zvtest::Row;

bool LoadTables()
{
    // A shell: kind 1, damage 10, 100 ms a step, range 60, 1 x 1, one cell a
    // step, destroy power 1.
    const std::string weapon = Row(kWeaponId, 33,
        {{3, "1"}, {4, "10"}, {6, "1"}, {7, std::to_string(kStepMs)}, {8, "500"}, {10, "60"}, {14, "1_1"},
         {15, "0_0"}, {18, "1_0"}, {21, "1"}, {22, "1"}, {24, "0_0_0_0"}, {25, "0_0_0_0"}, {26, "0_0_0_0"},
         {29, "0_0"}, {30, "0_0_0"}, {32, "0_0_0_0"}, {33, "0_0_0_0_0"}});
    auto tank = [](int id, const char* hp) {
        return Row(id, 26, {{2, "1"}, {3, "1"}, {4, std::to_string(kWeaponId)}, {6, hp}, {8, "400"}, {9, "200"},
                            {14, "0_0_0"}, {18, "1"}, {19, "1"}, {22, "0_0_0_0_0_0"}, {23, "0_0_0_0_0"},
                            {24, "0_0"}});
    };
    const std::string mapInfo = Row(kMapId, 25, {{4, "1"}, {5, "100"}, {6, "100"}, {7, "100"}});
    return LoadTable<WeaponTableManager>({weapon}) &&
        LoadTable<TankDataTableManager>({tank(kShooterId, "1000"), tank(kTargetId, "2000000000")}) &&
        LoadTable<MapInfoTableManager>({mapInfo});
}

bool StoreMap()
{
    const std::vector<uint32_t> empty(kSide * kSide, 0);
    return zvtest::StoreTmxMap(kMapId, kSide, kSide, empty, empty);
}

ZVTankGameBase State(int tankId, int x, int y)
{
    ZVTankGameBase state {};
    state.pTankData = TankDataTableManager::GetInstance()->GetDataById(tankId);
    state.x = int16_t(x);
    state.y = int16_t(y);
    state.nBodyDirect = bt_direction_up;
    state.nWeaponDirect = bt_direction_up;
    return state;
}

// Shooters of team 1 along the bottom row, targets of team 2 on every
// fourth cell of the middle row.
struct Field {
    ZVBattleFeildShp feild;
    ZVBattleMap* map = nullptr;
    std::vector<ZVAITankShp*> shooters;
    int next = 0;

    bool Setup()
    {
        feild.SetType(BATTLEFEILD_TYPE_BATTLE);
        map = feild.CreateMap(kMapId, -1);
        if (!map)
            return false;
        for (int x = 0; x < kSide; ++x) {
            ZVTankGameBase state = State(kShooterId, x, kSide - 1);
            shooters.push_back(map->CreateTank(state, "", "", 1, ZVAITankShp::AI_Mode_Inert,
                                               ZVAITankShp::AIDirect_Mode_None, nullptr, tank_spwan_none));
        }
        for (int x = 0; x < kSide; x += 4) {
            ZVTankGameBase state = State(kTargetId, x, kTargetRow);
            map->CreateTank(state, "", "", 2, ZVAITankShp::AI_Mode_Inert, ZVAITankShp::AIDirect_Mode_None, nullptr,
                            tank_spwan_none);
        }
        feild.ProcessActionMsgs();
        return true;
    }

    void TopUp(int bullets)
    {
        Table_Weapon* weapon = WeaponTableManager::GetInstance()->GetDataById(kWeaponId);
        while (map->GetBullets().count() < bullets) {
            ZVAITankShp* shooter = shooters[size_t(next)];
            next = (next + 1) % kSide;
            if (!map->CreateBullet(weapon, shooter, false, shooter->m_GameBase.x, kSide - 2, bt_direction_up, false,
                                   0, 0, 0, 0))
                break;
        }
    }
};

void BM_BulletTick(benchmark::State& state)
{
    static const bool loaded = LoadTables() && StoreMap();
    if (!zvbench::Ready(state, loaded))
        return;
    auto field = std::make_unique<Field>();
    if (!field->Setup()) {
        state.SkipWithError("no map");
        return;
    }
    const int bullets = int(state.range(0));
    // Spread the bullets over the columns and rows before measuring.
    for (int i = 0; i < 80; ++i) {
        field->TopUp(bullets);
        ZVClock::Advance(kStepMs + 1);
        field->map->ProcessBullet();
        field->feild.ProcessActionMsgs();
    }
    for (auto _ : state) {
        field->TopUp(bullets);
        ZVClock::Advance(kStepMs + 1);
        field->map->ProcessBullet();
        field->feild.ProcessActionMsgs();
    }
    state.counters["in_flight"] = double(field->map->GetBullets().count());
    state.SetItemsProcessed(state.iterations() * bullets);
    ZVClock::Release();
}
BENCHMARK(BM_BulletTick)->Arg(200)->Arg(50);

} // namespace

BENCHMARK_MAIN();
