// Every PNG colour type, bit depth and interlace, and CMYK / YCCK JPEGs,
// decoded against pixels known from how the test wrote them. Fixtures are
// written here with libpng and libjpeg themselves.
#include "engine/render/Image.h"

#include <gtest/gtest.h>
#include <jpeglib.h>
#include <png.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

using zvengine::Color4B;
using zvengine::Image;

// Odd sizes so every Adam7 pass holds pixels and rows end mid-byte.
constexpr int kW = 11;
constexpr int kH = 9;

// The sample of channel c at (x, y) for a depth, spread over its range.
unsigned Sample(int c, int x, int y, int depth)
{
    // A fixed function of position and channel, so the writer and Expected() agree without sharing
    // a buffer. At (1, 1) in channel 0 it is 96 ^ 13 = 109, which gives 13 at depth 4 and 1 at
    // depth 1.
    const unsigned v = unsigned(x * 37 + y * 59 + c * 101) ^ unsigned(x * y * 13);
    // v stays below 2048 at these sizes and would barely touch the high byte, so a large odd
    // factor spreads it over both bytes. The unsigned product wraps, which is well defined.
    if (depth == 16)
        return (v * 2654435761u >> 8) & 0xffff;
    return v & ((1u << depth) - 1);
}

// How an 8-bit sRGB reader sees a sample: low depths spread to 0..255,
// 16 bits scaled with rounding.
uint8_t To8(unsigned sample, int depth)
{
    // Adding half the divisor rounds to the nearest step: sample 128 gives 0 and 129 gives 1. The
    // largest product, 65535 * 255, still fits in 32 bits.
    if (depth == 16)
        return uint8_t((sample * 255 + 32767) / 65535);
    // The divisors 1, 3, 15 and 255 all divide 255, so nothing is lost: 13 at depth 4 becomes 221,
    // and 8 bits stay as they are.
    return uint8_t(sample * 255 / ((1u << depth) - 1));
}

Color4B PaletteColour(unsigned i)
{
    // The casts keep the low byte, so large indexes wrap around: the green of entry 100 is 255 -
    // 300, stored as 211. In the alpha, % binds before the minus: entry 9 has 255 - 5 = 250.
    return {uint8_t(i * 7), uint8_t(255 - i * 3), uint8_t(i * 11), uint8_t(255 - i * 29 % 256)};
}

// One case drives both WritePng() and Expected(), so a new row needs no other change. tRNS stays
// false for the types with an alpha channel, which PNG does not allow to have that chunk.
struct PngCase {
    const char* name;
    int type;
    int depth;
    bool tRNS;  // a palette's alphas, or a grey / RGB key colour
    bool gamma; // a gAMA chunk of linear light, which must not change the samples
};

int Channels(int type)
{
    // A palette pixel is a single index, hence one channel. The default stands for RGBA.
    switch (type) {
    case PNG_COLOR_TYPE_GRAY:
    case PNG_COLOR_TYPE_PALETTE:
        return 1;
    case PNG_COLOR_TYPE_GRAY_ALPHA:
        return 2;
    case PNG_COLOR_TYPE_RGB:
        return 3;
    default:
        return 4;
    }
}

// The colour a correct decoder gives at (x, y).
Color4B Expected(const PngCase& c, int x, int y)
{
    const int d = c.depth;
    switch (c.type) {
    case PNG_COLOR_TYPE_PALETTE: {
        // The sample is an index here and is not scaled by To8().
        Color4B p = PaletteColour(Sample(0, x, y, d));
        if (!c.tRNS)
            p.a = 255;
        return p;
    }
    case PNG_COLOR_TYPE_GRAY: {
        const unsigned s = Sample(0, x, y, d);
        const uint8_t g = To8(s, d);
        // The key is the sample at (0, 0), the same one WritePng() stores, so at least that pixel
        // is transparent. It is compared at full depth: 16-bit samples that differ only in their
        // low bits may share an 8-bit value, but only the exact one is keyed.
        const bool keyed = c.tRNS && s == Sample(0, 0, 0, d);
        return {g, g, g, uint8_t(keyed ? 0 : 255)};
    }
    case PNG_COLOR_TYPE_GRAY_ALPHA: {
        const uint8_t g = To8(Sample(0, x, y, d), d);
        return {g, g, g, To8(Sample(1, x, y, d), d)};
    }
    case PNG_COLOR_TYPE_RGB: {
        // All three channels have to match the key; a single equal one leaves the pixel opaque.
        bool keyed = c.tRNS;
        for (int k = 0; k < 3; ++k)
            keyed = keyed && Sample(k, x, y, d) == Sample(k, 0, 0, d);
        return {To8(Sample(0, x, y, d), d), To8(Sample(1, x, y, d), d), To8(Sample(2, x, y, d), d),
                uint8_t(keyed ? 0 : 255)};
    }
    default:
        return {To8(Sample(0, x, y, d), d), To8(Sample(1, x, y, d), d), To8(Sample(2, x, y, d), d),
                To8(Sample(3, x, y, d), d)};
    }
}

