/*
 * Loads tiled maps from text written on the spot and checks them from parsing to drawing. The
 * fixture makes a 16 x 16 tileset picture and a three-layer map from id patterns that it also
 * keeps, so tests can compare the loaded gids and recorded quads with their source. Cells are
 * drawn in a batch per layer until one is asked for as a sprite, which then leaves the batch. The
 * last test feeds in broken maps and checks that each gives null and a reason.
 */
#include "engine/core/Actions.h"
#include "engine/render/SpriteFrame.h"
#include "engine/render/TileMap.h"
#include "render_test_util.h"

#include <gtest/gtest.h>

namespace {

using namespace zvengine;
using zvtest::TmxCompression;

// Sets both the size of the written map and the row stride for looking up a gid, y * kSide + x.
// Several checks spell out 64 and 63, so they must change along with it.
constexpr int kSide = 64;

// Gids of a layer: a pattern of the tile types 1..255 with empty cells.
std::vector<uint32_t> Layer(int seed)
{
    // Cells run row by row from the top left, and every seventh is empty. The seed shifts both the
    // holes and the ids, so layers can't be mistaken for each other. With seed 0, cell 0 is empty
    // and cell 1 gets 1 * 13 % 255 + 1 = 14.
    std::vector<uint32_t> g(kSide * kSide);
    for (size_t i = 0; i < g.size(); ++i)
        g[i] = (i + size_t(seed)) % 7 == 0 ? 0 : uint32_t((i * 13 + size_t(seed)) % 255 + 1);
    return g;
}

// Gives each test the picture, the 64 x 64 map and the ids that went into it.
class TileMapTest : public zvtest::RenderTest {
protected:
    void SetUp() override
    {
        RenderTest::SetUp();
        // 16 x 16 tiles of 24: tile i has red = i % 256 at its top-left pixel.
        ASSERT_TRUE(zvtest::WritePng(file("terrain.png"), zvtest::MakeImage(384, 384, [](int x, int y) {
            // Row times 16 plus column numbers the tiles from 0 to 15 * 16 + 15 = 255, which just
            // fits in the red byte. The tile under a pixel can thus be read from its colour.
            return Color4B{uint8_t((y / 24) * 16 + x / 24), 0, 0, 255};
        })));
        ground = Layer(0);
        upper = Layer(3);
        over = Layer(5);
        write("map__64x64.tmx", zvtest::TmxWithTileset(kSide, kSide, "terrain.png", 16, 16,
                                                      {{"1", ground}, {"2", upper}, {"3", over}}));
    }
    void write(const std::string& name, const std::string& xml) { zvtest::WritePlainFile(file(name), xml); }

