// The battlefield's whole tick (ZVBattleFeildShp::ProcessTick) as battles
// grow: 50 to 400 AI tanks of two teams roam, hunt and shoot each other on a
// 64 x 64 map with steel walls, a god player in the middle, with a steady
// number of extra bullets in flight (topped up each tick, fired by the AI
// tanks along their turrets). The tanks cannot die, so the battle keeps its
// size. Per tick: the AI walk with its line searches and cell look-ups, the
// bullets with their tank and bullet collisions, the batch.
//
// Once warm, a tick must not touch the heap: the program counts operator new
// and malloc over the timed ticks and exits non-zero when any happened.
#include "data/MapInfoTableManager.h"
#include "data/TankDataTableManager.h"
#include "data/TerrainTableManager.h"
#include "data/WeaponCollectTableManager.h"
#include "data/WeaponTableManager.h"
#include "foundation/zv_clock.h"
#include "sim/host/ZVAITankShp.h"
#include "sim/host/ZVBattleFeildShp.h"
#include "sim/host/ZVUserTankShp.h"
#include "sim/world/ZVBattleMap.h"

#include "bench/zv_alloc_counter.h"
#include "bench/zv_bench_support.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr int kSide = 64;
constexpr int kMapId = 1;
constexpr int kGun = 1;        // reach 6, 700 ms
constexpr int kLongShot = 2;   // the extra bullets: reach 60, a cell per 100 ms
constexpr int kSmallTank = 1;  // 1 x 1
constexpr int kBigTank = 2;    // 2 x 2 with a free-turning turret
constexpr int kPlayerTank = 3;
constexpr int kGodRow = 1000;
constexpr uint8_t kSteel = 11;
constexpr uint64_t kTickMs = 16;
constexpr int kWarmTicks = 300;

using zvbench::LoadTable;
using zvbench::Row;

bool LoadTables()
{
    // Steel: stops moves, bullets and roaming AI; metal, so it never breaks.
    const std::string steel =
        Row(kSteel, 17, {{2, "1"}, {3, "1"}, {6, "1"}, {8, "0_0_0_0_0_0"}, {12, "1"}, {15, "1"}});
    const std::string weapons =
        Row(kGun, 33, {{3, "1"}, {4, "10"}, {5, "100"}, {7, "60"}, {8, "700"}, {10, "6"}, {14, "1_1"}, {22, "1"}}) +
        Row(kLongShot, 33, {{3, "1"}, {4, "1"}, {7, "100"}, {8, "500"}, {10, "60"}, {14, "1_1"}, {22, "1"}});
    auto tank = [](int id, const char* turret, const char* size) {
        return Row(id, 26, {{2, "1"}, {3, turret}, {4, std::to_string(kGun)}, {6, "2000000000"}, {8, "350"},
                            {9, "200"}, {18, size}, {19, size}, {22, "0"}});
    };
    const std::string tanks = tank(kSmallTank, "0", "1") + tank(kBigTank, "1", "2") + tank(kPlayerTank, "1", "2") +
        Row(kGodRow, 26, {{2, "1"}, {6, "100"}, {18, "1"}, {19, "1"}, {22, "0"}});
    const std::string mapInfo = Row(kMapId, 25, {{5, "100"}, {6, "100"}, {7, "100"}});
    return LoadTable<TerrainTableManager>(steel) && LoadTable<WeaponTableManager>(weapons) &&
        LoadTable<TankDataTableManager>(tanks) && WeaponCollectTableManager::GetInstance()->CreateData() &&
        LoadTable<MapInfoTableManager>(mapInfo);
}

// Short steel walls every 8 rows with openings between them.
bool StoreMap()
{
    std::vector<uint32_t> ground(kSide * kSide, 0);
    for (int y = 4; y < kSide; y += 8)
        for (int x = 0; x < kSide; ++x)
            if (x % 16 < 10)
                ground[size_t(y * kSide + x)] = kSteel;
    return zvtest::StoreTmxMap(kMapId, kSide, kSide, ground, std::vector<uint32_t>(kSide * kSide, 0));
}

struct Battle {
    ZVBattleFeildShp feild;
    ZVBattleMap* map = nullptr;
    std::vector<ZVAITankShp*> tanks;
    size_t nextShooter = 0;

    ZVTankGameBase State(int tankId, int x, int y)
    {
        ZVTankGameBase state {};
        state.pTankData = TankDataTableManager::GetInstance()->GetDataById(tankId);
        state.nBattleId = feild.CreateClientObjIdx();
        state.x = int16_t(x);
        state.y = int16_t(y);
        return state;
    }

