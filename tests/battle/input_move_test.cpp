// The own tank's held moves, turns, pushes and shots as battle requests,
// and every tank's steps on the view's map.

#include "tests/battle/input_move_fixture.h"

#include "foundation/zv_clock.h"
#include "sprites/tank/zvWeapon.h"

#include <gtest/gtest.h>

using namespace battletest;
using zvengine::Action;

namespace {

// The bodies read below: a move has x, y and a state as 32-bit values at bytes 0, 4 and 8; a push
// has its x and y step at 0 and 4; a turn has the direction in byte 0; a shot has the aimed
// distance at byte 1, 0 for a plain shot.
constexpr int kMove = 4, kPush = 5, kTurn = 6, kFire = 7, kCancel = 57;

} // namespace

TEST_F(InputMoveTest, HeldUpStepsCellByCellReportingStartAndEveryStepEnd)
{
    BattleTank* tank = Own(one, 10, 10);
    Feed(0, 1, 0); // W held
    ASSERT_EQ(Types(), (std::vector<int>{kMove}));
    EXPECT_EQ(SentLog()[0].i32(0), 10);
    EXPECT_EQ(SentLog()[0].i32(4), 9); // the cell being entered
    EXPECT_EQ(SentLog()[0].i32(8), 0);
    // The grid cell changes when the step starts, while the sprite still slides under action tag
    // 100 for 200 ms. Up lowers y, so the tank goes from 10 to 9.
    EXPECT_EQ(tank->GetGridY(), 9);
    EXPECT_TRUE(tank->getActionByTag(100));
    EXPECT_EQ(store->nCameraCellY, 9); // the camera follows
    // A re-feed during the step starts nothing.
    Feed(0, 1, 0);
    EXPECT_EQ(SentLog().size(), 1u);

    advance(0.21f); // the step ends and the held input extends the move
    ASSERT_EQ(SentLog().size(), 2u);
    EXPECT_EQ(SentLog()[1].type, kMove);
    // One request both ends the first step and opens the second: state 4 comes with y 8, the next
    // cell, not with 9, the one just reached.
    EXPECT_EQ(SentLog()[1].i32(8), 4);
    EXPECT_EQ(SentLog()[1].i32(4), 8);
    EXPECT_EQ(tank->GetGridY(), 8);

    Feed(0, 0, 0); // let go: the step under way is the last
    advance(0.21f);
    ASSERT_EQ(SentLog().size(), 3u);
    // With nothing held the end report has no next cell to name, so it repeats y 8, where the tank
    // already stands.
    EXPECT_EQ(SentLog()[2].i32(8), 4);
    EXPECT_EQ(SentLog()[2].i32(4), 8);
    EXPECT_EQ(tank->GetGridY(), 8);
    EXPECT_FALSE(tank->getActionByTag(100));
    EXPECT_EQ(tank->getPosition(), lattice().FootprintCentre(10, 8, 1, 1));
}

TEST_F(InputMoveTest, ATurretTurnsFirstAndMovesOnTheNextFeed)
{
    one.m_nWeaponPic = 1;
    BattleTank* tank = Own(one, 10, 10);
    tank->init_data(&one, 0, false);
    tank->m_tankBasePk.base.nWeaponDirect = bt_direction_up;
    ASSERT_TRUE(tank->m_pWeapon);
    // The first feed is used up by the turn and the cell stays at x 10. The same input 0.3 s later
    // finds the turret facing right and starts the step to 11.
    Feed(1, 0, 0); // D: the turret faces up
    ASSERT_EQ(Types(), (std::vector<int>{kTurn}));
    EXPECT_EQ(SentLog()[0].i8(0), bt_direction_right);
    EXPECT_EQ(tank->GetGridX(), 10);
    advance(0.3f);
    Feed(1, 0, 0);
    EXPECT_EQ(Types(), (std::vector<int>{kTurn, kMove}));
    EXPECT_EQ(tank->GetGridX(), 11);
}

