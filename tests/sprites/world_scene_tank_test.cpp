// The world-map tank on the driven clock: its nickname and team colours, the
// walk along queued points with a turn wait before each straight run, and
// what it tells the city screen.
#include "sprites/ZVSpriteLinks.h"
#include "sprites/tank/WorldSceneTank.h"
#include "sprites/tank/zvWeapon.h"
#include "sprites_test_util.h"
#include "ui/zvShadowLabel.h"

#include <string>
#include <vector>

using namespace zvengine;

namespace {

// Stands in for the city screen and notes what the world-map tank reports to it: the path id of
// each run and each entry at the mission door. The fixture links this recorder in, builds a tank
// facing up and fills its queue of points. A test starts the walk by calling moveTankEnd() once;
// after that the tank takes the next point by itself at the end of each run, until the empty queue
// leads to the door. Moving the clock with run() shows when each report comes.
class RecordingCity final : public ZVWorldMapCityLink {
public:
    void SetTankPathId(int pathId) override { pathIds.push_back(pathId); }
    void moveTankEnterMissionDoor() override { ++doors; }

    std::vector<int> pathIds;
    int doors = 0;
};

class WorldSceneTankTest : public zvtest::SpriteTest {
protected:
    void SetUp() override
    {
        SpriteTest::SetUp();
        // Tank 70 moves a cell in 400 ms and turns in 200; tank 71 has no
        // turn time of its own (-1).
        auto row = [](int id, const char* turn) {
            return zvtest::Row(id, 26, {{2, "1"}, {3, "1"}, {4, "1"}, {8, "400"}, {9, turn}, {18, "2"}, {19, "2"},
                                        {22, "0_100_100_0_0_0"}, {23, "0_0_0_100_100"}, {24, "150_250"},
                                        {25, "move1"}, {26, "pick1"}});
        };
        ASSERT_TRUE(zvtest::LoadTableRows<TankDataTableManager>({row(70, "200"), row(71, "-1")}));
        // The link is a function that reads cityShown at each call, so a test can hide the city
        // screen midway without linking again.
        ZVSetWorldMapCity([this] { return cityShown ? &city : nullptr; });
    }
    void TearDown() override
    {
        // The function captures this fixture, so it is unlinked before the fixture goes away.
        ZVSetWorldMapCity(nullptr);
        if (view)
            view->Release();
        view.reset();
        SpriteTest::TearDown();
    }

    WorldSceneTank* build(int row)
    {
        // The reference held here keeps the view alive after a test takes it out of the scene.
        view = WorldSceneTank::create();
        view->init_data(TankDataTableManager::GetInstance()->GetDataById(row), 0, true);
        view->SetDirectType(bt_direction_up);
        scene()->addChild(view.get());
        return view.get();
    }
    void queue(std::initializer_list<WorldTankPathPos> points)
    {
        for (const WorldTankPathPos& p : points)
            view->m_movePosList.push_back(p);
    }

