#pragma once

// The placeholder-art generator: reads the art table and the terrain table
// of a content folder and writes every atlas, picture, tile set, tile map and
// sound the table names below an output folder, at the relative paths the
// game loads them from. The same inputs give the same bytes on every run.

#include "tools/artgen/zv_art_looks.h"
#include "tools/artgen/zv_art_pages.h"
#include "tools/artgen/zv_art_table.h"

#include <string>
#include <vector>

namespace zvart {

// Relative to the content folder.
constexpr const char* kArtTablePath = "art/art.txt";
constexpr const char* kTerrainTablePath = "table/terrain.txt";

struct ArtTable {
    ArtTable() = default;
    ArtTable(const ArtTable&) = delete;
    ArtTable& operator=(const ArtTable&) = delete;

    std::vector<ArtRow> rows;
    std::vector<ArtItem> items; // point into rows: keep the table alive while items are used
    PageTable pages;            // atlases packed into a shared page (kPageTablePath)
};

bool LoadArtTable(const std::string& contentDir, ArtTable& table, std::string* error);
bool LoadTerrain(const std::string& contentDir, ArtContext& context, std::string* error);

struct ArtSummary {
    int atlases = 0, frames = 0, files = 0;
    int pages = 0; // pictures the atlases are packed into
};

bool GenerateArt(const std::string& contentDir, const std::string& outDir, ArtSummary* summary, std::string* error);

} // namespace zvart