TEST_F(InputMoveTest, ABlockedTankThatPushesSendsAPushAtMostEveryHalfSecond)
{
    // Pushable terrain is left out because it can let a tank through when there is room behind it,
    // and this test needs a cell that simply blocks.
    const int wall = TerrainWhere([](int t) {
        return !zv_grd_is_water(t) && !zv_grd_can_push(t) && zv_grd_is_block_move(t, bt_direction_right, false);
    });
    ASSERT_NE(wall, 0);
    one.m_nPush = 1;
    BattleTank* tank = Own(one, 10, 10);
    // The weapon already faces the wall, so the feed is not spent on a turn.
    tank->m_tankBasePk.base.nWeaponDirect = bt_direction_right;
    SetGround(11, 10, wall);
    Feed(1, 0, 0);
    ASSERT_EQ(Types(), (std::vector<int>{kPush}));
    EXPECT_EQ(SentLog()[0].i32(0), 1);
    EXPECT_EQ(SentLog()[0].i32(4), 0);
    EXPECT_EQ(tank->GetGridX(), 10);
    // The feeds come at 0, 0.3 and 0.55 s: the second falls inside the half second and sends
    // nothing, the third is past it.
    advance(0.3f);
    Feed(1, 0, 0);
    EXPECT_EQ(SentLog().size(), 1u);
    advance(0.25f);
    Feed(1, 0, 0);
    EXPECT_EQ(Types(), (std::vector<int>{kPush, kPush}));
}

TEST_F(InputMoveTest, ShotsSendSevenAndACoolingWeaponIsRefusedWithFiftySeven)
{
    Table_Weapon gun;
    gun.m_nId = 5;
    one.m_pWeapons[0] = &gun;
    one.m_pWeapons[1] = &gun;
    BattleTank* tank = Own(one, 10, 10);
    tank->m_tankBasePk.nWeaponCoolDownMs[0] = 2000;
    tank->m_tankBasePk.nWeaponCoolDownMs[1] = 500;
    Feed(0, 0, 1); // J
    ASSERT_EQ(Types(), (std::vector<int>{kFire}));
    EXPECT_EQ(SentLog()[0].i8(0), 0);
    EXPECT_EQ(SentLog()[0].i32(1), 0);
    Feed(0, 0, 1);
    EXPECT_EQ(Types(), (std::vector<int>{kFire, kCancel}));
    // Weapon 1 cools for the smaller of the two cooldowns, 500 ms.
    advance(0.45f);
    EXPECT_FALSE(m_pView->check_fire(1, true));
    advance(0.1f);
    EXPECT_TRUE(m_pView->check_fire(1, true)); // puts weapon 0 on 500 ms only if it had less left
    // Cooldowns run as actions on the view, tag 201 for weapon 0 and 202 for weapon 1.
    Action* zero = m_pView->getActionByTag(201);
    ASSERT_TRUE(zero);
    // Weapon 0 began its 2 s at the first shot and 0.55 s have gone, so 1.45 s are left. That is
    // more than the 500 ms weapon 1's shot would give it, so the longer time stands.
    EXPECT_NEAR(zero->getDuration() - zero->getElapsed(), 1.45, 0.02);
}

TEST_F(InputMoveTest, BuffTenCoolsWeaponZeroAndTheOthersForAHundredMilliseconds)
{
    Table_Weapon gun;
    one.m_pWeapons[0] = &gun;
    BattleTank* tank = Own(one, 10, 10);
    tank->m_tankBasePk.nWeaponCoolDownMs[0] = 2000;
    tank->m_tankBasePk.nWeaponCoolDownMs[1] = 800;
    tank->m_tankBasePk.base.buffs[tank_buff_10] = 1;
    // With true, check_fire starts the cooldowns as well as answering, so no shot has to be fed.
    // Without the buff they would last 2000 ms and, as the smaller of the two, 800 ms.
    ASSERT_TRUE(m_pView->check_fire(0, true));
    for (int tag : {201, 202}) {
        Action* a = m_pView->getActionByTag(tag);
        ASSERT_TRUE(a) << tag;
        EXPECT_NEAR(a->getDuration(), 0.1, 1e-6) << tag;
    }
}

