// One simulation tick of a battle with 100 and 200 AI tanks roaming a 64 x 64
// map with walls, a player tank in the middle that they hunt and shoot at,
// at 16 ms a tick. Nothing in it can die (a god player, AI tanks and
// shooters with 2,000,000,000 hit points), so every measured tick is of a
// battle of the same size.
//
// BM_MapAIStep: the map's per-tick step (ZVBattleMap::Process: the AI walk,
// then the bullets) and the batch sent. BM_BattleTick: the battlefield's
// whole tick (ZVBattleFeildShp::ProcessTick: the player tank, the maps, the
// periodic steps, the batch); its label says whether the tick moved the AI
// tanks at all. BM_WholeTick: the same whole tick with 20, 100 or 200 AI
// tanks and 50, 200 or 500 bullets kept in flight: turrets of the player's
// side along the bottom row fire up the columns, and every bullet that ended
// is fired again before the next tick; it reports the heap allocations per
// tick once the pools are warm, and the program exits non-zero when a
// steady whole tick allocates. Only steady ticks are counted: the warm-up
// runs the battle until a stretch of ticks leaves every pool at its size,
// and a measured tick after which an AI tank is missing fails the run.
// Tables and map come through the real path:
// packed files, reader, map store, battlefield map creation.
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

#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr int kSide = 64;
constexpr int kMapId = 1;
constexpr int kGun = 1;
constexpr int kAITank = 1;     // 2 x 2, the gun, 350 ms a cell
constexpr int kTurretTank = 2; // the same with a free-turning turret
constexpr int kPlayerTank = 3;
constexpr int kShooter = 4;    // 1 x 1, never dies
constexpr int kShell = 2;      // one cell per 100 ms, reach 60
constexpr int kGodRow = 1000;
constexpr int kSpareBullets = 256;
constexpr int kWholeWarmUpTicks = 400;
// After the warm-up proper, ticks run until this many in a row allocate
// nothing (every pool at the battle's high mark), at most kMaxSizingTicks.
constexpr int kQuietTicks = 200;
constexpr int kMaxSizingTicks = 4000;
constexpr uint8_t kBrick = 10;
constexpr uint64_t kTickMs = 16;

using zvbench::LoadTable;
using zvbench::Row;

bool LoadTables()
{
    // Brick: layer 1, stops moves (3), bullets (6) and roaming AI (15).
    const std::string brick = Row(kBrick, 17, {{2, "1"}, {3, "1"}, {6, "1"}, {8, "0_0_0_0_0_0"}, {15, "1"}});
    // A gun of reach 6 and 800 ms that fires as an ordinary weapon.
    const std::string gun = Row(kGun, 33, {{3, "1"}, {4, "10"}, {5, "100"}, {7, "60"}, {8, "800"}, {10, "6"},
                                           {22, "1"}});
    const std::string shell = Row(kShell, 33, {{3, "1"}, {4, "10"}, {6, "1"}, {7, "100"}, {8, "500"}, {10, "60"},
                                               {14, "1_1"}, {15, "0_0"}, {18, "1_0"}, {21, "1"}, {22, "1"}});
    auto tank = [](int id, const char* turret, const char* hp = "2000000000", const char* size = "2") {
        return Row(id, 26, {{2, "1"}, {3, turret}, {4, std::to_string(kGun)}, {6, hp}, {8, "350"}, {9, "200"},
                            {18, size}, {19, size}, {22, "0"}});
    };
    const std::string tanks = tank(kAITank, "0") + tank(kTurretTank, "1") + tank(kPlayerTank, "1") +
        tank(kShooter, "0", "2000000000", "1") + Row(kGodRow, 26, {{2, "1"}, {6, "100"}, {18, "1"}, {19, "1"}, {22, "0"}});
    const std::string mapInfo = Row(kMapId, 25, {{5, "100"}, {6, "100"}, {7, "100"}});
    return LoadTable<TerrainTableManager>(brick) && LoadTable<WeaponTableManager>(gun + shell) &&
        LoadTable<TankDataTableManager>(tanks) && WeaponCollectTableManager::GetInstance()->CreateData() &&
        LoadTable<MapInfoTableManager>(mapInfo);
}

