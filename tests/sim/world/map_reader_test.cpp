/*
 * Checks how TMX map text becomes the fixed-size records of the map store. Most tests build the
 * text with the zvtest helpers, store it under an id with StoreXml, fetch the record with Map and
 * compare its size and its two tile layers byte by byte. Between text and record each tile id is
 * cut to its low byte, and a tile may change layers according to its terrain row, so expected
 * bytes can differ from the drawn ids. The last two tests go in by other ways: through XMLTiledMap
 * directly, and through the hook that takes a packed file.
 */
#include "map_test_util.h"

#include "tools/packer/zv_packer.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

using namespace zvmaptest;
using zvtest::TmxCompression;
using zvtest::TmxLayer;
using zvtest::TmxLayerText;
using zvtest::TmxMap;
using zvtest::TmxMapFor;
using zvtest::TmxMapName;
using zvtest::TmxMapWithLayers;
using zvtest::TmxSizeAttributes;

namespace {

// Checks the cells past the end of a map, from index first up to the fixed capacity of a layer.
// For a map that fills the layer the range is empty and the result is true.
bool AllZeroFrom(const uint8_t* layer, int first)
{
    return std::all_of(layer + first, layer + kZVMapMaxCells, [](uint8_t b) { return b == 0; });
}

int32_t ReadInt32(const uint8_t* at)
{
    // Lowest byte first: 04 00 00 00 reads as 4. Each byte is widened to unsigned before the
    // shift, since a byte of 0x80 or more shifted by 24 would not fit a signed int.
    return int32_t(uint32_t(at[0]) | uint32_t(at[1]) << 8 | uint32_t(at[2]) << 16 | uint32_t(at[3]) << 24);
}


} // namespace

TEST_F(MapStoreTest, FixtureFileLoadsWithItsExactTilesAndRecordLayout)
{
    std::vector<uint8_t> xml;
    ASSERT_TRUE(ZVReadPlainFile(ZV_TEST_DATA_DIR "/maps/grid_4x3.tmx", xml));
    ASSERT_TRUE(StoreXml(7, std::string(xml.begin(), xml.end())));
    const ZVMapDataInfo* map = Map(7);
    ASSERT_NE(map, nullptr);

    // The record as the bytes a battle map copies.
    uint8_t raw[sizeof(ZVMapDataInfo)];
    // Reading through a raw copy pins the byte offsets themselves; comparing named fields would
    // still pass if the layout moved.
    std::memcpy(raw, map, sizeof(raw));
    EXPECT_EQ(ReadInt32(raw + 0), 4);
    EXPECT_EQ(ReadInt32(raw + 4), 3);
    // Layer "1" is zlib, layer "2" gzip; 300 keeps its low byte 44, flag bits
    // above the low byte (0x80000001, 0x40000003) and 0x103 are dropped.
    const std::vector<uint8_t> ground = { 1, 1, 6, 6, 1, 44, 6, 1, 6, 6, 1, 1 };
    const std::vector<uint8_t> upper = { 0, 3, 0, 5, 0, 0, 3, 0, 5, 0, 0, 3 };
    EXPECT_EQ(Bytes(raw + 8, 12), ground);
    // The upper layer starts at 4104: 8 bytes of width and height plus 4096 bytes of ground,
    // however few cells the map uses.
    EXPECT_EQ(Bytes(raw + 4104, 12), upper);
    EXPECT_TRUE(AllZeroFrom(map->btGround, 12));
    EXPECT_TRUE(AllZeroFrom(map->btUpper, 12));
}

