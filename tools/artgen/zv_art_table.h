#pragma once

// The art table (content/art/art.txt): one row per family of pictures,
// atlas frames, tile maps or sounds, expanded into the concrete outputs.
//
// Tab-separated, a header row, one row per family; empty lines and lines
// starting with "#" are notes. Columns:
//   name    the frame or file name, with placeholders "{x}" (or "{x:04}" for
//           a four-digit, zero-padded number); "{f}" is the frame number
//   values  the values of every placeholder but "{f}": "p=1-3,7 g=1-3"
//           (numbers, ranges, or words), "-" when there are none
//   frames  the values of "{f}", "-" when the name has no frame number
//   in      the atlas (a ".plist" path) that holds the frames, or the folder
//           the files are written to
//   size    width x height: pixels of a picture, tiles of a map, the tile
//           of a tile set; milliseconds ("150ms") of a sound
//   look    what is drawn (see zv_art_looks.h)
//   why     why the family and its frame count are what they are

#include <map>
#include <string>
#include <vector>

namespace zvart {

struct ArtRow {
    int line = 0;
    std::string name, values, frames, in, size, look, why;
};

// One file or atlas frame of the output.
struct ArtItem {
    const ArtRow* row = nullptr;
    std::string name;                         // frame name, or file name without folder
    std::string in;                           // the atlas path or the folder
    bool inAtlas = false;
    std::map<std::string, std::string> vars;  // placeholder values, including "f"
    int frame = 0;                            // the value of "{f}", 0 without one
    int frameCount = 0;                       // how many frames the family has
    int frameIndex = 0;                       // 0-based position in the family
    int width = 0, height = 0;                // the size column
    bool millis = false;                      // the size is a duration

    // Relative path below the content root: the file, or the atlas.
    std::string path() const { return inAtlas ? in : in + "/" + name; }
    int var(const std::string& key, int fallback = 0) const;
};

// A frame name longer than this does not fit the 32-byte buffer the game
// composes frame names in.
constexpr size_t kMaxFrameName = 31;

bool HasSuffix(const std::string& text, const std::string& suffix);
// The picture beside an atlas: "main/ui/anim.plist" -> "main/ui/anim.png".
std::string AtlasPage(const std::string& atlas);

bool ParseArtTable(const std::string& text, std::vector<ArtRow>& rows, std::string* error);
// Every row's outputs in table order; fails on an unknown or unused
// placeholder, a bad list, an overlong frame name or a name given twice.
bool ExpandArtTable(const std::vector<ArtRow>& rows, std::vector<ArtItem>& items, std::string* error);

// Rows of a game table text (tab-separated, CRLF or LF rows, a header row,
// rows up to one beginning with "@"); the header row is left out.
std::vector<std::vector<std::string>> ReadTableRows(const std::string& text);

} // namespace zvart
