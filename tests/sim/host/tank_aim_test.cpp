/*
 * Checks how a tank finds a target along straight lines and diagonals. Small tanks and walls are
 * set at known cells around a searcher at (6, 6), and each search must return the expected tank or
 * null. The single-line search comes first, with its reach, lanes, walls, teams and hiding; the
 * cross search then compares the four directions and reports the chosen one through its dir
 * argument. Tests reuse one map as they go, so pieces are taken off or walls cleared before the
 * next expectation.
 */
#include "tank_combat_test_util.h"

namespace zvcombattest {
namespace {

using TankAimTest = TankCombatTest;

// A lane is one column of the upward search. The walls stand only while their own row runs.
struct LineCase {
    const char* what;
    int lanes;
    int steps;
    int minSteps;
    std::vector<Cell> walls;
    bool metalOnly;
    bool found;
};

// A 2 x 2 tank at (6, 6) looks up at an enemy on (7, 2): distance 3 in its
// second lane.
TEST_F(TankAimTest, LineSearchUp)
{
    // Rows 5, 4 and 3 are free before the enemy in row 2, so the distance is 3 and a reach of 4 is
    // the least that finds it. The lanes advance together: a wall at (6, 4) ends the search for
    // column 7 too.
    const LineCase cases[] = {
        {"in reach", 2, 4, 0, {}, false, true},
        {"one step short", 2, 3, 0, {}, false, false},
        {"inside the minimum distance", 2, 4, 4, {}, false, false},
        {"one lane sees only the first column", 1, 4, 0, {}, false, false},
        {"a wall in the other lane, nearer, stops the line", 2, 4, 0, {{6, 4}}, false, false},
        {"a wall in the other lane, farther, does not", 2, 4, 0, {{6, 1}}, false, true},
        {"only metal stops a metal-only search", 2, 4, 0, {{6, 4}}, true, true},
    };
    ZVAITankShp* enemy = PlaceAI(kSingle, 7, 2, 2);
    ASSERT_NE(enemy, nullptr);
    for (const LineCase& c : cases) {
        SCOPED_TRACE(c.what);
        ZVTankShp* tank = Place(kGunner, 6, 6);
        for (const Cell& w : c.walls)
            m_pMap->SetMapTileId(w.x, w.y, kWall);
        ZVTankShp* found =
            tank->CheckEnemyOnCrossLine(bt_direction_up, c.lanes, c.steps, c.minSteps, c.metalOnly, false, false);
        EXPECT_EQ(found, c.found ? enemy : nullptr);
        for (const Cell& w : c.walls)
            m_pMap->SetMapTileId(w.x, w.y, 0);
        // Frees the cells for the tank of the next row; the enemy stays for all of them.
        tank->ClearFromMap();
    }
}

TEST_F(TankAimTest, LineSearchTeamsAndHiding)
{
    ZVTankShp* tank = Place(kGunner, 6, 6);
    ZVAITankShp* mate = PlaceAI(kSingle, 8, 7, 1);
    EXPECT_EQ(tank->CheckEnemyOnCrossLine(bt_direction_right, 2, 5, 0, false, false, false), nullptr);
    // The last flag admits team mates.
    EXPECT_EQ(tank->CheckEnemyOnCrossLine(bt_direction_right, 2, 5, 0, false, false, true), mate);
    TakeOff(mate);

    ZVAITankShp* hidden = PlaceAI(kSingle, 9, 6, 2);
    // This buff hides the tank from the search unless the sixth argument is true.
    hidden->m_GameBase.buffs[tank_buff_1] = 1;
    EXPECT_EQ(tank->CheckEnemyOnCrossLine(bt_direction_right, 2, 5, 0, false, false, false), nullptr);
    EXPECT_EQ(tank->CheckEnemyOnCrossLine(bt_direction_right, 2, 5, 0, false, true, false), hidden);
    EXPECT_EQ(tank->CheckEnemyOnCrossLine(bt_direction_right, 2, 0, 0, false, true, false), nullptr) << "no steps";
    EXPECT_EQ(tank->CheckEnemyOnCrossLine(bt_direction_none, 2, 5, 0, false, true, false), nullptr);
}

TEST_F(TankAimTest, CrossSearchTakesTheNearestInTheOrderUpRightDownLeft)
{
    ZVTankShp* tank = Place(kGunner, 6, 6);
    ZVAITankShp* far = PlaceAI(kSingle, 6, 2, 2);  // up, distance 3
    ZVAITankShp* near = PlaceAI(kSingle, 3, 7, 2); // left, distance 2
    bt_direction_type dir = bt_direction_none;
    // Distance decides before order: 2 on the left beats 3 above.
    EXPECT_EQ(tank->CheckEnemyOnCross(dir, 2, 8, 0, false, false, false, false), near);
    EXPECT_EQ(dir, bt_direction_left);

    ZVAITankShp* tie = PlaceAI(kSingle, 8, 7, 2); // right, right beside the tank
    EXPECT_EQ(tank->CheckEnemyOnCross(dir, 2, 8, 0, false, false, false, false), tie);
    EXPECT_EQ(dir, bt_direction_right);
    TakeOff(tie);

    ZVAITankShp* upNear = PlaceAI(kSingle, 7, 4, 2); // up, distance 1, same as a right one
    ZVAITankShp* rightNear = PlaceAI(kSingle, 9, 6, 2);
    // Both are at distance 1, so the order decides and up comes before right.
    EXPECT_EQ(tank->CheckEnemyOnCross(dir, 2, 8, 0, false, false, false, false), upNear);
    EXPECT_EQ(dir, bt_direction_up);
    TakeOff(upNear);
    TakeOff(rightNear);

    // The wall is in row 6 and `near` in row 7, but one blocked lane closes the whole line.
    m_pMap->SetMapTileId(4, 6, kWall); // blocks the left line before `near`
    EXPECT_EQ(tank->CheckEnemyOnCross(dir, 2, 8, 0, false, false, false, false), far);
    EXPECT_EQ(dir, bt_direction_up);
    // Reset so that the last check can show a failed search leaves dir alone.
    dir = bt_direction_none;
    EXPECT_EQ(tank->CheckEnemyOnCross(dir, 2, 0, 0, false, false, false, false), nullptr);
    EXPECT_EQ(dir, bt_direction_none);
}

TEST_F(TankAimTest, AKindFourTankNeverLooksBehindIt)
{
    ZVTankShp* chomper = Place(kChomper, 6, 6);
    chomper->m_GameBase.nWeaponDirect = bt_direction_up;
    ZVAITankShp* behind = PlaceAI(kSingle, 6, 8, 2);
    bt_direction_type dir = bt_direction_none;
    // The tank below is opposite the weapon direction and is passed over.
    EXPECT_EQ(chomper->CheckEnemyOnCross(dir, 1, 8, 0, false, false, false, false), nullptr);
    ZVAITankShp* aside = PlaceAI(kSingle, 9, 6, 2);
    // The side target at distance 2 is taken although the one behind is at 1.
    EXPECT_EQ(chomper->CheckEnemyOnCross(dir, 1, 8, 0, false, false, false, false), aside);
    EXPECT_EQ(dir, bt_direction_right);
    TakeOff(aside);
    // With the weapon turned left, down becomes a side and the same tank is found.
    chomper->m_GameBase.nWeaponDirect = bt_direction_left;
    EXPECT_EQ(chomper->CheckEnemyOnCross(dir, 1, 8, 0, false, false, false, false), behind);
    EXPECT_EQ(dir, bt_direction_down);
}

TEST_F(TankAimTest, ByShapeAWideTankLooksOnlySideways)
{
    ZVTankShp* wide = Place(kWideTank, 6, 6);
    ZVAITankShp* above = PlaceAI(kSingle, 6, 3, 2);
    bt_direction_type dir = bt_direction_none;
    EXPECT_EQ(wide->CheckEnemyOnCross(dir, 2, 8, 0, false, false, false, false), above);
    // The last flag limits the directions by shape, so the tank above no longer counts.
    EXPECT_EQ(wide->CheckEnemyOnCross(dir, 2, 8, 0, false, false, false, true), nullptr);
    ZVAITankShp* right = PlaceAI(kSingle, 11, 6, 2);
    EXPECT_EQ(wide->CheckEnemyOnCross(dir, 2, 8, 0, false, false, false, true), right);
    EXPECT_EQ(dir, bt_direction_right);
}

TEST_F(TankAimTest, DiagonalSearchSkipsTheOwnFootprint)
{
    ZVTankShp* tank = Place(kGunner, 6, 6);
    ZVAITankShp* enemy = PlaceAI(kSingle, 9, 9, 2);
    // Down means the diagonal to the lower right. The own cell (7, 7) does not block but uses a
    // step, so (9, 9) is the third and last one in reach.
    EXPECT_EQ(tank->CheckEnemyOnCrossL(bt_direction_down, 6, 6, 3, false, false, false), enemy)
        << "(7, 7) is the tank's own cell";
    EXPECT_EQ(tank->CheckEnemyOnCrossL(bt_direction_down, 6, 6, 2, false, false, false), nullptr);
    EXPECT_EQ(tank->CheckEnemyOnCrossL(bt_direction_up, 6, 6, 5, false, false, false), nullptr);
    EXPECT_EQ(tank->CheckEnemyOnCrossL(bt_direction_down, 6, 6, 3, false, false, true), nullptr)
        << "only damaged tanks";
    // One lost hit point is enough to count as damaged.
    enemy->m_GameBase.nHp -= 1;
    EXPECT_EQ(tank->CheckEnemyOnCrossL(bt_direction_down, 6, 6, 3, false, false, true), enemy);
    m_pMap->SetMapTileId(8, 8, kWall);
    EXPECT_EQ(tank->CheckEnemyOnCrossL(bt_direction_down, 6, 6, 3, false, false, false), nullptr);
    EXPECT_EQ(tank->CheckEnemyOnCrossL(bt_direction_none, 6, 6, 3, false, false, false), nullptr);
    tank->m_GameBase.nHp = 0;
    // The wall goes away so that only the searcher's death can explain the null.
    m_pMap->SetMapTileId(8, 8, 0);
    EXPECT_EQ(tank->CheckEnemyOnCrossL(bt_direction_down, 6, 6, 3, false, false, false), nullptr) << "not live";
}

} // namespace
} // namespace zvcombattest
