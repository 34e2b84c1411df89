#pragma once

// Tile sets and tile maps of the placeholder art.
//
// The terrain set draws one tile per tile type (gid = type, 1..255, 16 per
// row); the display maps "map/map__WxH.tmx" use it for their three layers
// "1", "2" and "3", whose cells the battle view overwrites from the host's
// map bytes, so the files hold only the marker 101 at cell (0, 0) that the
// view clears on load. The ground set has 32 tiles (8 per row): five
// grounds of five variants, the animated gids 26..30 and two cloud tiles;
// the ground maps "map/ground/ground%d.tmx" fill their layer "1" from it and
// are large enough to lie under every display map size at the offset the
// ground node uses.

#include "tools/artgen/zv_art_table.h"

#include <cstdint>
#include <string>

namespace zvart {

constexpr int kTerrainColumns = 16;
constexpr int kTerrainTiles = 255;
constexpr int kGroundColumns = 8;
constexpr int kGroundTiles = 32;
constexpr int kGroundFirstAnimated = 26;
constexpr int kGroundLastAnimated = 30;
// The marker tile at cell (0, 0) of each display-map layer.
constexpr uint32_t kDisplayMapMarker = 101;
// The map reader of the battle host takes at most this many compressed
// bytes per layer; the maps stay within it.
constexpr size_t kMaxPackedLayerBytes = 4096;

// A fixed generator, so patches and speckles land on the same cells and
// pixels on every run, whatever the C library.
struct ArtRandom {
    uint32_t state;
    uint32_t next()
    {
        state = (state * 1103515245u + 12345u) & 0x7fffffffu;
        return state >> 8;
    }
    int below(int n) { return int(next() % uint32_t(n)); }
    float unit() { return float(next() & 0xffff) / 65536.0f; }
};

// The picture size of a tile set whose item size is its tile size.
void TileSetPictureSize(const std::string& lookKind, int tileWidth, int tileHeight, int& width, int& height);

// The XML of a display map (size in cells) on the terrain set, and of a
// ground map (size in tiles) on the ground set; tiles is the tile set's item.
bool DisplayMapXml(const ArtItem& map, const ArtItem& tiles, std::string& xml, std::string* error);
bool GroundMapXml(const ArtItem& map, const ArtItem& tiles, std::string& xml, std::string* error);

} // namespace zvart
