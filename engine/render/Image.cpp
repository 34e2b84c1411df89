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

bool SizeAllowed(int64_t width, int64_t height)
{
    return width > 0 && height > 0 && width <= Image::kMaxSide && height <= Image::kMaxSide &&
        width * height <= Image::kMaxPixels;
}

// libjpeg reports errors through longjmp; warnings (a truncated stream is
// one: libjpeg pads it with grey) count as errors too.
struct JpegErrors {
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
    if (level < 0)
        JpegFail(info);
}

} // namespace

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
    m_Width = m_Height = 0;
    return out;
}

Color4B Image::pixelAt(int x, int y) const
{
    if (x < 0 || y < 0 || x >= m_Width || y >= m_Height)
        return {0, 0, 0, 0};
    const uint8_t* p = m_Pixels.data() + (size_t(y) * size_t(m_Width) + size_t(x)) * 4;
    return {p[0], p[1], p[2], p[3]};
}

bool Image::decodePng(const uint8_t* data, size_t length)
{
    png_image png;
    std::memset(&png, 0, sizeof png);
    png.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_memory(&png, data, length))
        return fail(std::string("PNG: ") + png.message);
    if (!SizeAllowed(png.width, png.height)) {
        png_image_free(&png);
        return fail("PNG: picture size out of range");
    }
    png.format = PNG_FORMAT_RGBA;
    std::vector<uint8_t> pixels(PNG_IMAGE_SIZE(png));
    if (!png_image_finish_read(&png, nullptr, pixels.data(), 0, nullptr)) {
        std::string why = std::string("PNG: ") + png.message;
        png_image_free(&png);
        return fail(why);
    }
    m_Width = int(png.width);
    m_Height = int(png.height);
    m_Pixels = std::move(pixels);
    m_Format = Format::Png;
    m_Error.clear();
    return true;
}

bool Image::decodeJpeg(const uint8_t* data, size_t length)
{
    jpeg_decompress_struct info;
    JpegErrors errors;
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
    info.out_color_space = JCS_RGB;
    jpeg_start_decompress(&info);
    const size_t width = info.output_width;
    pixels.resize(width * info.output_height * 4);
    row.resize(width * 3);
    while (info.output_scanline < info.output_height) {
        JSAMPROW rows[1] = {row.data()};
        size_t y = info.output_scanline;
        jpeg_read_scanlines(&info, rows, 1);
        uint8_t* out = pixels.data() + y * width * 4;
        for (size_t x = 0; x < width; ++x) {
            out[4 * x] = row[3 * x];
            out[4 * x + 1] = row[3 * x + 1];
            out[4 * x + 2] = row[3 * x + 2];
            out[4 * x + 3] = 255;
        }
    }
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
    std::memset(&png, 0, sizeof png);
    png.version = PNG_IMAGE_VERSION;
    png.width = png_uint_32(m_Width);
    png.height = png_uint_32(m_Height);
    png.format = PNG_FORMAT_RGBA;
    png_alloc_size_t size = 0;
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
    return encodePng(png) && WriteFileAtomically(path, png.data(), png.size());
}

} // namespace zvengine
