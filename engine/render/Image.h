#pragma once

#include "engine/core/Geometry.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace zvengine {

// A decoded picture: RGBA, 8 bits a channel, straight alpha, the top row
// first. Pictures come as PNG (libpng: every colour type, bit depth and
// interlace, samples taken as sRGB, 16 bits scaled to 8) or JPEG
// (libjpeg-turbo: grey, colour, and CMYK or YCCK turned into RGB), from a
// file found through the search paths or from bytes (a download); anything
// else fails with a message naming the reason.
class Image {
public:
    enum class Format : uint8_t { None, Png, Jpeg, Pixels };

    // Sides above this, or more pixels than kMaxPixels, are refused before
    // any pixel is decoded (a damaged or hostile header).
    static constexpr int kMaxSide = 8192;
    static constexpr int64_t kMaxPixels = 16 * 1024 * 1024;

    Image() = default;

    bool initPicture(const std::string& file);
    bool initWithBytes(const uint8_t* data, size_t length);
    // Takes width x height x 4 bytes of RGBA as they are.
    bool initWithPixels(int width, int height, std::vector<uint8_t> rgba);

    bool isValid() const { return m_Width > 0; }
    int getWidth() const { return m_Width; }
    int getHeight() const { return m_Height; }
    const std::vector<uint8_t>& getPixels() const { return m_Pixels; }
    std::vector<uint8_t> takePixels();
    // (0, 0) is the top-left pixel; outside the picture: transparent black.
    Color4B pixelAt(int x, int y) const;
    Format getSourceFormat() const { return m_Format; }
    // Why the last init failed; empty after a success.
    const std::string& getError() const { return m_Error; }

    // PNG of the picture (screen captures, the offscreen desktop frames,
    // test fixtures).
    bool encodePng(std::vector<uint8_t>& out) const;
    // Writes the PNG to a path as given (a relative path from the working
    // folder); replaces an existing file in one step.
    bool saveToPng(const std::string& path) const;

private:
    bool fail(std::string why);
    bool decodePng(const uint8_t* data, size_t length);
    bool decodeJpeg(const uint8_t* data, size_t length);

    int m_Width = 0;
    int m_Height = 0;
    std::vector<uint8_t> m_Pixels;
    Format m_Format = Format::None;
    std::string m_Error;
};

} // namespace zvengine
