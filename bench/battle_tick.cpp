// The battlefield's whole tick (ZVBattleFeildShp::ProcessTick: the player
// tanks, the map with its AI tanks and bullets, the periodic steps and the
// batch to the local player) on a 64 x 64 map with walls, with 20, 100 or
// 200 AI tanks hunting a player tank that cannot die, and 50, 200 or 500
// bullets kept in flight: turrets of the player's side along the bottom row
// fire up the columns, and every bullet that ended is fired again before
// the next tick. The clock advances 16 ms a tick.
//
// Besides the time, each run reports the heap allocations per tick once
// the pools are warm (operator new and malloc, counted by
// zv_alloc_counter.h). Tables and map come through the real path: packed
// files, reader, map store, battlefield map creation.
#include "data/MapInfoTableManager.h"
#include "data/TankDataTableManager.h"
#include "data/TerrainTableManager.h"
#include "data/WeaponCollectTableManager.h"
#include "data/WeaponTableManager.h"
#include "foundation/ZuvaPacket.h"
#include "foundation/zv_clock.h"
#include "sim/host/ZVAITankShp.h"
#include "sim/host/ZVBattleFeildShp.h"
#include "sim/host/ZVUserTankShp.h"
#include "sim/world/ZVBattleMap.h"

#include "bench/zv_alloc_counter.h"
#include "bench/zv_bench_support.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr int kSide = 64;
constexpr int kMapId = 1;
constexpr int kGun = 1;
constexpr int kShell = 2;
constexpr int kAITank = 1;     // 2 x 2, the gun, 350 ms a cell
constexpr int kTurretTank = 2; // the same with a free-turning turret
constexpr int kPlayerTank = 3;
constexpr int kShooter = 4;    // 1 x 1, never dies
constexpr int kGodRow = 1000;
constexpr uint8_t kBrick = 10;
constexpr uint64_t kTickMs = 16;
constexpr int kWarmUpTicks = 400;
constexpr int kSpareBullets = 256;

using zvbench::LoadTable;
using zvbench::Row;

bool LoadTables()
{
    // Brick: layer 1, stops moves (3), bullets (6) and roaming AI (15).
    const std::string brick = Row(kBrick, 17, {{2, "1"}, {3, "1"}, {6, "1"}, {8, "0_0_0_0_0_0"}, {15, "1"}});
    // The AI's gun: reach 6, 800 ms. The shell: one cell per 100 ms, reach 60.
    const std::string gun = Row(kGun, 33, {{3, "1"}, {4, "10"}, {5, "100"}, {7, "60"}, {8, "800"}, {10, "6"},
                                           {22, "1"}});
    const std::string shell = Row(kShell, 33, {{3, "1"}, {4, "10"}, {6, "1"}, {7, "100"}, {8, "500"}, {10, "60"},
                                               {14, "1_1"}, {15, "0_0"}, {18, "1_0"}, {21, "1"}, {22, "1"}});
    auto tank = [](int id, const char* turret, const char* hp, const char* size) {
        return Row(id, 26, {{2, "1"}, {3, turret}, {4, std::to_string(kGun)}, {6, hp}, {8, "350"}, {9, "200"},
                            {18, size}, {19, size}, {22, "0"}});
    };
    const std::string tanks = tank(kAITank, "0", "1000", "2") + tank(kTurretTank, "1", "1000", "2") +
        tank(kPlayerTank, "1", "1000", "2") + tank(kShooter, "0", "2000000000", "1") +
        Row(kGodRow, 26, {{2, "1"}, {6, "100"}, {18, "1"}, {19, "1"}, {22, "0"}});
    const std::string mapInfo = Row(kMapId, 25, {{5, "100"}, {6, "100"}, {7, "100"}});
    return LoadTable<TerrainTableManager>(brick) && LoadTable<WeaponTableManager>(gun + shell) &&
        LoadTable<TankDataTableManager>(tanks) && WeaponCollectTableManager::GetInstance()->CreateData() &&
        LoadTable<MapInfoTableManager>(mapInfo);
}

// Open ground with short brick walls every 8 cells.
bool StoreMap()
{
    std::vector<uint32_t> ground(kSide * kSide, 0);
    for (int y = 4; y < kSide - 4; y += 8)
        for (int x = 0; x < kSide; ++x)
            if (x % 16 < 10)
                ground[size_t(y * kSide + x)] = kBrick;
    return zvtest::StoreTmxMap(kMapId, kSide, kSide, ground, std::vector<uint32_t>(kSide * kSide, 0));
}

ZVTankGameBase State(ZVBattleFeildShp& feild, int tankId, int x, int y)
{
    ZVTankGameBase state {};
    state.pTankData = TankDataTableManager::GetInstance()->GetDataById(tankId);
    state.nBattleId = feild.CreateClientObjIdx();
    state.x = int16_t(x);
    state.y = int16_t(y);
    state.nBodyDirect = bt_direction_up;
    state.nWeaponDirect = bt_direction_up;
    return state;
}

struct Battle {
    ZVBattleFeildShp feild;
    ZVBattleMap* map = nullptr;
    std::vector<ZVAITankShp*> shooters;
    size_t next = 0;