TEST_F(InputMoveTest, AChargeWeaponAimsAlongTheLineOfFireAndFiresOnRelease)
{
    Table_Weapon mortar;
    mortar.m_nId = 9;
    mortar.m_nMinDistMargin = 2;    // a charge weapon
    mortar.m_nExplodeSize[0] = 3;   // sight across
    mortar.m_nExplodeSize[1] = 3;   // and along
    mortar.m_nDistance = 5;
    one.m_pWeapons[0] = &mortar;
    BattleTank* tank = Own(one, 20, 20);
    tank->init_data(&one, 0, false); // a hull facing up
    ASSERT_EQ(tank->GetWeaponDirect(), bt_direction_up);
    store->m_tank_attr[0] = ZV_OBJ_ATTR{};
    const int shootDist = PlayerDataBase::GetShootDist(&mortar, store->m_tank_attr[0]);
    // The sight can move shootDist - 2 steps. At 4 that is two, so the single step checked below
    // is still short of the limit; at 3 it would already be the limit.
    ASSERT_GE(shootDist, 4);
    Feed(0, 0, 1, 0); // press: aim, send nothing
    EXPECT_TRUE(SentLog().empty());
    // The index of the weapon being aimed, 0 here; it is -1 while none is.
    EXPECT_EQ(m_pView->nStayCastIdx, 0);
    ASSERT_TRUE(m_pView->pAimRangeGrid);
    // The sight starts minimum + 1 = 3 cells ahead.
    ZVPoint origin{20, 20};
    int w = 0, h = 0;
    BattleFeild::GetWeaponSightGrid(&mortar, bt_direction_up, 3, origin, w, h, 0);
    EXPECT_EQ(m_pView->pAimRangeGrid->getPosition(), lattice().pGroundLayer->getPositionAt(origin.x, origin.y));

    Feed(1, 0, 1); // across the line of fire: no change
    EXPECT_EQ(m_pView->nSelectStep, 0);
    advance(0.11f);
    Feed(0, 1, 1); // along it: one cell further
    EXPECT_EQ(m_pView->nSelectStep, 1);
    for (int i = 0; i < 10; ++i) { // never beyond the shoot distance
        advance(0.11f);
        Feed(0, 1, 1);
    }
    // Steps count from the minimum distance of 2, which is added back in the shot. A shoot
    // distance of 5 would allow steps 0 to 3, and step 3 would be sent as 3 + 2 = 5.
    EXPECT_EQ(m_pView->nSelectStep, shootDist - 2);
    EXPECT_TRUE(SentLog().empty());

    Feed(0, 0, 1, 2); // release
    ASSERT_EQ(Types(), (std::vector<int>{kFire}));
    EXPECT_EQ(SentLog()[0].i32(1), m_pView->nSelectStep + 2);
    EXPECT_EQ(m_pView->nStayCastIdx, -1);
    EXPECT_FALSE(m_pView->pAimRangeGrid);
    // After the shot the camera cell is the tank's own, not the one aimed at.
    EXPECT_EQ(store->nCameraCellX, 20);
    EXPECT_EQ(store->nCameraCellY, 20);
}

TEST_F(InputMoveTest, AChargeWeaponStillCoolingShowsNoAimAndSendsNothing)
{
    Table_Weapon mortar;
    mortar.m_nMinDistMargin = 2;
    mortar.m_nExplodeSize[0] = mortar.m_nExplodeSize[1] = 2;
    one.m_pWeapons[0] = &mortar;
    Own(one, 20, 20);
    // Starts the cooldown without feeding a shot, so the log is still empty when the press comes.
    ASSERT_TRUE(m_pView->check_fire(0, true));
    m_pView->pControlTank->m_tankBasePk.nWeaponCoolDownMs[0] = 0;
    Feed(0, 0, 1, 0);
    Feed(0, 0, 0, 2);
    EXPECT_FALSE(m_pView->pAimRangeGrid);
    EXPECT_EQ(m_pView->nStayCastIdx, -1);
    EXPECT_TRUE(SentLog().empty());
}

