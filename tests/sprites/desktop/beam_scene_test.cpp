// A bolt, a banded laser and an explosion mid-flight drawn by the desktop
// backend through the beams' custom draw commands. The random source is
// held at the middle of its range so the bolt runs straight. Set
// ZV_SCREENSHOT_DIR to keep the picture.
#include "foundation/zv_random.h"
#include "sprites/bullet/zvExplode.h"
#include "sprites/bullet/zvLightning.h"
#include "tests/engine/desktop/desktop_test_util.h"

#include <filesystem>

using namespace zvengine;

namespace {

class BeamSceneTest : public zvtest::DesktopTest {
protected:
    void SetUp() override
    {
        DesktopTest::SetUp();
        ZVSetRandomSource([] { return 16384; });
    }
    void TearDown() override
    {
        ZVSetRandomSource(nullptr);
        DesktopTest::TearDown();
    }
};

TEST_F(BeamSceneTest, ABoltALaserAndAnExplosionMidFlight)
{
    if (!open(true))
        return;
    ASSERT_TRUE(FrameCache::Instance()->addAtlas("main/tank/explode/anim.plist"));
    const Color4B background{20, 30, 60, 255};
    director()->setClearColor({background.r / 255.0f, background.g / 255.0f, background.b / 255.0f, 1});

    zvLightning* bolt = zvLightning::create();
    ASSERT_TRUE(bolt->init_data({200, 500}, {1000, 500}, 0, true, 1, 3));
    m_pScene->addChild(bolt, 9);
    zvLightningLaser* laser = zvLightningLaser::create();
    ASSERT_TRUE(laser->init_data({200, 250}, {1000, 250}, bt_direction_right, 9, 0.5f));
    m_pScene->addChild(laser, 9);
    zvExplode* blast = zvExplode::create();
    ASSERT_TRUE(blast->init_data(3, {1150, 380}, 0.05f, 0, 3.0f, false, 1));
    m_pScene->addChild(blast, 9);

    // 29 frames: the laser's counter at 29 is an "on" frame; the explosion
    // is about half-way through its twenty frames.
    Image image = drawn(29);
    ASSERT_TRUE(image.isValid());
    if (const char* dir = std::getenv("ZV_SCREENSHOT_DIR")) {
        EXPECT_TRUE(image.saveToPng((std::filesystem::path(dir) / "sprites_beams.png").string()));
    }
    const Size design = director()->getVisibleSize();
    auto at = [&](Vec2 p) { return zvtest::PixelAtDesign(image, p, design); };
    // The bolt: a white core 5 wide inside a translucent blue band 20 wide.
    const Color4B core = at({600, 500});
    EXPECT_GT(core.r, 200);
    EXPECT_GT(core.b, 200);
    const Color4B glow = at({600, 507});
    EXPECT_GT(glow.b, glow.r + 60) << "blue beside the core";
    EXPECT_EQ(zvtest::ColourDistance(at({600, 520}), background), 0) << "nothing beyond the glow";
    // The laser: white inner band, pure blue outer band, 18 thick.
    const Color4B inner = at({600, 250});
    EXPECT_GT(inner.r, 200);
    EXPECT_GT(inner.g, 200);
    const Color4B outer = at({600, 257});
    EXPECT_LT(outer.r, 40);
    EXPECT_GT(outer.b, 200);
    EXPECT_EQ(zvtest::ColourDistance(at({600, 262}), background), 0);
    // The explosion mid-flight.
    EXPECT_GT(zvtest::ColourDistance(at({1150, 380}), background), 30);
    EXPECT_NE(blast->getParent(), nullptr);
    // The next frame is the laser's first "off" frame; the bolt stays.
    Image off = drawn(1);
    EXPECT_EQ(zvtest::ColourDistance(zvtest::PixelAtDesign(off, {600, 257}, design), background), 0);
    EXPECT_GT(zvtest::PixelAtDesign(off, {600, 500}, design).r, 200);
}

} // namespace
