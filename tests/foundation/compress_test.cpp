/*
 * Round-trips generated data through zlib and through base64 text, then checks how the decoders
 * behave on good, damaged and oversized input. SampleData makes repeatable bytes, Deflate packs
 * them, and InflateCore or the GZipFile fixture unpacks them and records what came back. Output
 * pointers often start at a non-null marker, so a test can tell a pointer that was set to null
 * from one left alone. Successful inflate calls hand over a buffer that the test releases with
 * free. The last test chains both decoders: base64 text to a zlib stream to tile ids.
 */
#include "foundation/zv_compress.h"

#include "support/zv_test_support.h"

#include <gtest/gtest.h>
#include <malloc.h>
#include <zlib.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<uint8_t>;

// The window is 2^15 bytes. zlib also reads the wrapper from this number: 15 gives a zlib header
// and check value, adding 16 gives a gzip header and trailer, and a negative value gives bare
// deflate data.
constexpr int kZlibBits = 15;
constexpr int kGzipBits = 15 + 16;
constexpr int kRawBits = -15;

// Tile-like data: runs of repeated ids mixed with noise, so the stream has
// both matches and literals.
Bytes SampleData(size_t size, unsigned seed)
{
    // Seeding on each call makes the bytes depend only on size and seed, so two calls with the
    // same arguments agree on one platform.
    std::srand(seed);
    Bytes data(size);
    // Blocks of 64 bytes, with one random block in three. Bytes 0 to 63 are noise, 64 to 191 hold
    // 0, 192 to 255 are noise again, and 256 to 383 hold 1.
    for (size_t i = 0; i < size; ++i)
        data[i] = (i / 64) % 3 == 0 ? uint8_t(std::rand()) : uint8_t(i / 256);
    return data;
}

// Packs the input in one call. A dictionary must be set after deflateInit2 and before the first
// deflate; the resulting zlib stream then asks its reader for the same dictionary.
Bytes Deflate(const Bytes& plain, int windowBits, const Bytes& dictionary = {})
{
    z_stream s{};
    EXPECT_EQ(deflateInit2(&s, Z_BEST_COMPRESSION, Z_DEFLATED, windowBits, 8, Z_DEFAULT_STRATEGY), Z_OK);
    if (!dictionary.empty()) {
        EXPECT_EQ(deflateSetDictionary(&s, dictionary.data(), uInt(dictionary.size())), Z_OK);
    }
    // One deflate call with Z_FINISH reaches Z_STREAM_END only if the whole result fits, so the
    // buffer starts at zlib's upper bound plus some slack and is cut to total_out afterwards.
    Bytes out(deflateBound(&s, uLong(plain.size())) + 64);
    s.next_in = const_cast<Bytef*>(plain.data());
    s.avail_in = uInt(plain.size());
    s.next_out = out.data();
    s.avail_out = uInt(out.size());
    EXPECT_EQ(deflate(&s, Z_FINISH), Z_STREAM_END);
    out.resize(s.total_out);
    deflateEnd(&s);
    return out;
}

// What one inflate call left behind, copied out so that the tests need not manage the buffer.
// bytes and allocated are filled on success only, nullOnFailure on failure only.
struct Inflated {
    int code = 0;
    uint32_t length = 0;
    Bytes bytes;
    bool nullOnFailure = true;
    size_t allocated = 0;
};

Inflated InflateCore(const Bytes& in, uint32_t hint, uint32_t maxOut = zvInflate::kNoLimit)
{
    Inflated r;
    // The address of r serves as a non-null marker. If the call fails without touching out, the
    // marker is still there and nullOnFailure becomes false.
    unsigned char* out = reinterpret_cast<unsigned char*>(&r);
    r.code = zvInflate::inflateMemoryWithHint(in.data(), uint32_t(in.size()), &out, &r.length, hint, maxOut);
    if (r.code == Z_OK) {
        r.bytes.assign(out, out + r.length);
        // The usable size of the heap block, which can be a little above the size requested. It
        // shows whether the buffer grew beyond the hint.
        r.allocated = malloc_usable_size(out);
    } else {
        r.nullOnFailure = out == nullptr;
    }
    // The marker points into this stack frame, so it must not reach free.
    std::free(out == reinterpret_cast<unsigned char*>(&r) ? nullptr : out);
    return r;
}

