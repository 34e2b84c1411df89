/*
 * Sprites with a scrolling, repeating texture are drawn into a recording backend, and the tests
 * read back the draw calls and uniform values instead of pixels. The fixture writes a shader pair
 * and a striped picture to the test folder, from which each sprite is created. Each drawn frame
 * moves the offset by the velocity and hands offset, scale, opacity and alpha filter to the
 * program. Without the shaders, or once stopped, the sprite takes the plain sprite path and its
 * offset stands still.
 */
#include "engine/render/Texture.h"
#include "ui/zvUVSprite.h"
#include "ui_test_util.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

using namespace zvengine;
using Kind = RecordingBackend::Kind;

// The texture coordinate is multiplied by the scale and then shifted, so the offset counts in
// whole textures: 1 is one full repeat, whatever the sprite's size.
const char kVertex[] = "attribute vec4 zv_Position;\nattribute vec4 zv_Color;\nattribute vec2 zv_TexCoord;\n"
                       "uniform mat4 zv_MVPMatrix;\nuniform vec2 u_uvScale;\nuniform vec2 u_vVelocity;\n"
                       "varying vec2 v_uv;\nvoid main() { gl_Position = zv_MVPMatrix * zv_Position;\n"
                       "  v_uv = zv_TexCoord * u_uvScale + u_vVelocity; }\n";
const char kFragment[] = "varying vec2 v_uv;\nuniform sampler2D zv_Texture0;\nuniform float u_vOpacity;\n"
                         "uniform float u_vAlphaFilter;\nvoid main() { gl_FragColor = texture2D(zv_Texture0, v_uv); }\n";

class UvSpriteTest : public zvtest::UiTest {
protected:
    void SetUp() override
    {
        UiTest::SetUp();
        // Both files must exist before a sprite is created, because creation looks for them and
        // makes a plain sprite when one is missing.
        writeText("shader/uvSprite.vert", kVertex);
        writeText("shader/uvSprite.frag", kFragment);
        // The side of 50 is the divisor in the expected texture scales.
        ASSERT_TRUE(zvtest::WritePng(file("stripes.png"), zvtest::MakeImage(50, 50, [](int x, int) {
            return x % 10 < 5 ? Color4B{255, 255, 255, 255} : Color4B{0, 0, 255, 255};
        })));
    }

    // The latest value of a uniform the backend was given for the program.
    std::vector<float> latest(const ShaderProgram* program, const std::string& name) const
    {
        // Returns a copy, empty when the program was never given that uniform.
        const std::vector<float>* v = m_Backend.uniform(program->getId(), name);
        return v ? *v : std::vector<float>{};
    }
    static size_t count(const RecordingBackend& b, Kind kind)
    {
        return size_t(std::count_if(b.draws().begin(), b.draws().end(), [&](const auto& d) { return d.kind == kind; }));
    }
};

TEST_F(UvSpriteTest, TheOffsetGrowsByTheVelocityOnceEveryDraw)
{
    zvUVSprite* sprite = zvUVSprite::create("stripes.png");
    ASSERT_TRUE(sprite);
    ASSERT_TRUE(sprite->isUVActive());
    // The velocity is an amount per draw, not per second, so the expected values depend on the
    // number of frames alone.
    sprite->setUvVelocity({0, 0.03f});
    sprite->setUvAlphaFilter(true);
    sprite->setUvOpacity(0.5f);
    scene()->addChild(sprite);
    const ShaderProgram* program = sprite->getProgram();
    ASSERT_TRUE(program);

    for (int i = 1; i <= 10; ++i) {
        const RecordingBackend& b = frame();
        // One custom draw per frame: the program made current, one quad.
        EXPECT_EQ(count(b, Kind::Custom), 1u);
        EXPECT_EQ(count(b, Kind::UseProgram), 1u);
        ASSERT_EQ(count(b, Kind::Quads), 1u);
        // The step is added before the uniform is sent: the first draw already shows 0.03 and the
        // tenth 0.3.
        EXPECT_NEAR(latest(program, "u_vVelocity")[1], 0.03 * i, 1e-5);
    }
    EXPECT_NEAR(sprite->getUvPosition().x, 0, 1e-6);
    EXPECT_NEAR(sprite->getUvPosition().y, 0.3, 1e-5);
    EXPECT_EQ(latest(program, "u_vVelocity")[0], 0);
    EXPECT_EQ(latest(program, "u_vOpacity"), (std::vector<float>{0.5f}));
    EXPECT_EQ(latest(program, "u_vAlphaFilter"), (std::vector<float>{1}));
    sprite->setUvAlphaFilter(false);
    // This is the eleventh draw, so it also moves the offset to 0.33.
    frame();
    EXPECT_EQ(latest(program, "u_vAlphaFilter"), (std::vector<float>{0}));
    // Frames that draw nothing move nothing.
    sprite->setVisible(false);
    frame();
    // Still 11 x 0.03 = 0.33: the hidden frame added nothing.
    EXPECT_NEAR(sprite->getUvPosition().y, 0.33, 1e-5);
}