// libpng hands over its output piece by piece, and the pieces are appended to the vector
// registered with png_set_write_fn().
void PngToMemory(png_structp png, png_bytep data, size_t length)
{
    auto* out = static_cast<std::vector<uint8_t>*>(png_get_io_ptr(png));
    out->insert(out->end(), data, data + length);
}

// Has to exist although memory needs no flushing: given null, libpng would fall back on its stdio
// flush and treat the vector as a FILE.
void PngNoFlush(png_structp) {}

std::vector<uint8_t> WritePng(const PngCase& c, bool interlaced)
{
    std::vector<uint8_t> out;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    // libpng reports errors by jumping back to this point, so it is set before the calls that
    // write. The empty result then makes the caller's decode fail too.
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        ADD_FAILURE() << "libpng could not write " << c.name;
        return {};
    }
    png_set_write_fn(png, &out, PngToMemory, PngNoFlush);
    png_set_IHDR(png, info, kW, kH, c.depth, c.type, interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    if (c.type == PNG_COLOR_TYPE_PALETTE) {
        std::vector<png_color> palette;
        std::vector<png_byte> alphas;
        // The palette is filled to all 2^depth entries, so every index Sample() can give exists in
        // it.
        for (unsigned i = 0; i < (1u << c.depth); ++i) {
            Color4B p = PaletteColour(i);
            palette.push_back({p.r, p.g, p.b});
            alphas.push_back(p.a);
        }
        png_set_PLTE(png, info, palette.data(), int(palette.size()));
        if (c.tRNS)
            png_set_tRNS(png, info, alphas.data(), int(alphas.size()), nullptr);
    } else if (c.tRNS) {
        // One struct serves both kinds of key: libpng reads gray for a grey picture and the other
        // three for RGB. The key is given at the picture's own depth, unscaled.
        png_color_16 key {};
        key.gray = png_uint_16(Sample(0, 0, 0, c.depth));
        key.red = png_uint_16(Sample(0, 0, 0, c.depth));
        key.green = png_uint_16(Sample(1, 0, 0, c.depth));
        key.blue = png_uint_16(Sample(2, 0, 0, c.depth));
        png_set_tRNS(png, info, nullptr, 0, &key);
    }
    if (c.gamma)
        png_set_gAMA_fixed(png, info, PNG_FP_1);
    // This writes the chunks that go ahead of the pixels, so palette, transparency and gamma must
    // be set by now.
    png_write_info(png, info);

    // Rows packed as the format lays them: samples big-endian, low depths
    // filling each byte from its high bit.
    const int channels = Channels(c.type);
    // Rounded up to whole bytes: 11 grey pixels of 1 bit take (11 + 7) / 8 = 2 bytes, 11 RGB
    // pixels of 16 bits take 66.
    const size_t rowBytes = (size_t(kW) * size_t(channels) * size_t(c.depth) + 7) / 8;
    std::vector<std::vector<png_byte>> rows(kH, std::vector<png_byte>(rowBytes, 0));
    for (int y = 0; y < kH; ++y) {
        size_t bit = 0;
        for (int x = 0; x < kW; ++x) {
            // bit runs on across channels and pixels and starts again only with a new row, as each
            // PNG row begins on a byte.
            for (int k = 0; k < channels; ++k, bit += size_t(c.depth)) {
                const unsigned s = Sample(k, x, y, c.depth);
                if (c.depth == 16) {
                    rows[y][bit / 8] = png_byte(s >> 8);
                    rows[y][bit / 8 + 1] = png_byte(s);
                } else {
                    // At depth 2 the second pixel starts at bit 2 and is shifted by 8 - 2 - 2 = 4,
                    // just below the first. Samples are or-ed together, which relies on the rows
                    // starting as zeros. At depth 8 the shift is 0.
                    rows[y][bit / 8] |= png_byte(s << (8 - c.depth - bit % 8));
                }
            }
        }
    }
    std::vector<png_bytep> pointers;
    for (auto& r : rows)
        pointers.push_back(r.data());
    // libpng picks the Adam7 passes out of the full rows itself, so the same rows serve both
    // interlace settings.
    png_write_image(png, pointers.data());
    png_write_end(png, info);
    png_destroy_write_struct(&png, &info);
    return out;
}

