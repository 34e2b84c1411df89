#include "engine/render/CameraProjection.h"
#include "engine/render/CustomCommand.h"
#include "engine/render/Label.h"
#include "engine/render/TileMap.h"
#include "render_test_util.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using namespace zvengine;
using Kind = RecordingBackend::Kind;

class SceneBatchingTest : public zvtest::RenderTest {
protected:
    void SetUp() override
    {
        RenderTest::SetUp();
        ASSERT_TRUE(zvtest::WritePng(file("terrain.png"), zvtest::SolidImage(96, 96, {90, 160, 60, 255})));
        std::vector<uint32_t> full(32 * 32, 1), sparse(32 * 32, 0);
        for (size_t i = 0; i < sparse.size(); i += 5)
            sparse[i] = 3;
        zvtest::WritePlainFile(file("map.tmx"), zvtest::TmxWithTileset(32, 32, "terrain.png", 4, 4,
                                                                       {{"1", full}, {"2", sparse}, {"3", sparse}}));
        std::vector<std::string> names;
        for (int i = 1; i <= 8; ++i)
            names.push_back("body" + std::to_string(i) + "_1a1.png");
        ASSERT_TRUE(zvtest::WriteStripAtlas(m_Dir.path(), "tanks", names, 24, 24));
        ASSERT_TRUE(FrameCache::Instance()->addAtlas("tanks.plist"));
    }
};

TEST_F(SceneBatchingTest, TileLayersSpritesOfOneAtlasAndLabelsMergeIntoAHandfulOfDraws)
{
    TileMap* map = TileMap::create("map.tmx");
    ASSERT_TRUE(map);
    scene()->addChild(map);
    Node* units = Node::create();
    scene()->addChild(units);
    for (int i = 0; i < 100; ++i) {
        Sprite* s = Sprite::createWithFrameName("body" + std::to_string(i % 8 + 1) + "_1a1.png");
        s->setPosition(float(i % 10) * 30, float(i / 10) * 30);
        s->setRotation(float(i % 4) * 90);
        units->addChild(s);
    }
    Node* texts = Node::create();
    scene()->addChild(texts);
    for (int i = 0; i < 10; ++i) {
        Label* l = Label::create("Tank " + std::to_string(i), "", float(12 + i % 3 * 2));
        ASSERT_TRUE(l);
        l->enableShadow({0, 0, 0, 255}, {1, 1});
        l->setPosition(0, float(i) * 20);
        texts->addChild(l);
    }
    const RecordingBackend& b = frame();
    // The three layers share their tileset, the sprites their atlas and the
    // labels the glyph atlas: three draws in all.
    EXPECT_EQ(b.drawCallCount(), 3u) << b.describe();
    EXPECT_EQ(m_Renderer.getDrawCount(), 3u);
    ASSERT_EQ(b.draws().size(), 3u);
    EXPECT_EQ(b.draws()[0].count, 32u * 32u + 2 * ((32u * 32u + 4) / 5));
    EXPECT_EQ(b.draws()[1].count, 100u);
    EXPECT_EQ(b.draws()[1].material.texture, FrameCache::Instance()->getFrame("body1_1a1.png")->getTexture()->getId());
}

TEST_F(SceneBatchingTest, TheBattleCameraScalesANodesZAboutTheScreenCentre)
{
    const CameraProjection camera = CameraProjection::forDesignArea({{0, 0}, {1334, 750}});
    EXPECT_NEAR(camera.distance, 375 / std::tan(M_PI / 6), 1e-3);
    EXPECT_NEAR(camera.scaleAt(250), 1.6257, 1e-3); // "about 1.63 times larger"
    EXPECT_EQ(camera.scaleAt(0), 1);
    EXPECT_EQ(camera.scaleAt(camera.distance), 0);
    EXPECT_EQ(camera.project({667, 375, 250}), (Vec2{667, 375}));

    // A map at z 250 whose cell (10, 20) is moved to the view's origin at the
    // centre of the screen, as the battle view places it.
    TileMap* map = TileMap::create("map.tmx");
    ASSERT_TRUE(map);
    Node* view = Node::create();
    view->setPosition(667, 375);
    view->addChild(map);
    scene()->addChild(view);
    TileLayer* ground = map->getLayer("1");
    map->getLayer("2")->setVisible(false);
    map->getLayer("3")->setVisible(false);
    const Vec2 p = ground->getPositionAt(10, 20);
    map->setPosition3D({-p.x, -p.y, 250});
    Sprite* tile = ground->getTile(10, 20);
    ASSERT_TRUE(tile);

    const RecordingBackend& b = frame();
    // The tile sprite shares the layer's texture: it is the last quad of the
    // same draw.
    ASSERT_EQ(b.drawCallCount(), 1u) << b.describe();
    ASSERT_EQ(b.draws()[0].count, 32u * 32u);
    const Quad& q = b.quadsOf(b.draws()[0])[32 * 32 - 1];
    const float s = camera.scaleAt(250);
    EXPECT_NEAR(q.bl.x, 667, 1e-3); // the looked-at corner stays at the centre
    EXPECT_NEAR(q.bl.y, 375, 1e-3);
    EXPECT_NEAR(q.tr.x - q.bl.x, 24 * s, 1e-3);
    EXPECT_NEAR(q.tr.y - q.bl.y, 24 * s, 1e-3);
    EXPECT_FLOAT_EQ(q.bl.z, 250);

    // Custom draws under the map get the camera in their transform.
    struct Marker : Node {
        CustomCommand command{[](RenderBackend&, const Mat4&) {}};
        void draw(FrameRenderer& r, const Mat4& t) override { command.submit(r, 0, t); }
    };
    Marker* marker = create<Marker>();
    marker->setPosition(p.x + 48, p.y);
    map->addChild(marker, 9);
    const RecordingBackend& withMarker = frame();
    const auto& custom = withMarker.draws().back();
    ASSERT_EQ(custom.kind, Kind::Custom);
    Vec2 origin = custom.transform.transform(Vec2{0, 0});
    EXPECT_NEAR(origin.x, 667 + 48 * s, 1e-2);
    EXPECT_NEAR(origin.y, 375, 1e-2);

    // What the camera puts off the screen is known to be so.
    EXPECT_TRUE(m_Renderer.isVisible(custom.transform, {24, 24}));
    Mat4 far;
    far.m[12] = 1400;
    far.m[14] = 250; // 1400 scales out to beyond 2000
    EXPECT_FALSE(m_Renderer.isVisible(far, {24, 24}));
    far.m[12] = 1000; // on the screen at z 0, pushed off it at z 250
    EXPECT_FALSE(m_Renderer.isVisible(far, {24, 24}));
    far.m[14] = 0;
    EXPECT_TRUE(m_Renderer.isVisible(far, {24, 24}));

    // At the eye or behind it nothing is drawn.
    map->setPositionZ(camera.distance + 1);
    EXPECT_EQ(frame().draws().size(), 0u) << frame().describe();
}

} // namespace
