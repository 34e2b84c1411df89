// What the frame leaves out (sprites off the screen, subtrees with declared
// bounds, tile cells the camera does not see) and how material groups merge
// draws without changing what is drawn over what; cached world transforms
// follow every change of a node or an ancestor.
#include "engine/render/CameraProjection.h"
#include "engine/render/DrawNode.h"
#include "engine/render/FrameCache.h"
#include "engine/render/ProgressTimer.h"
#include "engine/render/ShaderProgram.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteFrame.h"
#include "engine/render/TileMap.h"
#include "render_test_util.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <map>
#include <utility>

namespace {

using namespace zvengine;

class CullingGrouping : public zvtest::RenderTest {
protected:
    void SetUp() override
    {
        RenderTest::SetUp();
        m_Renderer.setCullsOffScreen(true);
        std::vector<std::string> red, blue;
        for (int i = 1; i <= 4; ++i) {
            red.push_back("red" + std::to_string(i) + ".png");
            blue.push_back("blue" + std::to_string(i) + ".png");
        }
        ASSERT_TRUE(zvtest::WriteStripAtlas(m_Dir.path(), "reds", red, 32, 32));
        ASSERT_TRUE(zvtest::WriteStripAtlas(m_Dir.path(), "blues", blue, 32, 32));
        ASSERT_TRUE(FrameCache::Instance()->addAtlas("reds.plist"));
        ASSERT_TRUE(FrameCache::Instance()->addAtlas("blues.plist"));
    }
    Sprite* sprite(Node* parent, const std::string& frame, Vec2 at)
    {
        Sprite* s = Sprite::createWithFrameName(frame);
        s->setPosition(at);
        parent->addChild(s);
        return s;
    }
    // The lower-left corners of the drawn quads, in drawing order.
    static std::vector<Vec2> Corners(const RecordingBackend& b)
    {
        std::vector<Vec2> out;
        for (const Quad& q : zvtest::DrawnQuads(b))
            out.push_back({q.bl.x, q.bl.y});
        return out;
    }
};

TEST_F(CullingGrouping, SpritesAndDeclaredSubtreesOffTheScreenMakeNoCommands)
{
    Node* layer = Node::create();
    scene()->addChild(layer);
    Sprite* in = sprite(layer, "red1.png", {100, 100});
    sprite(layer, "red2.png", {-100, 100});  // left of the screen
    sprite(layer, "red3.png", {700, 900});   // above it
    Sprite* edge = sprite(layer, "red4.png", {1340, 300}); // half a sprite in
    EXPECT_EQ(frame().quadCount(), 2u);
    // Without culling every sprite makes its command.
    m_Renderer.setCullsOffScreen(false);
    EXPECT_EQ(frame().quadCount(), 4u);
    m_Renderer.setCullsOffScreen(true);

    // A cached transform follows the parent: the layer moved right brings
    // the left one in and pushes the edge one out.
    layer->setPosition(150, 0);
    EXPECT_EQ(Corners(frame()), (std::vector<Vec2>{{234, 84}, {34, 84}}));
    in->setVisible(false);
    edge->setVisible(false);
    EXPECT_EQ(frame().quadCount(), 1u);

    // A subtree that declares its reach is skipped whole when that lies off
    // the screen, whatever its children are; a rotated or scaled parent
    // counts.
    Node* group = Node::create();
    group->setSubtreeBounds({{0, 0}, {50, 50}});
    group->setPosition(-200, 0);
    scene()->addChild(group);
    sprite(group, "blue1.png", {30, 30});
    EXPECT_EQ(frame().quadCount(), 1u);
    group->setScale(10); // the bounds now reach -200 .. 300
    EXPECT_EQ(frame().quadCount(), 2u);
    group->setScale(1);
    group->setRotation(180); // -250 .. -200: off again
    EXPECT_EQ(frame().quadCount(), 1u);
}

TEST_F(CullingGrouping, CachedWorldTransformsFollowAncestorsReparentingAndTheCamera)
{
    Node* a = Node::create();
    Node* b = Node::create();
    scene()->addChild(a);
    scene()->addChild(b);
    Node* mid = Node::create();
    a->addChild(mid);
    Sprite* s = sprite(mid, "red1.png", {0, 0});
    a->setPosition(100, 100);
    mid->setPosition(10, 0);
    EXPECT_EQ(Corners(frame()), (std::vector<Vec2>{{94, 84}}));
    // The grandparent's change reaches the grandchild through a parent that
    // was already clean.
    a->setPosition(200, 100);
    EXPECT_EQ(Corners(frame()), (std::vector<Vec2>{{194, 84}}));
    mid->setRotation(90); // the sprite's centre stays at mid's origin
    EXPECT_EQ(Corners(frame()), (std::vector<Vec2>{{194, 116}}));
    s->setScale(2);
    a->setPosition(300, 100);
    EXPECT_EQ(Corners(frame()), (std::vector<Vec2>{{278, 132}}));
    // Moved under another parent: the new parent's transform.
    s->retain();
    s->removeFromParent();
    b->setPosition(500, 300);
    b->addChild(s);
    s->release();
    EXPECT_EQ(Corners(frame()), (std::vector<Vec2>{{468, 268}}));
    // A z for the battle camera scales about the screen centre.
    b->setPositionZ(250);
    const float k = CameraProjection::forDesignArea({{0, 0}, {1334, 750}}).scaleAt(250);
    std::vector<Vec2> seen = Corners(frame());
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_NEAR(seen[0].x, 667 + (468 - 667) * k, 1e-2);
    EXPECT_NEAR(seen[0].y, 375 + (268 - 375) * k, 1e-2);
}

TEST_F(CullingGrouping, StillSpritesKeepTheirScreenTestUntilTheyTheirParentOrTheirFrameChange)
{
    ASSERT_TRUE(zvtest::WriteStripAtlas(m_Dir.path(), "wides", {"wide1.png"}, 300, 32));
    ASSERT_TRUE(FrameCache::Instance()->addAtlas("wides.plist"));
    Node* layer = Node::create();
    scene()->addChild(layer);
    Sprite* in = sprite(layer, "red1.png", {100, 100});
    Sprite* out = sprite(layer, "red2.png", {-100, 100});
    // Several still frames: the same answer each time.
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(Corners(frame()), (std::vector<Vec2>{{84, 84}})) << i;
    // A wider frame reaches into the screen without the sprite moving.
    out->setFrame("wide1.png");
    EXPECT_EQ(frame().quadCount(), 2u);
    out->setFrame("red2.png");
    EXPECT_EQ(frame().quadCount(), 1u);
    // Hidden and shown again, then the parent moves both.
    out->setVisible(false);
    EXPECT_EQ(frame().quadCount(), 1u);
    out->setVisible(true);
    layer->setPosition(-150, 0);
    EXPECT_EQ(frame().quadCount(), 0u);
    EXPECT_EQ(frame().quadCount(), 0u);
    layer->setPosition(150, 0);
    EXPECT_EQ(Corners(frame()), (std::vector<Vec2>{{234, 84}, {34, 84}}));
    // A parent at a depth of the battle camera: the camera's test again.
    in->setPosition(1500, 100);
    layer->setPositionZ(-2000);
    EXPECT_EQ(frame().quadCount(), 2u);
    layer->setPositionZ(0);
    EXPECT_EQ(frame().quadCount(), 1u);
}

// Still sprites on a plane of the battle camera keep the screen test taken
// through the camera, and take it again when the camera changes.
TEST_F(CullingGrouping, StillSpritesOnACameraPlaneFollowTheCamera)
{
    Node* layer = Node::create();
    layer->setPositionZ(250);
    scene()->addChild(layer);
    // About 1.63 times farther from the centre: x 1000 stays on the screen,
    // x 1100 leaves it (its left edge at about 1347).
    sprite(layer, "red1.png", {1000, 375});
    sprite(layer, "red2.png", {1100, 375});
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(frame().quadCount(), 1u) << i;
    m_Renderer.setProjection(CameraProjection{}); // no perspective
    EXPECT_EQ(frame().quadCount(), 2u);
    EXPECT_EQ(frame().quadCount(), 2u);
    m_Renderer.useDirectorProjection();
    EXPECT_EQ(frame().quadCount(), 1u);
    // The plane moves the sprites back in, then stays.
    layer->setPosition(-100, 0);
    for (int i = 0; i < 2; ++i)
        EXPECT_EQ(frame().quadCount(), 2u) << i;
}

// A class made on Sprite that draws only its quad may say so; one made on
// that class again is still asked to draw off the screen (it may draw more).
class QuadOnlySprite : public Sprite {
protected:
    const std::type_info& drawsOnlyItsQuadKind() const override { return typeid(QuadOnlySprite); }
};

class DrawsMoreSprite : public QuadOnlySprite {
public:
    void draw(FrameRenderer& renderer, const Mat4& transform) override
    {
        ++draws;
        Sprite::draw(renderer, transform);
    }
    int draws = 0;
};

TEST_F(CullingGrouping, OnlyTheClassThatSaysItDrawsItsQuadAloneIsPassedOver)
{
    auto* quadOnly = create<QuadOnlySprite>();
    auto* more = create<DrawsMoreSprite>();
    for (Sprite* s : {static_cast<Sprite*>(quadOnly), static_cast<Sprite*>(more)}) {
        ASSERT_TRUE(s->setFrame("red1.png"));
        s->setPosition(-500, 100);
        scene()->addChild(s);
    }
    EXPECT_EQ(frame().quadCount(), 0u);
    EXPECT_EQ(frame().quadCount(), 0u);
    EXPECT_EQ(more->draws, 2);
    quadOnly->setPosition(100, 100);
    more->setPosition(300, 100);
    EXPECT_EQ(Corners(frame()), (std::vector<Vec2>{{84, 84}, {284, 84}}));
    EXPECT_EQ(more->draws, 3);
}

// A renderer that hands its commands on to another (a stage timer) passes
// still sprites over on the other's area and camera.
class ForwardingRenderer final : public FrameRenderer {
public:
    explicit ForwardingRenderer(Renderer& to) : m_To(to)
    {
        setCullsOffScreen(true);
        cullWith(to);
    }
    void beginFrame(const Color4F& clear) override { m_To.beginFrame(clear); }
    void endFrame() override { m_To.endFrame(); }
    void fillRect(const Mat4& t, const Rect& r, const Color4B& c, float z) override { m_To.fillRect(t, r, c, z); }
    bool isRectVisible(const Mat4& t, const Rect& r) const override { return m_To.isRectVisible(t, r); }
    Renderer* asRenderer() override { return &m_To; }

private:
    Renderer& m_To;
};

TEST_F(CullingGrouping, AForwardingRendererCullsOnTheAreaOfTheRendererItFeeds)
{
    ForwardingRenderer forwarding(m_Renderer);
    director()->setRenderer(&forwarding);
    Node* layer = Node::create();
    scene()->addChild(layer);
    sprite(layer, "red1.png", {100, 100});
    sprite(layer, "red2.png", {-100, 100});
    Node* high = Node::create();
    high->setPositionZ(250);
    scene()->addChild(high);
    sprite(high, "red3.png", {1100, 375});
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(Corners(frame()), (std::vector<Vec2>{{84, 84}})) << i;
    layer->setPosition(150, 0);
    EXPECT_EQ(frame().quadCount(), 2u);
    director()->setRenderer(&m_Renderer);
}

TEST_F(CullingGrouping, QuadsBroughtTogetherByTheGlobalOrderMergeWithEveryQuadInOrder)
{
    // Recorded red, blue, red, red; the global z draws blue last, so the
    // three reds (apart in the frame's list) make one draw.
    sprite(scene(), "red1.png", {100, 100});
    sprite(scene(), "blue1.png", {200, 100})->setGlobalZOrder(1);
    sprite(scene(), "red2.png", {300, 100});
    sprite(scene(), "red3.png", {400, 100});
    const RecordingBackend& f = frame();
    ASSERT_EQ(f.draws().size(), 2u);
    EXPECT_EQ(f.draws()[0].count, 3u);
    EXPECT_EQ(f.draws()[1].count, 1u);
    EXPECT_EQ(Corners(f), (std::vector<Vec2>{{84, 84}, {284, 84}, {384, 84}, {184, 84}}));
}

TEST_F(CullingGrouping, ATileLayerDrawsOnlyTheCellsTheCameraSeesPlusOneSpare)
{
    ASSERT_TRUE(zvtest::WritePng(file("terrain.png"), zvtest::SolidImage(96, 96, {90, 160, 60, 255})));
    zvtest::WritePlainFile(file("big.tmx"), zvtest::TmxWithTileset(200, 100, "terrain.png", 24, 24,
                                                                  {{"1", std::vector<uint32_t>(200 * 100, 2)}}));
    TileMap* map = TileMap::create("big.tmx");
    ASSERT_TRUE(map);
    scene()->addChild(map);
    EXPECT_EQ(frame().quadCount(), 200u * 100u); // every cell by default
    map->setDrawsVisibleCellsOnly(true);
    struct Case {
        Vec3 at;
        size_t columns, rows;
    };
    // 1334 x 750 over 24-point cells: 56 columns and 32 rows touched at the
    // origin, one spare on each side where the map goes on.
    for (const Case& c : std::vector<Case>{
             {{0, 0, 0}, 57, 33},           // the map's lower left corner on the screen's
             {{-2400, -1000, 0}, 58, 34},   // well inside the map
             {{-4800 + 1334, 0, 0}, 57, 33}, // its right edge at the screen's
             {{-2400, -1000, 250}, 37, 22}, // nearer the camera: fewer, larger cells
             {{3000, 0, 0}, 0, 0},          // right of the screen
         }) {
        map->setPosition3D(c.at);
        const RecordingBackend& b = frame();
        EXPECT_EQ(b.quadCount(), c.columns * c.rows) << c.at.x << "," << c.at.y << "," << c.at.z;
        // Every drawn cell reaches the screen or is a spare one next to it.
        for (const Quad& q : zvtest::DrawnQuads(b)) {
            EXPECT_GE(q.tr.x, -25 * 1.7f);
            EXPECT_LE(q.bl.x, 1334 + 25 * 1.7f);
        }
    }
}

TEST_F(CullingGrouping, AMaterialGroupMergesDrawsButNeverReordersOverlappingQuads)
{
    Node* units = Node::create();
    units->setGroupsByMaterial(true);
    scene()->addChild(units);
    // Far apart: one draw per atlas.
    for (int i = 0; i < 8; ++i)
        sprite(units, (i % 2 ? "blue" : "red") + std::to_string(i % 4 + 1) + ".png", {float(50 + i * 150), 100});
    EXPECT_EQ(frame().drawCallCount(), 2u) << frame().describe();
    // Stacked: red, blue, red, blue on one spot stay four draws in order.
    units->removeAllChildren();
    for (int i = 0; i < 4; ++i)
        sprite(units, (i % 2 ? "blue1.png" : "red1.png"), {300, 300 + float(i)});
    EXPECT_EQ(Corners(frame()), (std::vector<Vec2>{{284, 284}, {284, 285}, {284, 286}, {284, 287}}));
    EXPECT_EQ(frame().drawCallCount(), 4u);

    // Many sprites of the two atlases at random places: whenever two
    // overlap, the one added later is still drawn later; and the group
    // saves draws against the plain order.
    units->removeAllChildren();
    std::srand(36);
    std::map<std::pair<float, float>, int> added;
    std::vector<Rect> rects;
    for (int i = 0; i < 300; ++i) {
        Vec2 at{float(std::rand() % 1300 + 16), float(std::rand() % 700 + 16)};
        if (!added.emplace(std::pair{at.x - 16, at.y - 16}, i).second)
            continue;
        sprite(units, (std::rand() % 2 ? "blue" : "red") + std::to_string(i % 4 + 1) + ".png", at);
    }
    std::vector<Vec2> drawn = Corners(frame());
    const size_t grouped = frame().drawCallCount();
    ASSERT_EQ(drawn.size(), added.size());
    std::vector<int> emitted;
    for (Vec2 p : drawn)
        emitted.push_back(added.at({p.x, p.y}));
    for (size_t i = 0; i < drawn.size(); ++i)
        for (size_t j = i + 1; j < drawn.size(); ++j) {
            bool overlap = std::abs(drawn[i].x - drawn[j].x) < 32 && std::abs(drawn[i].y - drawn[j].y) < 32;
            if (overlap) {
                EXPECT_LT(emitted[i], emitted[j]) << "quads " << i << " and " << j;
            }
        }
    units->setGroupsByMaterial(false);
    EXPECT_LT(grouped * 3, frame().drawCallCount());
}

// The screen grid's cells are about ten points wide: pictures that only
// lie next to each other (a name just over the bar of the tank below) share
// cells without overlapping, and still join one batch per material, as do
// edges that meet or cross by less than 1/64 point (a rounding of the
// transforms); 1/64 point or one point of overlap keeps them apart and in
// order.
TEST_F(CullingGrouping, NeighboursThatShareGridCellsButDoNotOverlapMerge)
{
    Node* units = Node::create();
    units->setGroupsByMaterial(true);
    scene()->addChild(units);
    struct Case {
        float step; // between the 32-point pictures, upwards
        size_t draws;
    };
    for (const Case& c : {Case{33, 2}, Case{32, 2}, Case{32 - 1.0f / 128, 2}, Case{32 - 1.0f / 64, 6}, Case{31, 6}}) {
        SCOPED_TRACE(c.step);
        units->removeAllChildren();
        std::vector<Vec2> emitted;
        for (int i = 0; i < 6; ++i) {
            Vec2 at{300, 200 + c.step * float(i)};
            sprite(units, (i % 2 ? "blue1.png" : "red1.png"), at);
            emitted.push_back({at.x - 16, at.y - 16});
        }
        const RecordingBackend& b = frame();
        EXPECT_EQ(b.drawCallCount(), c.draws) << b.describe();
        if (c.draws == 6) {
            EXPECT_EQ(Corners(b), emitted);
        }
    }
}

// Triangles (a unit's bars) among grouped units are filed like quads: bars
// apart share one draw with their indices moved on, and a bar drawn over a
// sprite stays after it.
TEST_F(CullingGrouping, TrianglesInAMaterialGroupMergeAndStayOverWhatTheyCover)
{
    Node* units = Node::create();
    units->setGroupsByMaterial(true);
    scene()->addChild(units);
    auto bar = [&](Vec2 at) {
        DrawNode* d = DrawNode::create();
        d->drawSolidRect(at, {at.x + 30, at.y + 6}, Color4F{1, 0, 0, 1});
        units->addChild(d);
        return d;
    };
    bar({100, 100});
    sprite(units, "red1.png", {110, 100});
    bar({400, 100});
    bar({700, 100});
    const RecordingBackend& b = frame();
    using Kind = RecordingBackend::Kind;
    ASSERT_EQ(b.drawCallCount(), 2u) << b.describe();
    ASSERT_EQ(b.draws()[0].kind, Kind::Triangles) << b.describe();
    const auto& tris = b.draws()[0];
    EXPECT_EQ(tris.indexCount % 3, 0u);
    uint16_t most = 0;
    for (size_t i = 0; i < tris.indexCount; ++i) {
        const uint16_t index = b.indices()[tris.firstIndex + i];
        EXPECT_LT(index, tris.count);
        most = std::max(most, index);
    }
    EXPECT_EQ(size_t(most) + 1, tris.count);
    EXPECT_DOUBLE_EQ(zvtest::CoverOfTriangles(b).area, 3 * 30 * 6.0);

    // A bar over the sprite comes after it, in a draw of its own.
    bar({105, 104});
    std::vector<Kind> kinds;
    for (const auto& d : frame().draws())
        kinds.push_back(d.kind);
    EXPECT_EQ(kinds, (std::vector<Kind>{Kind::Triangles, Kind::Quads, Kind::Triangles})) << b.describe();
}

// Bars from a solid frame of the units' texture are quads of that texture
// and join the units' batch; a bar over a picture of another texture still
// comes after it, and a node with a shape that is no four-cornered fill
// keeps drawing triangles.
TEST_F(CullingGrouping, SolidFillsFromAFrameOfTheUnitsTextureJoinTheUnitsBatches)
{
    Node* units = Node::create();
    units->setGroupsByMaterial(true);
    scene()->addChild(units);
    SpriteFrame* red = FrameCache::Instance()->getFrame("red1.png");
    ASSERT_NE(red, nullptr);
    RefPtr<SpriteFrame> white = SpriteFrame::create(red->getTexture(), {{40, 8}, {8, 16}});
    Vec2 uv[4];
    white->getTexCoords(uv);
    const Vec2 middle{(uv[0].x + uv[3].x) / 2, (uv[0].y + uv[3].y) / 2};
    using Kind = RecordingBackend::Kind;
    struct Case {
        bool frame;
        bool triangleInLast; // the bar over the blue picture
        std::vector<Kind> kinds;
        size_t fromFrame; // quads from the frame's middle
    };
    const Case cases[] = {
        {false, false, {Kind::Quads, Kind::Triangles, Kind::Quads, Kind::Triangles}, 0},
        {true, false, {Kind::Quads, Kind::Quads, Kind::Quads}, 6},
        {true, true, {Kind::Quads, Kind::Quads, Kind::Triangles}, 4},
    };
    const Color4B kBack{255, 0, 0, 255}, kFront{0, 255, 0, 255};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "frame " << c.frame << ", triangle " << c.triangleInLast);
        units->removeAllChildren();
        // A bar of 32 x 4 points from a corner: its back, and its front over it.
        auto bar = [&](Vec2 at, bool triangle) {
            DrawNode* d = DrawNode::create();
            d->drawSolidRect(at, at + Vec2{32, 4}, Color4F{1, 0, 0, 1});
            d->drawSolidRect(at, at + Vec2{20, 4}, Color4F{0, 1, 0, 1});
            if (triangle)
                d->drawTriangle(at, at + Vec2{4, 0}, at + Vec2{0, 4}, Color4F{0, 1, 0, 1});
            d->setSolidFrame(c.frame ? white.get() : nullptr);
            units->addChild(d);
        };
        // Each bar's lower edge on its picture's upper edge.
        sprite(units, "red1.png", {100, 100});
        bar({84, 116}, false);
        sprite(units, "red2.png", {300, 100});
        bar({284, 116}, false);
        sprite(units, "blue1.png", {500, 100});
        bar({484, 110}, c.triangleInLast);
        const RecordingBackend& b = frame();
        std::vector<Kind> kinds;
        for (const auto& d : b.draws())
            kinds.push_back(d.kind);
        EXPECT_EQ(kinds, c.kinds) << b.describe();
        size_t fromFrame = 0;
        for (const Quad& q : zvtest::DrawnQuads(b)) {
            if (!(Vec2{q.bl.u, q.bl.v} == middle))
                continue;
            ++fromFrame;
            for (const Vertex* v : {&q.br, &q.tl, &q.tr}) {
                EXPECT_EQ((Vec2{v->u, v->v}), middle);
                EXPECT_EQ(v->color, q.bl.color);
            }
            EXPECT_TRUE(q.bl.color == kBack || q.bl.color == kFront);
            // Corners as the fill's: bl and tr opposite.
            EXPECT_EQ(q.bl.y, q.br.y);
            EXPECT_EQ(q.tl.y, q.tr.y);
            EXPECT_EQ(q.tr.y - q.bl.y, 4);
        }
        EXPECT_EQ(fromFrame, c.fromFrame);
        if (c.frame) {
            EXPECT_EQ(b.draws()[0].material.texture, red->getTexture()->getId());
            EXPECT_EQ(b.draws()[0].count, 6u);
        }
    }
}