TEST(ImageFormats, EveryPngColourTypeDepthAndInterlaceGivesTheKnownPixels)
{
    const PngCase cases[] = {
        {"grey 1", PNG_COLOR_TYPE_GRAY, 1, false, false},
        {"grey 2", PNG_COLOR_TYPE_GRAY, 2, false, false},
        {"grey 4", PNG_COLOR_TYPE_GRAY, 4, false, false},
        {"grey 8", PNG_COLOR_TYPE_GRAY, 8, false, false},
        {"grey 16", PNG_COLOR_TYPE_GRAY, 16, false, false},
        {"grey 4 keyed", PNG_COLOR_TYPE_GRAY, 4, true, false},
        {"grey 16 keyed", PNG_COLOR_TYPE_GRAY, 16, true, false},
        {"grey+alpha 8", PNG_COLOR_TYPE_GRAY_ALPHA, 8, false, false},
        {"grey+alpha 16", PNG_COLOR_TYPE_GRAY_ALPHA, 16, false, false},
        {"rgb 8", PNG_COLOR_TYPE_RGB, 8, false, false},
        {"rgb 16", PNG_COLOR_TYPE_RGB, 16, false, false},
        {"rgb 8 keyed", PNG_COLOR_TYPE_RGB, 8, true, false},
        {"rgb 16 keyed", PNG_COLOR_TYPE_RGB, 16, true, false},
        {"rgba 8", PNG_COLOR_TYPE_RGB_ALPHA, 8, false, false},
        {"rgba 16", PNG_COLOR_TYPE_RGB_ALPHA, 16, false, false},
        {"palette 1", PNG_COLOR_TYPE_PALETTE, 1, false, false},
        {"palette 2", PNG_COLOR_TYPE_PALETTE, 2, true, false},
        {"palette 4", PNG_COLOR_TYPE_PALETTE, 4, false, false},
        {"palette 8", PNG_COLOR_TYPE_PALETTE, 8, true, false},
        {"rgba 16 with linear gamma", PNG_COLOR_TYPE_RGB_ALPHA, 16, false, true},
        {"grey 8 with linear gamma", PNG_COLOR_TYPE_GRAY, 8, false, true},
    };
    for (const PngCase& c : cases) {
        for (bool interlaced : {false, true}) {
            SCOPED_TRACE(std::string(c.name) + (interlaced ? " interlaced" : ""));
            const std::vector<uint8_t> bytes = WritePng(c, interlaced);
            Image image;
            ASSERT_TRUE(image.initWithBytes(bytes.data(), bytes.size())) << image.getError();
            ASSERT_EQ(image.getWidth(), kW);
            ASSERT_EQ(image.getHeight(), kH);
            // Every wrong pixel is counted but only the first three are printed, to keep a broken
            // format from flooding the log with 99 lines.
            int wrong = 0;
            for (int y = 0; y < kH; ++y) {
                for (int x = 0; x < kW; ++x) {
                    const Color4B got = image.pixelAt(x, y), want = Expected(c, x, y);
                    if (got.r != want.r || got.g != want.g || got.b != want.b || got.a != want.a) {
                        if (++wrong <= 3)
                            ADD_FAILURE() << "(" << x << ", " << y << "): " << int(got.r) << " " << int(got.g)
                                          << " " << int(got.b) << " " << int(got.a) << ", want " << int(want.r)
                                          << " " << int(want.g) << " " << int(want.b) << " " << int(want.a);
                    }
                }
            }
            EXPECT_EQ(wrong, 0);
        }
    }
}

