#pragma once

// Tile sets drawn for linear filtering: every tile sits in a gutter (a
// margin round the picture and spacing between tiles) filled with copies of
// its own edge pixels, so a sample that reaches past a tile's edge reads the
// tile itself, never its neighbour. The tile maps name the same margin and
// spacing in their tilesets.
//
// The terrain set shows one flat colour per terrain class (ground, road,
// brick, metal, each water frame its own blue, trees 47 on the overlay,
// floor 183, base markers 138..141), with the gid in small figures in a
// corner, so a frame can be checked by the colour at a cell's centre.

#include "tools/artgen/zv_art_canvas.h"
#include "tools/artgen/zv_art_looks.h"

namespace zvart {

constexpr int kTileMargin = 1;
constexpr int kTileSpacing = 2;

// The picture size of columns x rows tiles with the gutters.
void PaddedSetSize(int columns, int count, int tileWidth, int tileHeight, int& width, int& height);
// Copies tile index (0-based) into its place and fills its gutter.
void PlacePaddedTile(Canvas& set, const Canvas& tile, int index, int columns);

// The flat colour of a tile type's class.
Rgba TerrainClassColour(int gid, const ArtContext& context);
void PaintTerrainClassTile(Canvas& tile, int gid, const ArtContext& context);

} // namespace zvart
