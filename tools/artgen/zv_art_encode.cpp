/*
 * Turns a Canvas or sound samples into PNG, JPEG or WAV bytes in memory, and separately writes
 * bytes to disk. The two halves share nothing but the byte vector: a caller encodes first, then
 * passes the result to WriteFileBytes. PNG, JPEG and write failures come back as false with a
 * message in *error, where error may be null. libjpeg reports errors through a callback, so the
 * JPEG path leaves it with longjmp.
 */
#include "tools/artgen/zv_art_encode.h"

#include <png.h>
// jpeglib.h needs the declarations of stdio.h first.
#include <cstdio>
#include <jpeglib.h>

#include <csetjmp>
#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace zvart {

namespace {

// manager must stay the first member: libjpeg holds just a pointer to it, and OnJpegError casts
// that pointer back to the whole struct.
struct JpegFailure {
    jpeg_error_mgr manager;
    jmp_buf resume;
    char message[JMSG_LENGTH_MAX];
};

// libjpeg's default handler ends the process; this one jumps back into CompressJpeg. It must not
// return, as libjpeg can't carry on after an error.
void OnJpegError(j_common_ptr info)
{
    auto* failure = reinterpret_cast<JpegFailure*>(info->err);
    info->err->format_message(info, failure->message);
    std::longjmp(failure->resume, 1);
}

// Only plain values live in this frame, so the jump back from libjpeg's
// error handler skips no destructor.
bool CompressJpeg(const uint8_t* rgb, int width, int height, int quality, unsigned char** buffer,
                  unsigned long* size, char* message)
{
    jpeg_compress_struct info;
    JpegFailure failure;
    info.err = jpeg_std_error(&failure.manager);
    failure.manager.error_exit = OnJpegError;
    failure.message[0] = 0;
    // Gives 0 on the first pass and 1 after a jump from OnJpegError. It must precede the first
    // libjpeg call that can fail, or resume would be unset.
    if (setjmp(failure.resume)) {
        jpeg_destroy_compress(&info);
        std::snprintf(message, JMSG_LENGTH_MAX, "%s", failure.message);
        return false;
    }
    jpeg_create_compress(&info);
    jpeg_mem_dest(&info, buffer, size);
    info.image_width = JDIMENSION(width);
    info.image_height = JDIMENSION(height);
    info.input_components = 3;
    info.in_color_space = JCS_RGB;
    jpeg_set_defaults(&info);
    // Must follow jpeg_set_defaults, which sets a quality of its own and itself needs
    // in_color_space.
    jpeg_set_quality(&info, quality, TRUE);
    jpeg_start_compress(&info, TRUE);
    while (info.next_scanline < info.image_height) {
        // Rows lie end to end at three bytes per pixel: with width 10, row 2 starts at byte 60.
        // jpeg_write_scanlines advances next_scanline, which ends the loop.
        JSAMPROW row = const_cast<JSAMPROW>(rgb + size_t(info.next_scanline) * size_t(width) * 3);
        jpeg_write_scanlines(&info, &row, 1);
    }
    jpeg_finish_compress(&info);
    jpeg_destroy_compress(&info);
    return true;
}

// Lowest byte first, whatever the machine's byte order: 22050 (0x5622) in 4 bytes gives 22 56 00
// 00 in hex.
void PutLe(std::vector<uint8_t>& out, uint32_t v, int bytes)
{
    for (int i = 0; i < bytes; ++i)
        out.push_back(uint8_t(v >> (8 * i)));
}

void PutTag(std::vector<uint8_t>& out, const char* tag)
{
    // One byte at a time: GCC misreads a range insert of four bytes into a
    // vector that grows (-Wstringop-overflow).
    for (int i = 0; i < 4; ++i)
        out.push_back(uint8_t(tag[i]));
}

} // namespace

bool EncodePng(const Canvas& canvas, std::vector<uint8_t>& out, std::string* error)
{
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    image.width = png_uint_32(canvas.width());
    image.height = png_uint_32(canvas.height());
    image.format = PNG_FORMAT_RGBA;
    // An upper bound for the finished file. The write call takes size as the room available and
    // sets it to the bytes used, so out is cut down afterwards.
    png_alloc_size_t size = PNG_IMAGE_PNG_SIZE_MAX(image);
    out.assign(size, 0);
    if (!png_image_write_to_memory(&image, out.data(), &size, 0, canvas.pixels().data(), 0, nullptr)) {
        if (error)
            *error = std::string("PNG encoding failed: ") + image.message;
        png_image_free(&image);
        out.clear();
        return false;
    }
    out.resize(size);
    return true;
}

bool EncodeJpeg(const Canvas& canvas, int quality, std::vector<uint8_t>& out, std::string* error)
{
    std::vector<uint8_t> rgb;
    rgb.reserve(size_t(canvas.width()) * size_t(canvas.height()) * 3);
    const std::vector<uint8_t>& px = canvas.pixels();
    for (size_t i = 0; i < px.size(); i += 4)
        rgb.insert(rgb.end(), {px[i], px[i + 1], px[i + 2]});
    // A null buffer makes jpeg_mem_dest allocate one with malloc, hence std::free and not delete.
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    char message[JMSG_LENGTH_MAX] = {};
    bool ok = CompressJpeg(rgb.data(), canvas.width(), canvas.height(), quality, &buffer, &size, message);
    if (ok)
        out.assign(buffer, buffer + size);
    else if (error)
        *error = std::string("JPEG encoding failed: ") + message;
    std::free(buffer);
    return ok;
}

std::vector<uint8_t> EncodeWav(const std::vector<int16_t>& samples, int rate)
{
    uint32_t dataBytes = uint32_t(samples.size() * 2);
    std::vector<uint8_t> out;
    out.reserve(44 + dataBytes);
    PutTag(out, "RIFF");
    // The RIFF size leaves out its own 8-byte tag and size field: 22050 samples are 44100 data
    // bytes, so 44136 here and 44144 bytes in the file.
    PutLe(out, 36 + dataBytes, 4);
    PutTag(out, "WAVE");
    PutTag(out, "fmt ");
    PutLe(out, 16, 4);
    PutLe(out, 1, 2); // PCM
    PutLe(out, 1, 2); // mono
    PutLe(out, uint32_t(rate), 4);
    PutLe(out, uint32_t(rate) * 2, 4);
    PutLe(out, 2, 2);
    PutLe(out, 16, 2);
    PutTag(out, "data");
    PutLe(out, dataBytes, 4);
    for (int16_t s : samples)
        PutLe(out, uint16_t(s), 2);
    return out;
}

bool WriteFileBytes(const std::string& path, const std::vector<uint8_t>& bytes, std::string* error)
{
    std::error_code ec;
    std::filesystem::path p(path);
    if (p.has_parent_path())
        std::filesystem::create_directories(p.parent_path(), ec);
    std::ofstream f(path, std::ios::binary | std::ios::trunc);
    f.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    f.close();
    // One check covers opening, writing and the flush in close, since a failed stream stays
    // failed. A folder that couldn't be created shows up here too, as ec isn't read.
    if (!f) {
        if (error)
            *error = "cannot write " + path;
        return false;
    }
    return true;
}

bool WriteFileText(const std::string& path, const std::string& text, std::string* error)
{
    return WriteFileBytes(path, std::vector<uint8_t>(text.begin(), text.end()), error);
}

} // namespace zvart