    RecordingCity city;
    bool cityShown = true;
    RefPtr<WorldSceneTank> view;
};

TEST_F(WorldSceneTankTest, NicknameLabelAndTeamColours)
{
    WorldSceneTank* t = build(70);
    ASSERT_NE(t->m_pNameNode, nullptr);
    EXPECT_EQ(t->m_pNameNode->getParent(), t);
    EXPECT_EQ(t->m_pNameNode->getLocalZOrder(), 10);
    ASSERT_NE(t->m_pNickName, nullptr);
    EXPECT_EQ(t->m_pNickName->getPosition(), (Vec2{0, 24}));
    // Before a name is set the answer is an empty string; after Release() it is null, so callers
    // must handle both.
    EXPECT_STREQ(t->GetNickName(), "");
    t->SetNickName("Commander");
    EXPECT_STREQ(t->GetNickName(), "Commander");
    struct Case {
        int team;
        Color3B colour;
    } cases[] = {{2, {255, 0, 0}}, {1, {70, 255, 70}}, {0, {70, 255, 70}}};
    // Red comes first so that the green of team 1 shows as a change.
    for (const Case& c : cases) {
        t->SetTeamId(c.team);
        EXPECT_EQ(t->m_tankBasePk.base.nTeamId, c.team);
        EXPECT_EQ(t->m_pNickName->getText()->getColor(), c.colour) << c.team;
    }
    t->SetTeamNameColor(7);
    EXPECT_EQ(t->m_pNickName->getText()->getColor(), (Color3B{70, 255, 70})) << "other kinds change nothing";
    t->Release();
    EXPECT_EQ(t->GetNickName(), nullptr);
}

TEST_F(WorldSceneTankTest, AStraightRunDrivesAtOnceInHalfTheBattlePace)
{
    WorldSceneTank* t = build(70);
    queue({{{0, 48}, 5}});
    t->SetMoveForAction(true, true);
    // The point lies straight above a tank that faces up, so no turn wait comes before the run.
    t->moveTankEnd(t);
    // The id is reported and the point leaves the queue when the run starts, not when it ends.
    EXPECT_EQ(city.pathIds, (std::vector<int>{5}));
    EXPECT_TRUE(t->m_movePosList.empty());
    // 48 points at 400 ms a cell: 2 x 400 x 0.5 = 0.4 s.
    run(0.2);
    EXPECT_NEAR(t->getPositionY(), 24, 0.5f);
    EXPECT_EQ(city.doors, 0);
    run(0.21);
    EXPECT_EQ(t->getPosition(), (Vec2{0, 48}));
    EXPECT_EQ(city.doors, 1) << "the empty queue enters the mission door";
    EXPECT_EQ(t->getActionByTag(WorldSceneTank::kTagPathStep), nullptr);
    // Arriving at the door also ends the move sound that was started above.
    EXPECT_EQ(zvTank::m_nAudioMoveId, 0);
}

TEST_F(WorldSceneTankTest, ACornerWaitsTheTurnTimeFirst)
{
    struct Case {
        int row;
        double turnSeconds;
    } cases[] = {{70, 0.2}, {71, 0.4}};
    // Row 71 gives no turn time and is expected to wait 0.4 s, the same figure as its 400 ms a
    // cell.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.row);
        // Assigning clears the record but keeps the object's address, which the link hands out.
        city = RecordingCity{};
        WorldSceneTank* t = build(c.row);
        queue({{{48, 0}, 7}, {{48, 24}, 8}});
        t->moveTankEnd(t);
        EXPECT_TRUE(city.pathIds.empty()) << "turning first";
        // Both points stay queued during the turn, since a point is taken only when its run
        // starts.
        EXPECT_EQ(t->m_movePosList.size(), 2u);
        EXPECT_NE(t->GetWeapon()->getActionByTag(102), nullptr);
        // The two steps land 0.02 s before and 0.02 s after the end of the turn, which pins the
        // wait from both sides.
        run(c.turnSeconds - 0.02);
        EXPECT_TRUE(city.pathIds.empty());
        run(0.04);
        EXPECT_EQ(city.pathIds, (std::vector<int>{7}));
        EXPECT_EQ(t->GetWeaponDirect(), bt_direction_right);
        // 0.4 s to (48, 0), the turn from right to up, 0.2 s up to (48, 24).
        run(0.4 + c.turnSeconds + 0.2 + 0.05);
        EXPECT_EQ(t->getPosition(), (Vec2{48, 24}));
        EXPECT_EQ(city.pathIds, (std::vector<int>{7, 8}));
        EXPECT_EQ(city.doors, 1);
        t->Release();
        t->removeFromParent();
    }
}

TEST_F(WorldSceneTankTest, NoCityScreenNoStepAndAnEmptyQueueEntersTheDoorAtOnce)
{
    WorldSceneTank* t = build(70);
    queue({{{0, 48}, 5}});
    cityShown = false;
    t->moveTankEnd(t);
    EXPECT_EQ(t->getActionByTag(WorldSceneTank::kTagPathStep), nullptr);
    // The point stays queued, so the walk can be started again once the city screen is back.
    EXPECT_EQ(t->m_movePosList.size(), 1u);
    cityShown = true;
    t->ClearMovePos();
    t->moveTankEnd(t);
    EXPECT_EQ(city.doors, 1);
    // A point the tank already stands on is driven to, not turned for.
    queue({{{0, 0}, 9}});
    t->moveTankEnd(t);
    EXPECT_EQ(city.pathIds, (std::vector<int>{9}));
    run(0.02);
    // One entry came from the empty queue above, the second from the end of this run of no length.
    EXPECT_EQ(city.doors, 2);
}

} // namespace
