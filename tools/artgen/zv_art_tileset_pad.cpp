#include "tools/artgen/zv_art_tileset_pad.h"

#include <algorithm>
#include <string>

namespace zvart {

void PaddedSetSize(int columns, int count, int tileWidth, int tileHeight, int& width, int& height)
{
    int rows = (count + columns - 1) / columns;
    width = 2 * kTileMargin + columns * tileWidth + (columns - 1) * kTileSpacing;
    height = 2 * kTileMargin + rows * tileHeight + (rows - 1) * kTileSpacing;
}

void PlacePaddedTile(Canvas& set, const Canvas& tile, int index, int columns)
{
    int tw = tile.width(), th = tile.height();
    int x0 = kTileMargin + (index % columns) * (tw + kTileSpacing);
    int y0 = kTileMargin + (index / columns) * (th + kTileSpacing);
    // One gutter pixel on each side belongs to this tile; the spacing of 2
    // leaves one for each neighbour.
    for (int y = -1; y <= th; ++y)
        for (int x = -1; x <= tw; ++x) {
            int px = x0 + x, py = y0 + y;
            if (px < 0 || py < 0 || px >= set.width() || py >= set.height())
                continue;
            Rgba c = tile.at(std::clamp(x, 0, tw - 1), std::clamp(y, 0, th - 1));
            // Copy, not blend: the set starts clear.
            set.Blend(px, py, c, 1.0f);
        }
}

namespace {

bool Has(const std::string& s, const char* part)
{
    return s.find(part) != std::string::npos;
}

// The water frames in the order the lattice map cycles them; each its blue.
const int kWaterCycle[] = {71, 72, 73, 74, 75, 117, 118, 119};

} // namespace

Rgba TerrainClassColour(int gid, const ArtContext& context)
{
    for (int i = 0; i < 8; ++i)
        if (kWaterCycle[i] == gid)
            return {uint8_t(20 + 10 * i), uint8_t(60 + 12 * i), uint8_t(150 + 12 * i), 255};
    if (gid == 47)
        return {30, 100, 40, 255}; // trees of the overlay layer
    if (gid == 183)
        return {200, 180, 90, 255}; // floor under trigger buildings
    if (gid >= 138 && gid <= 141)
        return {70, 90, 220, 255}; // base markers
    auto row = context.terrain.find(gid);
    if (row == context.terrain.end())
        return {128, 128, 128, 255};
    const TerrainType& t = row->second;
    const std::string& label = t.label;
    bool dark = label.rfind("dark_", 0) == 0;
    Rgba c = t.water ? Rgba{40, 90, 190, 255}
             : Has(label, "brick") ? Rgba{170, 70, 50, 255}
             : t.metal || Has(label, "steel") ? Rgba{150, 160, 175, 255}
             : Has(label, "road") ? Rgba{100, 100, 105, 255}
             : t.powerLine > 0 ? Rgba{230, 200, 40, 255}
             : Has(label, "tree") || Has(label, "bush") ? Rgba{30, 100, 40, 255}
             : Has(label, "lava") || Has(label, "fire") ? Rgba{220, 80, 20, 255}
             : t.layer == 2 ? Rgba{140, 110, 80, 255}
                            : Rgba{70, 140, 60, 255}; // ground
    return dark ? Shade(c, 0.6f) : c;
}

void PaintTerrainClassTile(Canvas& tile, int gid, const ArtContext& context)
{
    tile.Fill(TerrainClassColour(gid, context));
    std::string number = std::to_string(gid);
    tile.Text(1, 1, number, 1, {255, 255, 255, 140});
}

} // namespace zvart
