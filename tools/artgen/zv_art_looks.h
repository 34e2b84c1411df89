#pragma once

// The pictures of the art table's "look" column. A look is a word,
// optionally followed by ":" and an argument the look reads (a colour as
// six hex digits, or a text). Pictures are simple and say what they are:
// hulls are rectangles with tracks and their front at the top, turrets
// have their barrel pointing up and bullets their tip pointing left (the
// views rotate them from there), explosions are growing discs, buildings
// gain one crack per life stage, icons are labelled squares.

#include "tools/artgen/zv_art_canvas.h"
#include "tools/artgen/zv_art_table.h"

#include <map>
#include <string>

namespace zvart {

// What the terrain tiles need of a terrain-table row.
struct TerrainType {
    std::string label;
    int layer = 0;
    int blockMove = 0;
    bool metal = false;
    bool water = false;
    int powerLine = 0;
    bool burn = false;
};

struct ArtContext {
    std::map<int, TerrainType> terrain; // by tile type
};

// The look's word (before ":") and its argument (after it, may be empty).
std::string LookKind(const std::string& look);
std::string LookArg(const std::string& look);

bool IsPictureLook(const std::string& kind);
// Draws the item's picture on a canvas of the item's size.
bool PaintPicture(const ArtItem& item, const ArtContext& context, Canvas& canvas, std::string* error);

// One ground tile of the ground maps (gid 1..32) at the given animation
// phase, and one tile of the terrain set, each filling a canvas of its own
// (so nothing spills into the neighbouring tile of a set).
void PaintGroundTile(Canvas& tile, int gid, int phase);
void PaintTerrainTile(Canvas& tile, int gid, const ArtContext& context);

// The name without extension and with blanks for "_", as pictures show it.
std::string Caption(const std::string& name);

} // namespace zvart