TEST(Inflate, ZlibAndGzipStreamsInflateWhateverTheHint)
{
    const Bytes plain = SampleData(100000, 7);
    const uint32_t exact = uint32_t(plain.size());
    struct Case {
        const char* name;
        int windowBits;
        uint32_t hint;
    } cases[] = {
        {"zlib exact", kZlibBits, exact}, {"zlib 1 byte", kZlibBits, 1}, {"zlib 0 bytes", kZlibBits, 0},
        {"zlib 3 bytes", kZlibBits, 3},   {"gzip exact", kGzipBits, exact}, {"gzip 1 byte", kGzipBits, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Bytes stream = Deflate(plain, c.windowBits);
        Inflated r = InflateCore(stream, c.hint);
        ASSERT_EQ(r.code, Z_OK);
        EXPECT_EQ(r.length, exact);
        EXPECT_EQ(r.bytes, plain);

        // The overload without a length pointer returns the length itself and goes through the
        // same hints. The local pointer starts null here because the success path is what matters.
        unsigned char* out = nullptr;
        EXPECT_EQ(zvInflate::inflateMemoryWithHint(stream.data(), uint32_t(stream.size()), &out, c.hint), exact);
        ASSERT_NE(out, nullptr);
        EXPECT_EQ(std::memcmp(out, plain.data(), plain.size()), 0);
        std::free(out);
    }
}

TEST(Inflate, ExactHintNeverGrowsTheBuffer)
{
    const Bytes plain = SampleData(40000, 3);
    for (int bits : {kZlibBits, kGzipBits}) {
        // The hint is 40000, so a buffer that had doubled would show at least 80000 usable bytes.
        // The limit below leaves room for the allocator rounding the block up.
        Inflated r = InflateCore(Deflate(plain, bits), uint32_t(plain.size()));
        ASSERT_EQ(r.code, Z_OK);
        EXPECT_EQ(r.bytes, plain);
        // A doubled buffer would hold at least twice the output.
        EXPECT_LT(r.allocated, 2 * plain.size());
        // The exact size is also a cap it never needs to pass.
        EXPECT_EQ(InflateCore(Deflate(plain, bits), uint32_t(plain.size()), uint32_t(plain.size())).code, Z_OK);
    }
}

TEST(Inflate, DefaultBufferHoldsSmallAndLargeOutputs)
{
    // The two sizes fall on either side of the default: 10 bytes fit into the first buffer, while
    // 1000 bytes more than the default force it to grow.
    for (size_t size : {size_t(10), size_t(zvInflate::kDefaultBufferSize) + 1000}) {
        const Bytes plain = SampleData(size, 11);
        Bytes stream = Deflate(plain, kZlibBits);
        unsigned char* out = nullptr;
        ASSERT_EQ(zvInflate::inflateMemory(stream.data(), uint32_t(stream.size()), &out), plain.size());
        EXPECT_EQ(Bytes(out, out + plain.size()), plain);
        std::free(out);
    }
}

TEST(Inflate, EmptyStreamGivesNoBytes)
{
    // Deflating nothing still yields a complete stream with header, end marker and check value,
    // which is why the result is Z_OK. Zero input bytes are another case and count as damaged
    // data.
    const Bytes stream = Deflate(Bytes{}, kZlibBits);
    Inflated r = InflateCore(stream, 16);
    EXPECT_EQ(r.code, Z_OK);
    EXPECT_EQ(r.length, 0u);
    unsigned char* out = reinterpret_cast<unsigned char*>(&r);
    // The overload that returns the length gives 0 and a null buffer here, the same answer as for
    // a failure. Only the form with a result code tells the two apart.
    EXPECT_EQ(zvInflate::inflateMemoryWithHint(stream.data(), uint32_t(stream.size()), &out, 16), 0u);
    EXPECT_EQ(out, nullptr);
}

TEST(Inflate, DamagedOrTruncatedStreamsFailWithoutBuffer)
{
    const Bytes plain = SampleData(20000, 5);
    const Bytes zlib = Deflate(plain, kZlibBits);
    const Bytes gzip = Deflate(plain, kGzipBits);
    Bytes flipped = zlib;
    // A changed byte may break the deflate codes or merely alter the output. In the second case
    // the check value at the end no longer matches.
    flipped[flipped.size() / 2] ^= 0x5a;
    Bytes badCheck = zlib;
    // The last byte belongs to the four-byte Adler-32 value, so the body still unpacks in full and
    // only the final comparison fails.
    badCheck.back() ^= 0x01;
    Bytes badHeader = zlib;
    // With a 15-bit window the first byte is 0x78, whose low four bits name method 8, deflate.
    // 0x79 names method 9 and also spoils the header's divisibility by 31.
    badHeader[0] = 0x79;

    struct Case {
        const char* name;
        Bytes stream;
        // Truncated input and a missing dictionary are also expected as Z_DATA_ERROR, although
        // zlib has separate codes for such states. Z_BUF_ERROR stays reserved for output that
        // exceeds the cap.
        int code;
    } cases[] = {
        {"raw deflate has no header", Deflate(plain, kRawBits), Z_DATA_ERROR},
        {"bad header", badHeader, Z_DATA_ERROR},
        {"flipped body byte", flipped, Z_DATA_ERROR},
        {"wrong check value", badCheck, Z_DATA_ERROR},
        {"zlib cut in half", Bytes(zlib.begin(), zlib.begin() + zlib.size() / 2), Z_DATA_ERROR},
        {"zlib without its check value", Bytes(zlib.begin(), zlib.end() - 4), Z_DATA_ERROR},
        {"gzip without its trailer", Bytes(gzip.begin(), gzip.end() - 8), Z_DATA_ERROR},
        {"header only", Bytes(zlib.begin(), zlib.begin() + 2), Z_DATA_ERROR},
        {"empty input", Bytes{}, Z_DATA_ERROR},
        {"needs a dictionary", Deflate(plain, kZlibBits, SampleData(300, 9)), Z_DATA_ERROR},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Hint 1 makes the failure arrive after or during buffer growth, and the full size makes
        // it arrive in the first buffer. Both paths must give the buffer up.
        for (uint32_t hint : {1u, uint32_t(plain.size())}) {
            Inflated r = InflateCore(c.stream, hint);
            EXPECT_EQ(r.code, c.code);
            EXPECT_TRUE(r.nullOnFailure);

            unsigned char* out = reinterpret_cast<unsigned char*>(&r);
            EXPECT_EQ(zvInflate::inflateMemoryWithHint(c.stream.data(), uint32_t(c.stream.size()), &out, hint), 0u);
            EXPECT_EQ(out, nullptr);
        }
    }
}

TEST(Inflate, OutputBeyondTheCapFails)
{
    const Bytes plain = SampleData(30000, 1);
    const Bytes stream = Deflate(plain, kZlibBits);
    const uint32_t exact = uint32_t(plain.size());
    // The cap is inclusive: 30000 bytes pass with a cap of 30000 and fail with 29999. The failing
    // case is tried with a hint above the cap and with a hint of 1 that has to grow up to it.
    EXPECT_EQ(InflateCore(stream, 1, exact).code, Z_OK);
    EXPECT_EQ(InflateCore(stream, exact, exact - 1).code, Z_BUF_ERROR);
    EXPECT_EQ(InflateCore(stream, 1, exact - 1).code, Z_BUF_ERROR);
    EXPECT_TRUE(InflateCore(stream, 1, exact - 1).nullOnFailure);

    // 16 MiB of zeros packs into a few KiB; the cap stops it at 1 MiB.
    const Bytes zeros(16u << 20, 0);
    const Bytes bomb = Deflate(zeros, kGzipBits);
    unsigned char* out = nullptr;
    EXPECT_EQ(zvInflate::inflateMemoryWithHint(bomb.data(), uint32_t(bomb.size()), &out, 4096, 1u << 20), 0u);
    EXPECT_EQ(out, nullptr);
}

class GZipFile : public ::testing::Test {
protected:
    // Returns the byte count, or the negative result of a failed read. bytes is replaced on
    // success and keeps its old content on failure.
    int Read(const std::string& name, Bytes& bytes, int maxOut = zvInflate::kNoFileLimit)
    {
        unsigned char* out = reinterpret_cast<unsigned char*>(this);
        int n = zvInflate::inflateGZipFile(m_Dir.file(name).c_str(), &out, maxOut);
        if (n >= 0) {
            // An empty file gives 0 with a non-null buffer, unlike the in-memory call, so here a
            // count of 0 is not an error.
            EXPECT_NE(out, nullptr);
            bytes.assign(out, out + n);
            std::free(out);
        } else {
            EXPECT_EQ(out, nullptr);
        }
        return n;
    }
    void Write(const std::string& name, const Bytes& bytes)
    {
        zvtest::WritePlainFile(m_Dir.file(name), std::string(bytes.begin(), bytes.end()));
    }
    zvtest::TempDir m_Dir;
};

TEST_F(GZipFile, ReadsWholeFilesAcrossChunkSizes)
{
    const size_t chunk = zvInflate::kFileChunkSize;
    // The sizes sit on and next to chunk boundaries, where a read loop could drop or repeat a byte
    // or miss the end. Size 0 covers a gzip file without content.
    for (size_t size : {size_t(0), size_t(100), chunk - 1, chunk, chunk + 1, 3 * chunk, 3 * chunk + 5}) {
        SCOPED_TRACE(size);
        const Bytes plain = SampleData(size, unsigned(size));
        Write("f.gz", Deflate(plain, kGzipBits));
        Bytes got;
        ASSERT_EQ(Read("f.gz", got), int(size));
        EXPECT_EQ(got, plain);
    }
}

TEST_F(GZipFile, MissingDamagedTruncatedOrOversizedFilesFail)
{
    // Ten bytes more than a chunk, so the output cannot be delivered in a single chunk and a
    // failure may come after some data has been read.
    const Bytes plain = SampleData(zvInflate::kFileChunkSize + 10, 2);
    const Bytes gzip = Deflate(plain, kGzipBits);
    Bytes flipped = gzip;
    flipped[gzip.size() / 2] ^= 0x33;
    Write("truncated.gz", Bytes(gzip.begin(), gzip.begin() + gzip.size() / 2));
    Write("notrailer.gz", Bytes(gzip.begin(), gzip.end() - 8));
    Write("flipped.gz", flipped);
    Write("whole.gz", gzip);

    Bytes got;
    EXPECT_EQ(Read("missing.gz", got), -1);
    EXPECT_EQ(Read("truncated.gz", got), -1);
    EXPECT_EQ(Read("notrailer.gz", got), -1);
    EXPECT_EQ(Read("flipped.gz", got), -1);
    EXPECT_EQ(Read("whole.gz", got, int(plain.size()) - 1), -1);
    EXPECT_EQ(Read("whole.gz", got, int(plain.size())), int(plain.size()));
    EXPECT_EQ(got, plain);
}

struct Base64Case {
    const char* name;
    std::string text;
    std::string bytes;
    int result;
};

// Four characters of 6 bits make three bytes. TWE= holds 19, 22 and 4, which gives 0x4d 0x61,
// "Ma". A last group without padding is dropped silently, so TWFuTWE yields only "Man". One
// character before a pad carries 6 bits, too few for a byte, and is reported as incomplete.
TEST(Base64, DecodesByTheGroupRules)
{
    const Base64Case cases[] = {
        {"four characters", "TWFu", "Man", ZV_BASE64_OK},
        {"three and one pad", "TWE=", "Ma", ZV_BASE64_OK},
        {"two and two pads", "TQ==", "M", ZV_BASE64_OK},
        {"three at the end without pad", "TWFuTWE", "Man", ZV_BASE64_OK},
        {"one at the end without pad", "TWFuT", "Man", ZV_BASE64_OK},
        {"line break and blanks skipped", "TW\nF u\r\nTW E=", "ManMa", ZV_BASE64_OK},
        {"leading pad", "=TWFu", "", ZV_BASE64_OK},
        {"stops at the first pad", "TQ==TWFu", "M", ZV_BASE64_OK},
        {"lone character before pad", "TWFuT=", "Man", ZV_BASE64_INCOMPLETE},
        {"plus and slash", "+/+/", "\xfb\xff\xbf", ZV_BASE64_OK},
        {"empty", "", "", ZV_BASE64_OK},
        {"nothing of the alphabet", "*\n#", "", ZV_BASE64_OK},
    };
    for (const Base64Case& c : cases) {
        SCOPED_TRACE(c.name);
        unsigned char out[32];
        // The 0xee fill exposes a write beyond the reported length, and the starting length of 99
        // exposes a decoder that leaves the length unset.
        std::memset(out, 0xee, sizeof out);
        uint32_t length = 99;
        testing::internal::CaptureStdout();
        int result = zv_base64Decode(c.text.data(), uint32_t(c.text.size()), out, &length, sizeof out);
        std::string printed = testing::internal::GetCapturedStdout();
        EXPECT_EQ(result, c.result);
        EXPECT_EQ(std::string(reinterpret_cast<char*>(out), length), c.bytes);
        EXPECT_EQ(out[length], 0xee);
        EXPECT_EQ(printed, c.result == ZV_BASE64_INCOMPLETE
                               ? "base64Decode: encoding incomplete: at least 2 bits missing\n"
                               : "");
    }
}

TEST(Base64, NeverWritesPastTheCapacity)
{
    const std::string text = "TWFuTWFuTWE=";
    // The text decodes to the 8 bytes "ManManMa". These capacities stop before the first byte,
    // inside the first and second groups, and one byte short of the end; each time the prefix that
    // fits must be kept.
    for (uint32_t capacity : {0u, 1u, 4u, 7u}) {
        SCOPED_TRACE(capacity);
        unsigned char out[16];
        std::memset(out, 0xee, sizeof out);
        uint32_t length = 99;
        int result = zv_base64Decode(text.data(), uint32_t(text.size()), out, &length, capacity);
        EXPECT_EQ(result, ZV_BASE64_TRUNCATED);
        EXPECT_EQ(length, capacity);
        EXPECT_EQ(std::string(reinterpret_cast<char*>(out), length), std::string("ManManMa").substr(0, capacity));
        EXPECT_EQ(out[capacity], 0xee);
    }
    // A capacity equal to the decoded size is enough and must not be reported as truncated.
    unsigned char exact[8];
    uint32_t length = 0;
    EXPECT_EQ(zv_base64Decode(text.data(), uint32_t(text.size()), exact, &length, sizeof exact), ZV_BASE64_OK);
    EXPECT_EQ(length, 8u);
}

TEST(Base64, MapLayerDecodesAndInflatesToTileIds)
{
    // The map reader's path: base64 text of a zlib stream of 32-bit ids.
    std::vector<uint32_t> ids(32 * 16);
    for (size_t i = 0; i < ids.size(); ++i)
        ids[i] = uint32_t(i % 7 + 1);
    Bytes raw(reinterpret_cast<uint8_t*>(ids.data()), reinterpret_cast<uint8_t*>(ids.data()) + ids.size() * 4);
    Bytes stream = Deflate(raw, kZlibBits);

    static const char* alphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string text = "\n   ";
    for (size_t i = 0; i < stream.size(); i += 3) {
        // Packs up to three bytes into 24 bits and cuts them into four 6-bit indexes. Absent bytes
        // count as zero, and their characters become pads: one leftover byte gives two pads, two
        // give one.
        uint32_t n = uint32_t(stream[i]) << 16;
        if (i + 1 < stream.size())
            n |= uint32_t(stream[i + 1]) << 8;
        if (i + 2 < stream.size())
            n |= stream[i + 2];
        text += alphabet[n >> 18];
        text += alphabet[(n >> 12) & 63];
        text += i + 1 < stream.size() ? alphabet[(n >> 6) & 63] : '=';
        text += i + 2 < stream.size() ? alphabet[n & 63] : '=';
    }
    text += "\n  ";

    // Four characters yield at most three bytes, so this is an upper bound. With g groups and the
    // 7 blank characters it comes to 3g + 5.
    Bytes decoded(text.size() * 3 / 4);
    uint32_t length = 0;
    ASSERT_EQ(zv_base64Decode(text.data(), uint32_t(text.size()), decoded.data(), &length, uint32_t(decoded.size())),
              ZV_BASE64_OK);
    ASSERT_EQ(length, stream.size());
    unsigned char* out = nullptr;
    uint32_t expected = uint32_t(raw.size());
    // The expected size, 512 ids of 4 bytes or 2048, is both hint and cap, so a stream that
    // unpacks to more would fail.
    ASSERT_EQ(zvInflate::inflateMemoryWithHint(decoded.data(), length, &out, expected, expected), expected);
    EXPECT_EQ(std::memcmp(out, ids.data(), expected), 0);
    std::free(out);
}

} // namespace
