#pragma once

// Pictures, atlases and tile maps for the render tests and the engine
// benchmarks, written in the real formats (PNG through the engine's own
// encoder, the atlas property list of docs/formats.md, TMX). Header only and
// free of test-framework code; include it only where engine/render links.

#include "engine/render/Image.h"
#include "tests/support/zv_tmx_writer.h"

#include <cstdint>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

namespace zvtest {

// A w x h picture whose pixel (x, y) (top-left origin) is colour(x, y).
inline zvengine::Image MakeImage(int width, int height,
                                 const std::function<zvengine::Color4B(int x, int y)>& colour)
{
    std::vector<uint8_t> rgba(size_t(width) * size_t(height) * 4);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            zvengine::Color4B c = colour(x, y);
            uint8_t* p = rgba.data() + (size_t(y) * size_t(width) + size_t(x)) * 4;
            p[0] = c.r;
            p[1] = c.g;
            p[2] = c.b;
            p[3] = c.a;
        }
    zvengine::Image image;
    image.initWithPixels(width, height, std::move(rgba));
    return image;
}

inline zvengine::Image SolidImage(int width, int height, zvengine::Color4B colour)
{
    return MakeImage(width, height, [&](int, int) { return colour; });
}

inline bool WriteBytes(const std::string& path, const std::vector<uint8_t>& bytes)
{
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (!f)
        return false;
    bool ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    return std::fclose(f) == 0 && ok;
}

inline bool WritePng(const std::string& path, const zvengine::Image& image)
{
    std::vector<uint8_t> png;
    return image.encodePng(png) && WriteBytes(path, png);
}

struct AtlasFrame {
    AtlasFrame(std::string frameName, zvengine::Rect frameRect, bool isRotated = false, zvengine::Vec2 frameOffset = {},
               zvengine::Size originalSize = {})
        : name(std::move(frameName)), rect(frameRect), rotated(isRotated), offset(frameOffset), original(originalSize)
    {
    }
    std::string name;
    zvengine::Rect rect;
    bool rotated = false;
    zvengine::Vec2 offset;
    zvengine::Size original;
};

inline std::string AtlasNumbers(std::initializer_list<float> values)
{
    std::string out;
    char text[32];
    for (float v : values) {
        std::snprintf(text, sizeof text, "%g", double(v));
        if (!out.empty())
            out += ' ';
        out += text;
    }
    return out;
}

// The property list of an atlas over image (a w x h picture).
inline std::string AtlasXml(const std::string& image, int width, int height, const std::vector<AtlasFrame>& frames)
{
    std::string xml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\">\n<dict>\n"
                      "  <key>format</key><integer>1</integer>\n"
                      "  <key>image</key><string>" +
        image + "</string>\n  <key>size</key><string>" + AtlasNumbers({float(width), float(height)}) +
        "</string>\n  <key>frames</key>\n  <dict>\n";
    for (const AtlasFrame& f : frames) {
        zvengine::Size original = f.original;
        if (original.width <= 0)
            original = f.rotated ? zvengine::Size{f.rect.size.height, f.rect.size.width} : f.rect.size;
        xml += "    <key>" + f.name + "</key>\n    <dict>\n      <key>rect</key><string>" +
            AtlasNumbers({f.rect.origin.x, f.rect.origin.y, f.rect.size.width, f.rect.size.height}) +
            "</string>\n      <key>rotated</key>" + (f.rotated ? "<true/>" : "<false/>") +
            "\n      <key>offset</key><string>" + AtlasNumbers({f.offset.x, f.offset.y}) +
            "</string>\n      <key>original</key><string>" + AtlasNumbers({original.width, original.height}) +
            "</string>\n    </dict>\n";
    }
    return xml + "  </dict>\n</dict>\n</plist>\n";
}

// A strip atlas: frames named by names, each w x h side by side in one row
// of a picture filled with one colour per frame (red channel = index + 1).
inline bool WriteStripAtlas(const std::string& folder, const std::string& base, const std::vector<std::string>& names,
                            int w, int h)
{
    int width = std::max(1, int(names.size()) * w);
    zvengine::Image picture = MakeImage(width, h, [&](int x, int) {
        return zvengine::Color4B{uint8_t(x / w + 1), 0, 0, 255};
    });
    std::vector<AtlasFrame> frames;
    for (size_t i = 0; i < names.size(); ++i)
        frames.push_back({names[i], {{float(int(i) * w), 0}, {float(w), float(h)}}});
    std::FILE* f = std::fopen((folder + "/" + base + ".plist").c_str(), "wb");
    if (!f)
        return false;
    std::string xml = AtlasXml(base + ".png", width, h, frames);
    bool ok = std::fwrite(xml.data(), 1, xml.size(), f) == xml.size();
    ok = std::fclose(f) == 0 && ok;
    return ok && WritePng(folder + "/" + base + ".png", picture);
}

// A TMX map of w x h cells of 24 x 24 with one inline tileset over the
// picture tilesetImage (columns x rows tiles of 24, gids from 1) and the
// layers given as (name, gids).
inline std::string TmxWithTileset(int width, int height, const std::string& tilesetImage, int columns, int rows,
                                  const std::vector<std::pair<std::string, std::vector<uint32_t>>>& layers,
                                  TmxCompression kind = TmxCompression::zlib)
{
    std::string xml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<map version=\"1.0\" orientation=\"orthogonal\" "
                      "renderorder=\"right-down\" width=\"" +
        std::to_string(width) + "\" height=\"" + std::to_string(height) +
        "\" tilewidth=\"24\" tileheight=\"24\">\n <tileset firstgid=\"1\" name=\"terrain\" tilewidth=\"24\" "
        "tileheight=\"24\" tilecount=\"" +
        std::to_string(columns * rows) + "\" columns=\"" + std::to_string(columns) + "\">\n  <image source=\"" +
        tilesetImage + "\" width=\"" + std::to_string(columns * 24) + "\" height=\"" + std::to_string(rows * 24) +
        "\"/>\n </tileset>\n";
    for (const auto& [name, gids] : layers)
        xml += TmxLayer("name=\"" + name + "\" " + TmxSizeAttributes(width, height), TmxLayerText(gids, kind), kind);
    return xml + "</map>\n";
}

} // namespace zvtest
