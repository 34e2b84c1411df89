// AI tanks entering a battle map: the spawn transporters taken in turn, the
// direction by the map's shape, what a spawn counts, the timed waves with
// their limits, and the effects a transporter's base upgrades give.

#include "battle_map_test_util.h"

#include "data/BtMissionTableManager.h"
#include "data/SpwanAIRuleTableManager.h"
#include "sim/host/ZVUserTankShp.h"

#include <algorithm>

namespace zvbattletest {
namespace {

// The shapes differ in which side is longer, because that decides where a spawned tank faces. The
// mission map is square as well and differs in its kind and its mission.
constexpr int kWide = 5001;   // 40 x 20
constexpr int kTall = 5002;   // 20 x 40
constexpr int kSquare = 5003; // 16 x 16
constexpr int kMission = 5004; // 16 x 16, kind 3 with mission 7001
constexpr int kGrowingMission = 7001;
constexpr int kSpawnPoint = kDoorA; // row 54
constexpr int kRule = 1;            // AI rule: the big tank
// Column 14: enemies 6 at 4 a wave, AI level divisor 1, base AI level 10
// (8 on a map made with -1), cap 12, 3 friends, a wave every 5 s.
constexpr const char* kAIParams = "6_4_0_1_10_12_3_0_5";
// These repeat fields of kAIParams, so both have to change together. The start level is the 8 that
// follows from the -1 passed in Make, not the 10 written in the string.
constexpr int kLevelAtStart = 8, kLevelCap = 12, kEnemyLimit = 6, kFriendLimit = 3;
constexpr uint64_t kWaveMs = 5000;

std::string SpawnMapRow(int id, int kind = 2, const std::string& missions = "0")
{
    return Row(id, 25, {{4, std::to_string(kind)}, {5, "100"}, {6, "150"}, {7, "200"}, {12, std::to_string(kTank)},
                        {14, kAIParams}, {16, missions}, {24, "m"}});
}

class SpawnTest : public BattleTest {
protected:
    void SetUp() override
    {
        BattleTest::SetUp();
        ASSERT_TRUE(Load<MapInfoTableManager>({SpawnMapRow(kWide), SpawnMapRow(kTall), SpawnMapRow(kSquare),
                                               SpawnMapRow(kMission, 3, std::to_string(kGrowingMission))}));
        ASSERT_TRUE(Load<SpwanAIRuleTableManager>({Row(kRule, 2, {{1, std::to_string(kBigTank)}})}));
        ASSERT_TRUE(Load<BtMissionTableManager>({Row(kGrowingMission, 13, {{4, "8"}, {5, "1"}})}));
        const struct {
            int id, w, h;
        } shapes[] = {{kWide, 40, 20}, {kTall, 20, 40}, {kSquare, 16, 16}, {kMission, 16, 16}};
        // A map needs both a table row and a stored file under the same id, as CreateMap is given
        // just the id. The width and height here must agree with the shapes the constants promise.
        for (const auto& s : shapes) {
            const std::vector<uint32_t> empty(size_t(s.w * s.h), 0);
            StoreMapFile(m_Dir, s.id, zvtest::TmxMapFor(s.id, s.w, s.h, empty, empty));
        }
    }

