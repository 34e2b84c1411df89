#pragma once

// JPEG fixtures written with libjpeg itself. Header only; the test program
// that includes it links JPEG::JPEG.

#include "engine/render/Image.h"

#include <cstdio>
#include <cstdlib>
#include <vector>

#include <jpeglib.h>

namespace zvtest {

// JPEG of the picture's colours (alpha dropped) at the given quality.
inline std::vector<uint8_t> EncodeJpeg(const zvengine::Image& image, int quality = 95)
{
    jpeg_compress_struct info;
    jpeg_error_mgr errors;
    info.err = jpeg_std_error(&errors);
    jpeg_create_compress(&info);
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    jpeg_mem_dest(&info, &buffer, &size);
    info.image_width = JDIMENSION(image.getWidth());
    info.image_height = JDIMENSION(image.getHeight());
    info.input_components = 3;
    info.in_color_space = JCS_RGB;
    jpeg_set_defaults(&info);
    jpeg_set_quality(&info, quality, TRUE);
    jpeg_start_compress(&info, TRUE);
    std::vector<uint8_t> row(size_t(image.getWidth()) * 3);
    while (info.next_scanline < info.image_height) {
        for (int x = 0; x < image.getWidth(); ++x) {
            zvengine::Color4B c = image.pixelAt(x, int(info.next_scanline));
            row[3 * size_t(x)] = c.r;
            row[3 * size_t(x) + 1] = c.g;
            row[3 * size_t(x) + 2] = c.b;
        }
        JSAMPROW rows[1] = {row.data()};
        jpeg_write_scanlines(&info, rows, 1);
    }
    jpeg_finish_compress(&info);
    std::vector<uint8_t> out(buffer, buffer + size);
    jpeg_destroy_compress(&info);
    std::free(buffer);
    return out;
}

} // namespace zvtest
