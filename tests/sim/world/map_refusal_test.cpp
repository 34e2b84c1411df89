/*
 * Builds map files that each carry one fault and checks that the map store turns them down and
 * drops the good record stored earlier under the same id. The builders stack up: ids become layer
 * text, layers become map XML, and Packed or Encrypted turns the XML into file bytes. Refusals()
 * lists the faults as functions that make their bytes on demand, and two tests walk that list, one
 * through StoreFileBytes and one through ZVStoreMapFile. Another test gives the same builders
 * faultless input, and the last hands the store a null reader and an unread one.
 */
#include "map_test_util.h"

#include "foundation/ZVDataFile.h"
#include "foundation/zv_xxtea.h"
#include "tools/packer/zv_packer.h"
#include "zv_build_settings.h"

#include <functional>

using namespace zvmaptest;
using zvtest::Base64Encode;
using zvtest::Compress;
using zvtest::TileIdBytes;
using zvtest::TmxCompression;
using zvtest::TmxLayer;
using zvtest::TmxLayerText;
using zvtest::TmxMap;
using zvtest::TmxMapWithLayers;

namespace {

// Every file of these tests is stored as this map and named for it, so each
// refusal comes from its own fault.
constexpr int kMapId = 9;

// A map file of map kMapId with the given layers.
std::string NamedMap(int width, int height, const std::string& layers)
{
    return TmxMapWithLayers(width, height, layers, zvtest::TmxMapName(kMapId));
}

// Puts the name before the size attributes, the order that loads; the case with the order turned
// round has to call TmxLayer itself.
std::string Layer(
    const char* name, int width, int height, const std::string& text, TmxCompression kind = TmxCompression::zlib)
{
    return TmxLayer(std::string("name=\"") + name + "\" " + zvtest::TmxSizeAttributes(width, height), text, kind);
}

// A map whose layer "1" declares width x height and carries the given ids.
std::string GroundOnly(int width, int height, const std::vector<uint32_t>& ids)
{
    // The map and the layer both declare width x height, but the number of ids is left to the
    // caller, so a case can declare 16 x 16 (256 cells) and deliver 257 or 255 ids.
    return NamedMap(width, height, Layer("1", width, height, TmxLayerText(ids)));
}

std::string GoodMap()
{
    return zvtest::TmxMapFor(kMapId, 16, 16, Fill(256, kGrass), Fill(256, kBrick));
}

std::vector<uint8_t> Packed(const std::string& xml)
{
    return zvpack::Pack(xml);
}

// A data file made by hand, so that key and marker can be wrong.
std::vector<uint8_t> Encrypted(const std::string& key, const std::string& marker, const std::string& content)
{
    std::string plain = marker + content;
    std::vector<uint8_t> out(zv_xxtea_cipher_len(plain.size()));
    zv_xxtea_encrypt(reinterpret_cast<const uint8_t*>(plain.data()), plain.size(),
        reinterpret_cast<const uint8_t*>(key.data()), key.size(), out.data(), out.size());
    return out;
}

// Flips the lowest bit of the last character, so the length stays the same and only the content is
// wrong. The text must not be empty, since back() needs a character.
std::string OneCharChanged(std::string text)
{
    text.back() = char(text.back() ^ 0x01);
    return text;
}

std::string DamagedLayerText(TmxCompression kind)
{
    std::vector<uint8_t> packed = Compress(TileIdBytes(Fill(256, kGrass)), kind);
    // The byte in the middle is inverted after compression and before Base64, so the text still
    // decodes and the fault shows only when the stream is unpacked.
    packed[packed.size() / 2] ^= 0xff;
    return Base64Encode(packed);
}

std::string TruncatedLayerText()
{
    std::vector<uint8_t> packed = Compress(TileIdBytes(Fill(256, kGrass)), TmxCompression::zlib);
    // Six bytes go: the 4-byte checksum that ends a zlib stream and the last two bytes of the
    // compressed data before it.
    packed.resize(packed.size() - 6);
    return Base64Encode(packed);
}

struct Refusal {
    const char* what;
    // A function and not the bytes themselves, so a case is built only when a test reaches it,
    // under that case's trace, and each call gives a fresh vector.
    std::function<std::vector<uint8_t>()> file;
};

const std::vector<Refusal>& Refusals()
{
    static const std::vector<Refusal> cases = {
        // Sizes.
        { "width 0", [] { return Packed(GroundOnly(0, 16, Fill(16, kGrass))); } },
        { "height 0", [] { return Packed(GroundOnly(16, 0, Fill(16, kGrass))); } },
        { "negative width", [] { return Packed(GroundOnly(-4, 16, Fill(64, kGrass))); } },
        { "65 x 64", [] { return Packed(GroundOnly(65, 64, Fill(65 * 64, kGrass))); } },
        { "80 x 60", [] { return Packed(GroundOnly(80, 60, Fill(80 * 60, kGrass))); } },
        { "4,097 x 1", [] { return Packed(GroundOnly(4097, 1, Fill(4097, kGrass))); } },
        { "65,536 x 65,536, whose 32-bit product wraps to 0",
            [] { return Packed(GroundOnly(65536, 65536, Fill(16, kGrass))); } },
        { "size attributes before name=\"1\"",
            [] {
                return Packed(NamedMap(16, 16,
                    zvtest::TmxLayer("width=\"16\" height=\"16\" name=\"1\"", TmxLayerText(Fill(256, kGrass)))));
            } },
        { "upper layer before the ground layer",
            [] {
                return Packed(NamedMap(16, 16,
                    Layer("2", 16, 16, TmxLayerText(Fill(256, kBrick))) +
                        Layer("1", 16, 16, TmxLayerText(Fill(256, kGrass)))));
            } },
        { "no tile layer at all", [] { return Packed(NamedMap(16, 16, "")); } },
        // Layer data.
        { "base64 ending in a lone character",
            [] { return Packed(NamedMap(16, 16, Layer("1", 16, 16, "eNpjQ==="))); } },
        { "no base64 characters", [] { return Packed(NamedMap(16, 16, Layer("1", 16, 16, "!!!! ...."))); } },
        { "empty data", [] { return Packed(NamedMap(16, 16, Layer("1", 16, 16, ""))); } },
        { "damaged zlib stream",
            [] {
                return Packed(NamedMap(16, 16, Layer("1", 16, 16, DamagedLayerText(TmxCompression::zlib))));
            } },
        { "damaged gzip stream",
            [] {
                return Packed(NamedMap(
                    16, 16, Layer("1", 16, 16, DamagedLayerText(TmxCompression::gzip), TmxCompression::gzip)));
            } },
        { "truncated zlib stream",
            [] { return Packed(NamedMap(16, 16, Layer("1", 16, 16, TruncatedLayerText()))); } },
        { "ids not compressed",
            [] {
                return Packed(NamedMap(4, 4, Layer("1", 4, 4, Base64Encode(TileIdBytes(Fill(16, kGrass))))));
            } },
        { "one id more than the map declares", [] { return Packed(GroundOnly(16, 16, Fill(257, kGrass))); } },
        { "one id fewer than the map declares", [] { return Packed(GroundOnly(16, 16, Fill(255, kGrass))); } },
        { "upper layer larger than the map",
            [] {
                return Packed(NamedMap(16, 16,
                    Layer("1", 16, 16, TmxLayerText(Fill(256, kGrass))) +
                        Layer("2", 16, 16, TmxLayerText(Fill(512, kBrick)))));
            } },
        { "compressed layer larger than its 4,096-byte buffer",
            [] {
                // Level 0 makes zlib store the data unshrunk: 4,096 ids of 4 bytes are 16,384
                // bytes, well over 4,096. The size of 64 x 64 is itself accepted, so the length of
                // the compressed data is the only fault.
                std::string text = Base64Encode(Compress(TileIdBytes(Fill(4096, kGrass)), TmxCompression::zlib, 0));
                return Packed(NamedMap(64, 64, Layer("1", 64, 64, text)));
            } },
        // The map's name.
        { "named for another map",
            [] { return Packed(zvtest::TmxMapFor(kMapId + 1, 16, 16, Fill(256, kGrass), Fill(256, kBrick))); } },
        { "named \"map09\"",
            [] {
                return Packed(TmxMapWithLayers(16, 16, Layer("1", 16, 16, TmxLayerText(Fill(256, kGrass))), "map09"));
            } },
        { "no name property",
            [] {
                std::string xml = GoodMap();
                const size_t at = xml.find(" <properties>");
                // The end tag has 13 characters, so 14 takes the one after it as well. The length
                // is worked out before erase changes the string.
                return Packed(xml.erase(at, xml.find("</properties>") + 14 - at));
            } },
        // The container.
        { "wrong key", [] { return Encrypted(OneCharChanged(ZV_FILE_KEY), ZV_FILE_MARKER, GoodMap()); } },
        { "wrong marker", [] { return Encrypted(ZV_FILE_KEY, OneCharChanged(ZV_FILE_MARKER), GoodMap()); } },
        { "plain XML, not encrypted", [] { return Bytes(GoodMap()); } },
        { "only the marker", [] { return ZVDataFile::Encode("", 0); } },
        { "empty file", [] { return std::vector<uint8_t>(); } },
        // The XML.
        { "unclosed map element",
            [] {
                std::string xml = GoodMap();
                return Packed(xml.substr(0, xml.rfind("</map>")));
            } },
        { "mismatched end tag",
            [] {
                std::string xml = GoodMap();
                return Packed(xml.replace(xml.rfind("</map>"), 6, "</mop>"));
            } },
        { "not XML at all", [] { return Packed("map 1000, 16 x 16"); } },
    };
    return cases;
}

} // namespace