    ZVBattleMap* Make(int id)
    {
        ZVBattleMap* map = m_Field.CreateMap(id, -1);
        EXPECT_NE(map, nullptr);
        return map;
    }
    // The map's list can hold tanks that are no longer alive, so it is filtered. Living reads a
    // counter kept apart from the list, indexed by team number minus 1, and the wave test compares
    // the two.
    std::vector<ZVAITankShp*> Live(ZVBattleMap& map, int team)
    {
        std::vector<ZVAITankShp*> out;
        for (ZVAITankShp* t : map.GetAITanks())
            if (t->IsLive() && t->GetTeamId() == team)
                out.push_back(t);
        return out;
    }
    static int Living(const ZVBattleMap& map, int team)
    {
        return map.m_nSpawnCount[team - 1][ZVBattleMap::kSpawnLiving];
    }
    // How many records of an action the batch holds so far.
    long Records(int code)
    {
        // Decodes what has gathered so far, so counts add up until DropBatch. Tests drop the batch
        // first and count afterwards.
        const std::vector<int> codes = Decode(m_Field.GetActionPacket()).Codes();
        return std::count(codes.begin(), codes.end(), code);
    }
};

// A point takes part when it has the row kSpawnPoint, belongs to the team, and the current stage
// has reached its m_nLockActiveIdx and not its m_nReLockActiveIdx, where one is set. At stage 1
// that leaves first, second and third, and the fourth request wraps round to first.
TEST_F(SpawnTest, SpawnPointsOfATeamAreTakenInTurn)
{
    ZVBattleMap* map = Make(kSquare);
    ASSERT_NE(map, nullptr);
    ZVBtObjectShp* first = PlaceBuilding(*map, kSpawnPoint, 1, 1, 2);
    PlaceBuilding(*map, kSpawnPoint, 2, 1, 1);  // the other team's
    PlaceBuilding(*map, kDoorB, 3, 1, 2);       // not a spawn transporter
    ZVBtObjectShp* second = PlaceBuilding(*map, kSpawnPoint, 4, 1, 2);
    ZVBtObjectShp* later = PlaceBuilding(*map, kSpawnPoint, 5, 1, 2);
    later->m_nLockActiveIdx = 2; // waits for stage 2
    ZVBtObjectShp* third = PlaceBuilding(*map, kSpawnPoint, 6, 1, 2);
    ZVBtObjectShp* done = PlaceBuilding(*map, kSpawnPoint, 7, 1, 2);
    done->m_nReLockActiveIdx = 1; // over from stage 1
    map->m_nActiveIdx = 1;

    auto next = [&] { return map->GetSpwanPointForAI(2, ZVAITankShp::AI_Mode_PathOnce); };
    std::vector<ZVBtObjectShp*> got;
    for (int i = 0; i < 4; ++i)
        got.push_back(next());
    EXPECT_EQ(got, (std::vector<ZVBtObjectShp*> {first, second, third, first}));
    EXPECT_EQ(map->GetSpwanPointForAI(3, ZVAITankShp::AI_Mode_PathOnce), nullptr);

    // Stage 2: the waiting one joins in its place in the list.
    map->m_nActiveIdx = 2;
    // The turn is an index into the points that take part now, not a remembered building. It
    // stands at 1 after the wrap, so second comes next, and then later, which sits at index 2.
    got = {next(), next()};
    EXPECT_EQ(got, (std::vector<ZVBtObjectShp*> {second, later}));

    // The list shrinks below the turn: one miss, then the first again.
    map->RemoveBtObject(later, false);
    map->RemoveBtObject(third, false);
    // The turn is at 3 but the list is down to first and second, so the index misses, nullptr
    // comes back and the turn restarts at 0. Callers must expect nullptr even while points exist.
    EXPECT_EQ(next(), nullptr);
    EXPECT_EQ(next(), first);
    EXPECT_EQ(next(), second);
}

TEST_F(SpawnTest, ASpawnedTankFacesByTheMapsShape)
{
    // On a map wider than it is tall, team 1 faces right and team 2 left. Otherwise, a square
    // included, team 1 faces up and team 2 down.
    struct Case {
        int mapId;
        int team;
        int facing;
    };
    const Case cases[] = {
        {kWide, 2, bt_direction_left}, {kWide, 1, bt_direction_right}, {kTall, 2, bt_direction_down},
        {kTall, 1, bt_direction_up},   {kSquare, 1, bt_direction_up},   {kSquare, 2, bt_direction_down},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("map " + std::to_string(c.mapId) + ", team " + std::to_string(c.team));
        ZVBattleMap* map = Make(c.mapId);
        ASSERT_NE(map, nullptr);
        DropBatch();
        ZVAITankShp* tank = map->SpawnAITank(3, 4, c.team, kTank, ZVAITankShp::AI_Mode_Free, tank_spwan_appear);
        ASSERT_NE(tank, nullptr);
        EXPECT_EQ(tank->m_GameBase.nBodyDirect, c.facing);
        EXPECT_EQ(tank->m_GameBase.nWeaponDirect, c.facing);
        EXPECT_EQ(tank->m_GameBase.x, 3);
        EXPECT_EQ(tank->m_GameBase.y, 4);
        EXPECT_EQ(tank->GetTeamId(), c.team);
        EXPECT_EQ(Records(battle_tank_create), 1) << "announced";
        m_Field.DoFree();
    }
}

TEST_F(SpawnTest, CountedSpawnsRaiseTheAILevelUpToItsCap)
{
    ZVBattleMap* map = Make(kSquare);
    ASSERT_NE(map, nullptr);
    ASSERT_EQ(map->m_nAILevel, kLevelAtStart);
    for (int i = 1; i <= 6; ++i) {
        ZVAITankShp* tank = map->SpawnAITank(i, 2, 2, kTank, ZVAITankShp::AI_Mode_Free, tank_spwan_none);
        ASSERT_NE(tank, nullptr);
        EXPECT_EQ(tank->m_nCounted, 1);
        // With a divisor of 1 a counted spawn adds one level: 9, 10, 11, 12, and then 12 again for
        // the fifth and sixth.
        EXPECT_EQ(map->m_nAILevel, std::min(kLevelAtStart + i, kLevelCap));
    }
    EXPECT_EQ(Living(*map, 2), 6);
    EXPECT_EQ(Living(*map, 1), 0);

    // A summoned unit and a copy are not counted.
    ZVAITankShp* summoned = map->SpawnAITank(1, 8, 1, kSummoned, ZVAITankShp::AI_Mode_Free, tank_spwan_none);
    ASSERT_NE(summoned, nullptr);
    // The tank's flag and the team's counter have to agree: the flag is 0 here, and the living
    // count of team 1 stays 0 even after the copy is made.
    EXPECT_EQ(summoned->m_nCounted, 0);
    EXPECT_NE(map->SpawnCopyTank(summoned, kTank), nullptr);
    EXPECT_EQ(Living(*map, 1), 0);
    EXPECT_EQ(map->m_nAILevel, kLevelCap);

    // A dying counted tank leaves its team's count.
    map->DoDead(Live(*map, 2).front(), nullptr, bt_infantry_death_none, nullptr);
    EXPECT_EQ(Living(*map, 2), 5);
    EXPECT_EQ(map->m_nAILevel, kLevelCap) << "the level never falls";
}

// A spawn that cannot be made changes nothing: a wrong team, a tank without
// a row, a tank that would not stand whole on the map, a map without its
// battle.
TEST_F(SpawnTest, AFailedSpawnLeavesCountsAndLevelAlone)
{
    ZVBattleMap* map = Make(kSquare);
    ASSERT_NE(map, nullptr);
    struct Case {
        const char* what;
        int x, y, team, tankId;
        // False where the tank id itself is at fault. SpawnAITankByRandomId draws from the map's
        // own list instead, so a missing row or a tank too big for (15, 3) says nothing about its
        // result.
        bool anyTankFails; // a tank of the map's list fails there too
    };
    const Case cases[] = {
        {"team 0", 2, 2, 0, kTank, true},
        {"team 3", 2, 2, 3, kTank, true},
        {"no tank row", 2, 2, 2, 77, false},
        {"off the map", 16, 2, 2, kTank, true},
        {"a big tank over the edge", 15, 3, 2, kBigTank, false},
        {"a negative cell", -1, 3, 2, kTank, true},
    };
    // The count of the list shows that a refused spawn leaves no object behind: one is either not
    // created before the checks or given back after them.
    const int pooled = map->GetAITanks().count();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(map->SpawnAITank(c.x, c.y, c.team, c.tankId, ZVAITankShp::AI_Mode_Free, tank_spwan_none), nullptr);
        if (c.anyTankFails) {
            EXPECT_EQ(map->SpawnAITankByRandomId(c.x, c.y, c.team, ZVAITankShp::AI_Mode_Free, nullptr,
                                                 tank_spwan_none),
                      nullptr);
        }
    }
    EXPECT_EQ(map->GetAITanks().count(), pooled);
    EXPECT_EQ(Living(*map, 2), 0);
    EXPECT_EQ(map->m_nAILevel, kLevelAtStart);
    // On 16 columns a big tank fits at 14 and not at 15, so it reaches one cell beyond its own
    // position.
    EXPECT_NE(map->SpawnAITank(14, 14, 2, kBigTank, ZVAITankShp::AI_Mode_Free, tank_spwan_none), nullptr)
        << "the last cells of the map still hold it";