    // Kept after the map is written, as the values that the loaded layers are compared with.
    std::vector<uint32_t> ground, upper, over;
};

TEST_F(TileMapTest, AMapLoadsWithItsNamedLayersSizesAndGids)
{
    TileMap* map = TileMap::create("map__64x64.tmx");
    ASSERT_TRUE(map) << TileMap::getLastError();
    EXPECT_EQ(map->getMapWidth(), 64);
    EXPECT_EQ(map->getMapHeight(), 64);
    EXPECT_EQ(map->getTileSize(), (Size{24, 24}));
    EXPECT_EQ(map->getContentSize(), (Size{64 * 24, 64 * 24}));
    ASSERT_EQ(map->getLayerCount(), 3u);
    ASSERT_EQ(map->getTilesets().size(), 1u);
    EXPECT_EQ(map->getTilesets()[0].firstGid, 1u);
    const char* names[] = {"1", "2", "3"};
    // In the same order as names, so index i picks a layer and the ids it was written from.
    const std::vector<uint32_t>* gids[] = {&ground, &upper, &over};
    for (int i = 0; i < 3; ++i) {
        TileLayer* layer = map->getLayer(names[i]);
        ASSERT_TRUE(layer);
        EXPECT_EQ(layer->getLocalZOrder(), i);
        EXPECT_EQ(layer->getLayerWidth(), 64);
        // The edges and a cell well inside are enough to catch swapped axes, a wrong stride or an
        // upside-down row order.
        for (int y : {0, 17, 63})
            for (int x : {0, 30, 63})
                EXPECT_EQ(layer->getGid(x, y), (*gids[i])[size_t(y * kSide + x)]) << x << "," << y;
    }
    EXPECT_EQ(map->getLayer("4"), nullptr);
    TileLayer* layer = map->getLayer("1");
    // Cells outside the map read as 0, the same as empty ones, so callers need no range check
    // before asking.
    EXPECT_EQ(layer->getGid(-1, 0), 0u);
    EXPECT_EQ(layer->getGid(64, 0), 0u);
    // The layer must use the cached texture, not a copy loaded for itself.
    EXPECT_EQ(layer->getTexture(), TextureCache::Instance()->getTextureForKey("terrain.png"));
}

TEST_F(TileMapTest, CellsArePlacedWithRowsGrowingDownward)
{
    TileMap* map = TileMap::create("map__64x64.tmx");
    TileLayer* layer = map->getLayer("1");
    // The position is a cell's bottom-left corner. Row 0 is the top row in the file, so its y is
    // (64 - 1 - 0) * 24 = 1512, and row 63 lands at 0.
    EXPECT_EQ(layer->getPositionAt(0, 0), (Vec2{0, 63 * 24}));
    EXPECT_EQ(layer->getPositionAt(5, 63), (Vec2{120, 0}));
    EXPECT_EQ(layer->getPositionAt(63, 1), (Vec2{63 * 24, 62 * 24}));

    // The drawn batch puts cell (1, 0)'s tile at the top of the map, with the
    // picture of its gid.
    map->getLayer("2")->setVisible(false);
    // The layers share a texture and would merge into one draw, so the others are hidden to keep
    // their quads out of the count below.
    map->getLayer("3")->setVisible(false);
    scene()->addChild(map);
    const RecordingBackend& b = frame();
    ASSERT_EQ(b.drawCallCount(), 1u) << b.describe();
    // Empty cells must give no quad. Of the 4096 cells 586 are multiples of 7, which leaves 3510
    // to draw.
    size_t drawn = 0;
    for (uint32_t g : ground)
        drawn += g != 0;
    EXPECT_EQ(b.quadCount(), drawn);
    const Quad& first = b.quadsOf(b.draws()[0])[0]; // cell (1, 0): cell (0, 0) is empty
    // Guards the assumption behind first: if the pattern changed and cell (0, 0) held a tile, the
    // first quad would be another cell's.
    ASSERT_EQ(ground[0], 0u);
    EXPECT_EQ((Vec2{first.bl.x, first.bl.y}), (Vec2{24, 63 * 24}));
    // Gids start at 1 and tiles at 0. Here gid 14 is tile 13, in column 13 of row 0, so u is 13 *
    // 24 / 384 = 0.8125 and v is 0.
    uint32_t index = ground[1] - 1;
    EXPECT_FLOAT_EQ(first.tl.u, float(index % 16 * 24) / 384);
    EXPECT_FLOAT_EQ(first.tl.v, float(index / 16 * 24) / 384);
}

// A loaded frame named as the tile set's picture carries the tiles on its
// page: the layer draws from the page at the frame's place, with the same
// texels; a frame that is not the picture as it is (turned, trimmed) is
// passed over for the file.
TEST_F(TileMapTest, ATileSetPictureThatIsAFrameDrawsFromTheFramesPage)
{
    // Taken from the file before a frame of that name exists. It serves as the source of the
    // page's pixels and as the texture expected when the frame is passed over.
    const Texture* file = TextureCache::Instance()->addImage("terrain.png");
    ASSERT_TRUE(file);
    constexpr int kPage = 1024, kAtX = 64, kAtY = 32;
    Image page = zvtest::MakeImage(kPage, kPage, [file](int x, int y) {
        // Copies the picture to (64, 32) on the page and fills the rest with blue, so a lookup
        // that forgets the frame's place hits the wrong colour.
        const int fx = x - kAtX, fy = y - kAtY;
        return fx >= 0 && fy >= 0 && fx < 384 && fy < 384 ? file->pixelAt(fx, fy) : Color4B{0, 0, 255, 255};
    });
    // Held for the whole test, because the page is used again in each case after the frame and the
    // map of the case before are gone.
    RefPtr<Texture> shared = Texture::create(page);
    const Rect place{{kAtX, kAtY}, {384, 384}};
    // An empty original size stands for a frame without trimming. onPage tells which texture the
    // layer should end up with.
    struct Case {
        const char* what;
        bool rotated;
        Vec2 offset;
        Size original;
        bool onPage;
    } cases[] = {
        {"as it is", false, {}, {}, true},
        {"turned", true, {}, {}, false},
        {"trimmed", false, {2, 0}, {388, 384}, false},
    };
    for (const Case& c : cases) {
        // The frame's name must equal the image source in the map, and it must be in the cache
        // before the map is created, as the texture is chosen during loading.
        FrameCache::Instance()->addFrame(SpriteFrame::create(shared.get(), place, c.rotated, c.offset, c.original),
                                         "terrain.png");
        TileMap* map = TileMap::create("map__64x64.tmx");
        ASSERT_TRUE(map) << c.what << ": " << TileMap::getLastError();
        TileLayer* layer = map->getLayer("1");
        EXPECT_EQ(layer->getTexture(), c.onPage ? shared.get() : file) << c.what;
        const Tileset& ts = map->getTilesets()[0];
        // The columns belong to the picture and not to the page. Dividing the page's 1024 by 24
        // would give 42 and put every tile after the first row in the wrong place.
        EXPECT_EQ(ts.columns, 16) << c.what;
        const Texture* drawn = layer->getTexture();
        // Both the page and the file are square, so one length serves for u and for v.
        const float side = float(drawn->getPixelsWide());
        // Cell (1, 0)'s tile, batched and as a tile sprite: the frame's
        // place moves the texture coordinates, the texels stay the tile's.
        const uint32_t index = ground[1] - 1;
        // For tile 13 this gives (64 + 312, 32 + 0) = (376, 32) on the page and (312, 0) in the
        // file.
        const int x0 = (c.onPage ? kAtX : 0) + int(index % 16) * 24, y0 = (c.onPage ? kAtY : 0) + int(index / 16) * 24;
        Rect rect;
        ASSERT_TRUE(ts.rectOf(ground[1], rect)) << c.what;
        EXPECT_EQ(rect.origin, (Vec2{float(x0), float(y0)})) << c.what;
        EXPECT_EQ(rect.size, (Size{24, 24})) << c.what;
        // Compares texels and not just coordinates, so a rectangle that is consistent but points
        // at the wrong part of the page would still fail.
        EXPECT_EQ(drawn->pixelAt(x0, y0), file->pixelAt(int(index % 16) * 24, int(index / 16) * 24)) << c.what;
        map->getLayer("2")->setVisible(false);
        map->getLayer("3")->setVisible(false);
        scene()->addChild(map);
        const RecordingBackend& b = frame();
        ASSERT_EQ(b.drawCallCount(), 1u) << c.what;
        EXPECT_EQ(b.draws()[0].material.texture, drawn->getId()) << c.what;
        const Quad& first = b.quadsOf(b.draws()[0])[0];
        EXPECT_FLOAT_EQ(first.tl.u, float(x0) / side) << c.what;
        EXPECT_FLOAT_EQ(first.tl.v, float(y0) / side) << c.what;
        // Asked for after the frame was recorded, since getTile takes the cell out of the batch
        // and the first quad checked above would then be another cell.
        Sprite* tile = layer->getTile(1, 0);
        ASSERT_TRUE(tile) << c.what;
        EXPECT_FLOAT_EQ(tile->getQuad().tl.u, float(x0) / side) << c.what;
        // The map must leave the scene, or its quads would join the next case's frame, and the
        // frame must leave the cache so that the next case starts without it.
        map->removeFromParent();
        FrameCache::Instance()->removeFrame("terrain.png");
    }
}

TEST_F(TileMapTest, SettingGidZeroEmptiesACellAndATileSpriteTakesAFade)
{
    TileMap* map = TileMap::create("map__64x64.tmx");
    scene()->addChild(map);
    TileLayer* layer = map->getLayer("2");
    const size_t batched = layer->getBatchedTileCount();
    // Cell (10, 4) is number 4 * 64 + 10 = 266, and (266 + 3) % 7 is 3, so layer "2" has a tile
    // there. The batch counts below depend on that.
    ASSERT_NE(layer->getGid(10, 4), 0u);

    layer->setGid(10, 4, 0);
    EXPECT_EQ(layer->getGid(10, 4), 0u);
    // An empty cell has no picture to show, so no sprite is made for it.
    EXPECT_EQ(layer->getTile(10, 4), nullptr);
    EXPECT_EQ(layer->getBatchedTileCount(), batched - 1);
    layer->setGid(99, 4, 7); // outside: ignored
    layer->setGid(10, 4, 71);
    // The call outside the map changed nothing, and refilling the emptied cell brings the count
    // back to where it began.
    EXPECT_EQ(layer->getBatchedTileCount(), batched);

    // The tile sprite takes the cell out of the batch and draws it itself.
    Sprite* tile = layer->getTile(10, 4);
    ASSERT_TRUE(tile);
    // The first call makes the sprite and later ones return the same one, so a fade started on it
    // isn't lost when the cell is asked for again.
    EXPECT_EQ(layer->getTile(10, 4), tile);
    EXPECT_EQ(tile->getPosition(), layer->getPositionAt(10, 4));
    // The count drops though the gid is still set. If the batch kept the tile too, it would show
    // through while the sprite fades.
    EXPECT_EQ(layer->getBatchedTileCount(), batched - 1);
    tile->setOpacity(255);
    tile->runAction(FadeAction::to(0.75, 0));
    // Half of the 0.75 seconds takes the opacity from 255 to 127.5, and the tolerance of 1 allows
    // for either rounding.
    advance(0.375f);
    EXPECT_NEAR(tile->getOpacity(), 127, 1);
    // A new gid keeps the sprite and its fade; the picture follows the gid.
    layer->setGid(10, 4, 72);
    EXPECT_EQ(layer->getTile(10, 4), tile);
    EXPECT_EQ(tile->getNumberOfRunningActions(), 1u);
    // Gid 72 is tile 71, in column 71 % 16 = 7, so u is 7 * 24 / 384 = 0.4375.
    EXPECT_FLOAT_EQ(tile->getQuad().tl.u, float(71 % 16 * 24) / 384);
    // Together with the first 0.375 this makes 0.775 seconds, just past the end of the fade.
    // Changing the gid must not have restarted it.
    advance(0.4f);
    EXPECT_EQ(tile->getOpacity(), 0);

    // Emptying the cell removes the sprite.
    RefPtr<Sprite> held = tile;
    layer->setGid(10, 4, 0);
    EXPECT_EQ(tile->getParent(), nullptr);
    EXPECT_EQ(layer->getTile(10, 4), nullptr);
}

TEST_F(TileMapTest, ExternalTilesetsCsvAndPlainLayersLoadToo)
{
    // The tile size, columns and picture stand in the external file, while the first gid stays in
    // the map that refers to it.
    write("terrain.tsx", "<tileset name=\"t\" tilewidth=\"24\" tileheight=\"24\" tilecount=\"256\" columns=\"16\">"
                         "<image source=\"terrain.png\" width=\"384\" height=\"384\"/></tileset>");
    // The last csv id is 2147483648 + 6: the top bit marks a flip and must not become part of the
    // gid. The line break after a comma has to be tolerated. The second layer is base64 without
    // compression, and its last id, at 1 * 3 + 2 = 5, is 8.
    write("small.tmx", "<map orientation=\"orthogonal\" width=\"3\" height=\"2\" tilewidth=\"24\" tileheight=\"24\">"
                       "<properties><property name=\"name\" value=\"ground7\"/></properties>"
                       "<tileset firstgid=\"1\" source=\"terrain.tsx\"/>"
                       "<layer name=\"1\"><data encoding=\"csv\">1,2,3,\n4,5,2147483654</data></layer>"
                       "<layer name=\"2\" visible=\"0\" opacity=\"0.5\"><data encoding=\"base64\">" +
                           zvtest::Base64Encode(zvtest::TileIdBytes({7, 0, 0, 0, 0, 8})) +
                           "</data></layer></map>");
    TileMap* map = TileMap::create("small.tmx");
    ASSERT_TRUE(map) << TileMap::getLastError();
    EXPECT_EQ(map->getProperty("name"), "ground7");
    EXPECT_EQ(map->getLayer("1")->getGid(2, 0), 3u);
    EXPECT_EQ(map->getLayer("1")->getGid(2, 1), 6u); // the flip bit dropped
    EXPECT_EQ(map->getLayer("2")->getGid(2, 1), 8u);
    EXPECT_FALSE(map->getLayer("2")->isVisible());
    // An opacity of 0.5 is 127.5 of 255 and rounds up.
    EXPECT_EQ(map->getLayer("2")->getOpacity(), 128);
}

TEST_F(TileMapTest, ABrokenMapFailsCleanlyWithItsReason)
{
    // A 4 x 4 map needs 16 ids for each layer; the cases below that give fewer or damaged data are
    // built around that number.
    const std::string size = zvtest::TmxSizeAttributes(4, 4);
    auto map = [](const std::string& attributes, const std::string& body) {
        return "<map " + attributes + " tilewidth=\"24\" tileheight=\"24\">" + body + "</map>";
    };
    // A valid tileset goes into the cases about layer data, so that the layer and not the tileset
    // is what stops the load.
    const std::string tileset = "<tileset firstgid=\"1\" tilewidth=\"24\" tileheight=\"24\" columns=\"16\">"
                                "<image source=\"terrain.png\"/></tileset>";
    std::vector<uint8_t> damaged = zvtest::Compress(zvtest::TileIdBytes(std::vector<uint32_t>(16, 1)),
                                                    TmxCompression::zlib);
    // Inverting a byte in the middle spoils the compressed stream, while the base64 made from it
    // later stays well formed. The failure thus comes from unpacking and not from decoding the
    // text.
    damaged[damaged.size() / 2] ^= 0xff;
    auto layer = [](const std::string& data) { return "<layer name=\"1\">" + data + "</layer>"; };
    // reason is a fragment of the expected message, so the wording around it can change without
    // breaking the test.
    struct Case {
        const char* what;
        std::string xml;
        const char* reason;
    } cases[] = {
        {"not XML", "map 64 x 64", "not XML"},
        {"no map element", "<tileset/>", "no map element"},
        {"isometric", map(size + " orientation=\"isometric\"", ""), "orthogonal"},
        {"no size", map("", ""), "size"},
        {"a huge size", map("width=\"100000\" height=\"100000\"", ""), "size"},
        {"a layer without data", map(size, tileset + "<layer name=\"1\"/>"), "no data"},
        {"damaged layer data",
         map(size, tileset + layer("<data encoding=\"base64\" compression=\"zlib\">" + zvtest::Base64Encode(damaged) +
                                   "</data>")),
         "damaged"},
        {"too few ids",
         map(size, tileset + layer("<data encoding=\"base64\" compression=\"zlib\">" +
                                   zvtest::TmxLayerText(std::vector<uint32_t>(15, 1)) + "</data>")),
         "exactly"},
        {"csv with a word", map(size, tileset + layer("<data encoding=\"csv\">1,2,x,4</data>")), "csv"},
        {"an unknown compression",
         map(size, tileset + layer("<data encoding=\"base64\" compression=\"lzma\">AAAA</data>")), "lzma"},
        {"a missing tileset picture",
         map(size, "<tileset firstgid=\"1\" tilewidth=\"24\" tileheight=\"24\"><image source=\"none.png\"/></tileset>"),
         "none.png"},
        {"a missing tileset file", map(size, "<tileset firstgid=\"1\" source=\"none.tsx\"/>"), "none.tsx"},
        {"a tileset without a tile size", map(size, "<tileset firstgid=\"1\"/>"), "tile size"},
        {"five layers of a million empty cells", [&] {
             // Each compresses to a few kilobytes; together they would take
             // 20 MiB of ids.
             std::string text = zvtest::TmxLayerText(std::vector<uint32_t>(1024 * 1024, 0));
             // A million ids of 4 bytes are 4 MiB, so five layers ask for 20 MiB. The same text
             // serves all five, since what is tested is the limit on their sum and not on one
             // layer.
             std::string layers;
             for (int i = 0; i < 5; ++i)
                 layers += "<layer name=\"" + std::to_string(i) + "\"><data encoding=\"base64\" "
                           "compression=\"zlib\">" + text + "</data></layer>";
             // The lambda is called on the spot, so the table holds the finished text like the
             // other cases.
             return map("width=\"1024\" height=\"1024\"", layers);
         }(), "in all"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The file is overwritten for each case, so the name in the message is the same throughout
        // and the reason tells the cases apart.
        write("broken.tmx", c.xml);
        EXPECT_EQ(TileMap::create("broken.tmx"), nullptr);
        EXPECT_NE(TileMap::getLastError().find("broken.tmx"), std::string::npos) << TileMap::getLastError();
        // Also shows that the error belongs to this load: a message left from the case before
        // would lack this reason.
        EXPECT_NE(TileMap::getLastError().find(c.reason), std::string::npos) << TileMap::getLastError();
    }
    // A map file that doesn't exist takes the same route as a broken one: null, with the reason
    // left in getLastError().
    EXPECT_EQ(TileMap::create("absent.tmx"), nullptr);
    EXPECT_NE(TileMap::getLastError().find("not found"), std::string::npos);
}

} // namespace
