/*
 * Checks how a sprite turns a picture, a rectangle or a named atlas frame into a quad and a
 * material. Some tests read getQuad, which is in the sprite's own space, and others draw a frame
 * and read the recorded quad in world space. All share the picture and the two-frame atlas that
 * the fixture writes and loads before each test. One frame is plain and the other trimmed, so the
 * offset arithmetic can be checked apart from the rest.
 */
#include "engine/render/ProgramCache.h"
#include "engine/render/Sprite.h"
#include "render_test_util.h"

#include <gtest/gtest.h>

namespace {

using namespace zvengine;
using Kind = RecordingBackend::Kind;

// The picture has to be on disk before the atlas is added, since the atlas names it as its
// texture.
class SpriteTest : public zvtest::RenderTest {
protected:
    void SetUp() override
    {
        RenderTest::SetUp();
        ASSERT_TRUE(zvtest::WritePng(file("pic.png"), zvtest::SolidImage(40, 20, {255, 255, 255, 255})));
        // trimmed.png keeps 10 x 10 pixels of a picture that was 20 x 16, moved by (3, -2) from
        // its centre; plain.png has no trimming and so keeps the size of its rectangle.
        zvtest::WritePlainFile(file("pics.plist"),
                               zvtest::AtlasXml("pic.png", 40, 20,
                                                {{"plain.png", {{0, 0}, {10, 20}}},
                                                 {"trimmed.png", {{10, 0}, {10, 10}}, false, {3, -2}, {20, 16}}}));
        ASSERT_TRUE(FrameCache::Instance()->addAtlas("pics.plist"));
    }
};

TEST_F(SpriteTest, EveryWayOfMakingASpriteShowsItsPicture)
{
    // Loaded first so that each way of making a sprite can be compared with this one pointer: the
    // file, the rectangle and the atlas frames must share the cached texture, not load copies.
    Texture* pic = TextureCache::Instance()->addImage("pic.png");
    struct Case {
        const char* what;
        Sprite* sprite;
        Size size;
        // The rectangle case starts at pixel (20, 10) of a 40 x 20 picture, so its coordinates are
        // 20 / 40 and 10 / 20, both 0.5.
        Vec2 uvTopLeft;
    } cases[] = {
        {"file", Sprite::create("pic.png"), {40, 20}, {0, 0}},
        {"file rectangle", Sprite::create("pic.png", Rect{{20, 10}, {8, 6}}), {8, 6}, {0.5f, 0.5f}},
        {"texture", Sprite::createWithTexture(pic), {40, 20}, {0, 0}},
        {"frame", Sprite::createWithFrame(FrameCache::Instance()->getFrame("plain.png")), {10, 20}, {0, 0}},
        {"frame name", Sprite::createWithFrameName("plain.png"), {10, 20}, {0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(c.sprite);
        EXPECT_EQ(c.sprite->getContentSize(), c.size);
        EXPECT_EQ(c.sprite->getTexture(), pic);
        EXPECT_EQ(c.sprite->getAnchorPoint(), (Vec2{0.5f, 0.5f}));
        Quad q = c.sprite->getQuad();
        EXPECT_EQ((Vec2{q.tl.u, q.tl.v}), c.uvTopLeft);
        // The quad starts at the sprite's own origin, so its top-right corner equals the content
        // size. The anchor plays no part until the node is placed.
        EXPECT_EQ((Vec2{q.tr.x, q.tr.y}), (Vec2{c.size.width, c.size.height}));
    }
    // A picture or frame that can't be found gives null and not an empty sprite. Only create()
    // without arguments makes a sprite that has no frame.
    EXPECT_EQ(Sprite::create("missing.png"), nullptr);
    EXPECT_EQ(Sprite::createWithFrameName("missing.png"), nullptr);
    EXPECT_EQ(Sprite::createWithFrame(nullptr), nullptr);
    Sprite* empty = Sprite::create();
    ASSERT_TRUE(empty);
    EXPECT_EQ(empty->getFrame(), nullptr);
}

TEST_F(SpriteTest, ADrawnSpriteRecordsItsQuadInWorldSpaceWithColourOpacityAndMaterial)
{
    Sprite* s = Sprite::createWithFrameName("plain.png");
    s->setPosition(100, 50);
    s->setColor({255, 128, 0});
    s->setOpacity(100);
    Node* holder = Node::create();
    holder->setOpacity(127); // cascades: 100 * 127 / 255
    holder->addChild(s);
    scene()->addChild(holder);
    const RecordingBackend& b = frame();
    ASSERT_EQ(b.draws().size(), 1u) << b.describe();
    const auto& d = b.draws()[0];
    EXPECT_EQ(d.kind, Kind::Quads);
    EXPECT_EQ(d.material.texture, s->getTexture()->getId());
    EXPECT_EQ(d.material.program, kProgramTextureColor);
    const Quad& q = b.quadsOf(d)[0];
    // Half of 10 x 20 is taken from the position: (100 - 5, 50 - 10).
    EXPECT_EQ((Vec2{q.bl.x, q.bl.y}), (Vec2{95, 40})); // anchored at the centre
    EXPECT_EQ((Vec2{q.tr.x, q.tr.y}), (Vec2{105, 60}));
    // The product 100 * 127 / 255 is 49.8 and is cut to 49, not rounded.
    EXPECT_EQ(q.bl.color, (Color4B{255, 128, 0, 49}));
}

TEST_F(SpriteTest, ATrimmedFrameSitsAtItsOffsetAndASetContentSizeStretchesIt)
{
    Sprite* s = Sprite::createWithFrameName("trimmed.png");
    ASSERT_TRUE(s);
    EXPECT_EQ(s->getContentSize(), (Size{20, 16})); // the untrimmed size
    // Centring leaves (20 - 10) / 2 = 5 and (16 - 10) / 2 = 3; the offset then gives 5 + 3 = 8 and
    // 3 - 2 = 1.
    Quad q = s->getQuad();
    // 10 x 10 inside 20 x 16, centred and moved by (3, -2).
    EXPECT_EQ((Vec2{q.bl.x, q.bl.y}), (Vec2{8, 1}));
    EXPECT_EQ((Vec2{q.tr.x, q.tr.y}), (Vec2{18, 11}));

    // Twice the untrimmed size scales the offset along with the picture: (8, 1) becomes (16, 2)
    // and (18, 11) becomes (36, 22). Stretching the picture alone would shift it within its box.
    s->setContentSize({40, 32});
    q = s->getQuad();
    EXPECT_EQ((Vec2{q.bl.x, q.bl.y}), (Vec2{16, 2}));
    EXPECT_EQ((Vec2{q.tr.x, q.tr.y}), (Vec2{36, 22}));

    // A new frame brings its own size back; a missing name changes nothing.
    EXPECT_TRUE(s->setFrame("plain.png"));
    EXPECT_EQ(s->getContentSize(), (Size{10, 20}));
    EXPECT_FALSE(s->setFrame("missing.png"));
    // The failed call before this must leave plain.png in place, not clear the frame.
    EXPECT_TRUE(s->isFrameDisplayed(FrameCache::Instance()->getFrame("plain.png")));
}

TEST_F(SpriteTest, ASpriteDrawnWithANamedProgramRecordsThatProgram)
{
    zvtest::WritePlainFile(file("gray.vsh"), ShaderProgram::builtinVertexSource());
    zvtest::WritePlainFile(file("gray.fsh"), "void main() { gl_FragColor = vec4(0.5); }\n");
    // Both shader files must exist by now. The built-in vertex source is used so that the program
    // has the matrix uniform checked below.
    ShaderProgram* gray = ProgramCache::Instance()->loadProgram("Shader_gray", "gray.vsh", "gray.fsh");
    ASSERT_TRUE(gray);
    Sprite* a = Sprite::createWithFrameName("plain.png");
    Sprite* b = Sprite::createWithFrameName("plain.png");
    a->setProgram(gray);
    scene()->addChild(a);
    scene()->addChild(b);
    const RecordingBackend& rec = frame();
    // The sprites share a texture and differ only in program, which is enough to need two draws.
    ASSERT_EQ(rec.drawCallCount(), 2u) << rec.describe();
    EXPECT_EQ(rec.draws()[0].material.program, gray->getId());
    EXPECT_EQ(rec.draws()[1].material.program, kProgramTextureColor);
    EXPECT_EQ(a->getProgram(), gray);
    // Its built-in uniforms went out before its draw.
    const auto* mvp = rec.uniform(gray->getId(), ShaderProgram::kMvpMatrix);
    ASSERT_TRUE(mvp);
    // Elements 0 and 5 are the x and y scales of the projection: 1334 x 750 units are spread over
    // a clip space that is 2 wide and 2 high.
    EXPECT_FLOAT_EQ((*mvp)[0], 2.0f / 1334);
    EXPECT_FLOAT_EQ((*mvp)[5], 2.0f / 750);
    // Null goes back to the default program and does not leave the sprite without one.
    a->setProgram(nullptr);
    EXPECT_EQ(a->getMaterial().program, kProgramTextureColor);
}

} // namespace