// Tanks in a row as the battle draws them: each one's shadow (a program of
// its own) just before its hull, and each shadow over the hull before it.
// A shadow program that declares it draws as the textured program in
// translucent black is recorded as that program with its colours
// multiplied, so the chain is one draw instead of alternating; what the
// program keeps of its own (uniforms) is never sent, and the order stays.
TEST_F(CullingGrouping, AProgramThatDrawsLikeAnotherJoinsItsBatchesWithMultipliedColours)
{
    ShaderProgram* shadow = ShaderProgram::createWithBuiltinVertex(
        "varying lowp vec4 v_color;\nvoid main() { gl_FragColor = vec4(0.0, 0.0, 0.0, 0.45 * v_color.a); }\n");
    ASSERT_NE(shadow, nullptr);
    ProgramCache::Instance()->addProgram(shadow, "Shader_shadow");
    Node* units = Node::create();
    units->setGroupsByMaterial(true);
    scene()->addChild(units);
    constexpr int kTanks = 6;
    std::vector<Sprite*> shadows;
    std::vector<Vec2> emitted; // lower-left corners: shadow, hull, shadow, hull, ...
    // Tank i at x 100 + 20 i; a blue picture after the tank given, over it.
    auto build = [&](int blueAfter) {
        units->removeAllChildren();
        shadows.clear();
        emitted.clear();
        for (int i = 0; i < kTanks; ++i) {
            Vec2 at{float(100 + 20 * i), 300};
            Sprite* s = sprite(units, "red1.png", at + Vec2{4, -4});
            s->setProgram(shadow);
            shadows.push_back(s);
            sprite(units, "red2.png", at);
            emitted.push_back({at.x + 4 - 16, at.y - 4 - 16});
            emitted.push_back({at.x - 16, at.y - 16});
            if (i == blueAfter) {
                sprite(units, "blue1.png", at);
                emitted.push_back({at.x - 16, at.y - 16});
            }
        }
    };
    build(-1);
    struct Case {
        bool declared;
        uint8_t opacity;
        Color3B tint;
        size_t draws;
        Color4B shadowColour; // as drawn
        uint32_t shadowProgram;
    };
    const Case cases[] = {
        {false, 255, {255, 255, 255}, 2 * kTanks, {255, 255, 255, 255}, shadow->getId()},
        {true, 255, {255, 255, 255}, 1, {0, 0, 0, 115}, kProgramTextureColor}, // 0.45 * 255 = 114.75
        {true, 100, {255, 128, 0}, 1, {0, 0, 0, 45}, kProgramTextureColor},
        {true, 0, {255, 255, 255}, 1, {0, 0, 0, 0}, kProgramTextureColor},
        {false, 100, {255, 128, 0}, 2 * kTanks, {255, 128, 0, 100}, shadow->getId()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "declared " << c.declared << ", opacity " << int(c.opacity));
        if (c.declared)
            shadow->setEquivalent(kProgramTextureColor, {0, 0, 0, 0.45f});
        else
            shadow->clearEquivalent();
        // A changed value of the program's own: sent only when it draws.
        shadow->setUniformFloat("u_strength", float(c.opacity));
        for (Sprite* s : shadows) {
            s->setOpacity(c.opacity);
            s->setColor(c.tint);
        }
        const RecordingBackend& b = frame();
        EXPECT_EQ(b.drawCallCount(), c.draws) << b.describe();
        EXPECT_EQ(Corners(b), emitted);
        size_t at = 0;
        for (const auto& d : b.draws())
            for (size_t q = 0; q < d.count; ++q, ++at) {
                if (at % 2 != 0) {
                    EXPECT_EQ(d.material.program, kProgramTextureColor) << "hull " << at / 2;
                    continue;
                }
                EXPECT_EQ(d.material.program, c.shadowProgram) << "shadow " << at / 2;
                const Quad& quad = b.quadsOf(d)[q];
                for (const Vertex* v : {&quad.bl, &quad.br, &quad.tl, &quad.tr})
                    EXPECT_EQ(v->color, c.shadowColour) << "shadow " << at / 2;
            }
        EXPECT_EQ(at, emitted.size());
        bool sent = false;
        for (const auto& u : b.uniformsSet())
            sent = sent || u.program == shadow->getId();
        EXPECT_EQ(sent, !c.declared);
    }

    // Another picture over the middle of the chain still splits it there,
    // and the shadow after it stays over it.
    shadow->setEquivalent(kProgramTextureColor, {0, 0, 0, 0.45f});
    build(2);
    EXPECT_EQ(Corners(frame()), emitted);
    EXPECT_EQ(frame().drawCallCount(), 3u) << frame().describe();

    // Triangles of the program (a progress timer over a shadow picture) are
    // recorded the same way.
    units->removeAllChildren();
    Sprite* picture = Sprite::createWithFrameName("red1.png");
    picture->setProgram(shadow);
    ProgressTimer* timer = ProgressTimer::create(picture);
    timer->setPercentage(50);
    timer->setPosition(400, 400);
    units->addChild(timer);
    const RecordingBackend& t = frame();
    ASSERT_EQ(t.drawCallCount(), 1u) << t.describe();
    ASSERT_EQ(t.draws()[0].kind, RecordingBackend::Kind::Triangles) << t.describe();
    EXPECT_EQ(t.draws()[0].material.program, kProgramTextureColor);
    for (size_t i = 0; i < t.draws()[0].count; ++i)
        EXPECT_EQ(t.vertices()[t.draws()[0].first + i].color, (Color4B{0, 0, 0, 115}));
}

} // namespace
