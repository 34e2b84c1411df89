/*
 * Decodes PNG and JPEG bytes into one layout, 8-bit RGBA rows packed without gaps, and encodes
 * such pixels back to PNG. The leading bytes, not the file name, choose the decoder. Both decoders
 * build the picture in a local buffer and move it into the object as the last step; errors inside
 * libpng and libjpeg come back by longjmp to a setjmp in the decoder. Failures while loading end
 * in fail, which empties the object and keeps the reason.
 */
#include "engine/render/Image.h"

#include "engine/platform/FileUtils.h"

#include <jpeglib.h>
#include <png.h>

#include <csetjmp>
#include <cstdio>
#include <cstring>

namespace zvengine {

namespace {

bool HasPngSignature(const uint8_t* data, size_t length)
{
    static const uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    return length >= sizeof kSignature && std::memcmp(data, kSignature, sizeof kSignature) == 0;
}

bool HasJpegSignature(const uint8_t* data, size_t length)
{
    return length >= 3 && data[0] == 0xff && data[1] == 0xd8 && data[2] == 0xff;
}

// The 64-bit parameters hold the unsigned 32-bit sizes from a file header unchanged, and the side
// limits are tested first, so the product is formed only for sides within kMaxSide.
bool SizeAllowed(int64_t width, int64_t height)
{
    return width > 0 && height > 0 && width <= Image::kMaxSide && height <= Image::kMaxSide &&
        width * height <= Image::kMaxPixels;
}

// libjpeg reports errors through longjmp; warnings (a truncated stream is
// one: libjpeg pads it with grey) count as errors too.
struct JpegErrors {
    // Has to stay the first member: libjpeg hands back a pointer to the manager alone, and
    // JpegFail casts it to the whole struct.
    jpeg_error_mgr manager;
    std::jmp_buf jump;
    char message[JMSG_LENGTH_MAX];
};

[[noreturn]] void JpegFail(j_common_ptr info)
{
    JpegErrors* e = reinterpret_cast<JpegErrors*>(info->err);
    info->err->format_message(info, e->message);
    std::longjmp(e->jump, 1);
}

void JpegMessage(j_common_ptr info, int level)
{
    // libjpeg gives warnings the level -1; levels from 0 up are trace messages and are ignored.
    if (level < 0)
        JpegFail(info);
}

// CMYK as Adobe's tools write it (a marker from them, inks stored inverted:
// 255 is no ink) or straight (255 is full ink); YCCK arrives as CMYK from
// libjpeg. Plain subtractive conversion, no colour profile.
void CmykToRgb(const uint8_t* cmyk, uint8_t* rgba, size_t width, bool inverted)
{
    for (size_t x = 0; x < width; ++x) {
        unsigned c = cmyk[4 * x], m = cmyk[4 * x + 1], y = cmyk[4 * x + 2], k = cmyk[4 * x + 3];
        if (!inverted) {
            c = 255 - c;
            m = 255 - m;
            y = 255 - y;
            k = 255 - k;
        }
        // Both kinds now count 255 as no ink, so ink and black multiply as light. Adding 127
        // rounds to the nearest: c = 128 with k = 128 gives 16511 / 255 = 64, and no ink at all
        // gives 255.
        rgba[4 * x] = uint8_t((c * k + 127) / 255);
        rgba[4 * x + 1] = uint8_t((m * k + 127) / 255);
        rgba[4 * x + 2] = uint8_t((y * k + 127) / 255);
        rgba[4 * x + 3] = 255;
    }
}

// libpng's errors jump back like libjpeg's; its warnings (an ancillary chunk
// with a bad checksum, dropped) let the decode go on.
struct PngErrors {
    std::jmp_buf jump;
    char message[256];
};

[[noreturn]] void PngFail(png_structp png, png_const_charp message)
{
    PngErrors* e = static_cast<PngErrors*>(png_get_error_ptr(png));
    std::snprintf(e->message, sizeof e->message, "%s", message ? message : "damaged data");
    std::longjmp(e->jump, 1);
}

void PngWarning(png_structp, png_const_charp) {}

struct PngSource {
    const uint8_t* data;
    size_t length;
    size_t offset;
};

void PngRead(png_structp png, png_bytep out, size_t count)
{
    PngSource* src = static_cast<PngSource*>(png_get_io_ptr(png));
    // The offset does not pass the length, so this difference cannot wrap, while offset + count
    // could. png_error does not return, so the copy is skipped.
    if (count > src->length - src->offset)
        png_error(png, "the data ends early");
    std::memcpy(out, src->data + src->offset, count);
    src->offset += count;
}

// Frees libpng's state however the decode ends, a jump back included.
struct PngReader {
    png_structp png = nullptr;
    png_infop info = nullptr;
    PngErrors errors {};
    PngSource source {};
    PngReader() = default;
    PngReader(const PngReader&) = delete;
    PngReader& operator=(const PngReader&) = delete;
    ~PngReader()
    {
        if (png)
            png_destroy_read_struct(&png, info ? &info : nullptr, nullptr);
    }
};

} // namespace

// Drops any earlier picture too, so a failed load does not leave old pixels behind a new error.
// The false result lets callers fail and return in one statement.
bool Image::fail(std::string why)
{
    m_Width = m_Height = 0;
    m_Pixels.clear();
    m_Format = Format::None;
    m_Error = std::move(why);
    return false;
}

bool Image::initPicture(const std::string& file)
{
    std::vector<uint8_t> bytes;
    if (!FileUtils::Instance()->getContents(file, bytes))
        return fail("image \"" + file + "\" not found");
    if (!initWithBytes(bytes.data(), bytes.size())) {
        m_Error = "image \"" + file + "\": " + m_Error;
        return false;
    }
    return true;
}

bool Image::initWithBytes(const uint8_t* data, size_t length)
{
    if (!data || length == 0)
        return fail("no image bytes");
    if (HasPngSignature(data, length))
        return decodePng(data, length);
    if (HasJpegSignature(data, length))
        return decodeJpeg(data, length);
    return fail("not a PNG or JPEG image");
}

bool Image::initWithPixels(int width, int height, std::vector<uint8_t> rgba)
{
    // Checked before the casts below, where a negative side would turn into a huge size_t. A 2 x 2
    // picture then needs exactly 16 bytes.
    if (!SizeAllowed(width, height))
        return fail("image size out of range");
    if (rgba.size() != size_t(width) * size_t(height) * 4)
        return fail("pixel bytes do not match the size");
    m_Width = width;
    m_Height = height;
    m_Pixels = std::move(rgba);
    m_Format = Format::Pixels;
    m_Error.clear();
    return true;
}

std::vector<uint8_t> Image::takePixels()
{
    std::vector<uint8_t> out;
    out.swap(m_Pixels);
    // The size goes with the pixels, so pixelAt treats all coordinates as outside instead of
    // reading the emptied buffer.
    m_Width = m_Height = 0;
    return out;
}

Color4B Image::pixelAt(int x, int y) const
{
    if (x < 0 || y < 0 || x >= m_Width || y >= m_Height)
        return {0, 0, 0, 0};
    // In a picture 10 wide, pixel (3, 2) is number 23 and starts at byte 92.
    const uint8_t* p = m_Pixels.data() + (size_t(y) * size_t(m_Width) + size_t(x)) * 4;
    return {p[0], p[1], p[2], p[3]};
}

bool Image::decodePng(const uint8_t* data, size_t length)
{
    PngReader reader;
    reader.source = {data, length, 0};
    reader.png = png_create_read_struct(PNG_LIBPNG_VER_STRING, &reader.errors, PngFail, PngWarning);
    if (!reader.png)
        return fail("PNG: out of memory");
    reader.info = png_create_info_struct(reader.png);
    if (!reader.info)
        return fail("PNG: out of memory");
    // Declared before the jump point so that a jump back never skips a
    // constructor or destructor.
    std::vector<uint8_t> pixels;
    std::vector<png_bytep> rows;
    // setjmp returns 0 on the first pass; a later libpng error lands here again with 1 and the
    // message filled in. The reader's destructor then frees libpng's state on return.
    if (setjmp(reader.errors.jump))
        return fail(std::string("PNG: ") + reader.errors.message);
    png_set_read_fn(reader.png, &reader.source, PngRead);
    png_read_info(reader.png, reader.info);
    const png_uint_32 width = png_get_image_width(reader.png, reader.info);
    const png_uint_32 height = png_get_image_height(reader.png, reader.info);
    // Tested on the header alone, before the pixel buffer is allocated, so a small file cannot
    // claim an enormous picture.
    if (!SizeAllowed(width, height))
        return fail("PNG: picture size out of range");
    // Every colour type and depth to 8-bit RGBA. Samples are taken as sRGB
    // whatever the file's gamma chunk says (our pictures are drawn in sRGB);
    // 16-bit samples are scaled to 8 bits, rounded, not cut.
    const int type = png_get_color_type(reader.png, reader.info);
    const int depth = png_get_bit_depth(reader.png, reader.info);
    if (type == PNG_COLOR_TYPE_PALETTE)
        png_set_palette_to_rgb(reader.png);
    if (type == PNG_COLOR_TYPE_GRAY && depth < 8)
        png_set_expand_gray_1_2_4_to_8(reader.png);
    // Transparency kept in a separate chunk becomes a real alpha channel; this is why the filler
    // below is added only when neither that chunk nor an alpha channel exists. A plain RGB pixel
    // thus grows from 3 bytes to 4, with alpha 255.
    if (png_get_valid(reader.png, reader.info, PNG_INFO_tRNS))
        png_set_tRNS_to_alpha(reader.png);
    if (depth == 16)
        png_set_scale_16(reader.png);
    if (type == PNG_COLOR_TYPE_GRAY || type == PNG_COLOR_TYPE_GRAY_ALPHA)
        png_set_gray_to_rgb(reader.png);
    if (!(type & PNG_COLOR_MASK_ALPHA) && !png_get_valid(reader.png, reader.info, PNG_INFO_tRNS))
        png_set_filler(reader.png, 0xff, PNG_FILLER_AFTER);
    // Has to precede png_read_update_info, so that png_read_image merges the passes of an
    // interlaced file into whole rows.
    png_set_interlace_handling(reader.png);
    png_read_update_info(reader.png, reader.info);
    // libpng writes rows of its own computed length through the pointers below; a longer one would
    // run past the buffer.
    if (png_get_rowbytes(reader.png, reader.info) != size_t(width) * 4)
        return fail("PNG: unexpected row layout");
    pixels.resize(size_t(width) * height * 4);
    rows.resize(height);
    // The rows point into pixels, so the buffer must not be resized until the read is over.
    for (png_uint_32 y = 0; y < height; ++y)
        rows[y] = pixels.data() + size_t(y) * width * 4;
    png_read_image(reader.png, rows.data());
    // Reads the chunks after the picture data, so an error there still fails the whole decode.
    png_read_end(reader.png, nullptr);
    m_Width = int(width);
    m_Height = int(height);
    m_Pixels = std::move(pixels);
    m_Format = Format::Png;
    m_Error.clear();
    return true;
}

bool Image::decodeJpeg(const uint8_t* data, size_t length)
{
    jpeg_decompress_struct info;
    JpegErrors errors;
    // The handlers are in place before jpeg_create_decompress, which can itself report an error,
    // and so is the jump point.
    info.err = jpeg_std_error(&errors.manager);
    errors.manager.error_exit = JpegFail;
    errors.manager.emit_message = JpegMessage;
    errors.message[0] = 0;
    // Declared before the jump point so that a jump back never skips a
    // constructor or destructor.
    std::vector<uint8_t> pixels;
    std::vector<uint8_t> row;
    if (setjmp(errors.jump)) {
        jpeg_destroy_decompress(&info);
        return fail(std::string("JPEG: ") + errors.message);
    }
    jpeg_create_decompress(&info);
    jpeg_mem_src(&info, data, static_cast<unsigned long>(length));
    jpeg_read_header(&info, TRUE);
    if (!SizeAllowed(info.image_width, info.image_height)) {
        jpeg_destroy_decompress(&info);
        return fail("JPEG: picture size out of range");
    }
    // libjpeg turns YCCK into CMYK but not CMYK into RGB: that is ours.
    const bool cmyk = info.jpeg_color_space == JCS_CMYK || info.jpeg_color_space == JCS_YCCK;
    const bool inverted = cmyk && info.saw_Adobe_marker;
    // Grey and YCbCr pictures come out of libjpeg as RGB; just the four-ink kinds take the other
    // path, with 4 bytes a pixel in the row buffer instead of 3.
    info.out_color_space = cmyk ? JCS_CMYK : JCS_RGB;
    jpeg_start_decompress(&info);
    const size_t width = info.output_width;
    pixels.resize(width * info.output_height * 4);
    row.resize(width * (cmyk ? 4 : 3));
    while (info.output_scanline < info.output_height) {
        JSAMPROW rows[1] = {row.data()};
        // Read before the call, because jpeg_read_scanlines advances output_scanline; that advance
        // also ends the loop.
        size_t y = info.output_scanline;
        jpeg_read_scanlines(&info, rows, 1);
        uint8_t* out = pixels.data() + y * width * 4;
        if (cmyk) {
            CmykToRgb(row.data(), out, width, inverted);
            continue;
        }
        for (size_t x = 0; x < width; ++x) {
            out[4 * x] = row[3 * x];
            out[4 * x + 1] = row[3 * x + 1];
            out[4 * x + 2] = row[3 * x + 2];
            out[4 * x + 3] = 255;
        }
    }
    // Can still jump back with an error, so the members are set after it.
    jpeg_finish_decompress(&info);
    m_Width = int(width);
    m_Height = int(info.output_height);
    jpeg_destroy_decompress(&info);
    m_Pixels = std::move(pixels);
    m_Format = Format::Jpeg;
    m_Error.clear();
    return true;
}

bool Image::encodePng(std::vector<uint8_t>& out) const
{
    out.clear();
    if (!isValid())
        return false;
    png_image png;
    // libpng's simplified interface wants the unused fields zero, the opaque pointer above all,
    // and the version set.
    std::memset(&png, 0, sizeof png);
    png.version = PNG_IMAGE_VERSION;
    png.width = png_uint_32(m_Width);
    png.height = png_uint_32(m_Height);
    png.format = PNG_FORMAT_RGBA;
    png_alloc_size_t size = 0;
    // The first call finds the size the encoded picture needs, the second writes it. The row
    // stride 0 means rows packed without gaps, as m_Pixels holds them.
    if (!png_image_write_get_memory_size(png, size, 0, m_Pixels.data(), 0, nullptr))
        return false;
    out.resize(size);
    if (!png_image_write_to_memory(&png, out.data(), &size, 0, m_Pixels.data(), 0, nullptr)) {
        out.clear();
        return false;
    }
    out.resize(size);
    return true;
}

bool Image::saveToPng(const std::string& path) const
{
    std::vector<uint8_t> png;
    // Encoding runs first and a failure stops there, so the file at the path is not touched for a
    // picture that cannot be encoded.
    return encodePng(png) && WriteFileAtomically(path, png.data(), png.size());
}

} // namespace zvengine