// The builders above make loadable files when nothing is wrong, so each
// refusal below comes from its one fault.
TEST_F(MapStoreTest, UndamagedFilesOfTheRefusalBuildersLoad)
{
    EXPECT_TRUE(StoreFileBytes(kMapId, Encrypted(ZV_FILE_KEY, ZV_FILE_MARKER, GoodMap())));
    // This shape and the next both have 4,096 cells, the most that loads here: 65 x 64 makes 4,160
    // and 4,097 x 1 is one too many, and both are refused. The limit is thus on the area and not
    // on one side.
    EXPECT_TRUE(StoreFileBytes(kMapId, Packed(GroundOnly(64, 64, Fill(4096, kGrass)))));
    EXPECT_TRUE(StoreFileBytes(kMapId, Packed(GroundOnly(4096, 1, Fill(4096, kGrass)))));
}

// A refused file stores nothing, and an earlier record of the id is gone, so
// creating the map fails as for an unknown id.
TEST_F(MapStoreTest, EveryRefusedMapFileLeavesNoRecord)
{
    for (const Refusal& refusal : Refusals()) {
        SCOPED_TRACE(refusal.what);
        // A good record is stored anew for each case, as the refusal before it removed the last
        // one; without it the null checks below would pass even if a refused file left an old
        // record in place.
        ASSERT_TRUE(StoreXml(kMapId, GoodMap()));
        ASSERT_NE(Map(kMapId), nullptr);
        EXPECT_FALSE(StoreFileBytes(kMapId, refusal.file()));
        EXPECT_EQ(Map(kMapId), nullptr);
        EXPECT_EQ(Store()->CreateMapData(kMapId), nullptr);
    }
}