// Inks (0 none, 255 full) of four flat 8 x 8 blocks.
struct Ink {
    uint8_t c, m, y, k;
};
// Blocks run left to right, then top to bottom: bare paper, full cyan, a mix without black, and a
// mix with black, which shows whether k darkens the other inks.
constexpr Ink kInks[4] = {{0, 0, 0, 0}, {255, 0, 0, 0}, {0, 200, 255, 0}, {64, 128, 0, 96}};

std::vector<uint8_t> WriteCmykJpeg(J_COLOR_SPACE stored, bool adobe)
{
    jpeg_compress_struct info;
    jpeg_error_mgr errors;
    // The error manager has to be in place before the compressor is created. The standard one ends
    // the process on a fatal error, so no jump is set up here.
    info.err = jpeg_std_error(&errors);
    jpeg_create_compress(&info);
    // With a null buffer and size 0, jpeg_mem_dest() allocates and grows the memory itself; it is
    // then ours to free.
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    jpeg_mem_dest(&info, &buffer, &size);
    info.image_width = 16;
    info.image_height = 16;
    info.input_components = 4;
    info.in_color_space = JCS_CMYK;
    // The order matters: the defaults depend on in_color_space and choose a stored space, which
    // the next call replaces. That call also decides on the Adobe marker, so the marker is set
    // last; otherwise the plain case would carry one.
    jpeg_set_defaults(&info);
    jpeg_set_colorspace(&info, stored);
    info.write_Adobe_marker = adobe ? TRUE : FALSE;
    jpeg_set_quality(&info, 100, TRUE);
    jpeg_start_compress(&info, TRUE);
    std::vector<uint8_t> row(16 * 4);
    while (info.next_scanline < info.image_height) {
        for (int x = 0; x < 16; ++x) {
            const Ink& ink = kInks[(x / 8) + 2 * (int(info.next_scanline) / 8)];
            const uint8_t v[4] = {ink.c, ink.m, ink.y, ink.k};
            // Adobe's files store the inks inverted.
            for (int k = 0; k < 4; ++k)
                row[size_t(4 * x + k)] = adobe ? uint8_t(255 - v[k]) : v[k];
        }
        JSAMPROW rows[1] = {row.data()};
        jpeg_write_scanlines(&info, rows, 1);
    }
    jpeg_finish_compress(&info);
    // buffer and size are final only after jpeg_finish_compress(), so the copy waits for it.
    std::vector<uint8_t> out(buffer, buffer + size);
    jpeg_destroy_compress(&info);
    std::free(buffer);
    return out;
}

TEST(ImageFormats, CmykAndYcckJpegsComeOutAsRgb)
{
    // There is no YCCK case without the marker, because libjpeg takes an unmarked file of four
    // components for CMYK.
    const struct {
        const char* name;
        J_COLOR_SPACE stored;
        bool adobe;
    } cases[] = {{"adobe cmyk", JCS_CMYK, true}, {"adobe ycck", JCS_YCCK, true}, {"plain cmyk", JCS_CMYK, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<uint8_t> bytes = WriteCmykJpeg(c.stored, c.adobe);
        Image image;
        ASSERT_TRUE(image.initWithBytes(bytes.data(), bytes.size())) << image.getError();
        EXPECT_EQ(image.getSourceFormat(), Image::Format::Jpeg);
        ASSERT_EQ(image.getWidth(), 16);
        for (int b = 0; b < 4; ++b) {
            const Ink& ink = kInks[b];
            // Ink and black each let part of the light through, and the two multiply. Block 3
            // gives (191 * 159) / 255 = 119 for red, 79 for green and 159 for blue.
            auto channel = [&](uint8_t v) { return (255 - v) * (255 - ink.k) / 255; };
            // The middle of a block, away from the edges' ringing.
            const Color4B got = image.pixelAt(8 * (b % 2) + 4, 8 * (b / 2) + 4);
            SCOPED_TRACE("block " + std::to_string(b));
            EXPECT_NEAR(got.r, channel(ink.c), 4);
            EXPECT_NEAR(got.g, channel(ink.m), 4);
            EXPECT_NEAR(got.b, channel(ink.y), 4);
            EXPECT_EQ(got.a, 255);
        }
    }
}

} // namespace
