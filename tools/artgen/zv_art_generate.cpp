/*
 * Loads the tables of a content folder and turns each art item into output files. GenerateArt
 * sends items outside an atlas straight to WriteFile, which picks a sound, map or picture path by
 * the item's look. Atlas frames are first collected by atlas, then by page, and WritePage packs
 * each page once its members are known. Items are passed around as pointers into the ArtTable, so
 * that table must stay unchanged until the last page is written. The first failure stops the run
 * and leaves the files written so far in place.
 */
#include "tools/artgen/zv_art_generate.h"

#include "tools/artgen/zv_art_atlas.h"
#include "tools/artgen/zv_art_encode.h"
#include "tools/artgen/zv_art_sound.h"
#include "tools/artgen/zv_art_tiles.h"

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <map>
#include <set>
#include <sstream>

namespace zvart {

namespace {

// Binary mode keeps line endings as they are in the file, so the parsers see the same text on each
// platform. text is left alone if the file can't be opened.
bool ReadText(const std::string& path, std::string& text, std::string* error)
{
    std::ifstream f(path, std::ios::binary);
    if (!f) {
        if (error)
            *error = "cannot read " + path;
        return false;
    }
    std::ostringstream s;
    s << f.rdbuf();
    text = s.str();
    return true;
}

// Prefix for error messages, so that a failure can be traced to the table row that produced the
// item, even when one row expands to several.
std::string Where(const ArtItem& item)
{
    return "art table line " + std::to_string(item.row->line) + " (" + item.name + "): ";
}

// Both single pictures and atlas frames pass through here, so an item sized in milliseconds is
// refused in either place before its numbers are used for painting.
bool Picture(const ArtItem& item, const ArtContext& context, Canvas& canvas, std::string* error)
{
    if (item.millis) {
        if (error)
            *error = Where(item) + "a picture needs a size in pixels";
        return false;
    }
    return PaintPicture(item, context, canvas, error);
}

// For the two tile-set looks the item's width and height aren't the picture size;
// TileSetPictureSize works that out from them. Every other look gets a canvas of exactly the
// item's size.
Canvas CanvasFor(const ArtItem& item)
{
    std::string kind = LookKind(item.row->look);
    if (kind == "terrain-tiles" || kind == "ground-tiles") {
        int w = 0, h = 0;
        TileSetPictureSize(kind, item.width, item.height, w, h);
        return Canvas(w, h);
    }
    return Canvas(item.width, item.height);
}

// Finds the tile set a map refers to: the first item with the wanted look in the map's own folder.
// Atlas frames are passed over because they have no picture file of their own. The result points
// into items.
const ArtItem* TileSetFor(const std::vector<ArtItem>& items, const char* look, const ArtItem& map, std::string* error)
{
    for (const ArtItem& item : items)
        if (!item.inAtlas && LookKind(item.row->look) == look && item.in == map.in)
            return &item;
    if (error)
        *error = Where(map) + "no \"" + look + "\" row in the folder " + map.in;
    return nullptr;
}

// The order of the tests matters: sounds and maps return early, so what reaches the canvas is
// treated as a picture and its name's ending picks the encoder. Nothing is written for the item
// until its bytes or XML are complete.
bool WriteFile(const std::vector<ArtItem>& items, const ArtItem& item, const ArtContext& context,
               const std::string& outDir, std::string* error)
{
    std::string kind = LookKind(item.row->look);
    std::string path = outDir + "/" + item.path();
    if (IsSoundLook(kind)) {
        if (!item.millis || !HasSuffix(item.name, ".mp3")) {
            if (error)
                *error = Where(item) + "a sound is an \".mp3\" name with a size in milliseconds";
            return false;
        }
        // The bytes are WAV although the name ends in .mp3. For a sound, item.width holds the
        // length in milliseconds.
        return WriteFileBytes(path, EncodeWav(SoundSamples(kind, item.name, item.width), kSoundRate), error);
    }
    if (kind == "display-map" || kind == "ground-map") {
        bool display = kind == "display-map";
        // A display map needs a terrain-tiles row beside it and a ground map a ground-tiles row.
        // If there is none, tiles is null and the test below returns before it is dereferenced.
        const ArtItem* tiles = TileSetFor(items, display ? "terrain-tiles" : "ground-tiles", item, error);
        std::string xml;
        if (!tiles || !(display ? DisplayMapXml(item, *tiles, xml, error) : GroundMapXml(item, *tiles, xml, error)))
            return false;
        return WriteFileText(path, xml, error);
    }
    Canvas canvas = CanvasFor(item);
    if (!Picture(item, context, canvas, error))
        return false;
    std::vector<uint8_t> bytes;
    if (HasSuffix(item.name, ".png")) {
        if (!EncodePng(canvas, bytes, error))
            return false;
    } else if (HasSuffix(item.name, ".jpg")) {
        if (!EncodeJpeg(canvas, 90, bytes, error))
            return false;
    } else {
        if (error)
            *error = Where(item) + "a picture file is a \".png\" or \".jpg\" name";
        return false;
    }
    return WriteFileBytes(path, bytes, error);
}

// The frames of every atlas that shares one page, packed together into it;
// each atlas's property list lists only its own frames.
bool WritePage(const std::string& page, const std::vector<std::string>& atlases,
               const std::map<std::string, std::vector<const ArtItem*>>& members, const ArtContext& context,
               const std::string& outDir, std::string* error)
{
    std::vector<AtlasFrame> frames;
    // Start index of each atlas in frames, plus one closing entry. Two atlases with 3 and 2 frames
    // give 0, 3, 5, so atlas a owns the range from firsts[a] up to firsts[a + 1].
    std::vector<size_t> firsts;
    for (const std::string& atlas : atlases) {
        firsts.push_back(frames.size());
        for (const ArtItem* item : members.at(atlas)) {
            if (!HasSuffix(item->name, ".png")) {
                if (error)
                    *error = Where(*item) + "a frame name ends in \".png\"";
                return false;
            }
            AtlasFrame frame{item->name, CanvasFor(*item)};
            if (!Picture(*item, context, frame.picture, error))
                return false;
            frames.push_back(std::move(frame));
        }
    }
    firsts.push_back(frames.size());
    int width = 0, height = 0;
    if (!PackAtlas(frames, width, height, error)) {
        // A page with a single atlas is reported under the atlas's name, a shared one under the
        // page's.
        if (error)
            *error = (atlases.size() == 1 ? atlases[0] : page) + ": " + *error;
        return false;
    }
    std::vector<uint8_t> png;
    // The page has to be composed before the loop below, which moves the pictures out of frames.
    if (!EncodePng(ComposeAtlas(frames, width, height), png, error) || !WriteFileBytes(outDir + "/" + page, png, error))
        return false;
    for (size_t a = 0; a < atlases.size(); ++a) {
        // The slices rely on PackAtlas leaving frames in the order they were added. They don't
        // overlap, so each frame is moved from once.
        std::vector<AtlasFrame> own(std::make_move_iterator(frames.begin() + std::ptrdiff_t(firsts[a])),
                                    std::make_move_iterator(frames.begin() + std::ptrdiff_t(firsts[a + 1])));
        if (!WriteFileText(outDir + "/" + atlases[a], AtlasPlist(PageFromAtlas(atlases[a], page), width, height, own),
                           error))
            return false;
    }
    return true;
}

// Every atlas the page table names is one of the art table's, and no shared
// page lands on a file, an atlas or another atlas's own picture.
bool CheckPages(const ArtTable& table, std::string* error)
{
    // taken gathers the output paths already spoken for: plain files, atlas lists, and the own
    // page of each atlas missing from the page table. An atlas that is in the page table doesn't
    // reserve its own page, as that picture won't be written.
    std::set<std::string> atlases, taken;
    for (const ArtItem& item : table.items) {
        if (item.inAtlas) {
            atlases.insert(item.in);
            taken.insert(item.in);
            if (!table.pages.count(item.in))
                taken.insert(AtlasPage(item.in));
        } else {
            taken.insert(item.path());
        }
    }
    for (const auto& [atlas, page] : table.pages) {
        if (!atlases.count(atlas)) {
            if (error)
                *error = std::string(kPageTablePath) + ": atlas \"" + atlas + "\" has no frames in the art table";
            return false;
        }
        // page isn't added to taken, because several atlases naming the same page is the very
        // purpose of the table.
        if (taken.count(page)) {
            if (error)
                *error = std::string(kPageTablePath) + ": page \"" + page + "\" is also a file or an atlas";
            return false;
        }
    }
    return true;
}

} // namespace

// Rows are parsed before they are expanded because the items point into table.rows; changing rows
// afterwards would leave those pointers dangling.
bool LoadArtTable(const std::string& contentDir, ArtTable& table, std::string* error)
{
    std::string text;
    if (!ReadText(contentDir + "/" + kArtTablePath, text, error) || !ParseArtTable(text, table.rows, error) ||
        !ExpandArtTable(table.rows, table.items, error))
        return false;
    // The page table is optional: without it every atlas has its own page.
    table.pages.clear();
    std::string pages = contentDir + "/" + kPageTablePath;
    // Just tests whether the file can be opened. Once it can, a read, parse or check failure is an
    // error and no longer counts as a missing table.
    if (!std::ifstream(pages, std::ios::binary))
        return true;
    return ReadText(pages, text, error) && ParsePageTable(text, table.pages, error) && CheckPages(table, error);
}

// Adds to context.terrain without clearing it; a later row with the same id replaces the earlier
// one.
bool LoadTerrain(const std::string& contentDir, ArtContext& context, std::string* error)
{
    std::string text;
    if (!ReadText(contentDir + "/" + kTerrainTablePath, text, error))
        return false;
    // Columns: 0 id, 1 label, 2 layer, 3 move block, 12 metal, 13 water,
    // 16 power line, 17 burn.
    for (const std::vector<std::string>& row : ReadTableRows(text)) {
        // Column 17 is the last one read, so a row needs 18. atoi gives 0 for text, which also
        // drops heading rows whose first cell isn't a number.
        if (row.size() < 18 || std::atoi(row[0].c_str()) <= 0)
            continue;
        TerrainType t;
        t.label = row[1];
        t.layer = std::atoi(row[2].c_str());
        t.blockMove = std::atoi(row[3].c_str());
        t.metal = std::atoi(row[12].c_str()) != 0;
        t.water = std::atoi(row[13].c_str()) != 0;
        t.powerLine = std::atoi(row[16].c_str());
        t.burn = std::atoi(row[17].c_str()) != 0;
        context.terrain[std::atoi(row[0].c_str())] = t;
    }
    if (context.terrain.empty()) {
        if (error)
            *error = contentDir + "/" + kTerrainTablePath + " has no rows";
        return false;
    }
    return true;
}

// *summary is set just on full success, and summary may be null.
bool GenerateArt(const std::string& contentDir, const std::string& outDir, ArtSummary* summary, std::string* error)
{
    ArtTable table;
    ArtContext context;
    if (!LoadArtTable(contentDir, table, error) || !LoadTerrain(contentDir, context, error))
        return false;
    ArtSummary counts;
    std::vector<std::string> atlasOrder;
    std::map<std::string, std::vector<const ArtItem*>> atlases;
    for (const ArtItem& item : table.items) {
        // The count test must come before atlases[item.in], which creates the entry. atlasOrder
        // keeps the table's order, which the map would lose by sorting names.
        if (item.inAtlas) {
            if (!atlases.count(item.in))
                atlasOrder.push_back(item.in);
            atlases[item.in].push_back(&item);
            ++counts.frames;
            continue;
        }
        if (!WriteFile(table.items, item, context, outDir, error))
            return false;
        ++counts.files;
    }
    // Pages in the order of their first atlas; an atlas the page table
    // leaves out has a page of its own.
    std::vector<std::string> pageOrder;
    std::map<std::string, std::vector<std::string>> pages;
    for (const std::string& atlas : atlasOrder) {
        auto grouped = table.pages.find(atlas);
        std::string page = grouped == table.pages.end() ? AtlasPage(atlas) : grouped->second;
        if (!pages.count(page))
            pageOrder.push_back(page);
        pages[page].push_back(atlas);
    }
    for (const std::string& page : pageOrder) {
        if (!WritePage(page, pages[page], atlases, context, outDir, error))
            return false;
        // Atlases and pages are counted apart: three atlases of which two share a page give
        // atlases 3 and pages 2.
        counts.atlases += int(pages[page].size());
        ++counts.pages;
    }
    if (summary)
        *summary = counts;
    return true;
}

} // namespace zvart