TEST_F(InputMoveTest, BuffsFourAndNineFreezeMovesButNotShots)
{
    Table_Weapon gun;
    gun.m_nStiffTime = 300;
    one.m_pWeapons[0] = &gun;
    for (tank_buff_type buff : {tank_buff_4, tank_buff_9}) {
        SentLog().clear();
        BattleTank* tank = Own(one, 10, 10);
        tank->m_tankBasePk.base.buffs[buff] = 1;
        Feed(0, 1, 0);
        EXPECT_TRUE(SentLog().empty()) << buff;
        EXPECT_EQ(tank->GetGridY(), 10);
        Feed(0, 1, 1); // a shot with a stiff time stops and reports first
        // The move request here is the stop's report, sent ahead of the shot. The held up input
        // gave no request by itself in the feed before.
        EXPECT_EQ(Types(), (std::vector<int>{kMove, kFire})) << buff;
        // Both passes share one view. The first shot's cooldown is an action on it and would get
        // the second shot refused, and the first tank would still stand on the cell where the next
        // is placed.
        m_pView->stopAllActions();
        lattice().vecTanks.clear();
    }
}

TEST_F(InputMoveTest, BusyOrTanklessInputSendsNothing)
{
    Own(one, 10, 10);
    m_pView->bControlBusy = true;
    Feed(0, 1, 1);
    EXPECT_TRUE(SentLog().empty());
    // While the view is busy the input is dropped, not kept for later: the 1 just fed is back at
    // 0, and the next repeat is 0.4 s away.
    EXPECT_EQ(m_pView->GetAcceleration()->y, 0);
    EXPECT_FLOAT_EQ(m_pView->fInputDelay, 0.4f);
    m_pView->bControlBusy = false;
    m_pView->pControlTank.reset();
    Feed(1, 1, 1);
    Feed(0, 0, -1);
    EXPECT_TRUE(SentLog().empty());
}

TEST_F(InputMoveTest, SoundThrottlesHoldForThreeAndSixHundredMilliseconds)
{
    ZVClock::Drive(1'000'000);
    EXPECT_TRUE(m_pView->CheckAudioStartCD());
    EXPECT_TRUE(m_pView->CheckAudioStartCD_magmaflmae());
    // At exactly 300 ms the first sound is still refused and at 301 it passes. The two throttles
    // count apart, so the second sound is still held at 301 ms and passes at 601, although the
    // first was started again in between.
    ZVClock::Advance(300);
    EXPECT_FALSE(m_pView->CheckAudioStartCD());
    ZVClock::Advance(1);
    EXPECT_TRUE(m_pView->CheckAudioStartCD());
    EXPECT_FALSE(m_pView->CheckAudioStartCD_magmaflmae());
    ZVClock::Advance(300);
    EXPECT_TRUE(m_pView->CheckAudioStartCD_magmaflmae());
    ZVClock::Release();
}

TEST_F(InputMoveTest, OtherTanksFollowTheHostWithChainedStepsTenMillisecondsLonger)
{
    BattleTank* other = AddTank(two, 7, 10, 10, 2, 200);
    other->m_nMoveTargetX = 13;
    other->m_bRemoteMove = 1;
    ASSERT_TRUE(m_pView->DoTankVecMove(other));
    Action* step = other->getActionByTag(100);
    ASSERT_TRUE(step);
    // The tank's 200 ms a cell plus 10 ms for a step that follows the host.
    EXPECT_NEAR(step->getDuration(), 0.21, 1e-6);
    EXPECT_EQ(other->GetGridX(), 11);
    // Three cells take 3 x 210 = 630 ms, so one second in frames of 100 ms is enough to arrive and
    // come to rest.
    for (int i = 0; i < 10; ++i)
        advance(0.1f);
    EXPECT_EQ(other->GetGridX(), 13);
    EXPECT_FALSE(other->getActionByTag(100));
    EXPECT_EQ(other->m_nMoveTargetX, 13);
    EXPECT_TRUE(SentLog().empty());
}

TEST_F(InputMoveTest, SlowingGroundTakesSixHundredFiftyMillisecondsForIdsUpToFifty)
{
    const int slow = TerrainWhere([](int t) { return zv_grd_move_speeddown(t) && !zv_grd_is_block_move(t, 2, false); });
    ASSERT_NE(slow, 0);
    // Ids 1 and 51 lie on either side of the limit of 50. Both tanks have 100 ms a cell and start
    // on the same kind of ground, so the 650 ms of the first comes from its id, while the second
    // keeps its 100 ms.
    Table_TankData big = MakeTankRow(51, 1, 1);
    BattleTank* a = AddTank(one, 7, 10, 10, 2, 100);
    BattleTank* b = AddTank(big, 8, 10, 20, 2, 100);
    SetGround(10, 10, slow);
    SetGround(10, 20, slow);
    for (BattleTank* t : {a, b}) {
        t->m_nMoveTargetX = 11;
        ASSERT_TRUE(m_pView->DoTankVecMove(t));
    }
    EXPECT_NEAR(a->getActionByTag(100)->getDuration(), 0.65, 1e-6);
    EXPECT_NEAR(b->getActionByTag(100)->getDuration(), 0.1, 1e-6);
}