// Open ground with short brick walls every 8 cells, so that free moves meet
// walls and openings.
bool StoreMap()
{
    std::vector<uint32_t> ground(kSide * kSide, 0);
    for (int y = 4; y < kSide; y += 8)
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
    ZVUserTankShp* player = nullptr;
    std::vector<ZVAITankShp*> shooters;
    size_t next = 0;

    // Turrets of the player's side along the bottom row.
    void AddShooters()
    {
        for (int x = 0; x < kSide; ++x) {
            ZVTankGameBase s = State(feild, kShooter, x, kSide - 1);
            if (ZVAITankShp* shooter = map->CreateTank(s, "", "", 1, ZVAITankShp::AI_Mode_Inert,
                                                       ZVAITankShp::AIDirect_Mode_None, nullptr, tank_spwan_none))
                shooters.push_back(shooter);
        }
        feild.ProcessActionMsgs();
    }
    // The shooters' bullets in flight come back up to the count.
    void TopUp(int bullets)
    {
        Table_Weapon* weapon = WeaponTableManager::GetInstance()->GetDataById(kShell);
        for (int tries = 0; map->GetBullets().count() < bullets && tries < bullets && !shooters.empty(); ++tries) {
            ZVAITankShp* shooter = shooters[next];
            next = (next + 1) % shooters.size();
            if (shooter->IsLive())
                map->CreateBullet(weapon, shooter, false, shooter->m_GameBase.x, kSide - 2, bt_direction_up, false, 0,
                                  0, 0, 0);
        }
    }
    // A pool that grows is not the steady state: it holds more blocks than
    // the shooters and the AI tanks keep in the air at once.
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

    bool Setup(int tanks)
    {
        std::srand(11);
        feild.SetType(BATTLEFEILD_TYPE_BATTLE);
        map = feild.CreateMap(kMapId, -1);
        if (!map)
            return false;
        player = feild.CreateTankLink();
        ZVTankGameBase p = State(feild, kPlayerTank, 31, 30);
        player->InitTank(map, p, 1, false, false, tank_spwan_none);
        player->m_bGod = 1;
        // A cell apart on the rows clear of the walls (rows 8k + 4),
        // alternately with a free-turning turret.
        int placed = 0;
        for (int y = 0; y < kSide - 1 && placed < tanks; ++y) {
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

    // The live AI tanks that roam (the shooters not counted).
    int LiveAITanks() const
    {
        int n = 0;
        for (ZVAITankShp* t : map->GetAITanks())
            if (t->IsLive() && t->m_GameBase.pTankData->m_nId != kShooter)
                ++n;
        return n;
    }

    // A few seconds of battle first, so the tanks are spread out, moving
    // and shooting when the timing starts.
    template <class Step>
    void WarmUp(Step step)
    {
        for (int i = 0; i < 300; ++i) {
            ZVClock::Advance(kTickMs);
            step();
        }
    }
};

bool Prepare(benchmark::State& state)
{
    static const bool loaded = LoadTables() && StoreMap();
    return zvbench::Ready(state, loaded);
}

void BM_MapAIStep(benchmark::State& state)
{
    if (!Prepare(state))
        return;
    auto battle = std::make_unique<Battle>();
    if (!battle->Setup(int(state.range(0)))) {
        state.SkipWithError("the battle does not set up");
        return;
    }
    ZVBattleMap& map = *battle->map;
    auto step = [&] {
        map.Process();
        battle->feild.ProcessActionMsgs();
    };
    battle->WarmUp(step);
    for (auto _ : state) {
        ZVClock::Advance(kTickMs);
        step();
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
    state.counters["tanks_left"] = double(map.GetAITanks().count());
    state.counters["bullets"] = double(map.GetBullets().count());
}
BENCHMARK(BM_MapAIStep)->Arg(100)->Arg(200);

void BM_BattleTick(benchmark::State& state)
{
    if (!Prepare(state))
        return;
    auto battle = std::make_unique<Battle>();
    if (!battle->Setup(int(state.range(0)))) {
        state.SkipWithError("the battle does not set up");
        return;
    }
    // Whether the tick moves the AI tanks at all in this build.
    auto positions = [&] {
        long sum = 0;
        for (ZVAITankShp* t : battle->map->GetAITanks())
            sum += t->m_GameBase.x * 97 + t->m_GameBase.y;
        return sum;
    };
    const long before = positions();
    battle->WarmUp([&] { battle->feild.ProcessTick(unsigned(kTickMs)); });
    const bool aiRuns = positions() != before;
    for (auto _ : state) {
        ZVClock::Advance(kTickMs);
        battle->feild.ProcessTick(unsigned(kTickMs));
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
    state.SetLabel(aiRuns ? "the tick runs the AI walk" : "no AI tank moved during the warm-up");
}
BENCHMARK(BM_BattleTick)->Arg(100)->Arg(200);

void BM_WholeTick(benchmark::State& state)
{
    if (!Prepare(state))
        return;
    const int tanks = int(state.range(0));
    const int bullets = int(state.range(1));
    auto battle = std::make_unique<Battle>();
    if (!battle->Setup(tanks)) {
        state.SkipWithError("the battle does not set up");
        return;
    }
    battle->AddShooters();
    auto tick = [&] {
        battle->TopUp(bullets);
        battle->feild.ProcessTick(unsigned(kTickMs));
    };
    for (int i = 0; i < kWholeWarmUpTicks; ++i) {
        ZVClock::Advance(kTickMs);
        tick();
    }
    battle->WarmBulletPool(bullets + kSpareBullets);
    int quiet = 0;
    for (int i = 0; i < kMaxSizingTicks && quiet < kQuietTicks; ++i) {
        ZVClock::Advance(kTickMs);
        AllocationScope scope;
        tick();
        quiet = scope.news() + scope.mallocs() == 0 ? quiet + 1 : 0;
    }

    uint64_t allocations = 0;
    for (auto _ : state) {
        ZVClock::Advance(kTickMs);
        AllocationScope scope;
        tick();
        allocations += scope.news() + scope.mallocs();
    }
    const double ticks = double(state.iterations() ? state.iterations() : 1);
    const int live = battle->LiveAITanks();
    state.counters["allocs_per_tick"] = benchmark::Counter(double(allocations) / ticks);
    state.counters["bullets"] = double(battle->map->GetBullets().count());
    state.counters["ai_tanks"] = double(live);
    if (live != tanks) {
        char line[160];
        std::snprintf(line, sizeof(line), "  %d AI tanks, %d bullets: %d AI tanks left, the battle is not steady\n",
                      tanks, bullets, live);
        if (g_allocatingRuns.find(line) == std::string::npos)
            g_allocatingRuns += line;
    }
    if (allocations != 0) {
        char line[160];
        std::snprintf(line, sizeof(line), "  %d AI tanks, %d bullets: %.2f allocations per tick\n", tanks, bullets,
                      double(allocations) / ticks);
        if (g_allocatingRuns.find(line) == std::string::npos)
            g_allocatingRuns += line;
    }
}
BENCHMARK(BM_WholeTick)->ArgsProduct({{20, 100, 200}, {50, 200, 500}})->ArgNames({"ai", "bullets"});

} // namespace

int main(int argc, char** argv)
{
    // Debug builds print a line for bullets that meet; the stream's buffer
    // is the program's own, so the first such line allocates nothing.
    static char out[1 << 16];
    std::setvbuf(stdout, out, _IOFBF, sizeof out);
    return RunAllocationFreeBenchmarks(argc, argv, "bench_ai_tick",
                                       "a steady whole battle tick allocates or its battle shrank");
}
