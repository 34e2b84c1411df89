// The battle camera: jumps, glides, path flights and the zoom height, all on
// the driven clock.
#include "lattice_fixture.h"

#include "player/PlayerDataBase.h"
#include "player/SettingData.h"
#include "engine/core/ActionKinds.h"
#include "engine/core/View.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using battletest::LatticeTest;

// Each test gets a fresh 64 x 64 lattice and a new player store. Expected positions come from the
// ground layer itself through at(), so no pixel numbers stand in the tests, and time passes only
// through run().
class CameraTest : public LatticeTest {
protected:
    void SetUp() override
    {
        LatticeTest::SetUp();
        store = PlayerDataBase::CreateSingleInstance();
        PlayerDataBase::m_settingdata.SetDefaults();
        initMap(Bytes(64, 64));
        ASSERT_TRUE(lattice().pTiledMap);
        // Jumps and glides keep the height they find, so it is seeded with the 250 that expectAt
        // takes as its default.
        m_pView->SetMapPos3D({0, 0, 250});
    }
    void TearDown() override
    {
        // The settings are static and outlive the test; the scale test leaves NAN in fViewScale,
        // which the next test must not inherit.
        PlayerDataBase::m_settingdata.SetDefaults();
        LatticeTest::TearDown();
        // The store goes last, after the base teardown. Its static pointer is cleared as well, or
        // the next test would find a dangling one.
        delete PlayerDataBase::m_pPlayerDataBase;
        PlayerDataBase::m_pPlayerDataBase = nullptr;
    }
    zvengine::Node* node() { return lattice().pTiledMap.get(); }
    // The map position that shows cell (x, y) at the origin.
    zvengine::Vec2 at(int x, int y)
    {
        zvengine::Vec2 p = lattice().pGroundLayer->getPositionAt(x, y);
        return {-p.x, -p.y};
    }
    void expectAt(int x, int y, float z = 250)
    {
        zvengine::Vec3 p = m_pView->GetMapPos3D();
        EXPECT_FLOAT_EQ(p.x, at(x, y).x) << x << "," << y;
        EXPECT_FLOAT_EQ(p.y, at(x, y).y) << x << "," << y;
        EXPECT_FLOAT_EQ(p.z, z);
    }
    // The stored cell is checked apart from the map position because the two differ during a
    // glide: the cell names the target while the map is still on its way.
    void expectCell(int x, int y)
    {
        EXPECT_EQ(store->nCameraCellX, x);
        EXPECT_EQ(store->nCameraCellY, y);
    }
    void run(double seconds, double step = 0.05)
    {
        // Adding 0.5 rounds to the nearest step count. 0.6 / 0.05 comes out just under 12 in
        // doubles, and plain truncation would run 11 steps.
        for (int i = 0, n = int(seconds / step + 0.5); i < n; ++i)
            advance(step);
    }
    PlayerDataBase* store = nullptr;
};

TEST_F(CameraTest, JumpPutsTheCellAtTheOriginAndKeepsTheHeight)
{
    m_pView->setCameraGridPos(5, 7);
    expectAt(5, 7);
    expectCell(5, 7);
    // Neighbouring cells must give different positions, otherwise expectAt would pass for a wrong
    // cell.
    EXPECT_NE(at(5, 7).x, at(6, 7).x);
    EXPECT_NE(at(5, 7).y, at(5, 8).y);
}

TEST_F(CameraTest, GlideRunsAsTagOneStoresTheCellAtOnceAndIgnoresTheSameCell)
{
    m_pView->setCameraGridPos(0, 0);
    m_pView->moveCameraGridPos(4, 0, 1.0f);
    expectCell(4, 0);
    zvengine::Action* glide = node()->getActionByTag(BattleFeild::kCameraMoveTag);
    ASSERT_NE(glide, nullptr);
    run(0.5);
    float half = m_pView->GetMapPos3D().x;
    // The map moves against the cell, so x falls from at(0, 0) towards at(4, 0) and halfway lies
    // strictly between them.
    EXPECT_LT(half, at(0, 0).x);
    EXPECT_GT(half, at(4, 0).x);
    // Asking for the cell it is moving to keeps the glide untouched.
    m_pView->moveCameraGridPos(4, 0, 9.0f);
    EXPECT_EQ(node()->getActionByTag(BattleFeild::kCameraMoveTag), glide);
    // 0.5 s and 0.6 s together pass the first glide's 1 s, but not the 9 s of the ignored request.
    run(0.6);
    expectAt(4, 0);
    EXPECT_EQ(node()->getNumberOfRunningActions(), 0u);
    // A new target replaces a running glide.
    m_pView->moveCameraGridPos(0, 3, 1.0f);
    // 0.25 s is enough for this glide alone; a first glide still running would hold the map short
    // of the cell.
    m_pView->moveCameraGridPos(2, 3, 0.2f);
    run(0.25);
    expectAt(2, 3);
}

