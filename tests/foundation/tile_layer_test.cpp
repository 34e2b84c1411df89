/*
 * Checks the decoder that turns the base64 text of a tile layer into 32-bit ids. The tests build
 * their input by running known ids through TileIdBytes, Compress and Base64Encode, then pass the
 * text through Decode, which prepares the output and calls zv_decodeTileLayer. One test expects
 * the exact ids back from valid layers; the other expects a particular result code for each kind
 * of bad layer and pins down the limit on packed size.
 */
#include "foundation/zv_tile_layer.h"

#include "support/zv_tmx_writer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using zvtest::Base64Encode;
using zvtest::Compress;
using zvtest::TileIdBytes;
using zvtest::TmxCompression;

// Ids with flag bits and every byte in use, so byte order shows.
std::vector<uint32_t> Ids(size_t n)
{
    std::vector<uint32_t> ids(n);
    // The product is cut to 32 bits, and the top bit is flipped for every fifth index from 0. So
    // ids[0] is 0x80000000, ids[1] is 0x01020304 and ids[5] is 0x050a0f14 with the top bit set,
    // 0x850a0f14.
    for (size_t i = 0; i < n; ++i)
        ids[i] = uint32_t(i * 0x01020304u) ^ (i % 5 == 0 ? 0x80000000u : 0);
    return ids;
}

ZVTileLayerResult Decode(const std::string& text, ZVTileDataPacking packing, uint32_t cells, std::vector<uint32_t>& out,
                         uint32_t maxPacked = kZVTileDataNoPackedLimit)
{
    // The fill value exposes cells the decoder never wrote. No id from Ids() can equal it: they
    // are multiples of 4, as 0x01020304 is, and 0xdeadbeef is odd.
    out.assign(cells, 0xdeadbeef);
    return zv_decodeTileLayer(text.data(), text.size(), packing, cells, out.data(), maxPacked);
}

TEST(TileLayerData, DecodesEveryPackingToTheExactIds)
{
    const std::vector<uint32_t> ids = Ids(64 * 64);
    // The zlib and gzip cases share the packing value Compressed, so the decoder has to tell the
    // two formats apart from the stream itself.
    struct Case {
        const char* what;
        std::string text;
        ZVTileDataPacking packing;
    } cases[] = {
        {"zlib", Base64Encode(Compress(TileIdBytes(ids), TmxCompression::zlib)), ZVTileDataPacking::Compressed},
        {"gzip", Base64Encode(Compress(TileIdBytes(ids), TmxCompression::gzip)), ZVTileDataPacking::Compressed},
        {"plain", Base64Encode(TileIdBytes(ids)), ZVTileDataPacking::Plain},
        {"zlib, wrapped in white space",
         "\n   " + Base64Encode(Compress(TileIdBytes(ids), TmxCompression::zlib)) + "\n  ",
         ZVTileDataPacking::Compressed},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<uint32_t> out;
        ASSERT_EQ(Decode(c.text, c.packing, uint32_t(ids.size()), out), ZVTileLayerResult::Ok);
        EXPECT_EQ(out, ids);
    }
}

TEST(TileLayerData, DamagedShortLongAndOversizedLayersFailWithTheirReason)
{
    const std::vector<uint32_t> ids = Ids(256);
    std::vector<uint8_t> damaged = Compress(TileIdBytes(ids), TmxCompression::zlib);
    // XOR with 0xff is sure to change the byte, and the middle of the stream lies clear of the
    // zlib header and the checksum at the end.
    damaged[damaged.size() / 2] ^= 0xff;
    std::vector<uint8_t> truncated = Compress(TileIdBytes(ids), TmxCompression::zlib);
    // Six bytes take away the 4-byte checksum that ends a zlib stream and the last two bytes of
    // compressed data before it.
    truncated.resize(truncated.size() - 6);
    // Stored without compression, the 256 ids keep their 1024 bytes, so the packed size is sure to
    // exceed the 512-byte cap used below.
    const std::string stored = Base64Encode(Compress(TileIdBytes(ids), TmxCompression::zlib, 0));
    struct Case {
        const char* what;
        std::string text;
        ZVTileDataPacking packing;
        // Cases with 0 here expect errors other than TooLarge from streams that are not empty, so
        // 0 means no cap rather than a cap of no bytes.
        uint32_t maxPacked;
        ZVTileLayerResult expected;
    } cases[] = {
        {"damaged stream", Base64Encode(damaged), ZVTileDataPacking::Compressed, 0, ZVTileLayerResult::BadStream},
        {"truncated stream", Base64Encode(truncated), ZVTileDataPacking::Compressed, 0, ZVTileLayerResult::BadStream},
        {"plain ids read as a stream", Base64Encode(TileIdBytes(ids)), ZVTileDataPacking::Compressed, 0,
         ZVTileLayerResult::BadStream},
        {"one id fewer", Base64Encode(Compress(TileIdBytes(Ids(255)), TmxCompression::zlib)),
         ZVTileDataPacking::Compressed, 0, ZVTileLayerResult::WrongCount},
        {"one id more", Base64Encode(Compress(TileIdBytes(Ids(257)), TmxCompression::zlib)),
         ZVTileDataPacking::Compressed, 0, ZVTileLayerResult::WrongCount},
        {"plain, one id more", Base64Encode(TileIdBytes(Ids(257))), ZVTileDataPacking::Plain, 0,
         ZVTileLayerResult::WrongCount},
        {"more packed bytes than allowed", stored, ZVTileDataPacking::Compressed, 512, ZVTileLayerResult::TooLarge},
        {"no base64 at all", "!!!! ....", ZVTileDataPacking::Compressed, 0, ZVTileLayerResult::BadText},
        {"empty", "", ZVTileDataPacking::Plain, 0, ZVTileLayerResult::BadText},
        {"a group cut short", "eNpjQ===", ZVTileDataPacking::Compressed, 0, ZVTileLayerResult::BadText},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<uint32_t> out;
        // The layer size stays at 256 cells, which is what makes 255 and 257 ids a wrong count.
        EXPECT_EQ(Decode(c.text, c.packing, 256, out, c.maxPacked), c.expected);
        EXPECT_STRNE(zv_tileLayerResultText(c.expected), "unknown");
    }
    // The same stored layer fits a cap of exactly its packed size.
    std::vector<uint32_t> out;
    // Packing the same ids with the same settings again gives the byte count behind the base64
    // text. The cap applies to those bytes, not to the longer text, and is inclusive: packed
    // passes, packed - 1 fails.
    uint32_t packed = uint32_t(Compress(TileIdBytes(ids), TmxCompression::zlib, 0).size());
    EXPECT_EQ(Decode(stored, ZVTileDataPacking::Compressed, 256, out, packed), ZVTileLayerResult::Ok);
    EXPECT_EQ(Decode(stored, ZVTileDataPacking::Compressed, 256, out, packed - 1), ZVTileLayerResult::TooLarge);
}

} // namespace
