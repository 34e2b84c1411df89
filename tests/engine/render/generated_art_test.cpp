// The engine reads what the placeholder art generator drew into the build's
// content tree: every atlas of the art table, the display maps and a ground
// map. Two sides written apart meet here.
#include "engine/render/FrameCache.h"
#include "engine/render/Sprite.h"
#include "engine/render/TileMap.h"
#include "render_test_util.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <set>

namespace {

using namespace zvengine;

std::string Content(const std::string& rel) { return std::string(ZV_PACKED_CONTENT_DIR) + "/" + rel; }

class GeneratedArtTest : public zvtest::RenderTest {};

TEST_F(GeneratedArtTest, EveryAtlasLoadsInTheFrameCache)
{
    std::set<std::string> atlases;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(ZV_PACKED_CONTENT_DIR))
        if (entry.path().extension() == ".plist")
            atlases.insert(entry.path().string());
    ASSERT_GT(atlases.size(), 10u);
    for (const std::string& plist : atlases)
        EXPECT_TRUE(FrameCache::Instance()->addAtlas(plist)) << plist << ": " << FrameCache::Instance()->getLastError();
    // Names the battle view builds: a hull stage, a turret, a bullet, an
    // explosion frame; and a frame the table leaves out on purpose.
    for (const char* name : {"body1_1a1.png", "weapon1_1.png", "bullet1_1.png", "epd1_20.png"})
        EXPECT_TRUE(FrameCache::Instance()->hasFrame(name)) << name;
    EXPECT_FALSE(FrameCache::Instance()->hasFrame("build_52_5.png"));
}

TEST_F(GeneratedArtTest, TheBattlesUnitAtlasesLoadByNameOntoOneTexture)
{
    for (const char* atlas : {"main/tank/body/anim.plist", "main/tank/weapon/anim.plist", "main/tank/attach/anim.plist",
                              "main/tank/bullet/anim.plist", "main/tank/explode/anim.plist",
                              "main/tank/effect/anim.plist"})
        ASSERT_TRUE(FrameCache::Instance()->addAtlas(Content(atlas))) << atlas << ": "
                                                                      << FrameCache::Instance()->getLastError();
    const Texture* page = FrameCache::Instance()->getFrame("body1_1a1.png")->getTexture();
    for (const char* name : {"weapon1_1.png", "attach1_1.png", "bullet1_1.png", "epd1_20.png", "effect8_1.png"}) {
        ASSERT_TRUE(FrameCache::Instance()->hasFrame(name)) << name;
        EXPECT_EQ(FrameCache::Instance()->getFrame(name)->getTexture(), page) << name;
    }
    // A hull, its turret and a bullet, interleaved, in one draw.
    for (const char* name : {"body1_1a1.png", "weapon1_1.png", "bullet1_1.png", "body2_1a1.png", "weapon2_1.png"})
        scene()->addChild(Sprite::createWithFrameName(name));
    EXPECT_EQ(frame().draws().size(), 1u);
}

TEST_F(GeneratedArtTest, DisplayAndGroundMapsLoadAsTileMaps)
{
    struct Case {
        const char* file;
        int width, height;
        std::vector<const char*> layers;
    };
    const std::vector<Case> cases = {
        {"map/map__64x64.tmx", 64, 64, {"1", "2", "3"}},
        {"map/map__128x32.tmx", 128, 32, {"1", "2", "3"}},
        {"map/map__32x128.tmx", 32, 128, {"1", "2", "3"}},
        {"map/ground/ground1.tmx", 0, 0, {"1"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        RefPtr<TileMap> map(TileMap::create(Content(c.file)));
        ASSERT_TRUE(map) << TileMap::getLastError();
        for (const char* layer : c.layers)
            EXPECT_NE(map->getLayer(layer), nullptr) << layer;
        if (c.width) {
            EXPECT_EQ(map->getLayer("1")->getLayerWidth(), c.width);
            EXPECT_EQ(map->getLayer("1")->getLayerHeight(), c.height);
            // The marker tile at (0, 0) has a picture in the tile set.
            EXPECT_EQ(map->getLayer("1")->getGid(0, 0), 101u);
            EXPECT_NE(map->getLayer("1")->getTile(0, 0), nullptr);
        }
    }
}

} // namespace
