#pragma once

// Readers the placeholder-art tests check the generated files with: the PNG
// header, whole PNG pictures (libpng), atlas property lists (tinyxml2) and
// tile-map layers (the foundation's decoders). None of them is the engine's
// own loader.

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace arttest {

std::string ReadFile(const std::string& path);

// Width and height from the IHDR chunk; false when the bytes are no PNG.
bool ReadPngSize(const std::string& path, int& width, int& height);

struct Picture {
    int width = 0, height = 0;
    std::vector<uint8_t> rgba;
    uint8_t alpha(int x, int y) const { return rgba[(size_t(y) * size_t(width) + size_t(x)) * 4 + 3]; }
    int opaqueCount() const;
};
bool ReadPng(const std::string& path, Picture& out);

struct AtlasFrame {
    int x = 0, y = 0, w = 0, h = 0;
    bool rotated = true;
    std::string offset, original;
};

struct Atlas {
    std::string error; // empty when the file read as an atlas
    int format = 0;
    std::string image;
    int width = 0, height = 0;
    std::map<std::string, AtlasFrame> frames;
};
Atlas ReadAtlas(const std::string& path);

Picture Crop(const Picture& page, const AtlasFrame& frame);

struct TmxLayer {
    std::string name;
    int width = 0, height = 0;
    size_t packedBytes = 0;
    std::vector<uint32_t> gids; // empty when the data did not decode
};
struct TmxTileset {
    int firstGid = 0, tileWidth = 0, tileHeight = 0, tileCount = 0, columns = 0;
    int margin = 0, spacing = 0;
    std::string image;
    int imageWidth = 0, imageHeight = 0;
};
struct TmxMap {
    std::string error;
    std::string orientation;
    int width = 0, height = 0, tileWidth = 0, tileHeight = 0;
    std::vector<TmxTileset> tilesets;
    std::vector<TmxLayer> layers;
    const TmxLayer* layer(const std::string& name) const;
};
TmxMap ReadTmx(const std::string& path);

// Runs the generator program on a content folder; its exit code.
int RunArtgen(const std::string& contentDir, const std::string& outDir);

} // namespace arttest