TEST_F(InputMoveTest, BarrierCases)
{
    const int wall = TerrainWhere([](int t) {
        return !zv_grd_is_water(t) && !zv_grd_can_push(t) && zv_grd_is_block_move(t, bt_direction_right, false) &&
               !zv_grd_is_copter_move(t);
    });
    const int water = TerrainWhere([](int t) { return zv_grd_is_water(t) && !zv_grd_can_push(t); });
    const int push = TerrainWhere([](int t) { return zv_grd_can_push(t); });
    const int copter = TerrainWhere([](int t) {
        return zv_grd_is_copter_move(t) && zv_grd_is_block_move(t, bt_direction_right, false) && !zv_grd_can_push(t);
    });
    // The copter type is not demanded here: TerrainWhere gives 0 when no type fits, and the check
    // that uses it is then skipped.
    ASSERT_TRUE(wall && water && push);
    Table_TankData hover = MakeTankRow(3, 1, 1, 8);
    Table_Building bridgeRow;
    bridgeRow.m_nId = 61;
    bridgeRow.m_nWidth = bridgeRow.m_nHeight = 1;
    bridgeRow.m_nKind = 4;
    struct Case {
        const char* what;
        bool hoverTank;
        // Runs once the map and the own tank are in place, so a case can also add a tank or move
        // the own one.
        std::function<void()> lay;
        bool passes;
    };
    const std::vector<Case> cases = {
        {"open ground", false, [] {}, true},
        {"wall", false, [&] { SetGround(11, 10, wall); }, false},
        {"wall on the upper layer", false, [&] { SetUpper(11, 10, wall); }, false},
        {"water", false, [&] { SetGround(11, 10, water); }, false},
        {"water, hover", true, [&] { SetGround(11, 10, water); }, true},
        {"pushable, room behind", false, [&] { SetUpper(11, 10, push); }, true},
        {"pushable, wall behind", false, [&] { SetUpper(11, 10, push); SetGround(12, 10, TerrainWhere(zv_grd_is_block_push_roll)); }, false},
        {"pushable, tank behind", false, [&] { SetUpper(11, 10, push); AddTank(one, 9, 12, 10); }, false},
        {"pushable, hover", true, [&] { SetUpper(11, 10, push); SetGround(12, 10, wall); }, true},
        {"map edge", false, [&] { m_pView->pControlTank->SetGridCell(63, 10); }, false},
    };
    for (const Case& c : cases) {
        initMap(Bytes(64, 64));
        lattice().vecTanks.clear();
        BattleTank* tank = Own(c.hoverTank ? hover : one, 10, 10);
        c.lay();
        // Read after the case is laid out, because the map edge case moves the tank to x 63. The
        // cell asked for is then 64, outside a map whose columns end at 63.
        const int x = tank->GetGridX();
        EXPECT_EQ(m_pView->pass_barrier(tank, x + 1, 10, bt_direction_right), c.passes) << c.what;
    }
    if (copter) {
        initMap(Bytes(64, 64));
        lattice().vecTanks.clear();
        SetGround(11, 10, copter);
        EXPECT_TRUE(m_pView->pass_barrier(Own(hover, 10, 10), 11, 10, bt_direction_right));
        EXPECT_FALSE(m_pView->pass_barrier(Own(one, 10, 10), 11, 10, bt_direction_right));
    }
    // Water with a standing bridge passes; a moving one does not.
    initMap(Bytes(64, 64));
    lattice().vecTanks.clear();
    SetGround(11, 10, water);
    ZVBuildingPk rec{};
    rec.nMapId = lattice().GetMapId();
    // Cells are numbered row by row, row times map width plus column, so (11, 10) is 10 x 64 + 11
    // = 651, the water cell set above.
    rec.nCellIndex = 10 * 64 + 11;
    ZVBtObject* bridge = ZVBtObject::create();
    ASSERT_TRUE(bridge->init_data(&lattice(), &bridgeRow, rec));
    BattleTank* tank = Own(one, 10, 10);
    EXPECT_TRUE(m_pView->pass_barrier(tank, 11, 10, bt_direction_right));
    bridge->bMoving = true;
    EXPECT_FALSE(m_pView->pass_barrier(tank, 11, 10, bt_direction_right));
}

