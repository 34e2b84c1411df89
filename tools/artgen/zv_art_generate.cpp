#include "tools/artgen/zv_art_generate.h"

#include "tools/artgen/zv_art_atlas.h"
#include "tools/artgen/zv_art_encode.h"
#include "tools/artgen/zv_art_sound.h"
#include "tools/artgen/zv_art_tiles.h"

#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>

namespace zvart {

namespace {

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

std::string Where(const ArtItem& item)
{
    return "art table line " + std::to_string(item.row->line) + " (" + item.name + "): ";
}

bool Picture(const ArtItem& item, const ArtContext& context, Canvas& canvas, std::string* error)
{
    if (item.millis) {
        if (error)
            *error = Where(item) + "a picture needs a size in pixels";
        return false;
    }
    return PaintPicture(item, context, canvas, error);
}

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

const ArtItem* TileSetFor(const std::vector<ArtItem>& items, const char* look, const ArtItem& map, std::string* error)
{
    for (const ArtItem& item : items)
        if (!item.inAtlas && LookKind(item.row->look) == look && item.in == map.in)
            return &item;
    if (error)
        *error = Where(map) + "no \"" + look + "\" row in the folder " + map.in;
    return nullptr;
}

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
        return WriteFileBytes(path, EncodeWav(SoundSamples(kind, item.name, item.width), kSoundRate), error);
    }
    if (kind == "display-map" || kind == "ground-map") {
        bool display = kind == "display-map";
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

bool WriteAtlas(const std::string& atlas, const std::vector<const ArtItem*>& members, const ArtContext& context,
                const std::string& outDir, std::string* error)
{
    std::vector<AtlasFrame> frames;
    frames.reserve(members.size());
    for (const ArtItem* item : members) {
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
    int width = 0, height = 0;
    if (!PackAtlas(frames, width, height, error)) {
        if (error)
            *error = atlas + ": " + *error;
        return false;
    }
    std::string page = AtlasPage(atlas);
    std::string image = page.substr(page.rfind('/') + 1);
    std::vector<uint8_t> png;
    return EncodePng(ComposeAtlas(frames, width, height), png, error) &&
           WriteFileBytes(outDir + "/" + page, png, error) &&
           WriteFileText(outDir + "/" + atlas, AtlasPlist(image, width, height, frames), error);
}

} // namespace

bool LoadArtTable(const std::string& contentDir, ArtTable& table, std::string* error)
{
    std::string text;
    return ReadText(contentDir + "/" + kArtTablePath, text, error) && ParseArtTable(text, table.rows, error) &&
           ExpandArtTable(table.rows, table.items, error);
}

bool LoadTerrain(const std::string& contentDir, ArtContext& context, std::string* error)
{
    std::string text;
    if (!ReadText(contentDir + "/" + kTerrainTablePath, text, error))
        return false;
    // Columns: 0 id, 1 label, 2 layer, 3 move block, 12 metal, 13 water,
    // 16 power line, 17 burn.
    for (const std::vector<std::string>& row : ReadTableRows(text)) {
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
    for (const std::string& atlas : atlasOrder) {
        if (!WriteAtlas(atlas, atlases[atlas], context, outDir, error))
            return false;
        ++counts.atlases;
    }
    if (summary)
        *summary = counts;
    return true;
}

} // namespace zvart