// Only the lowest eight bits of an id survive: 0x12345647 keeps 0x47, which is 71, and 0x100
// becomes 0, an empty cell, although the id is not zero.
TEST_F(MapStoreTest, TileIdsKeepTheirLowByteWithEitherCompression)
{
    struct Case {
        uint32_t id;
        uint8_t tile;
    };
    const Case cases[] = {
        { 300, 44 },
        { 0x100, 0 },
        { 0xff, 0xff },
        { 0x80000001u, 1 },
        { 0x20000006u, 6 },
        { 0xffffff01u, 1 },
        { 0x12345647u, 71 },
    };
    std::vector<uint32_t> ids;
    std::vector<uint8_t> want;
    for (const Case& c : cases) {
        ids.push_back(c.id);
        want.push_back(c.tile);
    }
    // The map is a single row with one column per case, so cell i belongs to cases[i].
    const int width = int(ids.size());
    for (TmxCompression kind : { TmxCompression::zlib, TmxCompression::gzip }) {
        SCOPED_TRACE(zvtest::TmxCompressionName(kind));
        // Both rounds store under id 1, and the second replaces the first. The ASSERT matters
        // here: if the second store failed, the comparison should not go on to Map(1).
        ASSERT_TRUE(StoreXml(1, TmxMap(width, 1, ids, Fill(ids.size(), 0), kind, kind, TmxMapName(1))));
        EXPECT_EQ(Bytes(Map(1)->btGround, ids.size()), want);
    }
}

// Every shape a map can have stores its exact tiles, whichever layer is gzip.
TEST_F(MapStoreTest, EveryUsableShapeStoresItsExactTiles)
{
    struct Shape {
        int width, height;
    };
    // The limit is on the number of cells, not on a side: 64 x 64, 128 x 32 and 4096 x 1 all come
    // to 4096.
    const Shape shapes[] = { { 1, 1 }, { 16, 16 }, { 40, 30 }, { 64, 64 }, { 128, 32 }, { 32, 128 }, { 4096, 1 },
        { 1, 4096 } };
    // Each list holds only types that belong on its own layer, so storing moves no tile and the
    // wanted bytes equal the drawn ones. The two zeros in the upper list leave some cells empty.
    const uint8_t groundTypes[] = { kGrass, kDirt, kWater };
    const uint8_t upperTypes[] = { 0, 0, kBrick, kBush, kTree };
    // A fixed seed repeats the same tiles on every run with the same C library, so a failure can
    // be reproduced.
    std::srand(8);
    // Every store gets a new id, so no round can pass by reading the record of an earlier one.
    int id = 100;
    for (const Shape& shape : shapes) {
        for (bool gzipUpper : { false, true }) {
            SCOPED_TRACE(std::to_string(shape.width) + " x " + std::to_string(shape.height) +
                (gzipUpper ? ", gzip upper layer" : ", gzip ground layer"));
            const int cells = shape.width * shape.height;
            std::vector<uint32_t> ground(cells), upper(cells);
            std::vector<uint8_t> wantGround(cells), wantUpper(cells);
            // The wanted byte is chosen first and the id built from it. For the ground, a random 0
            // to 3 shifted by 30 sets either, both or neither of the top two bits.
            for (int i = 0; i < cells; ++i) {
                wantGround[i] = groundTypes[std::rand() % 3];
                wantUpper[i] = upperTypes[std::rand() % 5];
                // Bits above the low byte must not matter.
                ground[i] = wantGround[i] | uint32_t(std::rand() % 4) << 30;
                upper[i] = wantUpper[i];
            }
            TmxCompression groundKind = gzipUpper ? TmxCompression::zlib : TmxCompression::gzip;
            TmxCompression upperKind = gzipUpper ? TmxCompression::gzip : TmxCompression::zlib;
            ASSERT_TRUE(StoreXml(id, TmxMap(shape.width, shape.height, ground, upper, groundKind, upperKind, TmxMapName(id))));
            const ZVMapDataInfo* map = Map(id);
            ASSERT_NE(map, nullptr);
            EXPECT_EQ(map->nWidth, shape.width);
            EXPECT_EQ(map->nHeight, shape.height);
            EXPECT_EQ(Bytes(map->btGround, cells), wantGround);
            EXPECT_EQ(Bytes(map->btUpper, cells), wantUpper);
            EXPECT_TRUE(AllZeroFrom(map->btGround, cells));
            EXPECT_TRUE(AllZeroFrom(map->btUpper, cells));
            ++id;
        }
    }
}

