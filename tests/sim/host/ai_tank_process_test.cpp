/*
 * Places AI tanks on a small map, drives them through the tick loop or calls their hit and death
 * handling directly, then checks the deadlines, states and batched actions that result. A tank
 * first decides 500 ms after it is placed, on the tenth 50 ms tick, so tests run up to that edge,
 * look, and run on. What a tank announced is read from the action batch, which gathers over the
 * ticks. Table rows are shared, so a changed row acts on the tanks that use it.
 */
#include "ai_tank_test_util.h"

#include "tank_combat_test_util.h"

namespace zvaitest {
namespace {

using AI = ZVAITankShp;

// The batch holds the shots of whichever tanks fired. The value at offset 0 is the shooter's
// battle id, so other tanks' shots are dropped; a tank that did not fire yields an empty list.
std::vector<ZVActionEntry> ShotsOf(std::vector<ZVActionEntry> fire, const ZVTankShp* tank)
{
    std::vector<ZVActionEntry> out;
    for (const ZVActionEntry& e : fire)
        if (e.Int(0) == tank->GetBattleId())
            out.push_back(e);
    return out;
}

// The tenth tick just takes the target. An aimed tank fires on the tick after it. One facing right
// starts its turn there, spends 200 + 500 = 700 ms, which is 14 ticks, and fires on the following
// one: 1 + 14 + 1 = 16.
TEST_F(AITankTest, AnIdleTankFiresAtAPlayerInReach)
{
    struct Case {
        const char* what;
        bt_direction_type weapon; // the weapon's direction at the start
        int ticksToShot;          // 50 ms ticks after the first decision
    };
    const Case cases[] = {
        {"aimed already: it fires on the next tick", bt_direction_up, 1},
        // A quarter turn of 200 ms and 500 ms to aim, then a tick to decide.
        {"it turns first, then waits the aim time", bt_direction_right, 1 + 14 + 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ZVUserTankShp* player = PlacePlayer(kPlayerRow, 6, 5, 1);
        ZVAITankShp* tank = MakeAI(kGunner, 6, 10, 2);
        tank->m_GameBase.nWeaponDirect = c.weapon;
        RunTicks(10);
        ASSERT_EQ(tank->GetTarget(), player) << "taken at the first decision";
        EXPECT_TRUE(ShotsOf(ActionsOf(battle_tank_onfire), tank).empty());
        // Stops one tick short of the expected shot, so an early shot fails here and a late one at
        // the size check below.
        RunTicks(c.ticksToShot - 1);
        EXPECT_TRUE(ShotsOf(ActionsOf(battle_tank_onfire), tank).empty());
        RunTicks(1);
        const std::vector<ZVActionEntry> shots = ShotsOf(ActionsOf(battle_tank_onfire), tank);
        ASSERT_EQ(shots.size(), 1u);
        EXPECT_EQ(shots[0].Get<int8_t>(8), bt_direction_up);
        EXPECT_EQ(tank->m_nActionTime, ZVGetTimeTick() + 100) << "the wait after the shot";
        TakeOff(tank);
        TakeOff(player);
        ClearBatch();
    }
}

// The player fills rows 2 and 3, and a gun of reach 4 hits across at most 3 free rows. From row 7
// the free rows are 4, 5 and 6; from row 8 there would be one too many.
TEST_F(AITankTest, ATankOutOfReachClosesInAndFires)
{
    PlacePlayer(kPlayerRow, 6, 2, 1);
    ZVAITankShp* tank = MakeAI(kGunner, 6, 10, 2);
    tank->m_GameBase.nWeaponDirect = bt_direction_up;
    RunTicks(11);
    EXPECT_EQ(MoveAims(tank), (std::vector<std::vector<int>> {{6, 7, MovePk::MoveEvent_AIMove, 350}}))
        << "to the cell from which its gun of reach 4 hits";
    EXPECT_EQ(tank->m_nAIState, AI::zv_ai_state_move);
    // Three cells at 350 ms take 1,050 ms, or 21 ticks, so 40 ticks leave room for the drive and a
    // shot.
    RunTicks(40);
    EXPECT_EQ(tank->m_GameBase.y, 7);
    EXPECT_FALSE(ShotsOf(ActionsOf(battle_tank_onfire), tank).empty());
    EXPECT_FALSE(m_pMap->GetCollisionTiled(ctt_tank, 6, 10)) << "the footprint went along";
    EXPECT_TRUE(m_pMap->GetCollisionTiled(ctt_tank, 6, 7));
}

// The first attempt to fire, on tick 11, is spent on the delay. At hard level 60 the wait is 600
// ms, exactly 12 ticks, so the shot falls on the last tick of the second run.
TEST_F(AITankTest, AFirstShotDelayOnlyWaits)
{
    PlacePlayer(kPlayerRow, 6, 5, 1);
    m_pMap->m_nHardValue = 60;
    ZVAITankShp* tank = MakeAI(kTurret, 6, 10, 2);
    tank->m_GameBase.nWeaponDirect = bt_direction_up;
    RunTicks(11);
    EXPECT_TRUE(ShotsOf(ActionsOf(battle_tank_onfire), tank).empty());
    EXPECT_FALSE(tank->m_bFirstShotDelay);
    EXPECT_EQ(tank->m_nActionTime, ZVGetTimeTick() + 600) << "1,500 - 15 x 60";
    RunTicks(12);
    EXPECT_EQ(ShotsOf(ActionsOf(battle_tank_onfire), tank).size(), 1u);
}

// Being startled outranks the move in progress: the decision consumes the flag, adds the buff and
// announces a stop at the tank's own cell. The map is processed once with the clock unmoved, so
// the new deadline is kNow + 500.
TEST_F(AITankTest, AStartledTankStandsStill)
{
    ZVAITankShp* tank = MakeAI(kGunner, 6, 10, 2);
    tank->StartMove(6, 3, 0);
    tank->m_bStartled = true;
    Due(tank);
    ClearBatch();
    m_pMap->ProcessAITanks();
    EXPECT_FALSE(tank->m_bStartled);
    EXPECT_EQ(tank->m_GameBase.getHaveBuff(tank_buff_11), 15);
    EXPECT_EQ(ActionsOf(battle_tank_buff).size(), 1u);
    EXPECT_EQ(MoveAims(tank), (std::vector<std::vector<int>> {{6, 10, MovePk::MoveEvent_AIStop, 350}}));
    EXPECT_EQ(tank->m_nActionTime, kNow + 500);
    EXPECT_EQ(tank->m_GameBase.y, 10);
}

// One forced shot is spent per decision. The limit is strict: the slow gun waits 400 ms and halts
// the tank, while the quick gun waits exactly 100, so the tank still advances from row 10 to row 9
// in the same pass.
TEST_F(AITankTest, ForcedShotsFireSlotZeroFirst)
{
    struct Case {
        const char* what;
        int weapon;
        bool stops; // a fire wait above 100 ms ends the decision
    };
    const Case cases[] = {
        {"a slow gun stops and waits", kSlowFire, true},
        {"a quick gun goes on deciding", kGun, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Tank(kGunner)->m_pWeapons[0] = Weapon(c.weapon);
        ZVAITankShp* tank = MakeAI(kGunner, 6, 10, 2);
        tank->StartMove(6, 3, 0);
        tank->m_nForcedShots = 2;
        Due(tank);
        ClearBatch();
        m_pMap->ProcessAITanks();
        EXPECT_EQ(tank->m_nForcedShots, 1);
        EXPECT_EQ(ShotsOf(ActionsOf(battle_tank_onfire), tank).size(), 1u);
        if (c.stops) {
            EXPECT_EQ(tank->m_nAIState, AI::zv_ai_state_decide);
            EXPECT_EQ(tank->m_nActionTime, kNow + 400);
            EXPECT_EQ(tank->m_GameBase.y, 10);
        } else {
            EXPECT_EQ(tank->m_GameBase.y, 9) << "the move went on";
        }
        TakeOff(tank);
    }
}

// The weapon's direction changes at once on tick 10, but the 200 ms turn and 500 ms aim must still
// pass: 14 ticks, and one more to fire, make 15.
TEST_F(AITankTest, AnIdleTankShootsAtAnEnemyBase)
{
    PlaceBuilding(kBase410, 6, 3, 1);
    ZVAITankShp* tank = MakeAI(kWreckTank, 6, 10, 2);
    tank->m_GameBase.nWeaponDirect = bt_direction_right;
    RunTicks(10);
    EXPECT_EQ(tank->m_GameBase.nWeaponDirect, bt_direction_up) << "turned toward the base";
    EXPECT_TRUE(ShotsOf(ActionsOf(battle_tank_onfire), tank).empty());
    RunTicks(15);
    EXPECT_EQ(ShotsOf(ActionsOf(battle_tank_onfire), tank).size(), 1u);
    EXPECT_EQ(tank->m_GameBase.y, 10) << "it stands and shoots";
}

TEST_F(AITankTest, Buff9KillsTheTankAtItsDeadline)
{
    ZVAITankShp* tank = MakeAI(kGunner, 6, 10, 2);
    // Kept in a local because the map frees the tank on the last tick, after which the pointer
    // must not be used.
    const int id = tank->GetBattleId();
    tank->m_GameBase.addBuff(tank_buff_9, 1);
    RunTicks(9);
    ASSERT_EQ(m_pMap->GetAITanks().count(), 1);
    RunTicks(1);
    EXPECT_EQ(m_pMap->GetAITanks().count(), 0);
    const std::vector<ZVActionEntry> gone = ActionsOf(battle_tank_destroy);
    ASSERT_EQ(gone.size(), 1u);
    EXPECT_EQ(gone[0].Int(0), id);
    // Offset 12 is the kind of destruction; a summon whose time is up carries 4 here instead.
    EXPECT_EQ(gone[0].Int(12), 0) << "killed";
    EXPECT_FALSE(m_pMap->GetCollisionTiled(ctt_tank, 6, 10));
}

// A turret starts with its first-shot delay set, and sight 3 and 4 stop waits are put in by hand,
// so the resets below have something to undo. The hit also wakes the unit two columns away, but
// not the distant one.
TEST_F(AITankTest, AHitWakesTheTank)
{
    ZVAITankShp* tank = MakeAI(kTurret, 6, 10, 2, AI::AI_Mode_GuardUntilWoken);
    ZVAITankShp* sleeper = MakeAI(kGunner, 8, 10, 2, AI::AI_Mode_GuardUntilWoken);
    ZVAITankShp* far = MakeAI(kGunner, 2, 2, 2, AI::AI_Mode_GuardUntilWoken);
    tank->SetSight(3);
    tank->m_nStopWaits = 4;
    ZVBulletBase bullet {};
    bullet.nDamage = 100;
    tank->OnDamage(bullet);
    EXPECT_FALSE(tank->m_bAsleep);
    EXPECT_FALSE(tank->m_bFirstShotDelay);
    EXPECT_EQ(tank->m_nStopWaits, 0);
    EXPECT_EQ(tank->GetSightLevel(), 14);
    EXPECT_EQ(tank->GetAIMode(), AI::AI_Mode_Free) << "woken with the units around";
    EXPECT_EQ(sleeper->GetAIMode(), AI::AI_Mode_Free);
    EXPECT_EQ(far->GetAIMode(), AI::AI_Mode_GuardUntilWoken);
}

// A hit on the part lowers the host's m_nStopWaits according to the damage: 100 and 180 both take
// 1 from 10, and 400 takes 3. A meter of 2 is left alone even by 400.
TEST_F(AITankTest, AHitOnAPartSlowsItsHostsWork)
{
    struct Case {
        int meter;
        int damage;
        int after;
    };
    const Case cases[] = {{10, 100, 9}, {10, 180, 9}, {10, 400, 7}, {2, 400, 2}};
    ZVAITankShp* host = MakeAI(kPartHost, 6, 6, 2, AI::AI_Mode_Inert);
    ZVAITankShp* part = host->CreateHenchman(kPart, 0, 0, bt_direction_up, false);
    ASSERT_NE(part, nullptr);
    // Out of the host's way: a hit also wakes the units around, and waking
    // clears a host's meter.
    part->m_GameBase.x = 1;
    part->m_GameBase.y = 13;
    for (const Case& c : cases) {
        host->m_nStopWaits = uint8_t(c.meter);
        ZVBulletBase bullet {};
        bullet.nDamage = c.damage;
        part->OnDamage(bullet);
        EXPECT_EQ(host->m_nStopWaits, c.after) << c.meter << " " << c.damage;
    }
}

// The host's own hit points are not touched here: it is the death of its last part, handled by
// DoDead, that ends it.
TEST_F(AITankTest, AUnitThatLivesThroughItsPartsDiesWithTheLast)
{
    ZVAITankShp* host = MakeAI(kPartHost, 6, 6, 2, AI::AI_Mode_Inert);
    ZVAITankShp* a = host->CreateHenchman(kPart, 0, 0, bt_direction_up, false);
    ZVAITankShp* b = host->CreateHenchman(kPart, 2, 2, bt_direction_up, false);
    ASSERT_TRUE(a && b);
    // As a hit leaves them: at 0 hit points when their death is handled.
    a->m_GameBase.nHp = 0;
    m_pMap->DoDead(a, nullptr, bt_infantry_death_none, nullptr);
    EXPECT_TRUE(host->IsLive()) << "one part is left";
    b->m_GameBase.nHp = 0;
    m_pMap->DoDead(b, nullptr, bt_infantry_death_none, nullptr);
    EXPECT_FALSE(host->IsLive());
}

TEST_F(AITankTest, AHostOfKind2IsHurtWhenItsHenchmanDies)
{
    ZVAITankShp* host = MakeAI(kHurtHost, 6, 6, 2, AI::AI_Mode_Inert);
    ZVAITankShp* henchman = host->CreateHenchman(kGunner, 0, 0, bt_direction_up, false);
    ASSERT_NE(henchman, nullptr);
    const int before = host->m_GameBase.nHp;
    henchman->m_GameBase.nHp = 0;
    m_pMap->DoDead(henchman, nullptr, bt_infantry_death_none, nullptr);
    EXPECT_LT(host->m_GameBase.nHp, before);
    EXPECT_TRUE(host->IsLive());
}

// The timer starts 30 s ahead so that its drop to 0 stands out. The first death leaves it alone
// because b still stands for team 2.
TEST_F(AITankTest, TheLastTeam2TankOfAWaveMapCallsTheNextWave)
{
    MapRow()->m_nMapType = 4;
    m_pMap->m_nSpawnTimer = kNow + 30000;
    ZVAITankShp* a = MakeAI(kGunner, 2, 2, 2);
    ZVAITankShp* b = MakeAI(kGunner, 10, 10, 2);
    a->m_GameBase.nHp = 0;
    m_pMap->DoDead(a, nullptr, bt_infantry_death_none, nullptr);
    EXPECT_EQ(m_pMap->m_nSpawnTimer, kNow + 30000) << "one is left";
    b->m_GameBase.nHp = 0;
    m_pMap->DoDead(b, nullptr, bt_infantry_death_none, nullptr);
    EXPECT_EQ(m_pMap->m_nSpawnTimer, 0u);
}

// The two players on team 1 get 90 / 3 = 30 each, 60 paid in all, and the one on team 2 gets none.
TEST_F(AITankTest, MoneyPickedUpByAnAITankGoesToItsTeamsPlayers)
{
    zvcombattest::FixtureUser u1(1), u2(1), u3(2);
    ZVUserTankShp* p1 = PlacePlayer(kPlayerRow, 0, 12, 1);
    ZVUserTankShp* p2 = PlacePlayer(kPlayerRow, 4, 12, 1);
    ZVUserTankShp* p3 = PlacePlayer(kPlayerRow, 8, 12, 2);
    p1->Link(m_pMap, &u1, 1, false);
    p2->Link(m_pMap, &u2, 1, false);
    p3->Link(m_pMap, &u3, 2, false);
    ZVAITankShp* picker = MakeAI(kGunner, 6, 6, 1);
    ZVBtObjectShp* item = m_pMap->GetBuildings().create_obj();
    item->m_pBuilding = BuildingTableManager::GetInstance()->GetDataById(kMoneyItem);
    item->m_nClientObjId = m_Feild.CreateClientObjIdx();
    item->x = 6;
    item->y = 5;
    EXPECT_TRUE(picker->ItemTouch(item));
    EXPECT_EQ(p1->GetJunka(), 30) << "a third of 90 each";
    EXPECT_EQ(p2->GetJunka(), 30);
    EXPECT_EQ(p3->GetJunka(), 0) << "not on the picker's team";

    // This tank is on team 1 like the picker, so its team cannot be the reason for the refusal.
    ZVAITankShp* big = MakeAI(kTall, 10, 2, 1);
    Tank(kTall)->m_nHeight = 4;
    EXPECT_FALSE(big->ItemTouch(item)) << "a big body picks nothing up";

    // The users live in this test only; the battlefield outlives them.
    for (ZVUserTankShp* p : {p1, p2, p3})
        p->m_pUser = nullptr;
}

} // namespace
} // namespace zvaitest
