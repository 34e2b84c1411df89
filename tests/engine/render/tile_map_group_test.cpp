// Tiled maps as the editor writes them beyond plain layers: layers inside
// groups, a tileset picture with a transparent colour, and infinite maps.
#include "engine/render/TextureCache.h"
#include "engine/render/TileMap.h"
#include "render_test_util.h"

#include <gtest/gtest.h>

namespace {

using namespace zvengine;

// The picture is two tiles wide, so gid 1 is its left tile and gid 2 its right one. The fixture
// must have written pic.png before a map with this tileset is loaded.
const char* kTileset = "<tileset firstgid=\"1\" name=\"t\" tilewidth=\"24\" tileheight=\"24\" columns=\"2\">"
                       "<image source=\"pic.png\"/></tileset>";

// Wraps the body in a 2 x 2 map. The attributes are joined straight onto a closing quote, so they
// must begin with a space.
std::string Map(const std::string& body, const std::string& attributes = "")
{
    return "<map orientation=\"orthogonal\" width=\"2\" height=\"2\" tilewidth=\"24\" tileheight=\"24\"" +
        attributes + ">" + body + "</map>";
}

// A 2 x 2 csv layer of one gid; extra holds attributes such as offsets.
std::string CsvLayer(const std::string& name, int gid, const std::string& extra = "")
{
    // The layer gives no width or height of its own, so its four ids have to match the 2 x 2 map
    // around it. As with Map, extra needs a leading space.
    const std::string g = std::to_string(gid);
    return "<layer name=\"" + name + "\"" + extra + "><data encoding=\"csv\">" + g + "," + g + "," + g + "," + g +
        "</data></layer>";
}

// Writes the two-tile picture for each test and offers Load to turn map text into a TileMap.
class TileMapGroupTest : public zvtest::RenderTest {
protected:
    void SetUp() override
    {
        RenderTest::SetUp();
        // Two tiles of 24 x 24 side by side: the left one magenta with a
        // grey top-left pixel, the right one green.
        ASSERT_TRUE(zvtest::WritePng(file("pic.png"), zvtest::MakeImage(48, 24, [](int x, int y) {
            // One pixel inside the left tile has another colour, so a test can see that the
            // transparent colour clears matching pixels and not the whole tile.
            if (x == 0 && y == 0)
                return Color4B{128, 128, 128, 255};
            return x < 24 ? Color4B{255, 0, 255, 255} : Color4B{0, 200, 0, 255};
        })));
    }
    // Each call overwrites the same m.tmx, so a test can load several maps in turn. A refused map
    // comes back as null, with the reason in TileMap::getLastError().
    TileMap* Load(const std::string& xml)
    {
        zvtest::WritePlainFile(file("m.tmx"), xml);
        return TileMap::create("m.tmx");
    }
};

TEST_F(TileMapGroupTest, GroupLayersAreFlattenedInFileOrderWithTheirOffsetsVisibilityAndOpacity)
{
    // "road" sits one group down and "ghost" two, while "ground" and "top" stand outside on either
    // side, which shows that a group's settings end with the group.
    TileMap* map = Load(Map(std::string(kTileset) + CsvLayer("ground", 1) +
                            "<group name=\"roads\" offsetx=\"10\" offsety=\"20\" opacity=\"0.5\">" +
                            CsvLayer("road", 2, " offsetx=\"4\"") +
                            "<objectgroup name=\"marks\"/>"
                            "<group name=\"hidden\" visible=\"0\">" +
                            CsvLayer("ghost", 1, " opacity=\"0.5\"") + "</group></group>" + CsvLayer("top", 2)));
    ASSERT_TRUE(map) << TileMap::getLastError();
    // Offsets add up, and y changes sign because the file counts downward: road is at (10 + 4,
    // -20). Opacities multiply and round: 0.5 * 255 = 127.5 gives 128, and ghost's 0.5 * 0.5 * 255
    // = 63.75 gives 64. ghost is hidden by its group, not by an attribute of its own.
    const struct {
        const char* name;
        Vec2 position;
        bool visible;
        uint8_t opacity;
        uint32_t gid;
    } want[] = {
        {"ground", {0, 0}, true, 255, 1},
        {"road", {14, -20}, true, 128, 2},
        {"ghost", {10, -20}, false, 64, 1},
        {"top", {0, 0}, true, 255, 2},
    };
    // Neither the groups nor the object group count as layers.
    ASSERT_EQ(map->getLayerCount(), 4u);
    for (size_t i = 0; i < 4; ++i) {
        SCOPED_TRACE(want[i].name);
        TileLayer* layer = map->getLayerAt(i);
        ASSERT_TRUE(layer);
        EXPECT_EQ(layer->getLayerName(), want[i].name);
        // The z order follows the flattened index, so the object group between road and ghost
        // leaves no gap.
        EXPECT_EQ(layer->getLocalZOrder(), int(i));
        EXPECT_EQ(layer->getPosition().x, want[i].position.x);
        EXPECT_EQ(layer->getPosition().y, want[i].position.y);
        EXPECT_EQ(layer->isVisible(), want[i].visible);
        EXPECT_EQ(layer->getOpacity(), want[i].opacity);
        EXPECT_EQ(layer->getGid(1, 1), want[i].gid);
        // A layer is found by its plain name, without the names of the groups around it.
        EXPECT_EQ(map->getLayer(want[i].name), layer);
    }
}

TEST_F(TileMapGroupTest, AGroupThatCannotBeFlattenedIsRefusedByName)
{
    // Each pass wraps the text once more, so the layer ends 40 groups deep, past the limit of 32
    // that the message names.
    std::string deep = CsvLayer("deep", 1);
    for (int i = 0; i < 40; ++i)
        deep = "<group name=\"g" + std::to_string(i) + "\">" + deep + "</group>";
    // The reason lists the groups from the outermost inward before the layer, so someone with a
    // large map can find the damaged place.
    const struct {
        const char* what;
        std::string xml;
        const char* reason;
    } cases[] = {
        {"a damaged layer in a group",
         Map(std::string(kTileset) + "<group name=\"roads\"><layer name=\"road\"><data encoding=\"csv\">1,x</data>"
                                     "</layer></group>"),
         "group \"roads\": layer \"road\": csv"},
        {"a layer without data two groups down",
         Map(std::string(kTileset) + "<group name=\"a\"><group name=\"b\"><layer name=\"c\"/></group></group>"),
         "group \"a\": group \"b\": layer \"c\": no data"},
        {"groups nested too deep", Map(std::string(kTileset) + deep), "nest more than 32 deep"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // One bad layer refuses the whole map; the rest is not loaded without it.
        EXPECT_EQ(Load(c.xml), nullptr);
        EXPECT_NE(TileMap::getLastError().find(c.reason), std::string::npos) << TileMap::getLastError();
    }
}

TEST_F(TileMapGroupTest, ATilesetsTransparentColourIsClearInItsPicture)
{
    // The colour is accepted with or without a leading # and in either letter case.
    for (const char* trans : {"ff00ff", "#FF00FF"}) {
        SCOPED_TRACE(trans);
        TileMap* map = Load(Map("<tileset firstgid=\"1\" name=\"t\" tilewidth=\"24\" tileheight=\"24\" columns=\"2\">"
                                "<image source=\"pic.png\" trans=\"" +
                                std::string(trans) + "\"/></tileset>" + CsvLayer("ground", 1)));
        ASSERT_TRUE(map) << TileMap::getLastError();
        // Read from the tileset and not from the texture cache, because the cleared picture has to
        // be told apart from the plain one checked after the loop.
        const Texture* t = map->getTilesets()[0].texture.get();
        ASSERT_TRUE(t);
        // Pixel (5, 5) lies in the magenta tile and must turn clear. (0, 0) is the grey pixel in
        // that same tile and (30, 5) lies in the green one, so both keep their colour.
        EXPECT_EQ(t->pixelAt(5, 5).a, 0) << "the key colour";
        EXPECT_EQ(t->pixelAt(0, 0), (Color4B{128, 128, 128, 255}));
        EXPECT_EQ(t->pixelAt(30, 5), (Color4B{0, 200, 0, 255}));
    }
    // The picture itself, used elsewhere, keeps its colour.
    Texture* plain = TextureCache::Instance()->addImage("pic.png");
    ASSERT_TRUE(plain);
    // If the map's version were stored under the picture's own name, this pixel would be clear for
    // other users of the file.
    EXPECT_EQ(plain->pixelAt(5, 5), (Color4B{255, 0, 255, 255}));

    // A colour that can't be read refuses the map; ignoring it would show tiles with a background
    // that should be clear.
    EXPECT_EQ(Load(Map("<tileset firstgid=\"1\" name=\"t\" tilewidth=\"24\" tileheight=\"24\">"
                       "<image source=\"pic.png\" trans=\"pink\"/></tileset>")),
              nullptr);
    EXPECT_NE(TileMap::getLastError().find("transparent colour \"pink\""), std::string::npos)
        << TileMap::getLastError();
}

TEST_F(TileMapGroupTest, AnInfiniteMapIsRefusedForWhatItIs)
{
    // The data is in a chunk at a negative x, as infinite maps store it. The error must speak of
    // infinite maps and not of bad csv, which would send the reader to the wrong cause.
    const std::string chunked = Map(std::string(kTileset) +
                                        "<layer name=\"ground\" width=\"2\" height=\"2\"><data encoding=\"csv\">"
                                        "<chunk x=\"-16\" y=\"0\" width=\"2\" height=\"2\">1,1,1,1</chunk>"
                                        "</data></layer>",
                                    " infinite=\"1\"");
    EXPECT_EQ(Load(chunked), nullptr);
    EXPECT_NE(TileMap::getLastError().find("infinite maps are not supported"), std::string::npos)
        << TileMap::getLastError();
    // Saying so is not enough to be refused.
    EXPECT_TRUE(Load(Map(std::string(kTileset) + CsvLayer("ground", 1), " infinite=\"0\""))) << TileMap::getLastError();
}

} // namespace
