/*
 * Builds the XML text of the two kinds of tile map and works out the picture size of their tile
 * sets. Both map builders first check that map and tile set share a folder, then fill a row-major
 * array of gids, write the head and the tileset element, and have the array packed into layers.
 * The picture size and the margin and spacing named in the XML rest on the same constants. When a
 * layer is refused, the xml string already holds the first part of the map.
 */
#include "tools/artgen/zv_art_tiles.h"

#include "tests/support/zv_tmx_writer.h"
#include "tools/artgen/zv_art_looks.h"
#include "tools/artgen/zv_art_tileset_pad.h"

#include <vector>

namespace zvart {

namespace {

std::string TileSetElement(const ArtItem& tiles, const char* name, int count, int columns)
{
    // The declared size has to match the padded picture: terrain tiles 32 pixels wide give 2 + 16
    // * 32 + 15 * 2 = 544 pixels across, not 512.
    int w = 0, h = 0;
    TileSetPictureSize(LookKind(tiles.row->look), tiles.width, tiles.height, w, h);
    return " <tileset firstgid=\"1\" name=\"" + std::string(name) + "\" tilewidth=\"" + std::to_string(tiles.width) +
           "\" tileheight=\"" + std::to_string(tiles.height) + "\" tilecount=\"" + std::to_string(count) +
           "\" columns=\"" + std::to_string(columns) + "\" margin=\"" + std::to_string(kTileMargin) +
           "\" spacing=\"" + std::to_string(kTileSpacing) + "\">\n  <image source=\"" + tiles.name + "\" width=\"" +
           std::to_string(w) + "\" height=\"" + std::to_string(h) + "\"/>\n </tileset>\n";
}

bool LayerElement(const std::string& name, int width, int height, const std::vector<uint32_t>& ids,
                  const ArtItem& map, std::string& out, std::string* error)
{
    // The limit applies to the zlib bytes, before Base64 makes them about a third longer. A
    // refused layer adds nothing to out.
    std::vector<uint8_t> packed = zvtest::Compress(zvtest::TileIdBytes(ids), zvtest::TmxCompression::zlib, 9);
    if (packed.size() > kMaxPackedLayerBytes) {
        if (error)
            *error = map.path() + ": layer " + name + " compresses to " + std::to_string(packed.size()) +
                     " bytes, more than a map reader takes";
        return false;
    }
    out += zvtest::TmxLayer("name=\"" + name + "\" " + zvtest::TmxSizeAttributes(width, height),
                            zvtest::Base64Encode(packed));
    return true;
}

std::string MapHead(int width, int height, int tileWidth, int tileHeight)
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
           "<map version=\"1.0\" orientation=\"orthogonal\" renderorder=\"right-down\" width=\"" +
           std::to_string(width) + "\" height=\"" + std::to_string(height) + "\" tilewidth=\"" +
           std::to_string(tileWidth) + "\" tileheight=\"" + std::to_string(tileHeight) + "\">\n";
}

// The tileset element names its picture by bare file name, so the picture has to lie beside the
// map.
bool SameFolder(const ArtItem& a, const ArtItem& b, std::string* error)
{
    if (a.in == b.in)
        return true;
    if (error)
        *error = a.path() + ": its tile set " + b.path() + " must lie in the same folder";
    return false;
}

struct GroundRecipe {
    int base;         // first of the five variant gids
    int patches[3];   // animated gids laid in patches (0: none)
};

// Map 3, for example, gets variants 11..15 with patches of 27 and 29. A number without a case
// falls back to variants 1..5.
GroundRecipe RecipeOf(int number)
{
    switch (number) {
    case 2: return {6, {26, 0, 0}};
    case 3: return {11, {27, 29, 0}};
    case 4: return {16, {26, 30, 0}};
    case 20: return {21, {27, 28, 0}};
    default: return {1, {26, 29, 0}};
    }
}

} // namespace

void TileSetPictureSize(const std::string& lookKind, int tileWidth, int tileHeight, int& width, int& height)
{
    bool terrain = lookKind == "terrain-tiles";
    int columns = terrain ? kTerrainColumns : kGroundColumns;
    int count = terrain ? kTerrainTiles : kGroundTiles;
    PaddedSetSize(columns, count, tileWidth, tileHeight, width, height);
}

bool DisplayMapXml(const ArtItem& map, const ArtItem& tiles, std::string& xml, std::string* error)
{
    if (!SameFolder(map, tiles, error))
        return false;
    int w = map.width, h = map.height;
    // The map needs at least one cell for the marker. The other cells stay 0, which is "no tile"
    // in this format.
    std::vector<uint32_t> ids(size_t(w) * size_t(h), 0);
    ids[0] = kDisplayMapMarker;
    xml = MapHead(w, h, tiles.width, tiles.height) + TileSetElement(tiles, "terrain", kTerrainTiles, kTerrainColumns);
    for (const char* layer : {"1", "2", "3"})
        if (!LayerElement(layer, w, h, ids, map, xml, error))
            return false;
    xml += "</map>\n";
    return true;
}

bool GroundMapXml(const ArtItem& map, const ArtItem& tiles, std::string& xml, std::string* error)
{
    if (!SameFolder(map, tiles, error))
        return false;
    int w = map.width, h = map.height;
    int number = map.var("n", 1);
    bool nightmare = LookArg(map.row->look) == "nightmare";
    // The seed depends on number and mode alone. As 1000 is not a multiple of 7, a nightmare map
    // never shares a plain map's seed: map 3 starts from 21 or 1021.
    ArtRandom rng{uint32_t(number * 7 + (nightmare ? 1000 : 0))};
    std::vector<uint32_t> ids(size_t(w) * size_t(h), 0);
    if (number == 21) {
        // The second ground over ground 20: scattered clouds.
        for (uint32_t& id : ids)
            if (rng.below(10) == 0)
                id = uint32_t(31 + rng.below(2));
    } else {
        GroundRecipe recipe = RecipeOf(number);
        // In nightmare maps about two cells in five take a variant from 21..25 instead of the
        // recipe's own ground.
        for (uint32_t& id : ids)
            id = uint32_t((nightmare && rng.below(5) < 2 ? 21 : recipe.base) + rng.below(5));
        for (int gid : recipe.patches) {
            if (!gid)
                continue;
            for (int patch = 0; patch < 4; ++patch) {
                int pw = 3 + rng.below(3), ph = 3 + rng.below(2);
                // below() needs a positive bound, and a patch is up to 5 wide and 4 high, so the
                // map must be at least 6 by 5 tiles. With w 40 and pw 5, px is 0..34. Later
                // patches paint over earlier ones.
                int px = rng.below(w - pw), py = rng.below(h - ph);
                for (int y = py; y < py + ph; ++y)
                    for (int x = px; x < px + pw; ++x)
                        ids[size_t(y) * size_t(w) + size_t(x)] = uint32_t(gid);
            }
        }
        if (nightmare)
            for (int patch = 0; patch < 3; ++patch) {
                int px = rng.below(w - 4), py = rng.below(h - 4);
                for (int y = py; y < py + 4; ++y)
                    for (int x = px; x < px + 4; ++x)
                        ids[size_t(y) * size_t(w) + size_t(x)] = 27;
            }
    }
    xml = MapHead(w, h, tiles.width, tiles.height) + TileSetElement(tiles, "ground", kGroundTiles, kGroundColumns);
    if (!LayerElement("1", w, h, ids, map, xml, error))
        return false;
    xml += "</map>\n";
    return true;
}

} // namespace zvart
