#pragma once

#include "engine/render/TileMap.h"

#include <string>

// Opens a tile map of the battle view by its content name: a packed data
// file (as the build packs map files) is decoded first and its XML handed
// to the engine's tile-map node with the file's folder, so tilesets beside
// it resolve; a plain TMX file opens as it is. Null when neither loads.
zvengine::TileMap* ZVLoadViewTileMap(const std::string& file);
