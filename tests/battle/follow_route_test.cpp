// Followed tanks keep to the host's route and pace: chained steps carry
// the frame time left over from the step before, a view that is behind
// drives to the cell where the host turned and makes up the distance, a
// view that is a cell ahead goes back to the host's turn, and a stop
// settles the view on the host's cell.

#include "tests/battle/input_move_fixture.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

using namespace battletest;
using zvengine::Action;

namespace {

class FollowRouteTest : public InputMoveTest {
protected:
    // A host move record as the scene applies it (code 3).
    void Record(BattleTank* t, int x, int y, bool stop = false)
    {
        m_pView->FollowHostAim(t, x, y, stop, t->m_tankBasePk.base.nMoveSpeed);
        t->m_nMoveTargetX = x;
        t->m_nMoveTargetY = y;
        t->m_bRemoteMove = 1;
        if (!m_pView->DoTankVecMove(t))
            m_pView->stopTankMove(t);
    }
    // Frames of 50 ms until the tank stands still; the cells it entered.
    std::vector<std::pair<int, int>> Drive(BattleTank* t, int maxFrames = 200)
    {
        std::vector<std::pair<int, int>> cells{{t->GetGridX(), t->GetGridY()}};
        for (int i = 0; i < maxFrames && t->getActionByTag(100); ++i) {
            advance(0.05f);
            const std::pair<int, int> c{t->GetGridX(), t->GetGridY()};
            if (c != cells.back())
                cells.push_back(c);
        }
        return cells;
    }
};

TEST_F(FollowRouteTest, ChainedStepsKeepTheFramesLeftOverTime)
{
    // 200 ms a cell, 210 ms a followed step: steps start at 0, 0.21, 0.42,
    // 0.63, 0.84 s, not at the next 50 ms frame after each end.
    BattleTank* t = AddTank(one, 7, 10, 10, 2, 200);
    t->m_nMoveTargetX = 16;
    t->m_bRemoteMove = 1;
    ASSERT_TRUE(m_pView->DoTankVecMove(t));
    const struct {
        int frames;
        int cellX;
    } cases[] = {{4, 11}, {5, 12}, {9, 13}, {13, 14}, {17, 15}, {21, 16}};
    int frames = 0;
    for (const auto& c : cases) {
        for (; frames < c.frames; ++frames)
            advance(0.05f);
        EXPECT_EQ(t->GetGridX(), c.cellX) << "after " << frames << " frames";
    }
    // 1.1 s: 0.05 s into the sixth step (from 15 to 16).
    advance(0.05f);
    const float from = BattleFeild::TankCellPosition(*t, 15, 10).x;
    const float to = BattleFeild::TankCellPosition(*t, 16, 10).x;
    EXPECT_NEAR(t->getPositionX(), from + (to - from) * 0.05f / 0.21f, 0.05f);
    Drive(t);
    EXPECT_EQ(t->GetGridX(), 16);
    EXPECT_FLOAT_EQ(t->getPositionX(), to);
}

TEST_F(FollowRouteTest, ABehindViewTurnsWhereTheHostTurnedAndCatchesUp)
{
    BattleTank* t = AddTank(one, 7, 12, 10, 2, 200);
    t->m_nMoveTargetX = 20;
    t->m_bRemoteMove = 1;
    ASSERT_TRUE(m_pView->DoTankVecMove(t));
    ASSERT_EQ(t->GetGridX(), 13);
    // The host turned down at (16, 10): three cells ahead of the view.
    Record(t, 16, 20);
    ASSERT_EQ(t->m_vecHostTurns.size(), 1u);
    EXPECT_EQ(t->m_vecHostTurns[0], std::make_pair(16, 10));
    EXPECT_EQ(t->GetGridX(), 14) << "still along the row, not down toward the aim";
    // The three cells' lead is made up at most half a step at a time.
    Action* step = t->getActionByTag(100);
    ASSERT_TRUE(step);
    EXPECT_NEAR(step->getDuration(), 0.105, 1e-6);
    EXPECT_EQ(t->m_nCatchUpMs, 600 - 105);

    const auto cells = Drive(t);
    for (const auto& [x, y] : cells)
        EXPECT_TRUE((y == 10 && x <= 16) || x == 16) << x << ", " << y;
    EXPECT_EQ(cells.back(), std::make_pair(16, 20));
    EXPECT_TRUE(t->m_vecHostTurns.empty());
    EXPECT_EQ(t->m_nCatchUpMs, 0);
}

TEST_F(FollowRouteTest, AViewACellAheadGoesBackToTheHostsTurn)
{
    BattleTank* t = AddTank(one, 7, 15, 10, 2, 200);
    t->m_nMoveTargetX = 20;
    t->m_bRemoteMove = 1;
    ASSERT_TRUE(m_pView->DoTankVecMove(t));
    ASSERT_EQ(t->GetGridX(), 16);
    // The host turned at (15, 10) before stepping on.
    Record(t, 15, 4);
    EXPECT_EQ(t->GetGridX(), 15);
    const auto cells = Drive(t);
    for (const auto& [x, y] : cells)
        EXPECT_EQ(x, 15) << x << ", " << y;
    EXPECT_EQ(cells.back(), std::make_pair(15, 4));
}

TEST_F(FollowRouteTest, AStopSettlesTheViewOnTheHostsCell)
{
    const struct {
        int stopX;
        const char* what;
    } cases[] = {{15, "the host stopped ahead of the view"}, {13, "the view ran past the host"}};
    for (const auto& c : cases) {
        BattleTank* t = AddTank(one, 7, 12, 10, 2, 200);
        t->m_nMoveTargetX = 20;
        t->m_bRemoteMove = 1;
        ASSERT_TRUE(m_pView->DoTankVecMove(t));
        for (int i = 0; i < 5; ++i)
            advance(0.05f);
        ASSERT_EQ(t->GetGridX(), 14);
        Record(t, c.stopX, 10, true);
        Drive(t);
        EXPECT_EQ(t->GetGridX(), c.stopX) << c.what;
        EXPECT_EQ(t->GetGridY(), 10) << c.what;
        EXPECT_TRUE(t->m_vecHostTurns.empty()) << c.what;
        t->removeFromParent();
        lattice().vecTanks.clear();
    }
}

TEST_F(FollowRouteTest, TheOwnTankKeepsNoHostRoute)
{
    BattleTank* me = Own(one, 12, 10);
    me->m_nMoveTargetX = 20;
    m_pView->FollowHostAim(me, 16, 20, false, 200);
    EXPECT_TRUE(me->m_vecHostTurns.empty());
    EXPECT_EQ(me->m_nCatchUpMs, 0);
}

} // namespace
