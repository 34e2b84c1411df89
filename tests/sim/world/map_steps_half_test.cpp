/*
 * Tests the half-second step of a battle map, ProcessEventsPer0p5s, with the simulation clock
 * moved by hand. A typical test sets up a building or event object, arms its timer and calls Step,
 * which gives back only the action records that this one step produced. Step does not move time,
 * so the tests advance ZVClock between steps and often check both sides of the due moment. Several
 * tests that loop over cases call DoFree first and make a new map, so that nothing of one case
 * acts in the next.
 */
#include "map_step_test_util.h"

#include "sim/world/ZVMapRecords.h"

using namespace zvsteptest;

namespace {

class HalfSecondStepTest : public StepTest {
protected:
    DecodedBatch Step(ZVBattleMap& map)
    {
        // Placing objects and earlier steps may have left records in the batch; without this the
        // tests that expect an empty or exact batch would count them.
        DropBatch();
        map.ProcessEventsPer0p5s();
        return Decode(m_Field.GetActionPacket());
    }

    static uint64_t Now() { return ZVGetTimeTick(); }
};

int CountBuildingsOfRow(ZVBattleMap& map, int row)
{
    return map.GetBuildingCount(row, -1, -1, -1);
}

} // namespace

TEST_F(HalfSecondStepTest, EveryItemTurnerTakesTheNextRowOfItsCycle)
{
    ZVBattleMap* map = SmallMap();
    ASSERT_NE(map, nullptr);
    // Row i of kTurnerRows must become next[i], which makes two closed cycles of four: 209, 211,
    // 228, 230 and back to 209, and 210, 229, 227, 231 and back to 210.
    const int next[8] = {211, 228, 230, 209, 229, 227, 231, 210};
    for (int i = 0; i < 8; ++i) {
        const int row = kTurnerRows[i];
        ZVBtObjectShp* b = PlaceBuilding(*map, row, 1, 1, 1);
        // A timer equal to the present time is already due, so the step turns the building at
        // once.
        b->m_nTimer = Now();
        DecodedBatch batch = Step(*map);
        ASSERT_TRUE(batch.ok);
        ASSERT_EQ(batch.Codes(), std::vector<int>({battle_building_occupy})) << row;
        const ZVActionEntry& e = batch.entries[0];
        EXPECT_EQ(e.size, sizeof(ZVBuildingOccupyPk));
        const int values[6] = {kMapSmall, b->m_nClientObjId, next[i], 1, 0, 0};
        for (int v = 0; v < 6; ++v)
            EXPECT_EQ(e.Int(size_t(4 * v)), values[v]) << row << " value " << v;
        EXPECT_EQ(b->m_pBuilding->m_nId, next[i]);
        EXPECT_EQ(b->data1, TurnerData1(next[i]));
        EXPECT_EQ(b->data2, TurnerData2(next[i]));
        EXPECT_EQ(b->m_nTimer, Now() + 4000);
        map->GetBuildings().remove_obj(b);
    }
}

TEST_F(HalfSecondStepTest, AnItemTurnerGoesRoundEveryFourSeconds)
{
    ZVBattleMap* map = SmallMap();
    ASSERT_NE(map, nullptr);
    ZVBtObjectShp* b = PlaceBuilding(*map, 209, 1, 1, 2);
    EXPECT_TRUE(Step(*map).entries.empty()) << "no timer, no turn";
    b->m_nTimer = Now();
    // Starting from 209, four turns lead back to 209. The two advances of a pass add up to 4,000
    // ms, the wait set by the turn, so the building is due again exactly when the next pass steps.
    for (int row : {211, 228, 230, 209}) {
        DecodedBatch batch = Step(*map);
        ASSERT_EQ(CountCode(batch, battle_building_occupy), 1);
        EXPECT_EQ(b->m_pBuilding->m_nId, row);
        ZVClock::Advance(3500);
        EXPECT_TRUE(Step(*map).entries.empty()) << "not yet due after 3.5 s";
        ZVClock::Advance(500);
    }
    // An item row outside the cycles stays as it is.
    ZVBtObjectShp* item = PlaceBuilding(*map, kItem, 4, 4, 0);
    item->m_nTimer = Now();
    // The last advance made b due again; it has to go first, or its turn would put a record into
    // the batch that must be empty.
    map->GetBuildings().remove_obj(b);
    EXPECT_TRUE(Step(*map).entries.empty());
    EXPECT_EQ(item->m_pBuilding->m_nId, kItem);
}

