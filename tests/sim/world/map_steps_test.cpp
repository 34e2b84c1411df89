/*
 * Runs a battle map's periodic steps by hand and checks what each does to tanks, buildings, events
 * and players, along with the records it sends. Most tests set up a small map in the shared field,
 * change raw members to reach the wanted state, run one step and decode the field's action packet.
 * Table-driven tests free the field before each case, so no tank, building or event carries over.
 * The income test instead moves the clock and lets the field's own tick decide when the 3 s step
 * is due.
 */
#include "map_step_test_util.h"

using namespace zvsteptest;

namespace {

class MapStepTest : public StepTest {
protected:
    // Drops what is already queued, such as records from setup or an earlier step, so the decoded
    // batch holds this step alone. The packet is read from m_Field, so the map must be one of that
    // field's maps.
    DecodedBatch Step1s(ZVBattleMap& map)
    {
        DropBatch();
        map.ProcessEventsPer1s();
        return Decode(m_Field.GetActionPacket());
    }

    // Calls the step directly without moving the clock, so one call is exactly one step however
    // little time has passed.
    DecodedBatch Step3s(ZVBattleMap& map)
    {
        DropBatch();
        map.ProcessEventsPer3s();
        return Decode(m_Field.GetActionPacket());
    }

    // An AI tank with a repair rate (attribute 17) and hit points below its
    // maximum.
    ZVAITankShp* HurtAI(ZVBattleMap& map, int tankId, int x, int y, int missing, int repair)
    {
        ZVAITankShp* tank = PlaceAI(map, tankId, x, y, 1);
        if (tank) {
            tank->m_GameBase.attr.attr[17] = int16_t(repair);
            // Counted down from the current maximum, so missing 30 of 100 leaves 70 and missing 0
            // gives a tank at full hit points.
            tank->m_GameBase.nHp = tank->GetMaxHp() - missing;
        }
        return tank;
    }
};

// The hit-point records (action 9 kind 2) of one tank in a batch.
std::vector<ZVActionEntry> HpRecordsOf(const DecodedBatch& batch, int battleId)
{
    // Filters by battle id because a batch can report several tanks. The order of sending is kept,
    // and an empty result means the tank was not reported.
    std::vector<ZVActionEntry> out;
    for (const ZVActionEntry& e : EventsOfKind(batch, bce_tank_hp))
        if (EventValue(e, 0) == battleId)
            out.push_back(e);
    return out;
}

} // namespace

// A map that was never set up must get through every periodic step and the map reset without work,
// and still count as free afterwards.
TEST(MapStepFreeTest, AFreeMapHasNothingToDo)
{
    ZVBattleMap map;
    map.ProcessEventsPer1s();
    map.ProcessEventsPer0p5s();
    map.ProcessEventsPer3s();
    map.ProcessEventsPer30s();
    map.UpdateMapEvents();
    EXPECT_TRUE(map.IsFree());
}

// Both collision layers are wiped by hand, so any cell set after the step was put there by the
// step. Living tanks get their cells back in their own layer, while the dead tank and the henchman
// get none.
TEST_F(MapStepTest, OnceASecondFootprintsGoBackIntoTheirLayer)
{
    ZVBattleMap* map = SmallMap();
    ASSERT_NE(map, nullptr);
    ZVAITankShp* ground = PlaceAI(*map, kBigTank, 1, 1, 1);
    ASSERT_NE(PlaceAI(*map, kCopter, 5, 1, 1), nullptr);
    ZVAITankShp* dead = PlaceAI(*map, kTank, 7, 1, 1);
    ZVAITankShp* henchman = ground->CreateHenchman(kTank, 3, 0, bt_direction_up, false);
    ASSERT_NE(henchman, nullptr);
    dead->ClearFromMap();
    dead->m_GameBase.nHp = 0;
    for (int y = 0; y < kSmallH; ++y)
        for (int x = 0; x < kSmallW; ++x)
            for (CollisionTiledType layer : {ctt_tank, ctt_copter})
                map->SetCollisionTiled(layer, x, y, false);

    Step1s(*map);
    for (int y = 0; y < kSmallH; ++y) {
        for (int x = 0; x < kSmallW; ++x) {
            // The big tank placed at 1,1 covers two by two cells, x 1 to 2 and y 1 to 2. Every
            // other cell of the tank layer must stay empty, including 7,1 where the dead tank
            // stood.
            const bool inGround = x >= 1 && x <= 2 && y >= 1 && y <= 2;
            EXPECT_EQ(map->GetCollisionTiled(ctt_tank, x, y), inGround) << x << "," << y;
            EXPECT_EQ(map->GetCollisionTiled(ctt_copter, x, y), x == 5 && y == 1) << x << "," << y;
        }
    }
}