TEST_F(CameraTest, GlideBySpeedTakesTheChebyshevDistanceInCells)
{
    m_pView->setCameraGridPos(0, 0);
    m_pView->moveCameraGridPosPvrSpeed(3, 5, 0.1f); // 5 cells: 0.5 s
    // The two checks at 0.45 s and 0.55 s bracket 0.5 s. The shorter side would take 0.3 s, the
    // straight line about 0.58 s and the sum of both sides 0.8 s, so each of those fails one of
    // them.
    run(0.45);
    EXPECT_NE(m_pView->GetMapPos3D().y, at(3, 5).y);
    run(0.1);
    expectAt(3, 5);
}

TEST_F(CameraTest, AJumpDuringAGlideWinsAtTheGlidesEnd)
{
    m_pView->setCameraGridPos(0, 0);
    m_pView->moveCameraGridPos(8, 8, 0.5f);
    m_pView->setCameraGridPos(2, 1);
    // The jump does not cancel the glide. The action runs on, and its end has to settle on the
    // stored cell (2, 1), not on its old target (8, 8).
    EXPECT_NE(node()->getActionByTag(BattleFeild::kCameraMoveTag), nullptr);
    run(0.6);
    expectAt(2, 1);
    expectCell(2, 1);
}

TEST_F(CameraTest, APathFliesPointByPointAndThenEnds)
{
    zvPlPath path;
    path.points = {{0, 0}, {2, 0}, {2, 3}};
    m_pView->setCameraForPath(&path);
    // The view keeps the caller's pointer, not a copy, so the path must outlive the flight.
    EXPECT_EQ(m_pView->pCameraPath, &path);
    EXPECT_EQ(m_pView->nCameraPathStep, 0);
    expectCell(2, 0);
    run(0.55); // 2 cells at 0.25 s
    // Step n is the leg from point n to point n + 1. The first leg ends at 0.5 s, so at 0.55 s the
    // second is under way with its target already stored.
    EXPECT_EQ(m_pView->nCameraPathStep, 1);
    expectCell(2, 3);
    run(0.8); // 3 cells
    expectAt(2, 3);
    EXPECT_EQ(m_pView->pCameraPath, nullptr);
    EXPECT_EQ(m_pView->nCameraPathStep, 0);
}

TEST_F(CameraTest, PathPointsOnTheCameraCellAreReachedAtOnce)
{
    zvPlPath path;
    path.points = {{1, 1}, {1, 1}, {3, 1}};
    m_pView->setCameraForPath(&path);
    // The first leg has no length, and a glide to the camera's own cell is ignored, so no action
    // would ever end it. The flight has to move on to leg 1 within the call.
    EXPECT_EQ(m_pView->nCameraPathStep, 1);
    expectCell(3, 1);
    run(0.55);
    EXPECT_EQ(m_pView->pCameraPath, nullptr);
    expectAt(3, 1);

    zvPlPath still;
    still.points = {{3, 1}, {3, 1}};
    m_pView->setCameraForPath(&still);
    // With no leg left to fly, the whole path is used up inside the call and no action remains.
    EXPECT_EQ(m_pView->pCameraPath, nullptr);
    EXPECT_EQ(node()->getNumberOfRunningActions(), 0u);
}

TEST_F(CameraTest, ANullOrOnePointPathStartsNothing)
{
    m_pView->setCameraGridPos(4, 4);
    zvPlPath one;
    one.points = {{9, 9}};
    for (zvPlPath* p : {static_cast<zvPlPath*>(nullptr), &one}) {
        // A stale step is planted so that the zero below has to come from the call. The cell check
        // shows that a lone point is not jumped to either.
        m_pView->nCameraPathStep = 3;
        m_pView->setCameraForPath(p);
        EXPECT_EQ(m_pView->pCameraPath, nullptr);
        EXPECT_EQ(m_pView->nCameraPathStep, 0);
        expectCell(4, 4);
    }
}

