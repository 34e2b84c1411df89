/*
 * Exercises the movement of AI tanks from the single step up to whole moves: finding the
 * direction, choosing an aim for roaming, escort, dash or path, turning the weapon, then
 * announcing and making the move. Most tests call one of these methods directly on a tank placed
 * on the fixture's map and read back the tank's state, aim and deadline together with the actions
 * collected for sending. ClearBatch before the call leaves only that call's actions to compare,
 * and Due brings the deadline to kNow so that a wait can be read as an offset. A few tests run the
 * clock instead, to see the parts work together.
 */
#include "ai_tank_test_util.h"

#include <climits>

namespace zvaitest {
namespace {

using AI = ZVAITankShp;

// The longer axis decides: from (6, 6) the aim (9, 7) is 3 across and 1 down, so right, and (7, 2)
// is 1 across and 4 up, so up. Equal distances, the tank's own cell included, give no direction.
// Rows count downward.
TEST_F(AITankTest, TheMoveDirectionOfAnAim)
{
    ZVAITankShp* tank = MakeAI(kGunner, 6, 6, 2);
    struct Case {
        int x, y;
        bt_direction_type dir;
    };
    const Case cases[] = {
        {9, 6, bt_direction_right}, {2, 6, bt_direction_left}, {6, 1, bt_direction_up}, {6, 12, bt_direction_down},
        {9, 7, bt_direction_right}, {7, 2, bt_direction_up},
        {9, 9, bt_direction_none}, {3, 3, bt_direction_none}, {6, 6, bt_direction_none},
    };
    for (const Case& c : cases)
        EXPECT_EQ(tank->GetAimMoveDirect(c.x, c.y), c.dir) << c.x << "," << c.y;
}

// Each successful call moves the tank exactly one cell toward the aim. The aims are chosen so that
// every step starts from where the last one ended: (6, 6), (7, 6), then (7, 5).
TEST_F(AITankTest, AStepGoesAlongOneAxisOnly)
{
    ZVAITankShp* tank = MakeAI(kGunner, 6, 6, 2);
    int time = 350;
    uint8_t blocked = 0;
    EXPECT_FALSE(tank->VectorMove4AI(9, 9, time, &blocked)) << "a diagonal aim makes no step";
    EXPECT_FALSE(tank->VectorMove4AI(6, 6, time, &blocked)) << "the tank's own cell";
    EXPECT_EQ(tank->m_GameBase.x, 6);
    EXPECT_TRUE(tank->VectorMove4AI(9, 6, time, &blocked));
    EXPECT_EQ(tank->m_GameBase.x, 7);
    EXPECT_TRUE(tank->VectorMove4AI(7, 2, time, &blocked));
    EXPECT_EQ(tank->m_GameBase.y, 5);
    // Row 4 is directly above the 2 x 2 tank at (7, 5), and the block covers both of its columns.
    PaintGround(7, 4, 2, 1, kAIBlock);
    EXPECT_FALSE(tank->VectorMove4AI(7, 2, time, &blocked));
    EXPECT_EQ(blocked, kAIBlock) << "the tile that stopped it";
    EXPECT_EQ(tank->m_GameBase.y, 5);
}

TEST_F(AITankTest, AStopOfAHostedTankSendsNothing)
{
    ZVAITankShp* free = MakeAI(kGunner, 6, 6, 2);
    // Gives the tank an aim away from its own cell, so the aim's return can be seen after the
    // stop.
    free->StartMove(6, 2, 0);
    ClearBatch();
    free->StopMove(AI::zv_ai_state_decide);
    const std::vector<std::vector<int>> stop = MoveAims(free);
    ASSERT_EQ(stop.size(), 1u);
    // A stop carries the tank's own cell where a move would carry its aim.
    EXPECT_EQ(stop[0], (std::vector<int> {6, 6, MovePk::MoveEvent_AIStop, 350}));
    EXPECT_EQ(free->m_nAimY, 6) << "the aim comes back to the tank's cell";

    ZVAITankShp* host = MakeAI(kGunner, 10, 10, 2);
    // The turret shares its host's cell. Having a host is what makes its stop silent, though it is
    // in free mode.
    ZVAITankShp* hosted = MakeAI(kTurret, 10, 10, 2, AI::AI_Mode_Free, host);
    hosted->StartMove(10, 2, 0);
    ClearBatch();
    hosted->m_nAIState = AI::zv_ai_state_move;
    // Wait is asked for on purpose, to show that the hosted tank goes to decide instead.
    hosted->StopMove(AI::zv_ai_state_wait);
    EXPECT_TRUE(Actions().empty());
    EXPECT_EQ(hosted->m_nAIState, AI::zv_ai_state_decide) << "whatever state was asked";
    EXPECT_EQ(hosted->m_nAimY, 2) << "a hosted tank keeps its aim";
}

TEST_F(AITankTest, AMoveIsAnnouncedWithItsAim)
{
    ZVAITankShp* tank = MakeAI(kGunner, 6, 6, 2);
    // Set to true first, because the reset is only visible if the flag was set.
    tank->m_bAimSettled = true;
    // Time 0 stands for the tank's own speed, so the announcement and m_nMoveSpeed both show 350.
    tank->StartMove(6, 2, 0);
    EXPECT_EQ(MoveAims(tank), (std::vector<std::vector<int>> {{6, 2, MovePk::MoveEvent_AIMove, 350}}));
    EXPECT_EQ(tank->m_nAIState, AI::zv_ai_state_move);
    EXPECT_EQ(tank->m_nMoveSpeed, 350);
    EXPECT_FALSE(tank->m_bAimSettled) << "a new move unsettles the aim";
}

// ChongChi changes x, y and time in place: it is given the approach cell and puts the end of the
// dash there. StartMove then gets the changed values and announces them.
TEST_F(AITankTest, ADashMovesOnPastItsAimWithEvent3)
{
    ZVUserTankShp* player = PlacePlayer(kPlayerRow, 0, 12, 1);
    struct Case {
        bt_direction_type dir;
        int x, y;           // the approach cell
        int aimX, aimY;     // where the dash of the 3 x 2 tank ends
    };
    // From (7, 6) the dash gains two cells to the left, one to the right, one up and none down.
    // From column 1 two cells to the left would be -1, so the aim is held at 0.
    const Case cases[] = {
        {bt_direction_left, 7, 6, 5, 6},
        {bt_direction_right, 7, 6, 8, 6},
        {bt_direction_up, 7, 6, 7, 5},
        {bt_direction_down, 7, 6, 7, 6},
        {bt_direction_left, 1, 6, 0, 6}, // kept on the map
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "dir " << c.dir << " from " << c.x);
        ZVAITankShp* tank = MakeAI(kDasher, 10, 6, 2);
        // The target and the weapon slot are set before the dash is worked out; slot 0 is the one
        // holding the dash weapon.
        tank->SetTarget(player);
        tank->m_nWeaponSlot = 0;
        int x = c.x;
        int y = c.y;
        // Starts from the tank's normal time per cell, so the later 120 has to come from the dash.
        int time = tank->GetMoveSpeed();
        tank->ChongChi(c.dir, x, y, time);
        EXPECT_EQ(x, c.aimX);
        EXPECT_EQ(y, c.aimY);
        EXPECT_EQ(time, 120) << "the dash weapon's time per cell";
        ClearBatch();
        tank->StartMove(x, y, time);
        EXPECT_EQ(MoveAims(tank), (std::vector<std::vector<int>> {{c.aimX, c.aimY, MovePk::MoveEvent_AIDash, 120}}));
        TakeOff(tank);
    }
    // For a tank without a dash weapon the three values have to come back as they went in, so a
    // caller can go on with an ordinary move.
    ZVAITankShp* gunner = MakeAI(kGunner, 10, 6, 2);
    gunner->SetTarget(player);
    int x = 7, y = 6, time = 350;
    gunner->ChongChi(bt_direction_left, x, y, time);
    EXPECT_EQ(x, 7) << "an ordinary gun does not dash";
    EXPECT_EQ(time, 350);
}

// A quarter turn takes 200 ms and a half turn twice that. A turn made for a shot at hard 50 adds
// 500 + 375 and so ends at 1075 ms. A free turret on the move turns without stopping, so its state
// and deadline stay, while the same turret standing still has to wait.
TEST_F(AITankTest, TurningTheWeapon)
{
    struct Case {
        const char* what;
        int tank;
        AI::zv_ai_state state;
        bt_direction_type to;
        bool weaponCheck;
        int hard;
        bool turned;
        AI::zv_ai_state stateAfter;
        // 0 means that the deadline set by Due was left alone.
        uint64_t wait; // the deadline after, from now
    };
    const Case cases[] = {
        {"a quarter turn", kGunner, AI::zv_ai_state_decide, bt_direction_right, false, 100, true,
         AI::zv_ai_state_wait, 200},
        {"a half turn", kGunner, AI::zv_ai_state_decide, bt_direction_down, false, 100, true, AI::zv_ai_state_wait,
         400},
        {"a turn for a shot at hard 50", kGunner, AI::zv_ai_state_decide, bt_direction_left, true, 50, true,
         AI::zv_ai_state_wait, 200 + 500 + 375},
        {"a free turret on the move", kTurret, AI::zv_ai_state_move, bt_direction_right, true, 100, true,
         AI::zv_ai_state_move, 0},
        {"a free turret standing", kTurret, AI::zv_ai_state_decide, bt_direction_right, false, 100, true,
         AI::zv_ai_state_wait, 200},
        {"already there", kGunner, AI::zv_ai_state_decide, bt_direction_up, false, 100, false,
         AI::zv_ai_state_decide, 0},
        {"no direction", kGunner, AI::zv_ai_state_decide, bt_direction_none, false, 100, false,
         AI::zv_ai_state_decide, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The hard value belongs to the map, not to the tank, so every case sets it anew.
        m_pMap->m_nHardValue = c.hard;
        ZVAITankShp* tank = MakeAI(c.tank, 6, 6, 2);
        tank->m_GameBase.nWeaponDirect = bt_direction_up;
        tank->m_nAIState = c.state;
        Due(tank);
        ClearBatch();
        uint8_t cw = 0;
        int time = 0;
        EXPECT_EQ(tank->DoWeaponDirect(c.to, c.weaponCheck, 0, true, &cw, &time), c.turned);
        EXPECT_EQ(tank->m_nAIState, c.stateAfter);
        EXPECT_EQ(tank->m_nActionTime, kNow + c.wait);
        const std::vector<ZVActionEntry> turns = ActionsOf(battle_tank_fire_direct);
        if (c.turned) {
            EXPECT_EQ(tank->m_GameBase.nWeaponDirect, c.to);
            ASSERT_EQ(turns.size(), 1u);
            EXPECT_EQ(turns[0].Int(0), tank->GetBattleId());
            // The action holds the battle id in bytes 0 to 3, the new direction in byte 4 and the
            // turn time from byte 6.
            EXPECT_EQ(turns[0].Get<int8_t>(4), c.to);
            EXPECT_EQ(turns[0].Get<int8_t>(5), 1);
            // This is the time of one quarter turn, also for a half turn, although the tank itself
            // then waits 400 ms.
            EXPECT_EQ(turns[0].Int(6), 200);
            EXPECT_EQ(time, 200);
        } else {
            EXPECT_TRUE(turns.empty());
        }
        TakeOff(tank);
    }
}

// A tank row may give any turn time: a half turn of the slowest one waits
// as long as a deadline can say, never a wrapped (past) time.
TEST_F(AITankTest, ATurnOfAHugeTurnTimeWaitsTheLongestDelay)
{
    constexpr int kSlowTurner = 90;
    // Column 9 of the row is the turn time, set here to the largest int. A half turn doubles it to
    // 4294967294, which an int cannot hold, so the wait has to be capped before it is added to the
    // clock.
    LoadPacked<TankDataTableManager>(m_Dir, "slow_tank.txt", {AITank(kSlowTurner, 2, 2, kGun, {{9, "2147483647"}})});
    ZVAITankShp* tank = MakeAI(kSlowTurner, 6, 6, 2);
    tank->m_GameBase.nWeaponDirect = bt_direction_up;
    tank->m_nAIState = AI::zv_ai_state_decide;
    Due(tank);
    // Null is passed for both results, which a caller that does not need them may do.
    EXPECT_TRUE(tank->DoWeaponDirect(bt_direction_down, true, 0, false, nullptr, nullptr));
    EXPECT_EQ(tank->m_nActionTime, kNow + uint64_t(INT_MAX));
    TakeOff(tank);
}

TEST_F(AITankTest, AnEscortRoamsOnAShortLeash)
{
    struct Case {
        bt_direction_type dir;
        int x, y;
    };
    // A 2 x 2 tank at (6, 6): up and left end three cells away, right and
    // down with the top-left cell on the third free line ahead.
    const Case cases[] = {
        {bt_direction_up, 6, 3},
        {bt_direction_left, 3, 6},
        {bt_direction_right, 10, 6},
        {bt_direction_down, 6, 10},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.dir);
        ZVAITankShp* tank = MakeAI(kGunner, 6, 6, 2, AI::AI_Mode_Escort);
        // With a budget of 0 the tank looks for no side openings, so only the leash decides the
        // distance.
        tank->m_nTurnPref = 0;
        int x = 0, y = 0;
        // To the right the tank fills columns 6 and 7, the free lines ahead are 8, 9 and 10, and x
        // becomes 10. That is four cells on, against three for up and left.
        EXPECT_TRUE(tank->GetMoveAimPosByDirect(c.dir, x, y));
        EXPECT_EQ(x, c.x);
        EXPECT_EQ(y, c.y);
        TakeOff(tank);
    }
}

// The aim is the last cell the tank can reach in a straight line. A wall in row 4 stops it at row
// 5, and one in row 9 leaves it at row 10, where it started.
TEST_F(AITankTest, AFreeMoveRunsToAWallOrTheMapEdge)
{
    struct Case {
        const char* what;
        int wallRow; // brick across the map, -1 none
        int turnPref;
        int y;       // where a 2 x 2 tank at (6, 10) moving up stops
    };
    const Case cases[] = {
        {"to the map edge", -1, 0, 0},
        {"to the wall", 4, 0, 5},
        {"a wall right ahead", 9, 0, 10},
        {"no side is looked at without the roll", 4, 5, 5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The ground outlives a case, so the wall of the one before is wiped first.
        PaintGround(0, 0, kMapSize, kMapSize, 0);
        if (c.wallRow >= 0)
            PaintGround(0, c.wallRow, kMapSize, 1, kBrick);
        ZVAITankShp* tank = MakeAI(kGunner, 6, 10, 2);
        tank->m_nTurnPref = int8_t(c.turnPref);
        int x = 0, y = 0;
        // The result tells whether the aim is a real move: false when the tank would stay at row
        // 10.
        EXPECT_EQ(tank->GetMoveAimPosByDirect(bt_direction_up, x, y), c.y != 10);
        EXPECT_EQ(x, 6);
        EXPECT_EQ(y, c.y);
        TakeOff(tank);
    }
}

TEST_F(AITankTest, AFreeMoveTurnsIntoASideOpening)
{
    // A corridor up column 6..7 with an opening to the right at rows 5..6.
    PaintGround(8, 0, 1, kMapSize, kBrick);
    // Opens the wall again over two rows, just high enough for a 2 x 2 tank.
    PaintGround(8, 5, 1, 2, 0);
    ZVAITankShp* tank = MakeAI(kGunner, 6, 10, 2);
    tank->m_nTurnPref = -1; // looks at the clockwise side
    // The roll lets a budget of 1 look aside unless it draws 0.
    int seed = 1;
    // Looks for a seed whose first draw from 0 to 4 is not 0. This relies on the tank making that
    // same draw first, so a new random call ahead of it in the method would upset the test.
    for (;; ++seed) {
        std::srand(unsigned(seed));
        if (GetRandom(0, 4) >= 1)
            break;
    }
    // The search used up the draw, so the seed is set again and the tank gets the same number.
    std::srand(unsigned(seed));
    int x = 0, y = 0;
    EXPECT_TRUE(tank->GetMoveAimPosByDirect(bt_direction_up, x, y));
    EXPECT_EQ(x, 6);
    EXPECT_EQ(y, 5) << "beside the opening";
    // After the turn-off the budget is 4 or 5 with either sign; which one is random, so all four
    // are accepted.
    const int p = tank->m_nTurnPref;
    EXPECT_TRUE(p == 4 || p == 5 || p == -4 || p == -5) << "the budget is drawn anew: " << p;
}

TEST_F(AITankTest, AFreeMoveTriesTheNextDirections)
{
    // Walls on three sides of the tank's column; only left is open.
    PaintGround(6, 5, 2, 1, kBrick);
    // Together with the brick above, this closes the right side and the next strip closes the way
    // down.
    PaintGround(8, 6, 1, 2, kBrick);
    PaintGround(6, 8, 2, 1, kBrick);
    ZVAITankShp* tank = MakeAI(kGunner, 6, 6, 2);
    tank->m_GameBase.nWeaponDirect = bt_direction_up;
    tank->m_nTurnPref = 8;
    tank->m_nAIState = AI::zv_ai_state_decide;
    Due(tank);
    // Called with true, the move begins within the call; the next test passes false and has to
    // wait for the weapon first.
    tank->StartFreeCWMove(true);
    // Clockwise from up: right and down are walled, left runs to the edge.
    EXPECT_EQ(tank->m_nAIState, AI::zv_ai_state_move);
    EXPECT_EQ(tank->m_nAimX, 0);
    EXPECT_EQ(tank->m_nAimY, 6);
    // Each direction tried costs one of the budget: 8 - 3 = 5.
    EXPECT_EQ(tank->m_nTurnPref, 5) << "three directions tried";
}

TEST_F(AITankTest, AFreeMoveTurnsTheWeaponFirst)
{
    ZVAITankShp* tank = MakeAI(kGunner, 6, 6, 2);
    tank->m_GameBase.nWeaponDirect = bt_direction_up;
    tank->m_nTurnPref = 7; // a budget this large never looks aside
    PaintGround(6, 5, 2, 1, kBrick);
    Due(tank);
    ClearBatch();
    tank->StartFreeCWMove(false);
    // Up is walled; right is open: the weapon turns, the move waits for it.
    EXPECT_EQ(tank->m_GameBase.nWeaponDirect, bt_direction_right);
    EXPECT_EQ(tank->m_nAIState, AI::zv_ai_state_wait);
    // The aim is stored before the turn, because the move is resumed from it when the wait is
    // over. A tank two columns wide ends at column 14.
    EXPECT_EQ(tank->m_nAimX, 14);
    EXPECT_EQ(tank->m_nAimY, 6);
    EXPECT_TRUE(MoveAims(tank).empty()) << "the move starts after the turn";
    EXPECT_EQ(tank->m_nActionTime, kNow + 200);

    // A tick is 50 ms, so four of them cover the 200 ms of the quarter turn.
    RunTicks(4);
    EXPECT_EQ(tank->m_nAIState, AI::zv_ai_state_move) << "state 2 resumes the aim";
    EXPECT_EQ(MoveAims(tank).size(), 1u);
}

// The path's last cell is the tank's own, so it is at the end from the start. The first Process
// drops the path, goes to free mode and waits 500 ms rather than moving at once.
TEST_F(AITankTest, APathOnceTankFallsBackToFreeRoamAtItsEnd)
{
    SetPaths({{0, 1, {{6, 2}, {6, 6}}}});
    ZVAITankShp* tank = MakeAI(kGunner, 6, 6, 2, AI::AI_Mode_PathOnce);
    ASSERT_EQ(tank->m_nPathIdx, 1);
    Due(tank);
    tank->Process();
    EXPECT_EQ(tank->GetAIMode(), AI::AI_Mode_Free);
    EXPECT_EQ(tank->m_pPath, nullptr);
    EXPECT_EQ(tank->m_nActionTime, kNow + 500);
    EXPECT_TRUE(MoveAims(tank).empty());
}

// A tank standing on its target cell moves the index on by the sign of m_nTurnPref, and one still
// on the way keeps its index.
TEST_F(AITankTest, PatrolPathSteps)
{
    // c0..c5 with c5 = c0: a closed path.
    const std::vector<ZVPoint> loop = {{4, 4}, {10, 4}, {10, 10}, {4, 10}, {4, 7}, {4, 4}};
    const std::vector<ZVPoint> line = {{4, 4}, {10, 4}, {10, 10}};
    // The first number of an entry is the team. 0 also serves team 2, as the path-once test shows.
    SetPaths({{0, 1, loop}, {0, 2, line}});
    const std::vector<zvPlPath>& paths = *MapRow()->m_pPathLines;
    struct Case {
        const char* what;
        int path;
        int index, pref; // before
        ZVPoint at;      // the tank's cell
        // On the closed path index 5 and index 0 are the same cell, so forward from 5 goes to 1
        // and backward from 0 goes to 4; stopping at the twin would give an aim of no length. On
        // the open path the end only flips the sign, and the next call goes back to index 1.
        int nextIndex, nextPref;
        ZVPoint aim;
    };
    const Case cases[] = {
        {"a closed path wraps forward", 0, 5, 1, {4, 4}, 1, 1, {10, 4}},
        {"and backward", 0, 0, -1, {4, 4}, 4, -1, {4, 7}},
        {"a plain step", 0, 2, 1, {10, 10}, 3, 1, {4, 10}},
        {"on the way the target stays", 0, 2, 1, {10, 7}, 2, 1, {10, 10}},
        {"an open path turns at its end", 1, 2, 1, {10, 10}, 2, -1, {10, 10}},
        {"back from the end", 1, 2, -1, {10, 10}, 1, -1, {10, 4}},
        {"an undecided tank at the start goes forward", 1, 0, 0, {4, 4}, 1, 1, {10, 4}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ZVAITankShp* tank = MakeAI(kTurret, c.at.x, c.at.y, 2);
        // The mode has to be set first, since SetAIMode picks a path and index itself and would
        // overwrite the ones the case needs.
        tank->SetAIMode(AI::AI_Mode_PathPatrol);
        tank->m_pPath = &paths[size_t(c.path)];
        tank->m_nPathIdx = c.index;
        tank->m_nTurnPref = int8_t(c.pref);
        Due(tank);
        ClearBatch();
        tank->StartPathMove(true);
        EXPECT_EQ(tank->m_nPathIdx, c.nextIndex);
        EXPECT_EQ(tank->m_nTurnPref, c.nextPref);
        // This is the turn at the end of the open path: the target is still the tank's own cell,
        // so it waits and announces nothing.
        if (c.aim == c.at) {
            EXPECT_EQ(tank->m_nActionTime, kNow + 500) << "standing on the target cell: it waits";
            EXPECT_TRUE(MoveAims(tank).empty());
        } else {
            EXPECT_EQ(MoveAims(tank), (std::vector<std::vector<int>> {{c.aim.x, c.aim.y, 1, 350}}));
        }
        TakeOff(tank);
    }
}

// A path is taken only if it begins or ends on the tank's cell and is meant for its team. The tank
// at (8, 8) matches the end of the second path and so starts from index 1.
TEST_F(AITankTest, SetAIModePicksAPathThatStartsOrEndsHere)
{
    SetPaths({{0, 1, {{2, 2}, {2, 8}}}, {2, 2, {{8, 2}, {8, 8}}}, {1, 3, {{2, 12}, {8, 12}}}});
    ZVAITankShp* tank = MakeAI(kGunner, 8, 8, 2);
    tank->SetFirstMvSp(200);
    tank->SetAIMode(AI::AI_Mode_PathPatrol);
    EXPECT_EQ(tank->m_pPath, &(*MapRow()->m_pPathLines)[1]);
    EXPECT_EQ(tank->m_nPathIdx, 1) << "the last cell";
    EXPECT_EQ(tank->m_nBossCount, -1);
    EXPECT_EQ(tank->m_nFirstMvSp, 200) << "a path keeps the speed override";

    // This cell is the end of the third path, so only the team keeps the tank from taking it.
    // Without a path the mode falls back to free, and the speed override is cleared.
    ZVAITankShp* other = MakeAI(kGunner, 8, 12, 2);
    other->SetFirstMvSp(200);
    other->SetAIMode(AI::AI_Mode_PathUntilTarget);
    EXPECT_EQ(other->GetAIMode(), AI::AI_Mode_Free) << "team 1's path is not for team 2";
    EXPECT_EQ(other->m_pPath, nullptr);
    EXPECT_EQ(other->m_nFirstMvSp, 0);

    // Going into follow mode wakes the tank and lifts the delay before its first shot.
    other->SetAIMode(AI::AI_Mode_Follow);
    EXPECT_FALSE(other->m_bAsleep);
    EXPECT_FALSE(other->m_bFirstShotDelay);
}

// StartMove is where an escort's host is looked at. A player as host turns the escort into a
// follower that keeps its host; an AI host is let go and the tank roams freely.
TEST_F(AITankTest, AnEscortJoinsItsPlayerOrGoesItsOwnWay)
{
    ZVUserTankShp* player = PlacePlayer(kPlayerRow, 2, 2, 2);
    ZVAITankShp* escort = MakeAI(kGunner, 6, 6, 2, AI::AI_Mode_Escort);
    escort->SetHost(player);
    escort->StartMove(6, 3, 0);
    EXPECT_EQ(escort->GetAIMode(), AI::AI_Mode_Follow);
    EXPECT_EQ(escort->GetHost(), player);

    ZVAITankShp* host = MakeAI(kGunner, 10, 10, 2);
    ZVAITankShp* stray = MakeAI(kGunner, 6, 10, 2, AI::AI_Mode_Escort);
    stray->SetHost(host);
    // Values that differ from the free state, so that the clean-up can be seen.
    stray->m_nAutoFireChance = 30;
    stray->m_GameBase.addBuff(tank_buff_12, 1);
    ClearBatch();
    stray->StartMove(6, 12, 0);
    EXPECT_EQ(stray->GetAIMode(), AI::AI_Mode_Free);
    EXPECT_EQ(stray->GetHost(), nullptr);
    EXPECT_EQ(stray->m_nDirectMode, AI::AIDirect_Mode_None);
    EXPECT_EQ(stray->m_nAutoFireChance, 0);
    EXPECT_FALSE(stray->m_GameBase.isHaveBuff(tank_buff_12));
    EXPECT_EQ(ActionsOf(battle_tank_buff).size(), 1u);
    // Letting go of the host does not cost the tank its move: the same call still starts it.
    EXPECT_EQ(stray->m_nAIState, AI::zv_ai_state_move);
}

// Runs the whole chain on the clock: the tank decides, turns its weapon, then drives until the map
// ends.
TEST_F(AITankTest, ATankOnTheRoamMovesCellByCell)
{
    ZVAITankShp* tank = MakeAI(kGunner, 6, 6, 2);
    tank->m_GameBase.nWeaponDirect = bt_direction_up;
    tank->m_nTurnPref = 6;
    PaintGround(6, 5, 2, 1, kBrick);
    PaintGround(6, 8, 2, 1, kBrick);
    PaintGround(5, 6, 1, 2, kBrick);
    // The only way out is right, to the map edge at column 14.
    RunTicks(10);
    ASSERT_EQ(tank->m_nAIState, AI::zv_ai_state_wait) << "turned toward the move";
    RunTicks(4);
    ASSERT_EQ(tank->m_nAIState, AI::zv_ai_state_move);
    const int start = tank->m_GameBase.x;
    // Seven ticks of 50 ms make one cell.
    RunTicks(7); // 350 ms a cell
    EXPECT_EQ(tank->m_GameBase.x, start + 1);
    RunTicks(48);
    EXPECT_EQ(tank->m_GameBase.x, 14) << "at the edge";
    // The cells the tank blocks have to move with it: taken at the new place and free again at the
    // start.
    EXPECT_TRUE(m_pMap->GetCollisionTiled(ctt_tank, 14, 6));
    EXPECT_FALSE(m_pMap->GetCollisionTiled(ctt_tank, 6, 6));
}

} // namespace
} // namespace zvaitest
