/*
 * Checks the state an AI tank starts with, what holds it back or removes it, how the map's hard
 * level scales its numbers, and what freeing it clears. InitTank fills the state, the map's pass
 * lets the tank act once m_nActionTime is due, and the SetActionDelay family moves that deadline.
 * Many tests call a single method with the clock still at kNow, so expected deadlines read as kNow
 * plus a wait.
 */
#include "ai_tank_test_util.h"

#include "sim/host/ZVTankBasePk.h"

#include <cstddef>
#include <functional>

namespace zvaitest {
namespace {

using AI = ZVAITankShp;

// The clock stands still through the loop, so the tanks share the deadline kNow + 500. Mode 0 asks
// for the mode in the tank's row, which is why the patrol row ends in path patrol although Inert
// was passed.
TEST_F(AITankTest, PlacementSetsDeadlinesSightAndMode)
{
    struct Case {
        const char* what;
        int tank;
        AI::AI_Mode mode;
        AI::AI_Mode expectMode;
        int sight;
        bool firstShotDelay;
    };
    const Case cases[] = {
        {"an ordinary tank", kGunner, AI::AI_Mode_Free, AI::AI_Mode_Free, 14, false},
        {"a free-turning turret waits before its first shot", kTurret, AI::AI_Mode_Guard, AI::AI_Mode_Guard, 14,
         true},
        {"AI kind 8 sees far", kFarSight, AI::AI_Mode_Free, AI::AI_Mode_Free, 32, false},
        {"mode 0 takes the row's mode", kPatrol, AI::AI_Mode_Inert, AI::AI_Mode_PathPatrol, 14, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ZVAITankShp* tank = MakeAI(c.tank, 6, 6, 2, c.mode);
        EXPECT_EQ(tank->GetAIMode(), c.expectMode);
        EXPECT_EQ(tank->GetSightLevel(), c.sight);
        EXPECT_EQ(tank->m_bFirstShotDelay, c.firstShotDelay);
        EXPECT_EQ(tank->m_nActionTime, kNow + 500);
        EXPECT_EQ(tank->m_nIdleSkillTime, kNow + 500);
        EXPECT_TRUE(tank->m_bAsleep);
        EXPECT_TRUE(tank->m_bJustPlaced);
        EXPECT_EQ(tank->m_nAIState, AI::zv_ai_state_decide);
        EXPECT_EQ(tank->m_nAimX, 6);
        EXPECT_EQ(tank->m_nAimY, 6);
        EXPECT_EQ(tank->m_nWeaponSlot, 0);
        EXPECT_EQ(tank->GetTarget(), nullptr);
        // The turn preference is not one fixed number, so a range is checked: 5 to 10 for a guard,
        // 4 with either sign for a roaming tank.
        if (c.mode == AI::AI_Mode_Guard) {
            EXPECT_TRUE(tank->m_nTurnPref >= 5 && tank->m_nTurnPref <= 10) << int(tank->m_nTurnPref);
        } else if (c.expectMode == AI::AI_Mode_Free) {
            EXPECT_TRUE(tank->m_nTurnPref == 4 || tank->m_nTurnPref == -4) << int(tank->m_nTurnPref);
        }
        TakeOff(tank);
    }
}

// A path qualifies if its team is 0 or the tank's own and it contains the tank's cell; m_nPathIdx
// is then the position of that cell in the path. At (4, 10) a team 2 tank gets the third path with
// index 1. Without a match the tank falls back to roaming freely.
TEST_F(AITankTest, APathModePicksAPathThroughTheTanksCell)
{
    SetPaths({
        {1, 1, {{2, 2}, {2, 8}}},          // team 1 only
        {0, 2, {{6, 6}, {6, 2}}},          // any team
        {2, 3, {{10, 10}, {4, 10}, {4, 6}}}, // team 2 only
        {0, 4, {}},                        // no cells: never chosen
    });
    // Read after SetPaths, because the tank keeps a pointer into this very list and the test
    // compares addresses.
    const std::vector<zvPlPath>& paths = *MapRow()->m_pPathLines;
    struct Case {
        const char* what;
        int x, y, team;
        int path; // index in the list, -1 none
        int index;
        AI::AI_Mode mode;
    };
    const Case cases[] = {
        {"a middle cell of the team's path", 4, 10, 2, 2, 1, AI::AI_Mode_PathPatrol},
        {"another team's path is not taken", 2, 2, 2, -1, 0, AI::AI_Mode_Free},
        {"the team's own path", 2, 8, 1, 0, 1, AI::AI_Mode_PathPatrol},
        {"a path of any team", 6, 2, 1, 1, 1, AI::AI_Mode_PathPatrol},
        {"no path through the cell", 12, 12, 2, -1, 0, AI::AI_Mode_Free},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ZVAITankShp* tank = MakeAI(kGunner, c.x, c.y, c.team, AI::AI_Mode_PathPatrol);
        EXPECT_EQ(tank->GetAIMode(), c.mode);
        EXPECT_EQ(tank->m_pPath, c.path < 0 ? nullptr : &paths[size_t(c.path)]);
        EXPECT_EQ(tank->m_nPathIdx, c.index);
        if (c.path >= 0) {
            EXPECT_EQ(tank->m_nTurnPref, 1) << "a picked path is run forward";
        }
        TakeOff(tank);
    }
}

// A missing list is not the same as a list without a match: here the mode stays path patrol
// instead of falling back to free, and a decision just moves the deadline on by 500 ms.
TEST_F(AITankTest, WithoutAPathListAPathModeStaysAsItIs)
{
    ZVAITankShp* tank = MakeAI(kPatrol, 6, 6, 2, AI::AI_Mode_Inert);
    EXPECT_EQ(tank->GetAIMode(), AI::AI_Mode_PathPatrol);
    EXPECT_EQ(tank->m_pPath, nullptr);
    // With nothing to follow it only thinks.
    Due(tank);
    tank->Process();
    EXPECT_EQ(tank->m_nActionTime, kNow + 500);
    EXPECT_TRUE(MoveAims(tank).empty());
}

TEST_F(AITankTest, TheHostIsKnownWhenTheTankIsAnnounced)
{
    ZVAITankShp* host = MakeAI(kGunner, 2, 2, 2);
    ZVTankGameBase state = State(kGunner, 8, 8);
    ZVAITankShp* tank = m_pMap->GetAITanks().create_obj();
    // The host goes in as an argument instead of being set afterwards, so the creation record sent
    // during this call can already carry the host's battle id.
    tank->InitTank(m_pMap, state, 2, AI::AI_Mode_Free, true, host, tank_spwan_none);
    const std::vector<ZVActionEntry> created = ActionsOf(battle_tank_create);
    ASSERT_EQ(created.size(), 1u);
    // The tank's record starts one byte into the entry, hence the 1 added to the field's offset.
    EXPECT_EQ(created[0].Int(1 + offsetof(ZVTankBasePk, nHostBattleId)), host->GetBattleId());
    EXPECT_EQ(tank->GetHost(), host);
    EXPECT_FALSE(m_pMap->GetCollisionTiled(ctt_tank, 8, 8)) << "a hosted tank leaves the layers to its host";
}

// InitTank clears experience, level and generation in the caller's record after the tank has taken
// its own copy. In the reverse order the tank would lose its level 3 too.
TEST_F(AITankTest, ASpecialUnitsRecordLeavesWithoutItsLevels)
{
    ZVTankGameBase state = State(kCopterAI, 8, 8);
    state.nExp = 50;
    state.nLevel = 3;
    state.nGeneration = 2;
    ZVAITankShp* tank = m_pMap->GetAITanks().create_obj();
    tank->InitTank(m_pMap, state, 2, AI::AI_Mode_Free, false, nullptr, tank_spwan_none);
    EXPECT_EQ(tank->m_GameBase.nLevel, 3) << "the tank keeps its copy";
    EXPECT_EQ(state.nExp, 0);
    EXPECT_EQ(state.nLevel, 0);
    EXPECT_EQ(state.nGeneration, 0);
    EXPECT_TRUE(m_pMap->GetCollisionTiled(ctt_copter, 8, 8)) << "helicopters stand in layer 1";
    EXPECT_FALSE(m_pMap->GetCollisionTiled(ctt_tank, 8, 8));
}

// A player straight above in reach: a tank that acts takes it as its
// target. Each hold keeps it from acting for 40 ticks; once released it
// takes the target.
TEST_F(AITankTest, HeldTanksDoNotActUntilReleased)
{
    struct Case {
        const char* what;
        std::function<void(ZVAITankShp&)> hold;
        std::function<void(ZVAITankShp&)> release;
        int releaseTicks; // ticks allowed after the release
    };
    // A deadline of 0 means no action at all, not one that is overdue. The stage lock of 2 holds
    // while the map's index is 1 and lifts when it becomes 2. Forty ticks are 2,000 ms, far past
    // the first deadline at 500, so a tank still without a target was really held.
    const Case cases[] = {
        {"a deadline of zero",
         [](ZVAITankShp& t) { t.m_nActionTime = 0; },
         [](ZVAITankShp& t) { Due(&t); }, 1},
        {"a stage lock",
         [this](ZVAITankShp& t) {
             t.m_nLockActiveIdx = 2;
             m_pMap->m_nActiveIdx = 1;
         },
         [this](ZVAITankShp&) { m_pMap->m_nActiveIdx = 2; }, 1},
        {"buff 4",
         [](ZVAITankShp& t) { t.m_GameBase.addBuff(tank_buff_4, 1); },
         [](ZVAITankShp& t) { t.m_GameBase.removeBuff(tank_buff_4); }, 40},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ZVUserTankShp* player = PlacePlayer(kPlayerRow, 6, 3, 1);
        ZVAITankShp* tank = MakeAI(kGunner, 6, 8, 2);
        c.hold(*tank);
        ClearBatch();
        RunTicks(40);
        EXPECT_EQ(tank->GetTarget(), nullptr);
        EXPECT_TRUE(ActionsOf(battle_tank_move).empty());

        c.release(*tank);
        // The tick count is an upper bound, as the loop ends once a target is taken. After buff 4
        // the next decision may lie some ticks ahead, so 40 are allowed.
        for (int i = 0; i < c.releaseTicks && !tank->GetTarget(); ++i)
            RunTicks(1);
        EXPECT_EQ(tank->GetTarget(), player) << "it acts again";
        // The stage index belongs to the map, not the tank, and would carry over into the next
        // case.
        m_pMap->m_nActiveIdx = 0;
        TakeOff(tank);
        TakeOff(player);
    }
}

// With no end time set, the first decision counts the summon's life as over. That decision falls
// on tick 10, so after 9 ticks it still stands.
TEST_F(AITankTest, ASummonWithoutAnEndLeavesAtItsFirstDecision)
{
    ZVAITankShp* summon = MakeAI(kSummon, 8, 8, 2);
    const int id = summon->GetBattleId();
    RunTicks(9);
    ASSERT_EQ(m_pMap->GetAITanks().count(), 1) << "before its first decision";
    RunTicks(1);
    EXPECT_EQ(m_pMap->GetAITanks().count(), 0) << "the map freed it";
    const std::vector<ZVActionEntry> gone = ActionsOf(battle_tank_destroy);
    ASSERT_EQ(gone.size(), 1u);
    EXPECT_EQ(gone[0].Int(0), id);
    EXPECT_EQ(gone[0].Int(12), 4) << "destroy kind: lifetime over";
    EXPECT_EQ(gone[0].Int(16), 0);
    EXPECT_EQ(LayerCount(ctt_tank), 0) << "its footprint left with it";
}

// The end lies 40 ticks ahead but is noticed at a decision, not at the moment it passes. The test
// therefore steps tick by tick, and the cap of 40 keeps it from looping for ever if the summon
// stays.
TEST_F(AITankTest, ASummonStaysUntilItsEnd)
{
    ZVAITankShp* summon = MakeAI(kSummon, 8, 8, 2);
    summon->m_nSummonEndTime = kNow + 2000;
    RunTicks(39);
    ASSERT_EQ(m_pMap->GetAITanks().count(), 1);
    EXPECT_TRUE(ActionsOf(battle_tank_destroy).empty());
    int ticks = 0;
    while (m_pMap->GetAITanks().count() == 1 && ticks < 40) {
        RunTicks(1);
        ++ticks;
    }
    EXPECT_EQ(m_pMap->GetAITanks().count(), 0) << "gone at its first decision after the end";
    EXPECT_EQ(ActionsOf(battle_tank_destroy).size(), 1u);
}

// The hard level of a map: full strength at 100; below it AI tanks are
// slower to fire and to move and have fewer hit points.
TEST_F(AITankTest, TheDifficultyTable)
{
    struct Case {
        int hard;
        bool ghost;
        int cooldown;       // of a 400 ms gun
        int move;           // of a 350 ms hull
        uint64_t firstShot; // the wait that replaces the first shot
        int maxHp;          // of 1,000
    };
    // The cooldown grows by what the level lacks to 100: at 50 it is 400 + 200 = 600, at 80 it is
    // 480. The first wait is 1,500 - 15 x level, but not below 0, so 750 at 50. Hit points follow
    // the level in both directions, reaching 1,500 at 150, while firing and moving stop changing
    // at 100. A ghost player's tank keeps its move time and hit points, but its gun is slowed like
    // the others.
    const Case cases[] = {
        {50, false, 600, 400, 750, 500},
        {80, false, 480, 375, 300, 800},
        {100, false, 400, 350, 0, 1000},
        {150, false, 400, 350, 0, 1500},
        {50, true, 600, 350, 750, 1000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "hard " << c.hard << (c.ghost ? " ghost" : ""));
        m_pMap->m_nHardValue = c.hard;
        ZVAITankShp* tank = MakeAI(kTurret, 6, 8, 2);
        // A nonzero owner id marks a ghost player's tank. It is set after placement, so the
        // getters must read it when called.
        tank->m_GameBase.nOwnerGuid = c.ghost ? 99 : 0;
        EXPECT_EQ(tank->GetShootCD(Weapon(kGun), false), c.cooldown);
        EXPECT_EQ(tank->GetShootCD(0, false), c.cooldown) << "the slot form goes through the AI's scaling";
        EXPECT_EQ(tank->GetMoveSpeed(), c.move);
        EXPECT_EQ(tank->GetMaxHp(), c.maxHp);

        Due(tank);
        ClearBatch();
        // The first call spends the delay even where the wait is 0. The second fires with the
        // clock unmoved, so DoFire itself does not hold back for m_nActionTime; keeping to the
        // deadline is up to its caller.
        EXPECT_FALSE(tank->DoFire(0, 0)) << "the first shot only waits";
        EXPECT_EQ(tank->m_nActionTime, kNow + c.firstShot);
        EXPECT_FALSE(tank->m_bFirstShotDelay);
        EXPECT_TRUE(ActionsOf(battle_tank_onfire).empty());
        EXPECT_TRUE(tank->DoFire(0, 0));
        EXPECT_EQ(ActionsOf(battle_tank_onfire).size(), 1u);
        EXPECT_EQ(tank->m_GameBase.nWeaponReadyTime[0], kNow + uint64_t(c.cooldown));
        TakeOff(tank);
    }
}

// At hard level 50 the band from 300 to 399, both ends included, gains 50 ms: 300 becomes 350 and
// 399 becomes 449, while 299 and 400 stay.
TEST_F(AITankTest, MoveTimesOutsideTheSlowBandAreKept)
{
    m_pMap->m_nHardValue = 50;
    for (const int time : {299, 300, 399, 400}) {
        SCOPED_TRACE(time);
        Tank(kGunner)->m_nMoveTime = time;
        ZVAITankShp* tank = MakeAI(kGunner, 6, 8, 2);
        EXPECT_EQ(tank->GetMoveSpeed(), time >= 300 && time <= 399 ? time + 50 : time);
        TakeOff(tank);
    }
}

// At level 50 the part's own 1,000 hit points are cut to 500. Without a hull, and with a live big
// host, 10,400 come on top, 10,900 in all, and they are gone once the host is at 0. Row and host
// are read at the call, so the same part serves all three checks.
TEST_F(AITankTest, APartWithoutHullOfABigHostCarriesItsBulk)
{
    m_pMap->m_nHardValue = 50;
    Tank(kTall)->m_nHeight = 4; // a 2 x 4 host: a big body
    ZVAITankShp* host = MakeAI(kTall, 2, 2, 2);
    ZVAITankShp* part = MakeAI(kTurret, 2, 2, 2, AI::AI_Mode_Free, host);
    EXPECT_EQ(part->GetMaxHp(), 500) << "a part with a hull";
    Tank(kTurret)->m_nBodyId = 0;
    EXPECT_EQ(part->GetMaxHp(), 500 + 400 + 10000);
    host->m_GameBase.nHp = 0;
    EXPECT_EQ(part->GetMaxHp(), 500) << "only a live host lends its bulk";
}

TEST_F(AITankTest, ProtectionAndStageLocks)
{
    ZVAITankShp* tank = MakeAI(kGunner, 6, 8, 2);
    EXPECT_FALSE(tank->IsGod());
    tank->m_nProtectTime = kNow + 100;
    EXPECT_TRUE(tank->IsGod());
    // The end time is exclusive: at exactly kNow + 100 the protection is over.
    Advance(100);
    EXPECT_FALSE(tank->IsGod());
    tank->SetAIMode(AI::AI_Mode_Follow);
    EXPECT_TRUE(tank->IsUnimped()) << "a follower pushes through";
}

// Zero hit points are enough for the map's pass to drop the tank from its list, without DoDead
// being called here. Its block goes to the pool, so a pointer kept to it may later show another
// tank.
TEST_F(AITankTest, TheMapFreesTanksThatDied)
{
    ZVAITankShp* dead = MakeAI(kGunner, 2, 2, 2);
    ZVAITankShp* alive = MakeAI(kGunner, 8, 8, 2);
    dead->m_GameBase.nHp = 0;
    m_pMap->ProcessAITanks();
    ASSERT_EQ(m_pMap->GetAITanks().count(), 1);
    EXPECT_EQ(m_pMap->GetAITanks().front(), alive);
    EXPECT_EQ(m_pMap->GetAITanks().pool_count(), 1) << "the block is parked for reuse";
}

TEST_F(AITankTest, AWokenTankForgetsItsSleep)
{
    ZVAITankShp* tank = MakeAI(kGunner, 6, 8, 2, AI::AI_Mode_GuardUntilWoken);
    // Waits and sight are moved off their resting values of 0 and 14, so that the reset can be
    // seen.
    tank->m_nStopWaits = 3;
    tank->SetSight(5);
    tank->SetWakeUp();
    EXPECT_EQ(tank->GetAIMode(), AI::AI_Mode_Free);
    EXPECT_FALSE(tank->m_bAsleep);
    EXPECT_FALSE(tank->m_bFirstShotDelay);
    EXPECT_EQ(tank->m_nStopWaits, 0);
    EXPECT_EQ(tank->GetSightLevel(), 14);
}

// SetActionDelayTim takes a wait from now and just extends: 200 loses to the 500 in force and
// returns false. The Force form also moves the deadline earlier, and SetActionDelay(0) makes the
// tank due at once.
TEST_F(AITankTest, TheActionDelays)
{
    ZVAITankShp* tank = MakeAI(kGunner, 6, 8, 2);
    EXPECT_FALSE(tank->SetActionDelayTim(200)) << "an earlier time does not move the deadline";
    EXPECT_EQ(tank->m_nActionTime, kNow + 500);
    EXPECT_TRUE(tank->SetActionDelayTim(700));
    EXPECT_EQ(tank->m_nActionTime, kNow + 700);
    tank->SetActionDelayTimForce(100);
    EXPECT_EQ(tank->m_nActionTime, kNow + 100);
    tank->SetActionDelay(0);
    EXPECT_EQ(tank->m_nActionTime, kNow);
}

} // namespace
} // namespace zvaitest

namespace zvaitest {
namespace {

// The attachment's 40 hit points are halved at level 50, as the tank's own are.
TEST_F(AITankTest, TheAttachmentScalesWithTheHardLevelToo)
{
    m_pMap->m_nHardValue = 50;
    ZVAITankShp* tank = MakeAI(kGunner, 6, 8, 2);
    tank->m_GameBase.attachment.pRow = TankAttachmentTableManager::GetInstance()->GetDataById(kAttachmentRow);
    EXPECT_EQ(tank->GetAttchmentMaxHp(), 20);
    tank->m_GameBase.nOwnerGuid = 8;
    EXPECT_EQ(tank->GetAttchmentMaxHp(), 40) << "a ghost player's is not cut";
}

// Freeing undoes the link from both ends: the host loses the henchman from its slot and count, and
// the part forgets host and target. DoFree resets the block without giving back its memory, which
// is why the part can still be read below.
TEST_F(AITankTest, AFreedTankIsInertAndLeavesItsHost)
{
    ZVUserTankShp* player = PlacePlayer(kPlayerRow, 6, 2, 1);
    ZVAITankShp* host = MakeAI(kPartHost, 6, 8, 2, ZVAITankShp::AI_Mode_Inert);
    ZVAITankShp* part = host->CreateHenchman(kPart, 0, 0, bt_direction_up, false);
    ASSERT_NE(part, nullptr);
    ASSERT_EQ(host->m_nHenchmanCount, 1);
    part->SetTarget(player);
    part->SetSight(32);
    part->DoFree();
    EXPECT_EQ(host->m_nHenchmanCount, 0);
    EXPECT_EQ(host->GetHenchman(0), nullptr);
    EXPECT_EQ(part->GetHost(), nullptr);
    EXPECT_EQ(part->GetTarget(), nullptr);
    EXPECT_EQ(part->m_nActionTime, 0u) << "a freed block never acts";
    EXPECT_EQ(part->GetSightLevel(), 14);
    EXPECT_FALSE(part->IsLive());
}

} // namespace
} // namespace zvaitest
