/*
 * Resolves the name, reads the whole file into memory and picks the loader by whether the bytes
 * decode.
 */
#include "battle/view/zv_view_tilemap.h"

#include "engine/platform/FileUtils.h"
#include "foundation/ZVDataFile.h"

#include <vector>

zvengine::TileMap* ZVLoadViewTileMap(const std::string& file)
{
    auto* files = zvengine::FileUtils::Instance();
    std::string path = files->fullPathForFilename(file);
    if (path.empty())
        return nullptr;
    std::vector<uint8_t> bytes;
    if (!files->getContents(path, bytes))
        return nullptr;
    ZVDataFile packed;
    // Empty or undecodable bytes are no error here: the engine gets the path instead.
    if (!bytes.empty() && packed.Decode(bytes.data(), bytes.size())) {
        size_t slash = path.find_last_of('/');
        // The slash is kept: "maps/a.tmx" gives "maps/", a bare "a.tmx" an empty folder.
        std::string folder = slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
        return zvengine::TileMap::createWithXml(std::string(packed.content(), packed.content_size()), folder);
    }
    return zvengine::TileMap::create(path);
}
