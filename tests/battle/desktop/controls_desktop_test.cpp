// The touch controls on the desktop backend: the layout's joystick and
// buttons draw at their places over an empty screen.
#include "battle/input/ControlLayer.h"
#include "engine/render/FrameCache.h"
#include "tests/engine/desktop/desktop_test_util.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

// The program's GL leak suppressions stand in battle_map_desktop_test.cpp.


namespace {

using namespace zvengine;

class ControlsDesktop : public zvtest::DesktopTest {};

TEST_F(ControlsDesktop, TheJoystickAndTheFireButtonsDrawAtTheirPlaces)
{
    // When open gives false the test ends here, before any of the checks below has run.
    if (!open(true))
        return;
    ASSERT_TRUE(FrameCache::Instance()->addAtlas("main/ui/anim.plist"));
    RefPtr<ControlLayer> controls(ControlLayer::create());
    ASSERT_TRUE(controls->init_data());
    m_pScene->addChild(controls.get());
    ASSERT_TRUE(controls->pCircle && controls->pBtnWeapon[0]);
    Image frame = drawn(2);
    ASSERT_TRUE(frame.isValid());
    std::vector<uint8_t> png;
    // A shot for looking at is written when ZV_CONTROLS_SHOT holds a path; unset, the PNG isn't
    // even encoded, and the checks don't depend on it.
    if (const char* out = std::getenv("ZV_CONTROLS_SHOT"); out && frame.encodePng(png))
        zvtest::WriteBytes(out, png);
    const Size design = director()->getVisibleSize();
    // This point stands for the empty screen, so no control may cover it, or the distances below
    // would be measured from a control's colour.
    const Color4B empty = zvtest::PixelAtDesign(frame, {667, 600}, design);
    const Button* fire = controls->pBtnWeapon[0].get();
    const Size size = fire->getContentSize();
    // The button's middle is half its content size in its own space, so it goes through
    // convertToWorldSpace before the pixel is read.
    for (Vec2 p : {controls->pCircleDirect->getPosition(), fire->convertToWorldSpace({size.width / 2, size.height / 2})})
        EXPECT_GT(zvtest::ColourDistance(zvtest::PixelAtDesign(frame, p, design), empty), 20) << p.x << "," << p.y;
    controls->Release();
    controls->removeFromParent();
    // The frame cache is one shared instance, so the atlas added above is dropped for the tests
    // that follow.
    FrameCache::Instance()->removeAllFrames();
}

} // namespace
