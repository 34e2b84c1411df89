// The tank views and an explosion drawn by the desktop backend: one row of
// each sample tank's view facing up, right, down and left, and an explosion
// half-way through its frames. Set ZV_SCREENSHOT_DIR to keep the picture.
#include "data/ZVGameDataLoader.h"
#include "data/game_tables_test_util.h"
#include "sprites/bullet/zvExplode.h"
#include "sprites/tank/zvBody.h"
#include "sprites/tank/zvTank.h"
#include "sprites/tank/zvWeapon.h"
#include "tests/engine/desktop/desktop_test_util.h"
#include "ui/ZVEffectSprite.h"

#include <filesystem>

using namespace zvengine;

ZV_GL_LEAK_SUPPRESSIONS()

namespace {

class TankRowSceneTest : public zvtest::DesktopTest {
protected:
    void SetUp() override
    {
        DesktopTest::SetUp();
        zvgametest::ReleaseAllTables();
        zvgametest::ContentRoot root(ZV_PACKED_CONTENT_DIR);
        ASSERT_TRUE(ZVLoadBaseChat());
        ASSERT_TRUE(ZVLoadGameTables());
    }
    void TearDown() override
    {
        DesktopTest::TearDown();
        zvgametest::ReleaseAllTables();
    }
};

TEST_F(TankRowSceneTest, SampleTanksFaceTheFourDirectionsBesideAnExplosion)
{
    if (!open(true))
        return;
    for (const char* atlas : {"main/tank/body/anim.plist", "main/tank/weapon/anim.plist",
                              "main/tank/body/jiqiangbing.plist", "main/tank/explode/anim.plist",
                              "main/tank/effect/anim.plist"})
        ASSERT_TRUE(FrameCache::Instance()->addAtlas(atlas)) << atlas;
    const Color4B background{20, 30, 60, 255};
    director()->setClearColor({background.r / 255.0f, background.g / 255.0f, background.b / 255.0f, 1});

    // Sample rows: light, heavy, raider (no turret), the 3 x 3 walker, a
    // turret base and a soldier; each row of the picture one direction.
    const int rows[] = {1, 2, 3, 52, 645, 200};
    const bt_direction_type directions[] = {bt_direction_up, bt_direction_right, bt_direction_down,
                                            bt_direction_left};
    std::vector<Vec2> centres;
    for (int d = 0; d < 4; ++d)
        for (int i = 0; i < int(std::size(rows)); ++i) {
            zvTank* view = zvTank::create();
            view->init_data(rows[i], 0, true);
            ASSERT_NE(view->GetBody(), nullptr) << rows[i];
            Vec2 at{140.0f + 150 * i, 620.0f - 140 * d};
            view->setPosition(at);
            view->setScale(1.6f);
            view->SetDirectType(directions[d]);
            view->SetWeaponDirect(directions[d], 0, 0, 1);
            m_pScene->addChild(view);
            centres.push_back(at);
        }
    zvExplode* blast = zvExplode::create();
    ASSERT_TRUE(blast->init_data(3, {1100, 400}, 0.05f, 0, 3.0f, false, 1));
    m_pScene->addChild(blast);
    // Ten of its twenty frames.
    Image image = drawn(30);
    ASSERT_TRUE(image.isValid());
    if (const char* dir = std::getenv("ZV_SCREENSHOT_DIR")) {
        EXPECT_TRUE(image.saveToPng((std::filesystem::path(dir) / "sprites_tank_row.png").string()));
    }

    const Size design = director()->getVisibleSize();
    for (size_t k = 0; k < centres.size(); ++k)
        EXPECT_GT(zvtest::ColourDistance(zvtest::PixelAtDesign(image, centres[k], design), background), 30)
            << "tank " << k;
    EXPECT_GT(zvtest::ColourDistance(zvtest::PixelAtDesign(image, {1100, 400}, design), background), 30)
        << "the explosion";
    EXPECT_EQ(zvtest::ColourDistance(zvtest::PixelAtDesign(image, {1100, 120}, design), background), 0);
    EXPECT_NE(blast->getParent(), nullptr);
}

} // namespace