TEST_F(InputMoveTest, TheOwnTankStopsAtOtherTanksOfEitherTeam)
{
    BattleTank* tank = Own(one, 10, 10);
    BattleTank* foe = AddTank(one, 5, 11, 10, 2);
    tank->m_nMoveTargetX = 11;
    EXPECT_FALSE(m_pView->DoTankVecMove(tank));
    // The foe stays on the cell ahead and changes sides, which shows that the block does not
    // depend on the team.
    foe->m_tankBasePk.base.nTeamId = 1;
    EXPECT_FALSE(m_pView->DoTankVecMove(tank));
    Table_TankData soldier = MakeTankRow(4, 1, 1, 7);
    // The row alone is swapped; team and cell stay as they were, so it is kind 7 that lets the own
    // tank through.
    foe->m_pTankData = &soldier; // infantry never blocks
    EXPECT_TRUE(m_pView->DoTankVecMove(tank));
}

TEST_F(InputMoveTest, TreesOnTheOverlayHideAWhollyCoveredTankAndShowItLeaving)
{
    BattleTank* tank = AddTank(two, 7, 10, 10, 2, 100);
    auto& over = lattice().pOverLayer;
    ASSERT_TRUE(over);
    // At x 11 the 2 x 2 tank covers columns 11 and 12. Trees stand on 12 alone at first, so it
    // stays in sight.
    for (int y = 10; y < 12; ++y)
        over->setGid(12, y, BattleLatticeMap::kTileOverlayOnly);
    tank->m_nMoveTargetX = 11; // half in the wood
    ASSERT_TRUE(m_pView->DoTankVecMove(tank));
    advance(0.11f);
    EXPECT_FALSE(tank->GetHide());
    // With column 11 planted too, all four of the tank's cells are covered. It already stands at x
    // 11, so no step would run, and the end of a step is called directly.
    for (int y = 10; y < 12; ++y)
        over->setGid(11, y, BattleLatticeMap::kTileOverlayOnly);
    tank->m_nMoveTargetX = 11;
    m_pView->moveTankEnd(tank, tank); // the end of a step on the wood
    EXPECT_TRUE(tank->GetHide());
    // Another side's hidden tank is not seen at all (the own side's is half seen).
    EXPECT_EQ(tank->getOpacity(), 0);
    tank->m_nMoveTargetX = 9;
    // The step takes the tank to x 10, over columns 10 and 11, and column 10 has no trees.
    ASSERT_TRUE(m_pView->DoTankVecMove(tank));
    EXPECT_FALSE(tank->GetHide()); // shown at the start of the step out
}

TEST_F(InputMoveTest, LockMovesSlideToTheTargetAndStopAtBlockingTerrain)
{
    const int wall = TerrainWhere([](int t) {
        return !zv_grd_can_push(t) && zv_grd_is_block_move(t, bt_direction_right, true);
    });
    ASSERT_NE(wall, 0);
    BattleTank* tank = Own(one, 10, 10);
    tank->m_nLockMove = 100;
    tank->m_nMoveTargetX = 15;
    SetGround(14, 10, wall);
    m_pView->DoTankLockMove(tank);
    for (int i = 0; i < 10; ++i)
        advance(0.11f);
    // The slide heads from 10 for 15 and ends on 13, the last cell before the wall at 14, and the
    // host is told nothing of it.
    EXPECT_EQ(tank->GetGridX(), 13);
    EXPECT_TRUE(SentLog().empty());
    m_pView->stopTankMove(tank); // a lock move keeps its target
    EXPECT_EQ(tank->m_nMoveTargetX, 15);
}