    // Rows 8k + 0..2 and 8k + 5..7 hold the tanks, two cells apart; every
    // fourth one is a 2 x 2 tank. Teams alternate.
    bool Setup(int count)
    {
        std::srand(19);
        feild.SetType(BATTLEFEILD_TYPE_BATTLE);
        map = feild.CreateMap(kMapId, -1);
        if (!map)
            return false;
        ZVUserTankShp* player = feild.CreateTankLink();
        ZVTankGameBase p = State(kPlayerTank, 31, 30);
        player->InitTank(map, p, 1, false, false, tank_spwan_none);
        player->m_bGod = 1;
        for (int y = 0; y < kSide - 1 && int(tanks.size()) < count; ++y) {
            const int row = y % 8;
            if (row == 3 || row == 4)
                continue;
            for (int x = 1 + (y % 2); x < kSide - 2 && int(tanks.size()) < count; x += 2) {
                if (y >= 28 && y <= 33 && x >= 28 && x <= 34)
                    continue;
                const bool big = tanks.size() % 4 == 0 && (row == 0 || row == 5) && x % 4 == 1;
                ZVTankGameBase s = State(big ? kBigTank : kSmallTank, x, y);
                ZVAITankShp* ai = map->CreateTank(s, "", "", 1 + int(tanks.size() % 2), ZVAITankShp::AI_Mode_Free,
                                                  ZVAITankShp::AIDirect_Mode_Random, nullptr, tank_spwan_none);
                if (!ai)
                    return false;
                ai->m_bAsleep = false;
                tanks.push_back(ai);
            }
        }
        feild.ProcessActionMsgs();
        return int(tanks.size()) == count;
    }

    void TopUp(int bullets)
    {
        Table_Weapon* shot = WeaponTableManager::GetInstance()->GetDataById(kLongShot);
        for (size_t tries = 0; map->GetBullets().count() < bullets && tries < 4 * tanks.size(); ++tries) {
            ZVAITankShp* shooter = tanks[nextShooter];
            nextShooter = (nextShooter + 1) % tanks.size();
            const ZVTankGameBase& g = shooter->m_GameBase;
            map->CreateBullet(shot, shooter, false, g.x, g.y, bt_direction_type(g.nWeaponDirect), false, 0, 0, 0, 0);
        }
    }

    void Tick(int bullets)
    {
        ZVClock::Advance(kTickMs);
        TopUp(bullets);
        feild.ProcessTick(unsigned(kTickMs));
    }
};

void BM_TickScale(benchmark::State& state)
{
    static const bool loaded = LoadTables() && StoreMap();
    if (!zvbench::Ready(state, loaded))
        return;
    const int count = int(state.range(0));
    const int bullets = int(state.range(1));
    auto battle = std::make_unique<Battle>();
    if (!battle->Setup(count)) {
        state.SkipWithError("the battle does not set up");
        return;
    }
    for (int i = 0; i < kWarmTicks; ++i)
        battle->Tick(bullets);

    uint64_t news = 0;
    uint64_t mallocs = 0;
    {
        AllocationScope scope;
        for (auto _ : state)
            battle->Tick(bullets);
        news = scope.news();
        mallocs = scope.mallocs();
    }
    const double ticks = double(state.iterations());
    state.SetItemsProcessed(state.iterations() * count);
    state.counters["bullets"] = double(battle->map->GetBullets().count());
    state.counters["allocs_per_tick"] = ticks ? double(news + mallocs) / ticks : 0.0;
    if (news || mallocs) {
        char line[160];
        std::snprintf(line, sizeof line, "  %d AI tanks, %d bullets: %llu operator new and %llu malloc in %.0f ticks\n",
                      count, bullets, (unsigned long long)news, (unsigned long long)mallocs, ticks);
        g_allocatingRuns += line;
    }
    battle.reset();
    ZVClock::Release();
}
BENCHMARK(BM_TickScale)
    ->ArgNames({"tanks", "bullets"})
    ->Args({50, 0})
    ->Args({100, 0})
    ->Args({200, 0})
    ->Args({400, 0})
    ->Args({50, 1000})
    ->Args({100, 1000})
    ->Args({200, 1000})
    ->Args({400, 1000})
    ->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv)
{
    return RunAllocationFreeBenchmarks(argc, argv, "bench_tick_scale", "a steady battle tick allocates");
}