    bool Setup(int tanks)
    {
        std::srand(11);
        feild.SetType(BATTLEFEILD_TYPE_BATTLE);
        map = feild.CreateMap(kMapId, -1);
        if (!map)
            return false;
        ZVUserTankShp* player = feild.CreateTankLink();
        ZVTankGameBase p = State(feild, kPlayerTank, 31, 30);
        player->InitTank(map, p, 1, false, false, tank_spwan_none);
        player->m_bGod = 1;
        for (int x = 0; x < kSide; ++x) {
            ZVTankGameBase s = State(feild, kShooter, x, kSide - 1);
            shooters.push_back(map->CreateTank(s, "", "", 1, ZVAITankShp::AI_Mode_Inert,
                                               ZVAITankShp::AIDirect_Mode_None, nullptr, tank_spwan_none));
        }
        // A cell apart on the rows clear of the walls, alternately with a
        // free-turning turret.
        int placed = 0;
        for (int y = 0; y < kSide - 3 && placed < tanks; ++y) {
            if (y % 8 != 0 && y % 8 != 2 && y % 8 != 5)
                continue;
            for (int x = 1; x < kSide - 2 && placed < tanks; x += 3) {
                if (y >= 28 && y <= 33 && x >= 28 && x <= 34)
                    continue;
                ZVTankGameBase s = State(feild, placed % 2 ? kTurretTank : kAITank, x, y);
                ZVAITankShp* ai = map->CreateTank(s, "", "", 2, ZVAITankShp::AI_Mode_Free,
                                                  ZVAITankShp::AIDirect_Mode_Random, nullptr, tank_spwan_none);
                if (!ai)
                    return false;
                ai->m_bAsleep = false;
                ++placed;
            }
        }
        feild.ProcessActionMsgs();
        return placed == tanks;
    }

    // The shooters' bullets in flight come back up to the count.
    void TopUp(int bullets)
    {
        Table_Weapon* shell = WeaponTableManager::GetInstance()->GetDataById(kShell);
        for (int tries = 0; map->GetBullets().count() < bullets && tries < bullets; ++tries) {
            ZVAITankShp* shooter = shooters[next];
            next = (next + 1) % shooters.size();
            if (!shooter->IsLive())
                continue;
            map->CreateBullet(shell, shooter, false, shooter->m_GameBase.x, kSide - 2, bt_direction_up, false, 0, 0, 0,
                              0);
        }
    }

    void WarmBulletPool(int blocks)
    {
        ZVList<ZVBulletBase>& pool = map->GetBullets();
        std::vector<ZVBulletBase*> spare;
        while (pool.count() + pool.pool_count() < blocks) {
            ZVBulletBase* bullet = pool.create_obj();
            if (!bullet)
                break;
            spare.push_back(bullet);
        }
        for (ZVBulletBase* bullet : spare)
            pool.remove_obj(bullet);
    }

    void Tick(int bullets)
    {
        TopUp(bullets);
        ZVClock::Advance(kTickMs);
        feild.ProcessTick(unsigned(kTickMs));
    }
};

void BM_BattleTick(benchmark::State& state)
{
    static const bool loaded = LoadTables() && StoreMap();
    if (!zvbench::Ready(state, loaded))
        return;
    const int tanks = int(state.range(0));
    const int bullets = int(state.range(1));
    auto battle = std::make_unique<Battle>();
    if (!battle->Setup(tanks)) {
        state.SkipWithError("the battle does not set up");
        return;
    }
    // A spread-out fight before anything is measured, and a bullet pool
    // that holds more than the shooters and the AI tanks keep in the air at
    // once: a pool that grows is not the steady state.
    for (int i = 0; i < kWarmUpTicks; ++i)
        battle->Tick(bullets);
    battle->WarmBulletPool(bullets + kSpareBullets);

    uint64_t allocations = 0;
    for (auto _ : state) {
        AllocationScope scope;
        battle->Tick(bullets);
        allocations += scope.news() + scope.mallocs();
    }
    const double ticks = double(state.iterations() ? state.iterations() : 1);
    state.counters["allocs_per_tick"] = benchmark::Counter(double(allocations) / ticks);
    state.counters["bullets"] = double(battle->map->GetBullets().count());
    state.counters["ai_tanks"] = double(battle->map->GetAITanks().count() - int(battle->shooters.size()));
    if (allocations != 0) {
        char line[160];
        std::snprintf(line, sizeof(line), "  %d AI tanks, %d bullets: %.2f allocations per tick\n", tanks, bullets,
                      double(allocations) / ticks);
        if (g_allocatingRuns.find(line) == std::string::npos)
            g_allocatingRuns += line;
    }
    battle.reset();
    ZVClock::Release();
}

BENCHMARK(BM_BattleTick)->ArgsProduct({{20, 100, 200}, {50, 200, 500}})->ArgNames({"ai", "bullets"});

} // namespace

int main(int argc, char** argv)
{
    // Debug builds print a line for bullets that meet; the stream's buffer
    // is the program's own, so the first such line allocates nothing.
    static char out[1 << 16];
    std::setvbuf(stdout, out, _IOFBF, sizeof out);
    return RunAllocationFreeBenchmarks(argc, argv, "bench_battle_tick", "a steady battle tick allocates");
}