// A type's terrain row decides its layer, and both tiles of a cell are judged together. Brick over
// dirt swaps without loss, but when two tiles claim one layer the one that moves wins: a raised
// tree replaces the bush, a lowered dirt tile replaces the grass.
TEST_F(MapStoreTest, TilesMoveToTheLayerOfTheirGroundTypeAtStoreTime)
{
    struct Case {
        const char* what;
        uint8_t ground, upper;         // as drawn in the file
        uint8_t wantGround, wantUpper; // as stored
    };
    const Case cases[] = {
        { "empty cell", 0, 0, 0, 0 },
        { "ground tile on its layer", kGrass, 0, kGrass, 0 },
        { "both tiles on their layers", kDirt, kBush, kDirt, kBush },
        { "upper-layer type drawn on the ground moves up", kBrick, 0, 0, kBrick },
        { "ground-layer type drawn on top moves down", 0, kWater, kWater, 0 },
        { "both on the wrong layer swap, keeping the ground tile", kBrick, kDirt, kDirt, kBrick },
        { "a raised ground tile takes the upper cell", kTree, kBush, 0, kTree },
        { "a lowered upper tile takes the ground cell", kGrass, kDirt, kDirt, 0 },
        { "types without a terrain row stay where they are", kNoRowA, kNoRowB, kNoRowA, kNoRowB },
    };
    std::vector<uint32_t> ground, upper;
    for (const Case& c : cases) {
        ground.push_back(c.ground);
        upper.push_back(c.upper);
    }
    ASSERT_TRUE(StoreXml(3, TmxMapFor(3, int(ground.size()), 1, ground, upper)));
    const ZVMapDataInfo* map = Map(3);
    ASSERT_NE(map, nullptr);
    // The file drew case i in column i of a one-row map, so the same index finds its stored cell.
    for (size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(cases[i].what);
        EXPECT_EQ(map->btGround[i], cases[i].wantGround);
        EXPECT_EQ(map->btUpper[i], cases[i].wantUpper);
    }
}

// Only the text of a layer's own data element is decoded: an unnamed layer's
// data, stray text inside a layer and property text never leak into it.
TEST_F(MapStoreTest, TextOfOtherElementsNeverLeaksIntoLayerData)
{
    const std::vector<uint32_t> ground = { kGrass, kDirt, kWater, kGrass };
    const std::vector<uint32_t> upper = { kBrick, 0, 0, kBush };
    const std::string size = TmxSizeAttributes(2, 2);
    // The stray texts use only characters that base64 allows, so a leak would alter the decoded
    // data instead of standing out as foreign characters. They sit in a property, in a layer named
    // "3" ahead of the ground layer, and on both sides of the data element of layer "2".
    std::string layers = " <properties><property name=\"note\">QUFBQUFB</property></properties>\n" +
        TmxLayer("name=\"3\" " + size, "////AAAA////") + TmxLayer("name=\"1\" " + size, TmxLayerText(ground)) +
        " <layer name=\"2\" " + size + ">QUJD\n  <data encoding=\"base64\" compression=\"zlib\">" +
        TmxLayerText(upper) + "</data>QUJD</layer>\n";
    ASSERT_TRUE(StoreXml(4, TmxMapWithLayers(2, 2, layers, TmxMapName(4))));
    EXPECT_EQ(Bytes(Map(4)->btGround, 4), (std::vector<uint8_t> { kGrass, kDirt, kWater, kGrass }));
    EXPECT_EQ(Bytes(Map(4)->btUpper, 4), (std::vector<uint8_t> { kBrick, 0, 0, kBush }));
}

// The size comes from "width" and "height" after name="1"; layer "2" never
// sets it. Any other attribute may come before them.
TEST_F(MapStoreTest, SizeComesOnlyFromAttributesAfterTheGroundLayerName)
{
    const std::vector<uint32_t> ids = Fill(40 * 30, kGrass);
    // Layer "2" claims 64 x 64 but carries only the 1200 cells of a 40 x 30 map. If its size were
    // taken, the width and height checks below would fail.
    std::string layers =
        TmxLayer("id=\"9\" name=\"1\" " + TmxSizeAttributes(40, 30) + " opacity=\"1\"", TmxLayerText(ids)) +
        TmxLayer("name=\"2\" " + TmxSizeAttributes(64, 64), TmxLayerText(Fill(40 * 30, kBrick)));
    ASSERT_TRUE(StoreXml(5, TmxMapWithLayers(40, 30, layers, TmxMapName(5))));
    EXPECT_EQ(Map(5)->nWidth, 40);
    EXPECT_EQ(Map(5)->nHeight, 30);
    // Index 1199 is the last cell of the map, so the upper layer was decoded to its end despite
    // the size it claims.
    EXPECT_EQ(Map(5)->btUpper[40 * 30 - 1], kBrick);
}