TEST_F(CameraTest, APathWithoutAMapEndsAtOnce)
{
    m_pView->Release();
    zvPlPath path;
    path.points = {{0, 0}, {2, 0}, {2, 3}};
    m_pView->setCameraForPath(&path);
    EXPECT_EQ(m_pView->pCameraPath, nullptr);
    EXPECT_EQ(m_pView->nCameraPathStep, 0);
    // These three calls have no expectations; they only have to return while there is no map.
    m_pView->resetCameraGridPos(0.5f);
    m_pView->UpdateSceneScale();
    m_pView->moveCameraGridPos(5, 5, 1.0f);
}

TEST_F(CameraTest, ResetStopsEveryMapActionAndGlidesBackToTheCameraCell)
{
    m_pView->setCameraGridPos(6, 2);
    // Only the map moves here, the stored cell stays (6, 2). The reset must therefore glide
    // although its target equals the camera cell, which moveCameraGridPos would ignore.
    m_pView->SetMapPos3D({-5, -5, 250}); // the binoculars looked elsewhere
    zvengine::Action* other = zvengine::DelayAction::create(10);
    other->setTag(7);
    node()->runAction(other);
    m_pView->resetCameraGridPos(0.5f);
    EXPECT_EQ(node()->getActionByTag(7), nullptr);
    EXPECT_NE(node()->getActionByTag(BattleFeild::kCameraMoveTag), nullptr);
    run(0.55);
    expectAt(6, 2);
}

TEST_F(CameraTest, BaseCameraJumpsToTheBuildingCentre)
{
    ZVBtObject* base = building(53, 10, 20, 1, 77);
    ASSERT_NE(base, nullptr);
    m_pView->setBaseCamera(77);
    expectCell(base->GetCenterX(), base->GetCenterY());
    // No building has the id 78, so the camera stays where the first call put it.
    m_pView->setBaseCamera(78);
    expectCell(base->GetCenterX(), base->GetCenterY());
}

TEST_F(CameraTest, ControlCameraFollowsTheTankElseStepsTheSpawnSelector)
{
    m_pView->nMyTeam = 1;
    ZVBtObject* spawn = building(54, 30, 12, 1, 5);
    ASSERT_NE(spawn, nullptr);
    m_pView->nSelectStep = -1;
    m_pView->setControlCamera(1);
    expectCell(30, 12);
    EXPECT_EQ(m_pView->GetSpawnBuildingClient(), 5);

    Table_TankData row;
    row.m_nWidth = row.m_nHeight = 2;
    BattleTank* tank = BattleTank::create();
    // The tank points at the local row, so the view gives the tank up before the row goes out of
    // scope.
    tank->m_pTankData = &row;
    tank->SetGridCell(40, 41);
    m_pView->pControlTank = tank;
    m_pView->setControlCamera(1);
    // The tank comes first although a spawn building is present, and the camera takes its grid
    // cell as it is, with no shift for the 2 x 2 size.
    expectCell(40, 41);
    m_pView->pControlTank = nullptr;
}

TEST_F(CameraTest, SceneScaleSetsTheHeightAndKeepsThePlace)
{
    m_pView->setCameraGridPos(3, 3);
    // Halving the scale raises the height from 250 to 300. The 1000 wide screen gives 0.8 of the
    // wide one's height, 200 and 240. A negative or NAN scale ends at the same 250 as scale 1.
    struct Case {
        float scale;
        zvengine::Size screen;
        float z;
    } cases[] = {{1.0f, {1334, 750}, 250},     {0.5f, {1334, 750}, 300},         {0.5f, {1000, 750}, 240},
                 {1.0f, {1000, 750}, 200},     {-2.0f, {1334, 750}, 250},        {NAN, {1334, 750}, 250}};
    for (const Case& c : cases) {
        director()->getView()->setFrameSize(c.screen);
        director()->getView()->setDesignResolution(c.screen, zvengine::View::Policy::FixedHeight);
        PlayerDataBase::m_settingdata.fViewScale = c.scale;
        m_pView->UpdateSceneScale();
        expectAt(3, 3, c.z);
    }
}

} // namespace