// The counter drops by one each second. Going from 2 to 1 sends nothing, going from 1 to 0 sends
// one buff record, and a counter already at 0 stays silent.
TEST_F(MapStepTest, TheBuff11CountdownIsToldWhenItEnds)
{
    ZVBattleMap* map = SmallMap();
    ASSERT_NE(map, nullptr);
    ZVAITankShp* tank = PlaceAI(*map, kTank, 1, 1, 1);
    tank->m_GameBase.buffs[tank_buff_11] = 2;
    EXPECT_EQ(CountCode(Step1s(*map), battle_tank_buff), 0);
    EXPECT_EQ(tank->m_GameBase.buffs[tank_buff_11], 1);
    DecodedBatch batch = Step1s(*map);
    EXPECT_EQ(tank->m_GameBase.buffs[tank_buff_11], 0);
    ASSERT_EQ(CountCode(batch, battle_tank_buff), 1);
    EXPECT_EQ(batch.entries[0].Int(0), tank->GetBattleId());
    EXPECT_EQ(CountCode(Step1s(*map), battle_tank_buff), 0) << "nothing more once it is out";
}

TEST_F(MapStepTest, AITanksRepairEveryThreeSecondsUnlessHit)
{
    struct Case {
        const char* what;
        int missing, repair, ring;
        bool hit, buff9;
        int gained; // hit points after the first step, relative to before
    };
    // The maximum is 100 in every case. With 4 missing, a repair of 10 is cut to 4. With ring 10
    // the gain is 10 plus 10 percent of 100, so 20.
    const Case cases[] = {
        {"plain repair", 30, 10, 0, false, false, 10},
        {"repair stops at the maximum", 4, 10, 0, false, false, 4},
        {"ring buff 18 adds a share of the maximum", 50, 10, 10, false, false, 20},
        {"hit since the last step", 30, 10, 0, true, false, 0},
        {"buff 9 stops repairs", 30, 10, 0, false, true, 0},
        {"no repair rate", 30, 0, 0, false, false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        m_Field.DoFree();
        ZVBattleMap* map = SmallMap();
        ASSERT_NE(map, nullptr);
        ZVAITankShp* tank = HurtAI(*map, kTank, 2, 2, c.missing, c.repair);
        ASSERT_EQ(tank->GetMaxHp(), 100);
        tank->m_GameBase.buffs[tank_buff_18] = int8_t(c.ring);
        tank->m_GameBase.buffs[tank_buff_9] = c.buff9 ? 1 : 0;
        tank->m_nHitFlag = c.hit ? 1 : 0;
        const int before = tank->m_GameBase.nHp;
        DecodedBatch batch = Step3s(*map);
        EXPECT_EQ(tank->m_GameBase.nHp, before + c.gained);
        // The step clears the hit flag even when it skipped the repair, so one hit costs one
        // repair and no more.
        EXPECT_EQ(tank->m_nHitFlag, 0);
        std::vector<ZVActionEntry> hp = HpRecordsOf(batch, tank->GetBattleId());
        // A hit-point record goes out only when the value changed; a step that repairs nothing
        // sends none for this tank.
        ASSERT_EQ(hp.size(), c.gained > 0 ? 1u : 0u);
        if (c.gained > 0) {
            EXPECT_EQ(EventValue(hp[0], 1), before + c.gained);
            EXPECT_EQ(EventValue(hp[0], 2), 100);
        }
        if (c.hit) {
            // The first step used up the flag, so this one repairs normally: 70 stays 70, then
            // becomes 80.
            Step3s(*map);
            EXPECT_EQ(tank->m_GameBase.nHp, before + c.repair) << "the skipped repair comes in the next step";
        }
    }
}

// The repair rate of 10 would lift the tank from 0 to 10 if the step did not look for life first.
// Its cell must stay clear as well.
TEST_F(MapStepTest, ADeadTankIsNotRepairedBackToLife)
{
    ZVBattleMap* map = SmallMap();
    ASSERT_NE(map, nullptr);
    ZVAITankShp* tank = HurtAI(*map, kTank, 2, 2, 0, 10);
    tank->ClearFromMap();
    tank->m_GameBase.nHp = 0;
    DecodedBatch batch = Step3s(*map);
    EXPECT_EQ(tank->m_GameBase.nHp, 0);
    EXPECT_TRUE(HpRecordsOf(batch, tank->GetBattleId()).empty());
    EXPECT_FALSE(map->GetCollisionTiled(ctt_tank, 2, 2));
}

TEST_F(MapStepTest, ASegmentedBossHealsUpToItsPhaseCeiling)
{
    // 400 hit points in four segments; in phase 2 the ceiling is 200.
    struct Case {
        int hp, repair, ring;
        int after;
    };
    // 195 plus 10 is cut to 200, and 190 plus 10 lands on it exactly. With ring 10, 150 becomes
    // 180: the extra 20 is a tenth of the 200 ceiling, since a tenth of the full 400 would have
    // given 200.
    for (Case c : {Case {195, 10, 0, 200}, Case {190, 10, 0, 200}, Case {150, 10, 0, 160},
                   Case {150, 10, 10, 180}}) {
        m_Field.DoFree();
        ZVBattleMap* map = SmallMap();
        ASSERT_NE(map, nullptr);
        ZVAITankShp* boss = HurtAI(*map, kBoss, 2, 2, 0, c.repair);
        ASSERT_EQ(boss->GetMaxHp(), 400);
        boss->m_nBossPhase = 2;
        // Set after HurtAI, which has just filled the boss to its full 400.
        boss->m_GameBase.nHp = c.hp;
        boss->m_GameBase.buffs[tank_buff_18] = int8_t(c.ring);
        Step3s(*map);
        EXPECT_EQ(boss->m_GameBase.nHp, c.after) << c.hp << " +" << c.repair << " ring " << c.ring;
    }
}

TEST_F(MapStepTest, AMedicHealsItsLivingHostEvenWhenItWasHit)
{
    struct Case {
        const char* what;
        bool hostAlive, medicHit;
        int unit;
        int hostAfter;
    };
    // A living host at 50 of 100 gains 5. A hit on the medic does not stop this, unlike a tank's
    // own repair, and a host at 0 stays there.
    const Case cases[] = {
        {"medic", true, false, kMedic, 55},
        {"medic hit since the last step", true, true, kMedic, 55},
        {"dead host", false, false, kMedic, 0},
        {"not a medic", true, false, kTank, 50},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        m_Field.DoFree();
        ZVBattleMap* map = SmallMap();
        ASSERT_NE(map, nullptr);
        // The host has no repair rate of its own, so any gain comes from the linked unit.
        ZVAITankShp* host = HurtAI(*map, kTank, 6, 2, 50, 0);
        if (!c.hostAlive)
            host->m_GameBase.nHp = 0;
        ZVAITankShp* medic = HurtAI(*map, c.unit, 2, 2, 0, 0);
        medic->SetHost(host);
        medic->m_nHitFlag = c.medicHit ? 1 : 0;
        DecodedBatch batch = Step3s(*map);
        EXPECT_EQ(host->m_GameBase.nHp, c.hostAfter);
        std::vector<ZVActionEntry> hp = HpRecordsOf(batch, host->GetBattleId());
        const bool healed = c.hostAfter == 55;
        ASSERT_EQ(hp.size(), healed ? 1u : 0u);
        if (healed) {
            // Record values in order: battle id, new hit points, maximum, then four zeros. The map
            // id is not among them; it leads the entry as its first integer.
            const int values[7] = {host->GetBattleId(), 55, 100, 0, 0, 0, 0};
            EXPECT_EQ(hp[0].Int(0), kMapSmall);
            for (int v = 0; v < 7; ++v)
                EXPECT_EQ(EventValue(hp[0], v), values[v]) << v;
        }
    }
}

TEST_F(MapStepTest, RepairableBuildingsGainStateEveryThreeSeconds)
{
    struct Case {
        const char* what;
        int row, team;
        int state;
        bool hit;
        int regenBuildings;
        int after;
    };
    // A door gains 1 per step up to 10. The team 2 main base gains more with its team's base
    // count: 5 gives 2, while 9 gives 3, the limit. At 49 only one point fits below 50. The other
    // class-2 building gains 1 even with a count of 9.
    const Case cases[] = {
        {"door", kDoorA, 1, 5, false, 0, 6},
        {"door hit since the last step", kDoorA, 1, 5, true, 0, 5},
        {"door at its maximum", kDoorA, 1, 10, false, 0, 10},
        {"team 2 base with five regenerators", kMainBase, 2, 40, false, 5, 42},
        {"team 2 base gains at most 3", kMainBase, 2, 40, false, 9, 43},
        {"team 2 base near its maximum", kMainBase, 2, 49, false, 9, 50},
        {"class-2 building that is not a main base", kBase, 2, 40, false, 9, 41},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        m_Field.DoFree();
        m_Field.SetType(BATTLEFEILD_TYPE_BATTLE);
        m_Field.GetTeamInfo(2)->nBaseCount = c.regenBuildings;
        ZVBattleMap* map = SmallMap();
        ASSERT_NE(map, nullptr);
        ZVBtObjectShp* b = PlaceBuilding(*map, c.row, 3, 3, c.team);
        b->m_nState = c.state;
        // For buildings m_nDirect acts as the hit flag: set, it skips one repair, and the step
        // resets it to 0 either way.
        b->m_nDirect = c.hit ? 1 : 0;
        DecodedBatch batch = Step3s(*map);
        EXPECT_EQ(b->m_nState, c.after);
        EXPECT_EQ(b->m_nDirect, 0);
        std::vector<ZVActionEntry> records = EventsOfKind(batch, bce_building_hp);
        ASSERT_EQ(records.size(), c.after != c.state ? 1u : 0u);
        if (!records.empty()) {
            // Record values in order: client object id, new state, table row, team.
            const int values[4] = {b->m_nClientObjId, c.after, c.row, c.team};
            for (int v = 0; v < 4; ++v)
                EXPECT_EQ(EventValue(records[0], v), values[v]) << v;
        }
    }
}

// With the upgrade table released there is no repair price to read, and even a door that would go
// from 5 to 6 stays as it is.
TEST_F(MapStepTest, BuildingsWaitWithoutTheRepairPrice)
{
    BaseUpgradeTableManager::ReleaseInstance();
    ZVBattleMap* map = SmallMap();
    ASSERT_NE(map, nullptr);
    ZVBtObjectShp* door = PlaceBuilding(*map, kDoorA, 3, 3, 1);
    door->m_nState = 5;
    Step3s(*map);
    EXPECT_EQ(door->m_nState, 5);
}

// Both events send a ground effect in each step, whether or not a tank stands there. An explosion
// record follows only where a tank is hurt, so the event at 7,6 adds none. Team 2 is spared on
// hell but not on normal.
TEST_F(MapStepTest, HazardGroundBurstsEveryStepAndStays)
{
    struct Case {
        const char* what;
        int team;
        bt_map_levelhard hard;
        bool hit;
    };
    const Case cases[] = {
        {"team 1 on hell", 1, bt_map_levelhard_hell, true},
        {"team 2 on hell", 2, bt_map_levelhard_hell, false},
        {"team 2 on normal", 2, bt_map_levelhard_normal, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        m_Field.DoFree();
        m_Field.SetType(BATTLEFEILD_TYPE_BATTLE);
        m_Field.SetLevelHard(c.hard);
        ZVBattleMap* map = SmallMap();
        ASSERT_NE(map, nullptr);
        // Strong enough to stand two bursts.
        ZVAITankShp* tank = PlaceAI(*map, kTank, 4, 4, c.team);
        // The attribute goes first because GetMaxHp is read on the next line to fill the tank.
        tank->m_GameBase.attr.attr[ttt_hp] = 5000;
        tank->m_GameBase.nHp = tank->GetMaxHp();
        PlaceEvent(*map, 84, 4, 4, 0);
        PlaceEvent(*map, 84, 7, 6, 0);
        // The second round shows that a burst does not use the event up. Hit points are read anew
        // each round, since the first burst may have lowered them.
        for (int step = 0; step < 2; ++step) {
            const int hpBefore = tank->m_GameBase.nHp;
            DecodedBatch batch = Step3s(*map);
            if (c.hit)
                EXPECT_LT(tank->m_GameBase.nHp, hpBefore);
            else
                EXPECT_EQ(tank->m_GameBase.nHp, hpBefore);
            std::vector<ZVActionEntry> bursts = EventsOfKind(batch, bce_ground_effect);
            ASSERT_EQ(bursts.size(), 2u);
            // Bursts are expected in the order the events were placed, 4,4 before 7,6.
            EXPECT_EQ(EventValue(bursts[0], 0), 4);
            EXPECT_EQ(EventValue(bursts[0], 1), 4);
            EXPECT_EQ(EventValue(bursts[1], 0), 7);
            EXPECT_EQ(EventValue(bursts[1], 1), 6);
            std::vector<ZVActionEntry> blasts = EventsOfKind(batch, bce_explode);
            ASSERT_EQ(blasts.size(), c.hit ? 1u : 0u);
            if (c.hit) {
                EXPECT_EQ(EventValue(blasts[0], 0), 4);
                EXPECT_EQ(EventValue(blasts[0], 1), 4);
            }
        }
        EXPECT_EQ(map->GetEventObjects().count(), 2);
    }
}

// The reset zeroes both values of event 88 but leaves its kind at 3, and does not touch the event
// of another type.
TEST_F(MapStepTest, AMapResetClearsTheValuesOfEvent88Only)
{
    ZVBattleMap* map = SmallMap();
    ASSERT_NE(map, nullptr);
    ZVEventObjectShp* reset = PlaceEvent(*map, 88, 1, 1, 3);
    reset->value1 = 4;
    reset->value2 = 5;
    ZVEventObjectShp* other = PlaceEvent(*map, 84, 2, 2, 3);
    other->value1 = 6;
    other->value2 = 7;
    map->UpdateMapEvents();
    EXPECT_EQ(reset->value1, 0);
    EXPECT_EQ(reset->value2, 0);
    EXPECT_EQ(reset->kind, 3);
    EXPECT_EQ(other->value1, 6);
    EXPECT_EQ(other->value2, 7);
}

// The tank starts at 80 of 100 with two burning steps left. The hit flag blocks the first repair
// but not the fire: 80 to 73, then 73 plus 10 minus 7 is 76, then 86 with the fire out. The
// maximum is never reached, so it cannot hide a wrong sum.
TEST_F(MapStepTest, BurningGoesOnWhetherOrNotTheTankWasHit)
{
    ZVBattleMap* map = SmallMap();
    ASSERT_NE(map, nullptr);
    ZVAITankShp* tank = HurtAI(*map, kTank, 2, 2, 20, 10);
    tank->m_GameBase.buffs[tank_buff_5] = 2;
    tank->m_GameBase.nBurnDamage = 7;
    tank->m_nHitFlag = 1;

    DecodedBatch first = Step3s(*map);
    EXPECT_EQ(tank->m_GameBase.nHp, 80 - 7) << "burned, not repaired";
    EXPECT_EQ(tank->m_GameBase.buffs[tank_buff_5], 1);
    EXPECT_EQ(CountCode(first, battle_tank_buff), 0);

    DecodedBatch second = Step3s(*map);
    EXPECT_EQ(tank->m_GameBase.nHp, 80 - 7 + 10 - 7);
    EXPECT_EQ(tank->m_GameBase.buffs[tank_buff_5], 0);
    EXPECT_EQ(CountCode(second, battle_tank_buff), 1) << "the buffs are told once the fire is out";

    Step3s(*map);
    EXPECT_EQ(tank->m_GameBase.nHp, 80 - 7 + 10 - 7 + 10);
}

TEST_F(MapStepTest, APlayerPaysForTheRepairOfItsBase)
{
    struct Case {
        const char* what;
        std::vector<int> upgrades;
        int junka, state;
        int junkaAfter, stateAfter;
    };
    // Each step costs 5 junka per point of repair strength. Strength 4 costs 20, and from 48 it
    // still costs 20 though only 2 points fit below 50. With 4 junka nothing is bought, and
    // without upgrade 1 the others repair nothing.
    const Case cases[] = {
        {"upgrade 1", {1}, 20, 40, 15, 41},
        {"upgrades 1, 5, 12 and 20 repair 4", {1, 5, 12, 20}, 20, 40, 0, 44},
        {"the last points are paid in full", {1, 5, 12, 20}, 25, 48, 5, 50},
        {"too little money", {1}, 4, 40, 4, 40},
        {"no upgrade 1", {5, 12}, 20, 40, 20, 40},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        m_Field.DoFree();
        // The user outlives the field's reset, so messages from the previous case would otherwise
        // be counted again.
        m_User1.m_Messages.clear();
        ZVBattleMap* map = SmallMap();
        ASSERT_NE(map, nullptr);
        ZVUserTankShp* player = LinkedPlayer(*map, m_User1, 8, 6);
        player->m_nJunka = c.junka;
        ZVBtObjectShp* base = PlaceBuilding(*map, kMainBase, 2, 2, 1);
        for (int k : c.upgrades)
            base->SetBaseUpgrade(bt_BaseUpgradeInfo(k), true);
        base->m_nState = c.state;
        DecodedBatch batch = Step3s(*map);
        EXPECT_EQ(player->GetJunka(), c.junkaAfter);
        EXPECT_EQ(base->m_nState, c.stateAfter);
        // Message 62 goes to the player only when a repair took place, together with one building
        // record. Its 16 bytes hold the object id, the number 1 and, from byte 8, the 64-bit tick
        // at which the cooldown ends.
        std::vector<StepUser::Message> times = m_User1.MessagesOf(62);
        ASSERT_EQ(times.size(), c.stateAfter != c.state ? 1u : 0u);
        EXPECT_EQ(EventsOfKind(batch, bce_building_hp).size(), times.size());
        if (!times.empty()) {
            ASSERT_EQ(times[0].body.size(), 16u);
            EXPECT_EQ(BodyValue<int32_t>(times[0].body, 0), base->m_nClientObjId);
            EXPECT_EQ(BodyValue<int32_t>(times[0].body, 4), 1);
            EXPECT_EQ(BodyValue<uint64_t>(times[0].body, 8), ZVGetTimeTick() + kRepairCoolMs);
        }
    }
}

TEST_F(MapStepTest, ABaseWithoutAPlayerOfItsTeamWaits)
{
    ZVBattleMap* map = SmallMap();
    ASSERT_NE(map, nullptr);
    ZVUserTankShp* enemy = LinkedPlayer(*map, m_User2, 8, 6);
    // Ample for a repair at 5 junka, so only the missing teammate can keep the base at 40.
    enemy->m_nJunka = 50;
    ZVBtObjectShp* base = PlaceBuilding(*map, kMainBase, 2, 2, 1);
    base->SetBaseUpgrade(bt_BaseUpgradeInfo(1), true);
    base->m_nState = 40;
    Step3s(*map);
    EXPECT_EQ(base->m_nState, 40);
    EXPECT_EQ(enemy->GetJunka(), 50);
}

TEST_F(MapStepTest, PlayersWithoutIncomeGetOneJunkaUpToTen)
{
    struct Case {
        int junka, income;
        int after;
    };
    // Without income a player gains 1 up to 10, so 9 becomes 10 and 10 stays. Income 4 takes 10 to
    // 14: it passes the limit of ten and no extra 1 is added.
    for (Case c : {Case {9, 0, 10}, Case {10, 0, 10}, Case {0, 0, 1}, Case {10, 4, 14}}) {
        m_Field.DoFree();
        ASSERT_TRUE(m_Field.InitGame(BATTLEFEILD_TYPE_BATTLE, kMapSmall, 0, bt_map_levelhard_normal));
        ZVBattleMap* map = m_Field.FindMap(kMapSmall);
        ASSERT_NE(map, nullptr);
        m_Field.GetTeamInfo(1)->nIncome = c.income;
        ZVUserTankShp* player = LinkedPlayer(*map, m_User1, 4, 4);
        player->m_nJunka = c.junka;
        // At 2999 ms the tick must change nothing; one more millisecond completes the 3 s and the
        // step runs.
        ZVClock::Advance(2999);
        m_Field.ProcessTick(0);
        EXPECT_EQ(player->GetJunka(), c.junka) << "not before the 3 s step";
        ZVClock::Advance(1);
        m_Field.ProcessTick(0);
        EXPECT_EQ(player->GetJunka(), c.after) << c.junka << " income " << c.income;
    }
}