// Goes through ZVStoreMapFile, whose outcome is read from the store: the record is there after the
// good file and gone after the bad one.
TEST_F(MapStoreTest, MapFileHookRefusesTheSameFiles)
{
    for (const Refusal& refusal : Refusals()) {
        SCOPED_TRACE(refusal.what);
        std::vector<uint8_t> good = Packed(GoodMap());
        ZVStoreMapFile(kMapId, good.data(), good.size());
        ASSERT_NE(Map(kMapId), nullptr);
        std::vector<uint8_t> bytes = refusal.file();
        // For the empty file data() may be null, with a size of 0.
        ZVStoreMapFile(kMapId, bytes.data(), bytes.size());
        EXPECT_EQ(Map(kMapId), nullptr);
        EXPECT_EQ(Store()->GetObjectLayerById(kMapId), nullptr);
    }
    EXPECT_EQ(Store()->GetMapCount(), 0);
}

TEST_F(MapStoreTest, StoreRefusesNoReaderAndAnUnreadReader)
{
    XMLTiledMap unread;
    EXPECT_FALSE(Store()->LoadOneTiledMap(1, nullptr));
    EXPECT_FALSE(Store()->LoadOneTiledMap(1, &unread));
    EXPECT_EQ(Store()->GetMapCount(), 0);
}
