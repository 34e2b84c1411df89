// A hull's shadow drawn by the desktop backend through shadow.fsh itself
// and through the textured program that the game's shadow program declares
// it draws as: the same pixels (up to the 8-bit rounding of the vertex
// colour), for the tints and opacities a tank's fading gives it.
#include "engine/render/FrameCache.h"
#include "engine/render/ProgramCache.h"
#include "engine/render/RenderTypes.h"
#include "engine/render/Sprite.h"
#include "sprites/tank/zvTankParts.h"
#include "tests/engine/desktop/desktop_test_util.h"

#include <algorithm>
#include <cstdlib>
#include <utility>

using namespace zvengine;

// The GL drivers' leak suppressions come with the tank row scene of this
// program.

namespace {

class TankShadowSceneTest : public zvtest::DesktopTest {};

TEST_F(TankShadowSceneTest, TheDeclaredShadowDrawsTheSamePixelsAsItsShader)
{
    if (!open(true))
        return;
    ASSERT_TRUE(FrameCache::Instance()->addAtlas("main/tank/body/anim.plist"));
    // Not black, so a shadow's darkening of every channel is seen.
    const Color4B background{180, 140, 90, 255};
    director()->setClearColor({background.r / 255.0f, background.g / 255.0f, background.b / 255.0f, 1});
    ShaderProgram* declared = ZVShadowProgram();
    ASSERT_NE(declared, nullptr);
    ASSERT_TRUE(declared->hasEquivalent());
    // The same shader files, kept without the declaration: drawn by GL
    // through shadow.fsh.
    ShaderProgram* own = ProgramCache::Instance()->loadProgram("Shader_shadow_own", "shader/shadow.vsh",
                                                               "shader/shadow.fsh");
    ASSERT_NE(own, nullptr);
    ASSERT_FALSE(own->hasEquivalent());

    struct Case {
        uint8_t opacity;
        Color3B tint;
    };
    const Case cases[] = {{255, {255, 255, 255}}, {128, {255, 255, 255}}, {255, {255, 170, 100}}, {40, {0, 0, 0}}};
    const float scale = 3;
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "opacity " << int(c.opacity));
        m_pScene->removeAllChildren();
        // Both at whole design points of one fraction, so both cover the
        // same pixels of their halves.
        const Vec2 left{400, 375}, right{900, 375};
        Size size;
        for (auto [program, at] : {std::pair{own, left}, std::pair{declared, right}}) {
            Sprite* s = Sprite::createWithFrameName("body1_1a1.png");
            ASSERT_NE(s, nullptr);
            s->setProgram(program);
            s->setScale(scale);
            s->setOpacity(c.opacity);
            s->setColor(c.tint);
            s->setPosition(at);
            m_pScene->addChild(s);
            size = s->getContentSize();
        }
        Image image = drawn(2);
        ASSERT_TRUE(image.isValid());
        ASSERT_EQ(director()->getVisibleSize(), (Size{float(image.getWidth()), float(image.getHeight())}));
        int worst = 0, darkened = 0;
        const int half = int(std::max(size.width, size.height) * scale / 2) + 2;
        for (int dy = -half; dy <= half; ++dy)
            for (int dx = -half; dx <= half; ++dx) {
                Color4B a = image.pixelAt(int(left.x) + dx, image.getHeight() - 1 - (int(left.y) + dy));
                Color4B b = image.pixelAt(int(right.x) + dx, image.getHeight() - 1 - (int(right.y) + dy));
                worst = std::max(worst, zvtest::ColourDistance(a, b));
                if (zvtest::ColourDistance(a, background) > 8)
                    ++darkened;
            }
        EXPECT_LE(worst, 1);
        // The shadow is there: at full opacity a good part of the box.
        if (c.opacity > 100) {
            EXPECT_GT(darkened, half * half / 2);
        }
    }
    EXPECT_EQ(m_App.backend()->glErrorCount(), 0u);
    EXPECT_FALSE(m_App.backend()->programFailed(own->getId()));
}

} // namespace
