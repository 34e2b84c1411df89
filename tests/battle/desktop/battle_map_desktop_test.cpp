// The battle map on the desktop backend: a 64 x 64 lattice drawn offscreen
// at the battle camera's height, checked by the colour at chosen cells.
#include "battle/view/BattleFeild.h"
#include "battle/view/BattleLatticeMap.h"
#include "data/MapInfoTableManager.h"
#include "data/TerrainTableManager.h"
#include "engine/render/CameraProjection.h"
#include "tests/engine/desktop/desktop_test_util.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

ZV_GL_LEAK_SUPPRESSIONS()

namespace {

using namespace zvengine;

constexpr int kSide = 64;
constexpr int kCamera = 32;
constexpr float kCameraHeight = 250; // the battle camera at scene scale 1 on a wide screen

class BattleMapDesktop : public zvtest::DesktopTest {
protected:
    void TearDown() override
    {
        if (m_pView) {
            m_pView->Release();
            m_pView->removeFromParent();
        }
        m_pView = nullptr;
        TerrainTableManager::ReleaseInstance();
        MapInfoTableManager::ReleaseInstance();
        DesktopTest::TearDown();
    }

    // The colour of a gid's tile at its centre, from the tile set picture.
    Color4B tileColour(uint32_t gid)
    {
        const Tileset& set = m_pView->latticeMap.pTiledMap->getTilesets()[0];
        Rect r;
        if (!set.rectOf(gid, r))
            return {};
        if (!m_Tiles.isValid())
            m_Tiles.initPicture(set.image);
        return m_Tiles.pixelAt(int(r.minX() + 12), int(r.minY() + 14));
    }

    // Where a cell's centre lands on the screen (design points, y up).
    Vec2 onScreen(int x, int y)
    {
        TileLayer* g = m_pView->latticeMap.pGroundLayer.get();
        Vec2 camera = g->getPositionAt(kCamera, kCamera), cell = g->getPositionAt(x, y);
        Vec2 world{667 - camera.x + cell.x + 12, 375 - camera.y + cell.y + 12};
        CameraProjection projection = CameraProjection::forDesignArea({{0, 0}, {1334, 750}});
        return projection.project({world.x, world.y, kCameraHeight});
    }

    RefPtr<BattleFeild> m_pView;
    Image m_Tiles;
};

TEST_F(BattleMapDesktop, TheMapShowsItsTilesAndAnimatedWaterAtTheCameraHeight)
{
    if (!open(true))
        return;
    ASSERT_TRUE(TerrainTableManager::GetInstance()->LoadFileByName(ZV_SOURCE_DIR "/content/table/terrain.txt"));
    ASSERT_TRUE(MapInfoTableManager::GetInstance()->LoadFileByName(ZV_SOURCE_DIR "/content/table/map_info.txt"));
    std::vector<uint8_t> ground(kSide * kSide, 1), upper(kSide * kSide, 0);
    auto at = [](int x, int y) { return size_t(y * kSide + x); };
    for (int y = 28; y < 32; ++y)
        for (int x = 26; x < 31; ++x)
            ground[at(x, y)] = 71; // a pond left of the camera
    for (int x = 33; x < 39; ++x)
        ground[at(x, 34)] = 7; // a road below
    upper[at(35, 30)] = 3;     // a brick wall
    ground[at(29, 35)] = 47;   // a tree over everything
    ground[at(36, 28)] = 0;    // the ground background shows through
    m_pView = BattleFeild::create();
    m_pScene->addChild(m_pView.get());
    m_pView->setPosition(667, 375);
    m_pView->init_map(1000, bt_map_levelhard_normal, ground.data(), upper.data(), kSide, kSide);
    BattleLatticeMap& lattice = m_pView->latticeMap;
    ASSERT_TRUE(lattice.pTiledMap);
    Vec2 camera = lattice.pGroundLayer->getPositionAt(kCamera, kCamera);
    lattice.pTiledMap->setPosition3D({-camera.x, -camera.y, kCameraHeight});

    Image frame = drawn(2);
    ASSERT_TRUE(frame.isValid());
    const Size design = director()->getVisibleSize();
    std::vector<uint8_t> png;
    if (const char* out = std::getenv("ZV_BATTLE_MAP_SHOT"); out && frame.encodePng(png))
        zvtest::WriteBytes(out, png);
    struct Probe {
        const char* what;
        int x, y;
        uint32_t gid;
    } probes[] = {{"grass", 32, 32, 1}, {"road", 35, 34, 7}, {"brick", 35, 30, 3}, {"tree", 29, 35, 47},
                  {"water", 28, 30, lattice.pGroundLayer->getGid(28, 30)}};
    for (const Probe& p : probes) {
        Color4B got = zvtest::PixelAtDesign(frame, onScreen(p.x, p.y), design), want = tileColour(p.gid);
        EXPECT_LE(zvtest::ColourDistance(got, want), 12)
            << p.what << ": got " << int(got.r) << " " << int(got.g) << " " << int(got.b) << ", tile " << p.gid << " is "
            << int(want.r) << " " << int(want.g) << " " << int(want.b);
    }
    Color4B hole = zvtest::PixelAtDesign(frame, onScreen(36, 28), design);
    EXPECT_GT(zvtest::ColourDistance(hole, {0, 0, 0, 255}), 20) << "the ground background fills an empty cell";

    // A little later the pond shows another frame, drawn in its own blue.
    uint32_t before = lattice.pGroundLayer->getGid(28, 30);
    Image later = drawn(15);
    uint32_t after = lattice.pGroundLayer->getGid(28, 30);
    ASSERT_NE(before, after);
    Color4B got = zvtest::PixelAtDesign(later, onScreen(28, 30), design);
    EXPECT_LE(zvtest::ColourDistance(got, tileColour(after)), 12) << "water frame " << after;
    EXPECT_GT(zvtest::ColourDistance(tileColour(before), tileColour(after)), 8);
}

} // namespace