TEST_F(InputMoveTest, CarriedTanksTakeTheCarriersCellPlusTheirOffsets)
{
    Table_TankData carrierRow = MakeTankRow(30, 3, 3);
    BattleTank* carrier = AddTank(carrierRow, 20, 10, 10);
    BattleTank* rider = BattleTank::create();
    rider->m_pTankData = &one;
    rider->m_tankBasePk.base.nHenchOffsetX = 1;
    rider->m_tankBasePk.base.nHenchOffsetY = 2;
    // Riders hang on the carrier as child nodes and are not added to the map's tank list; the
    // second one sits a level deeper.
    carrier->addChild(rider);
    BattleTank* deeper = BattleTank::create();
    deeper->m_pTankData = &one;
    deeper->m_tankBasePk.base.nHenchOffsetX = -1;
    rider->addChild(deeper);
    carrier->m_nMoveTargetX = 11;
    ASSERT_TRUE(m_pView->DoTankVecMove(carrier));
    // The carrier enters (11, 10), and its riders take their cells at the start of the step,
    // before any frame has passed. The first gets 11 + 1 and 10 + 2. The deeper one gets 11 - 1 =
    // 10; counted from the rider it would be 11.
    EXPECT_EQ(rider->GetGridX(), 12);
    EXPECT_EQ(rider->GetGridY(), 12);
    EXPECT_EQ(deeper->GetGridX(), 10); // from the carrier's cell, not the rider's
    EXPECT_EQ(deeper->GetGridY(), 10);
}

TEST_F(InputMoveTest, WithoutATankTheStickStepsTheSpawnSelectorAndTheFireButtonsSwitchIt)
{
    zvengine::RefPtr<zvTag> tag(zvTag::create());
    m_pView->pSpawnTag = tag;
    m_pView->addChild(tag.get());
    Feed(1, 0, 0);
    // Action tag 210 is the pause of 0.4 s after a step of the selector.
    zvengine::Action* pause = m_pView->getActionByTag(210);
    ASSERT_TRUE(pause);
    EXPECT_NEAR(pause->getDuration(), 0.4, 1e-6);
    // The sign of z tells the fire buttons apart: 1 is the first, -1 the second.
    Feed(0, 0, 1); // first fire button: the base panel opens, the tag hides
    EXPECT_FALSE(tag->isVisible());
    Feed(0, 0, -1); // second: it closes and the tag is back
    EXPECT_TRUE(tag->isVisible());
    EXPECT_TRUE(SentLog().empty());
    // The repeat feeds every 0.8 s without a tank.
    m_pView->fInputDelay = 0;
    m_pView->update_s(0.05f);
    EXPECT_FLOAT_EQ(m_pView->fInputDelay, 0.8f);
}

TEST_F(InputMoveTest, AChargeWeaponFiredWhileMovingIsAPlainShot)
{
    Table_Weapon mortar;
    mortar.m_nMinDistMargin = 2;
    mortar.m_nExplodeSize[0] = mortar.m_nExplodeSize[1] = 3;
    one.m_pWeapons[0] = &mortar;
    Own(one, 10, 10);
    Feed(0, 1, 1); // up held with J
    ASSERT_EQ(Types(), (std::vector<int>{kMove, kFire}));
    // A distance of 0 marks the plain shot: it goes out on this feed, with no sight shown and no
    // release awaited.
    EXPECT_EQ(SentLog()[1].i32(1), 0);
    EXPECT_FALSE(m_pView->pAimRangeGrid);
}

TEST_F(InputMoveTest, WithAutoAttackOnATurretTankMovesAtOnce)
{
    one.m_nWeaponPic = 1;
    BattleTank* tank = Own(one, 10, 10);
    tank->init_data(&one, 0, false);
    // Without this flag the same input spends its first feed on turning the turret, as in
    // ATurretTurnsFirstAndMovesOnTheNextFeed. With it no turn request is sent and the step to x 11
    // starts at once.
    store->bAutoAttack = 1;
    Feed(1, 0, 0);
    EXPECT_EQ(Types(), (std::vector<int>{kMove}));
    EXPECT_EQ(tank->GetGridX(), 11);
}