TEST_F(MapStoreTest, StoreKeepsOneCopiedRecordPerId)
{
    ASSERT_TRUE(StoreXml(11, TmxMapFor(11, 2, 1, { kGrass, kGrass }, { 0, 0 })));
    ASSERT_TRUE(StoreXml(12, TmxMapFor(12, 3, 1, { kDirt, kDirt, kDirt }, { 0, 0, 0 })));
    // Id 11 is stored again with another shape, 1 x 2 after 2 x 1, so a record that was only
    // partly replaced would show.
    ASSERT_TRUE(StoreXml(11, TmxMapFor(11, 1, 2, { kWater, kWater }, { kBrick, 0 })));
    EXPECT_EQ(Store()->GetMapCount(), 2);
    const ZVMapDataInfo* map = Map(11);
    ASSERT_NE(map, nullptr);
    EXPECT_EQ(map->nWidth, 1);
    EXPECT_EQ(map->nHeight, 2);
    EXPECT_EQ(map->btGround[0], kWater);
    EXPECT_EQ(map->btUpper[0], kBrick);
    // CreateMapData hands back the very record already stored, as the pointers are equal. For an
    // id that was never stored it returns null, and asking adds no record.
    EXPECT_EQ(Store()->CreateMapData(11), map);
    EXPECT_EQ(Store()->CreateMapData(13), nullptr);
    EXPECT_EQ(Map(13), nullptr);
}

// The last argument of InitByBuff says whether the buffer is encrypted. Plain text passed as
// encrypted is refused and leaves the reader unloaded, yet the same reader can then load it with
// the right flag.
TEST_F(MapStoreTest, PlainXmlIsReadOnlyWhenTheCallerSaysItIsPlain)
{
    const std::string xml = TmxMap(2, 1, { kGrass, kDirt }, { kBush, 0 });
    XMLTiledMap reader;
    EXPECT_FALSE(reader.InitByBuff(xml.data(), int(xml.size()), true));
    EXPECT_FALSE(reader.IsLoaded());
    EXPECT_TRUE(reader.InitByBuff(xml.data(), int(xml.size()), false));
    EXPECT_EQ(reader.GetMapData().btGround[1], kDirt);

    zvtest::WritePlainFile(m_Dir.file("plain.tmx"), xml);
    XMLTiledMap fromFile;
    EXPECT_TRUE(fromFile.Init(m_Dir.file("plain.tmx").c_str()));
    EXPECT_EQ(fromFile.GetMapData().btUpper[0], kBush);
    // A missing file makes Init return false even on a reader that has loaded a map before.
    EXPECT_FALSE(fromFile.Init(m_Dir.file("missing.tmx").c_str()));
}

TEST_F(MapStoreTest, MapFileHookStoresAnEncryptedFile)
{
    std::vector<uint8_t> packed = zvpack::Pack(TmxMapFor(21, 2, 2, { kGrass, kDirt, kDirt, kGrass }, { 0, kTree, 0, 0 }));
    // The test takes no result from the hook; the record found under id 21 shows that the packed
    // bytes were read and stored.
    ZVStoreMapFile(21, packed.data(), packed.size());
    const ZVMapDataInfo* map = Map(21);
    ASSERT_NE(map, nullptr);
    EXPECT_EQ(map->nWidth, 2);
    EXPECT_EQ(Bytes(map->btGround, 4), (std::vector<uint8_t> { kGrass, kDirt, kDirt, kGrass }));
    // Cells run row by row, so index 1 is the right-hand cell of the top row, where the tree was
    // drawn.
    EXPECT_EQ(Bytes(map->btUpper, 4), (std::vector<uint8_t> { 0, kTree, 0, 0 }));
}