TEST_F(UvSpriteTest, TheTextureRepeatsBySizeOverTextureSizeUnlessStretched)
{
    // The scale is content size over the 50 x 50 texture: 200 / 50 = 4 and 100 / 50 = 2, or 25 /
    // 50 = 0.5 and 150 / 50 = 3. Stretching fixes it at 1 and 1, so the picture covers the sprite
    // once.
    struct Case {
        Size content;
        bool stretch;
        std::vector<float> scale;
    } cases[] = {
        {{200, 100}, false, {4, 2}},
        {{200, 100}, true, {1, 1}},
        {{50, 50}, false, {1, 1}},
        {{25, 150}, false, {0.5f, 3}},
    };
    for (const Case& c : cases) {
        zvUVSprite* sprite = zvUVSprite::create("stripes.png");
        ASSERT_TRUE(sprite);
        sprite->setContentSize(c.content);
        sprite->setupUVTexture();
        // Set after setupUVTexture(), the stretch still decides the scale sent by the next draw.
        sprite->setUvStretch(c.stretch);
        EXPECT_EQ(sprite->getUvStretch(), c.stretch);
        scene()->addChild(sprite);
        frame();
        EXPECT_EQ(latest(sprite->getProgram(), "u_uvScale"), c.scale) << c.content.width << " x " << c.content.height;
        // Only one sprite may draw per case, or latest() could return the scale of an earlier one.
        sprite->removeFromParent();
    }
    Texture* texture = TextureCache::Instance()->getTextureForKey("stripes.png");
    ASSERT_TRUE(texture);
    // Scales above 1 and a growing offset take coordinates past the texture's edge, and only this
    // wrap mode turns that into a repeat.
    EXPECT_EQ(texture->getWrap(), TextureWrap::Repeat);
    EXPECT_EQ(texture->getFilter(), TextureFilter::Linear);
}

TEST_F(UvSpriteTest, TheQuadIsDrawnWhereAPlainSpriteWouldBe)
{
    // Position, rotation, scale and opacity all differ from their defaults, so one left out of the
    // custom draw would show in the corners or colours.
    auto place = [](Sprite* s) {
        s->setPosition(300, 120);
        s->setRotation(90);
        s->setScale(2);
        s->setOpacity(200);
    };
    Sprite* plain = Sprite::create("stripes.png");
    place(plain);
    scene()->addChild(plain);
    // The quad is copied before the next frame is recorded, and the plain sprite is then removed
    // so that the second frame holds a single quad.
    const Quad expected = zvtest::DrawnQuads(frame()).at(0);
    plain->removeFromParent();

    zvUVSprite* sprite = zvUVSprite::create("stripes.png");
    place(sprite);
    scene()->addChild(sprite);
    const RecordingBackend& b = frame();
    std::vector<Quad> quads = zvtest::DrawnQuads(b);
    ASSERT_EQ(quads.size(), 1u);
    const Vertex* want[4] = {&expected.bl, &expected.br, &expected.tl, &expected.tr};
    const Vertex* got[4] = {&quads[0].bl, &quads[0].br, &quads[0].tl, &quads[0].tr};
    for (int i = 0; i < 4; ++i) {
        EXPECT_NEAR(got[i]->x, want[i]->x, 1e-3);
        EXPECT_NEAR(got[i]->y, want[i]->y, 1e-3);
        EXPECT_EQ(got[i]->color, want[i]->color);
        // The quad keeps its plain texture coordinates; scale and offset reach the shader as
        // uniforms.
        EXPECT_EQ(got[i]->u, want[i]->u);
    }
    for (const auto& d : b.draws()) {
        if (d.kind == Kind::Quads) {
            EXPECT_EQ(d.material, sprite->getMaterial());
        }
    }
}

TEST_F(UvSpriteTest, AStoppedSpriteDrawsAsAPlainSpriteAndItsOffsetStops)
{
    zvUVSprite* sprite = zvUVSprite::create("stripes.png");
    sprite->setUvVelocity({0.01f, 0.03f});
    scene()->addChild(sprite);
    frame();
    frame();
    // Two draws have moved the offset to 2 x 0.01 = 0.02 and 2 x 0.03 = 0.06, and the five after
    // the stop must leave it there.
    sprite->stopUVTexture();
    EXPECT_FALSE(sprite->isUVActive());
    for (int i = 0; i < 5; ++i) {
        const RecordingBackend& b = frame();
        // The custom draw is gone but one quad remains, so stopping does not hide the sprite.
        EXPECT_EQ(count(b, Kind::Custom), 0u);
        EXPECT_EQ(count(b, Kind::Quads), 1u);
    }
    EXPECT_NEAR(sprite->getUvPosition().x, 0.02, 1e-6);
    EXPECT_NEAR(sprite->getUvPosition().y, 0.06, 1e-6);
}

TEST_F(UvSpriteTest, MissingPicturesMakeNothingAndMissingShadersAPlainSprite)
{
    EXPECT_EQ(zvUVSprite::create("none.png"), nullptr);
    EXPECT_EQ(zvUVSprite::createFromFrameName("none.png"), nullptr);
    EXPECT_EQ(zvUVSprite::createFromFrame(nullptr), nullptr);

    loadFrames({"build_26_1.png"}, 64, 64, "builds");
    zvUVSprite* framed = zvUVSprite::createFromFrameName("build_26_1.png");
    ASSERT_TRUE(framed);
    EXPECT_TRUE(framed->isUVActive());

    // Removed only after the framed sprite was made with both shaders present, so the next
    // creation is the one that meets the missing file.
    std::filesystem::remove(file("shader/uvSprite.frag"));
    zvUVSprite* plain = zvUVSprite::create("stripes.png");
    ASSERT_TRUE(plain);
    EXPECT_FALSE(plain->isUVActive());
    EXPECT_EQ(plain->getProgram(), nullptr);
    plain->setUvVelocity({0, 1});
    scene()->addChild(plain);
    const RecordingBackend& b = frame();
    EXPECT_EQ(count(b, Kind::Custom), 0u);
    EXPECT_EQ(count(b, Kind::Quads), 1u);
    // The velocity is set, but the offset moves only in the custom draw, which this sprite never
    // makes.
    EXPECT_EQ(plain->getUvPosition().y, 0);
}

} // namespace
