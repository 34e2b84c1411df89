// The camera and the spawn selector as the running battle scene sees them:
// a path flight hides the touch controls until its last point, and the end
// of the own tank's destruction gives them back with the spawn selector.
#include "battle_scene_fixture.h"

#include "battle/input/ControlLayer.h"
#include "data/MapInfoTableManager.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using battletest::BattleSceneTest;

class CameraControlsTest : public BattleSceneTest {
protected:
    void SetUp() override
    {
        BattleSceneTest::SetUp();
        scene = Enter();
        ASSERT_NE(scene, nullptr);
        view = scene->GetBattleFeild();
        ASSERT_NE(view, nullptr);
        controls = scene->GetControlLayer();
        ASSERT_NE(controls, nullptr);
        // The host's first battle opens with a camera flight, which keeps
        // the camera off the selected cells: it is flown to its end first.
        for (int i = 0; i < 200 && view->pCameraPath; ++i)
            advance(0.25f);
        ASSERT_EQ(view->pCameraPath, nullptr);
        ASSERT_TRUE(controls->isVisible());
        std::vector<uint8_t> zero(64 * 64);
        view->init_map(1000, bt_map_levelhard_normal, zero.data(), zero.data(), 64, 64);
        ASSERT_TRUE(view->latticeMap.pTiledMap);
    }
    BattleFeildScene* scene = nullptr;
    BattleFeild* view = nullptr;
    ControlLayer* controls = nullptr;
};

TEST_F(CameraControlsTest, APathFlightHidesTheControlsUntilItsLastPoint)
{
    zvPlPath path;
    path.points = {{0, 0}, {1, 0}, {1, 2}};
    view->setCameraForPath(&path);
    EXPECT_FALSE(controls->isVisible());
    run(0.3);
    EXPECT_FALSE(controls->isVisible());
    EXPECT_EQ(view->pCameraPath, &path);
    run(0.6);
    EXPECT_TRUE(controls->isVisible());
    EXPECT_EQ(view->pCameraPath, nullptr);

    // A path that never leaves the camera cell ends at once, controls shown.
    zvPlPath still;
    still.points = {{1, 2}, {1, 2}, {1, 2}};
    view->setCameraForPath(&still);
    EXPECT_TRUE(controls->isVisible());
    EXPECT_EQ(view->pCameraPath, nullptr);
}

TEST_F(CameraControlsTest, GoingToStorageReselectsTheStayCellAndGivesTheControlsBack)
{
    view->CreateStayTankSpawnPoint(9, 9);
    controls->setVisible(false);
    view->bControlBusy = true;
    view->go_storage(nullptr);
    EXPECT_TRUE(controls->isVisible());
    EXPECT_FALSE(view->bControlBusy);
    EXPECT_FLOAT_EQ(view->fInputDelay, 0.4f);
    EXPECT_TRUE(view->IsSelectStaySpawnTag());
    EXPECT_EQ(store->nCameraCellX, 9);
    EXPECT_EQ(store->nCameraCellY, 9);
}

TEST_F(CameraControlsTest, TheSpawnTagsButtonHidesAndShowsTheTag)
{
    zvTag* tag = zvTag::create();
    view->latticeMap.pTiledMap->addChild(tag, 10);
    view->pSpawnTag = tag;
    view->openSelectTransPoint(nullptr);
    EXPECT_FALSE(tag->isVisible());
    view->openSelectTransPoint(nullptr);
    EXPECT_TRUE(tag->isVisible());
}

} // namespace