TEST_F(HalfSecondStepTest, TankProducersMakeOneTankPerProductAndReArm)
{
    constexpr uint64_t kProducerDelay = 9'800'000;
    // data2 = level 2, sight 20, direction 3, AI mode 1; data3 ends in the
    // direction mode 2.
    constexpr int kPacked = 2 * 100'000 + 20 * 1'000 + 3 * 100 + 1;
    // made tells whether a tank appears, reArmed whether the timer moves on. They differ for the
    // missing tank row: no tank can be made, yet the building waits a full period before it tries
    // again.
    struct Case {
        const char* what;
        int row, data1, data2;
        bool carrying;
        bool made;
        bool reArmed;
    };
    const Case cases[] = {
        {"producer 87", kProducerA, kBigTank, kPacked, false, true, true},
        {"producer 93", kProducerB, kTank, kPacked, false, true, true},
        {"producer 95", kProducerC, kBigTank, kPacked, false, true, true},
        {"a missing tank row still re-arms", kProducerA, 999, kPacked, false, false, true},
        {"no tank id", kProducerB, 0, kPacked, false, false, false},
        {"its product still lives", kProducerC, kTank, kPacked, true, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        m_Field.DoFree();
        ZVBattleMap* map = SmallMap();
        ASSERT_NE(map, nullptr);
        ZVBtObjectShp* b = PlaceBuilding(*map, c.row, 2, 2, 2);
        b->data1 = c.data1;
        b->data2 = c.data2;
        b->data3 = 12;
        // One millisecond in the past, so the building is due, and a timer left alone can be told
        // from one that was set anew.
        const uint64_t armed = Now() - 1;
        b->m_nTimer = armed;
        ZVAITankShp* product = nullptr;
        if (c.carrying) {
            product = PlaceAI(*map, kTank, 7, 6, 2);
            b->m_pCarryTank = product;
            product->SetBindBuilding(b);
        }
        const int before = map->GetOtherCount();
        DecodedBatch batch = Step(*map);
        ASSERT_TRUE(batch.ok);
        EXPECT_EQ(b->m_nTimer, c.reArmed ? Now() + kProducerDelay : armed);
        EXPECT_EQ(map->GetOtherCount(), before + (c.made ? 1 : 0));
        EXPECT_EQ(CountCode(batch, battle_tank_create), c.made ? 1 : 0);
        if (!c.made) {
            // Without a new tank the link is left as it was: null in the two cases without a
            // product, the living tank in the third.
            EXPECT_EQ(b->m_pCarryTank, product);
            continue;
        }
        auto* tank = static_cast<ZVAITankShp*>(b->m_pCarryTank);
        ASSERT_NE(tank, nullptr);
        EXPECT_EQ(tank->GetBindBuilding(), b);
        EXPECT_EQ(tank->GetTeamId(), 2);
        EXPECT_EQ(tank->m_GameBase.pTankData->m_nId, c.data1);
        // Centre cell 3 of the 3 x 3 producer, less half the tank, plus one
        // for an even width.
        EXPECT_EQ(tank->m_GameBase.x, 3);
        // A tank one cell wide gives 3 - 0 = 3 and one two cells wide 3 - 1 + 1 = 3, so one
        // expected cell serves both sizes.
        EXPECT_EQ(tank->m_GameBase.y, 3);
        // kPacked is 220301: the leading 2 is the level, the next two digits 20 the sight, 3 the
        // direction of body and weapon, and the final 01 the AI mode, checked below as
        // AI_Mode_Free.
        EXPECT_EQ(tank->m_GameBase.nLevel, 2);
        EXPECT_EQ(tank->GetSightLevel(), 20);
        EXPECT_EQ(tank->m_GameBase.nBodyDirect, 3);
        EXPECT_EQ(tank->m_GameBase.nWeaponDirect, 3);
        EXPECT_EQ(tank->GetAIMode(), ZVAITankShp::AI_Mode_Free);
        EXPECT_EQ(tank->m_nDirectMode, ZVAITankShp::AIDirect_Mode_Right);
        EXPECT_STREQ(tank->m_szName, "");
        EXPECT_EQ(map->FindTankByBinduilding(b), tank);
    }
}

TEST_F(HalfSecondStepTest, OnlyProducer87ReadsData2AsABuff)
{
    for (int row : {kProducerA, kProducerB}) {
        m_Field.DoFree();
        ZVBattleMap* map = SmallMap();
        ASSERT_NE(map, nullptr);
        ZVBtObjectShp* b = PlaceBuilding(*map, row, 2, 2, 1);
        b->data1 = kTank;
        b->data2 = 1; // buff 1; AI mode 1
        b->m_nTimer = Now();
        Step(*map);
        ASSERT_NE(b->m_pCarryTank, nullptr) << row;
        EXPECT_EQ(b->m_pCarryTank->m_GameBase.isHaveBuff(tank_buff_1), row == kProducerA) << row;
    }
}

TEST_F(HalfSecondStepTest, TimedBuildingsWaitForTheirStage)
{
    struct Case {
        int lock, relock, active;
        bool acts;
    };
    // A building acts once the map's stage has reached lock and, if relock is not 0, only while
    // the stage is below relock. With lock 2 and relock 4 it acts at stage 3 but not at 4; with
    // lock 0 and relock 3 it no longer acts at 5.
    const Case cases[] = {
        {0, 0, 0, true}, {2, 0, 1, false}, {2, 0, 2, true}, {2, 4, 3, true}, {2, 4, 4, false}, {0, 3, 5, false},
    };
    for (Case c : cases) {
        m_Field.DoFree();
        ZVBattleMap* map = SmallMap();
        ASSERT_NE(map, nullptr);
        ZVBtObjectShp* b = PlaceBuilding(*map, kItemSpawner, 2, 2, 0);
        b->m_nLockActiveIdx = uint8_t(c.lock);
        b->m_nReLockActiveIdx = uint8_t(c.relock);
        map->m_nActiveIdx = uint8_t(c.active);
        const uint64_t armed = Now();
        b->m_nTimer = armed;
        Step(*map);
        EXPECT_EQ(b->m_nTimer, c.acts ? Now() + 30'000 : armed)
            << c.lock << " " << c.relock << " " << c.active;
    }
}

TEST_F(HalfSecondStepTest, StrikeBuildingsReArmWhetherOrNotTheyCanFire)
{
    ZVBattleMap* map = SmallMap();
    ASSERT_NE(map, nullptr);
    const uint64_t armed = Now();
    // A base fires only with upgrade 21; one without a team fires nothing
    // but still re-arms, and the buildings after it still get their turn.
    ZVBtObjectShp* plain = PlaceBuilding(*map, kMainBase, 0, 0, 1);
    ZVBtObjectShp* upgraded = PlaceBuilding(*map, kMainBase, 3, 0, 0);
    upgraded->SetBaseUpgrade(bt_BaseUpgradeInfo(21), true);
    ZVBtObjectShp* tower = PlaceBuilding(*map, kStrikeTower, 6, 0, 2);
    tower->m_pGodObj = map->GetGodObj(2);
    ZVBtObjectShp* turner = PlaceBuilding(*map, 209, 8, 0, 0);
    for (ZVBtObjectShp* b : {plain, upgraded, tower, turner})
        b->m_nTimer = armed;
    DecodedBatch batch = Step(*map);
    EXPECT_EQ(plain->m_nTimer, armed);
    // The new wait is only held to lie between 20 and 30 seconds, for the base without a team as
    // well as for the tower.
    for (ZVBtObjectShp* b : {upgraded, tower}) {
        EXPECT_GE(b->m_nTimer, Now() + 20'000);
        EXPECT_LE(b->m_nTimer, Now() + 30'000);
    }
    EXPECT_EQ(turner->m_pBuilding->m_nId, 211);
    EXPECT_EQ(CountCode(batch, battle_building_occupy), 1);
}

TEST_F(HalfSecondStepTest, ItemSpawnersTryEveryThirtySeconds)
{
    ZVBattleMap* map = SmallMap();
    ASSERT_NE(map, nullptr);
    ZVBtObjectShp* b = PlaceBuilding(*map, kItemSpawner, 2, 2, 0);
    b->m_nTimer = Now();
    // The spawner covers cells (2, 2) to (3, 3), so this item mark lies on its far corner. The
    // spawner must re-arm even so.
    map->SetCollisionTiled(ctt_item, 3, 3, true);
    Step(*map);
    EXPECT_EQ(b->m_nTimer, Now() + 30'000) << "an item on the footprint";
    ZVClock::Advance(29'999);
    Step(*map);
    // One millisecond early the timer is untouched, so what is left of the 30,000 ms is 1.
    EXPECT_EQ(b->m_nTimer, Now() + 1);
    ZVClock::Advance(1);
    map->SetCollisionTiled(ctt_item, 3, 3, false);
    Step(*map);
    EXPECT_EQ(b->m_nTimer, Now() + 30'000);
    EXPECT_EQ(CountBuildingsOfRow(*map, kItemSpawner), 1);
}

TEST_F(HalfSecondStepTest, DelayedBlastsFireOnceAndSpareWhomTheRulesSpare)
{
    struct Case {
        const char* what;
        int tankId, team;
        bt_map_levelhard hard;
        BATTLEFEILD_TYPE type;
        bool hit;
    };
    // Team 2 is spared only when hell and the battle type come together: the nightmare row and the
    // row outside a battle each change one of the two and are hit again.
    const Case cases[] = {
        {"team 1", kTank, 1, bt_map_levelhard_hell, BATTLEFEILD_TYPE_BATTLE, true},
        {"team 2 on hell", kTank, 2, bt_map_levelhard_hell, BATTLEFEILD_TYPE_BATTLE, false},
        {"team 2 on nightmare", kTank, 2, bt_map_levelhard_nightmare, BATTLEFEILD_TYPE_BATTLE, true},
        {"team 2 on hell outside a battle", kTank, 2, bt_map_levelhard_hell, BATTLEFEILD_TYPE_NONE, true},
        {"a copter", kCopter, 1, bt_map_levelhard_normal, BATTLEFEILD_TYPE_BATTLE, false},
        {"no tank", 0, 1, bt_map_levelhard_normal, BATTLEFEILD_TYPE_BATTLE, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        m_Field.DoFree();
        m_Field.SetLevelHard(c.hard);
        m_Field.SetType(c.type);
        ZVBattleMap* map = SmallMap();
        ASSERT_NE(map, nullptr);
        if (c.tankId)
            PlaceAI(*map, c.tankId, 4, 3, c.team);
        ZVEventObjectShp* blast = PlaceEvent(*map, 105, 4, 3, 0);
        blast->timer = Now() + 500;
        EXPECT_TRUE(Step(*map).entries.empty()) << "not before its time";
        EXPECT_EQ(map->GetEventObjects().count(), 1);

        // The blast fires when the clock equals its timer, unlike the ground flames, which end
        // only after theirs has passed.
        ZVClock::Advance(500);
        DecodedBatch batch = Step(*map);
        std::vector<ZVActionEntry> tiles = EventsOfKind(batch, bce_barrier);
        ASSERT_GE(tiles.size(), 1u);
        EXPECT_EQ(EventValue(tiles[0], 0), 4);
        EXPECT_EQ(EventValue(tiles[0], 1), 3);
        EXPECT_EQ(EventValue(tiles[0], 2), 1);
        EXPECT_EQ(EventValue(tiles[0], 3), 104);
        EXPECT_EQ(map->GetMapTileId(4, 3), 104);
        std::vector<ZVActionEntry> blasts = EventsOfKind(batch, bce_explode);
        ASSERT_EQ(blasts.size(), c.hit ? 1u : 0u);
        if (c.hit) {
            EXPECT_EQ(EventValue(blasts[0], 0), 4);
            EXPECT_EQ(EventValue(blasts[0], 1), 3);
        }
        EXPECT_EQ(map->GetEventObjects().count(), 0) << "it fires once";
    }
}

TEST_F(HalfSecondStepTest, GroundFlamesBurnOutWithOneNotice)
{
    ZVBattleMap* map = SmallMap();
    ASSERT_NE(map, nullptr);
    ZVEventObjectShp* flame = PlaceEvent(*map, 0, 5, 5, 9);
    flame->value2 = 30;
    flame->timer = Now() + 1000;
    ZVEventObjectShp* other = PlaceEvent(*map, 0, 6, 5, 9);
    other->timer = Now() + 5000;
    EXPECT_TRUE(Step(*map).entries.empty());
    ZVClock::Advance(1000);
    EXPECT_TRUE(Step(*map).entries.empty()) << "ends only once the time has passed";
    ZVClock::Advance(1);
    DecodedBatch batch = Step(*map);
    std::vector<ZVActionEntry> ends = EventsOfKind(batch, bce_ground_flame);
    ASSERT_EQ(ends.size(), 1u);
    EXPECT_EQ(EventValue(ends[0], 0), 5);
    EXPECT_EQ(EventValue(ends[0], 1), 5);
    EXPECT_EQ(EventValue(ends[0], 2), 0);
    EXPECT_EQ(map->GetEventObjects().count(), 1);
    EXPECT_EQ(map->GetEventObjects().front(), other);
}

TEST_F(HalfSecondStepTest, ChestProducersPushAChestOntoAFreeCell)
{
    struct Case {
        const char* what;
        int direction;
        bool pushed;
    };
    const Case cases[] = {
        {"free cell", 2, true},
        {"upper tile", 2, false},
        {"tank", 2, false},
        {"item", 2, false},
        {"ground that stops pushes", 2, false},
        {"no direction", 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        m_Field.DoFree();
        ZVBattleMap* map = SmallMap();
        ASSERT_NE(map, nullptr);
        // Target cell (4, 3), right of the producer at (3, 3).
        const std::string what = c.what;
        if (what == "upper tile")
            map->SetMapTileId2(4, 3, 5);
        if (what == "tank")
            PlaceAI(*map, kTank, 4, 3, 1);
        if (what == "item")
            map->SetCollisionTiled(ctt_item, 4, 3, true);
        if (what == "ground that stops pushes")
            map->SetMapTileId(4, 3, kPushStop);
        // Taken after the obstacle is set up, since the case with an upper tile must find its 5
        // there afterwards.
        const uint8_t upperBefore = map->GetMapTileId2(4, 3);
        ZVBtObjectShp* b = PlaceBuilding(*map, kChestMaker, 3, 3, 0);
        // A copy of the row, so the direction can change without touching the loaded table. The
        // building points at this local copy, which lives only for this pass.
        Table_Building row = *b->m_pBuilding;
        row.m_nData11 = c.direction;
        b->m_pBuilding = &row;

        EXPECT_TRUE(Step(*map).entries.empty());
        EXPECT_EQ(b->m_nTimer, Now() + kChestPeriodMs) << "the first step only arms it";
        ZVClock::Advance(kChestPeriodMs);
        EXPECT_TRUE(Step(*map).entries.empty()) << "not before the period has passed";
        // The wait must be exceeded, not just reached: nothing happens at 1,500 ms and the chest
        // comes at 1,501.
        ZVClock::Advance(1);
        DecodedBatch batch = Step(*map);
        EXPECT_EQ(b->m_nTimer, Now() + kChestPeriodMs);
        std::vector<ZVActionEntry> lifts = EventsOfKind(batch, bce_tile_lift);
        ASSERT_EQ(lifts.size(), c.pushed ? 1u : 0u);
        EXPECT_EQ(map->GetMapTileId2(4, 3), c.pushed ? 46 : upperBefore);
        if (c.pushed) {
            const int values[5] = {3, 3, 4, 3, 46};
            for (int v = 0; v < 5; ++v)
                EXPECT_EQ(EventValue(lifts[0], v), values[v]) << v;
        }
        // The building must leave the map before row goes out of scope, or the next DoFree could
        // meet a pointer to a dead copy.
        map->GetBuildings().remove_obj(b);
    }
}

TEST_F(HalfSecondStepTest, GroundFlamesBurnTheEnemiesOfWhoeverLitThem)
{
    struct Case {
        const char* what;
        int lighterTeam; // 0: no lighter
        int victimTeam;
        int hpAfter;
    };
    const Case cases[] = {
        {"an enemy of the lighter", 1, 2, 100 - 12},
        {"a friend of the lighter", 1, 1, 100},
        {"no lighter burns every team", 0, 1, 100 - 12},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        m_Field.DoFree();
        ZVBattleMap* map = SmallMap();
        ASSERT_NE(map, nullptr);
        ZVAITankShp* lighter = c.lighterTeam ? PlaceAI(*map, kTank, 8, 6, c.lighterTeam) : nullptr;
        ZVAITankShp* victim = PlaceAI(*map, kTank, 5, 5, c.victimTeam);
        ZVEventObjectShp* flame = PlaceEvent(*map, 0, 5, 5, 9);
        // value1 names who lit the flame by battle id, with 0 for nobody, and value2 is the
        // damage: 100 - 12 leaves 88.
        flame->value1 = lighter ? lighter->GetBattleId() : 0;
        flame->value2 = 12;
        flame->timer = Now() + 1000;
        Step(*map);
        EXPECT_EQ(victim->m_GameBase.nHp, c.hpAfter);
        EXPECT_EQ(map->GetEventObjects().count(), 1) << "the flame burns on";
    }
}

TEST_F(HalfSecondStepTest, AHitThatEndsTheBattleEndsTheStep)
{
    // The last player of a type-2 map dies without reserve tanks: the battle
    // is lost and the map leaves it in the middle of the step.
    m_Field.SetType(BATTLEFEILD_TYPE_BATTLE);
    ZVBattleMap* map = SmallMap();
    ASSERT_NE(map, nullptr);
    ZVUserTankShp* player = LinkedPlayer(*map, m_User1, 4, 3);
    ASSERT_TRUE(player->IsLive());
    ZVEventObjectShp* first = PlaceEvent(*map, 105, 4, 3, 0);
    ZVEventObjectShp* second = PlaceEvent(*map, 105, 7, 6, 0);
    first->timer = Now();
    // Both blasts are due in this one step, so the second would go off too if the step went on.
    second->timer = Now();
    map->ProcessEventsPer0p5s();
    // The map object is still read after it has left the battle, so freeing it must not destroy it
    // at once.
    ASSERT_TRUE(map->IsFree());
    EXPECT_FALSE(player->IsLive());
    // Nothing after the fatal hit was touched.
    EXPECT_EQ(map->GetEventObjects().count(), 2);
    // The count of 2 above includes the fatal blast itself, as the step ends before removing it.
    // The second cell must keep the ground it was stored with.
    EXPECT_EQ(map->GetMapTileId(7, 6), GroundAt(7, 6));
}