    // The big tank spawned just above serves as source for the copy, so the lost battle is what
    // must cause both refusals.
    map->DetachBattleFeild();
    EXPECT_EQ(map->SpawnAITank(2, 2, 2, kTank, ZVAITankShp::AI_Mode_Free, tank_spwan_none), nullptr);
    EXPECT_EQ(map->SpawnCopyTank(Live(*map, 2).front(), kTank), nullptr);
}

TEST_F(SpawnTest, ACopyKeepsTheAIOfItsSourceButNotItsAttributes)
{
    ZVBattleMap* map = Make(kSquare);
    ASSERT_NE(map, nullptr);
    ZVAITankShp* source = map->SpawnAITank(5, 6, 2, kTank, ZVAITankShp::AI_Mode_Guard, tank_spwan_none);
    ASSERT_NE(source, nullptr);
    // Marks on the source that tell apart what a copy takes over: data3 and the mission tag come
    // along, the attribute starts again at 0.
    source->data3 = 33;
    source->m_nMissionTag = 9;
    source->m_GameBase.attr.attr[12] = 40;
    source->m_GameBase.nBodyDirect = bt_direction_left;
    source->m_GameBase.nWeaponDirect = bt_direction_up;
    ZVAITankShp* copy = map->SpawnCopyTank(source, kBigTank);
    ASSERT_NE(copy, nullptr);
    EXPECT_NE(copy->GetBattleId(), source->GetBattleId());
    EXPECT_EQ(copy->m_GameBase.pTankData, TankRow(kBigTank));
    EXPECT_EQ(copy->m_GameBase.x, 5);
    EXPECT_EQ(copy->GetTeamId(), 2);
    EXPECT_EQ(copy->GetAIMode(), ZVAITankShp::AI_Mode_Guard);
    // The source's body faces left and its weapon up; the copy's weapon starts in line with the
    // body.
    EXPECT_EQ(copy->m_GameBase.nWeaponDirect, bt_direction_left);
    EXPECT_EQ(copy->data3, 33);
    EXPECT_EQ(copy->m_nMissionTag, 9);
    EXPECT_EQ(copy->m_GameBase.attr.attr[12], 0);
    EXPECT_EQ(map->SpawnCopyTank(source, 77), nullptr) << "no row";
}

// Enemies of an ordinary battle: 6 at most, waves of 4, one tank per
// transporter and wave; friends: 3 at most, at most 2 a wave.
TEST_F(SpawnTest, WavesComeEveryIntervalUntilATeamReachesItsLimit)
{
    m_Field.SetType(BATTLEFEILD_TYPE_BATTLE);
    ZVBattleMap* map = Make(kSquare);
    ASSERT_NE(map, nullptr);
    ZVBtObjectShp* enemyA = PlaceBuilding(*map, kSpawnPoint, 2, 2, 2);
    ZVBtObjectShp* enemyB = PlaceBuilding(*map, kSpawnPoint, 8, 2, 2);
    PlaceBuilding(*map, kSpawnPoint, 2, 12, 1);

    // Two enemy transporters give 2 tanks a wave although a wave may have 4, and the limit of 6 is
    // reached at the third. The single friendly transporter gives 1 a wave up to 3.
    const int enemies[] = {2, 4, 6, 6};
    const int friends[] = {1, 2, 3, 3};
    for (int wave = 0; wave < 4; ++wave) {
        SCOPED_TRACE("wave " + std::to_string(wave));
        const uint64_t now = ZVGetTimeTick();
        map->ProcessSpwanAITankByMissionMap();
        EXPECT_EQ(map->m_nSpawnTimer, now + kWaveMs) << "the timer re-arms even without a wave";
        EXPECT_EQ(Living(*map, 2), enemies[wave]);
        EXPECT_EQ(int(Live(*map, 2).size()), enemies[wave]);
        EXPECT_EQ(Living(*map, 1), friends[wave]);
        // The tick hasn't moved and the timer lies 5000 ms ahead, so a repeated call must leave
        // the count alone.
        map->ProcessSpwanAITankByMissionMap();
        EXPECT_EQ(Living(*map, 2), enemies[wave]) << "not due again before the interval";
        // Advancing by exactly the interval puts the tick on the timer's value, which already
        // counts as due.
        ZVClock::Advance(kWaveMs);
    }
    for (ZVAITankShp* tank : Live(*map, 2)) {
        EXPECT_EQ(tank->GetAIMode(), ZVAITankShp::AI_Mode_PathOnce);
        EXPECT_TRUE((tank->m_GameBase.x == enemyA->x && tank->m_GameBase.y == enemyA->y) ||
                    (tank->m_GameBase.x == enemyB->x && tank->m_GameBase.y == enemyB->y));
        EXPECT_EQ(tank->m_GameBase.nBodyDirect, bt_direction_down);
    }
    EXPECT_LE(Living(*map, 2), kEnemyLimit);
    EXPECT_LE(Living(*map, 1), kFriendLimit);
    EXPECT_EQ(map->m_nAILevel, kLevelCap);
}

// Outside an ordinary battle both teams spawn as friends do; a map without
// AI tank types spawns nobody; a base upgrade raises the friends' wave.
TEST_F(SpawnTest, WaveSizesFollowTheBattleKindTheListAndTheBonus)
{
    ZVBattleMap* map = Make(kSquare);
    ASSERT_NE(map, nullptr);
    // Four transporters for each team, so the wave size decides the result and not the number of
    // points.
    for (int x : {1, 4, 7, 10})
        PlaceBuilding(*map, kSpawnPoint, x, 2, 2);
    for (int x : {1, 4, 7, 10})
        PlaceBuilding(*map, kSpawnPoint, x, 12, 1);
    map->m_nSpawnCount[0][ZVBattleMap::kSpawnWaveBonus] = 5;

    map->GetMapInfo()->m_vAITanks.clear();
    // With no tank types to draw from nobody comes, yet the timer is armed. That is why the clock
    // has to move on before the next call can spawn.
    map->ProcessSpwanAITankByMissionMap();
    EXPECT_EQ(Living(*map, 1) + Living(*map, 2), 0);
    EXPECT_NE(map->m_nSpawnTimer, 0u);

    map->GetMapInfo()->m_vAITanks = {kTank};
    ZVClock::Advance(kWaveMs);
    map->ProcessSpwanAITankByMissionMap();
    // Four living friends are more than kFriendLimit, so with a wave bonus set that figure is no
    // ceiling on the count.
    EXPECT_EQ(Living(*map, 1), 4) << "2 + a bonus of 5, at most 4";
    EXPECT_EQ(Living(*map, 2), 2) << "no ordinary battle: the friends' limit and wave";
}

TEST_F(SpawnTest, AMissionOfGrowingWavesAddsOneTankAfterTwoThirdsOfItsTime)
{
    struct Case {
        uint64_t elapsedMs;
        int enemies;
    };
    // Mission 7001 lasts 1 minute; two thirds is 40 s.
    for (const Case& c : {Case {40'000, 4}, Case {40'001, 5}}) {
        SCOPED_TRACE(c.elapsedMs);
        m_Field.SetType(BATTLEFEILD_TYPE_BATTLE);
        ZVBattleMap* map = Make(kMission);
        ASSERT_NE(map, nullptr);
        // Six points, and a limit of 6, leave room for a wave of 4 or 5, so neither of them hides
        // the extra tank.
        for (int x = 0; x < 6; ++x)
            PlaceBuilding(*map, kSpawnPoint, 1 + 2 * x, 2, 2);
        ZVUserTankShp* player = PlacePlayer(*map, kTank, 5, 12, 1);
        // The time runs from the player's own mission start. 60,000 ms x 2 / 3 = 40,000, and the
        // extra tank comes once that is exceeded: 40,000 gives 4 tanks, 40,001 gives 5.
        player->m_nMissionStartTick = ZVGetTimeTick() - c.elapsedMs;
        map->ProcessSpwanAITankByMissionMap();
        EXPECT_EQ(Living(*map, 2), c.enemies);
        m_Field.DoFree();
    }
}

TEST_F(SpawnTest, ATransporterSpawnsByItsRuleAndGivesItsUpgrades)
{
    m_Field.SetType(BATTLEFEILD_TYPE_BATTLE);
    ZVBattleMap* map = Make(kSquare);
    ASSERT_NE(map, nullptr);
    ZVBtObjectShp* point = PlaceBuilding(*map, kSpawnPoint, 4, 4, 2);
    // data3 names the AI rule, which goes before the map's own list; without it the wave would
    // bring a kTank.
    point->data3 = kRule;
    // The upgrades sit on the transporter and act on a tank as it spawns there, so they have to be
    // set before the wave.
    point->SetBaseUpgrade(bt_BaseUpgradeInfo(11), true);
    point->SetBaseUpgrade(bt_BaseUpgradeInfo(19), true);
    DropBatch();
    map->ProcessSpwanAITankByMissionMap();
    const std::vector<ZVAITankShp*> tanks = Live(*map, 2);
    ASSERT_EQ(tanks.size(), 1u);
    const ZVTankGameBase& g = tanks[0]->m_GameBase;
    EXPECT_EQ(g.pTankData, TankRow(kBigTank)) << "the rule's tank";
    EXPECT_TRUE(g.isHaveBuff(tank_buff_2));
    EXPECT_TRUE(g.isHaveBuff(tank_buff_3));
    EXPECT_FALSE(g.isHaveBuff(tank_buff_0));
    // The two upgrades leave two buffs on the tank but a single buff record in the batch, next to
    // one speed record.
    EXPECT_EQ(Records(battle_tank_buff), 1);
    EXPECT_EQ(Records(battle_tank_speed), 1);
}

} // namespace
} // namespace zvbattletest
