#pragma once

#include "sim/world/ZVMapDataInfo.h"

#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>

class XMLTiledMap;
struct ZVTiledObjectLayer;

// The map store: one tile-data record and one object layer per map id,
// filled from the map files at start-up and read-only afterwards. Battle
// maps copy a record when they are made (and copy it back on a map reset);
// they never keep a pointer. The map set-up reads the object layer when a
// battle map is made.
class ZVTiledMapManagerShp {
public:
    static inline ZVTiledMapManagerShp* m_pZVTiledMapManagerShp = nullptr;
    // Created empty on first use; the game never destroys it.
    static ZVTiledMapManagerShp* GetInstance();
    // Tests start and end with an empty store.
    static void ReleaseInstance();

    ZVTiledMapManagerShp(const ZVTiledMapManagerShp&) = delete;
    ZVTiledMapManagerShp& operator=(const ZVTiledMapManagerShp&) = delete;

    // The record of a map id, or null.
    const ZVMapDataInfo* GetMapInfoById(int id) const;
    // What map creation asks when GetMapInfoById found nothing: files are only
    // read at start-up, so this is the stored record or null as well.
    const ZVMapDataInfo* CreateMapData(int id) const;
    // The object layer of a map id, or null.
    const ZVTiledObjectLayer* GetObjectLayerById(int id) const;
    // Stores a copy of what the reader read under the id, each cell's tiles
    // moved to the layer their ground type belongs to, and its object layer.
    // A reader that did not load, a map of an unusable size, or a file whose
    // map property "name" is not "map<id>" (the file of another map, or one
    // without a name) stores nothing and removes what the id had, so the map
    // then cannot be created at all; a wrong name is reported. True when a
    // record was stored.
    bool LoadOneTiledMap(int id, const XMLTiledMap* reader);
    int GetMapCount() const { return int(m_mapData.size()); }

private:
    ZVTiledMapManagerShp() = default;
    ~ZVTiledMapManagerShp() = default;

    std::map<int, std::unique_ptr<ZVMapDataInfo>> m_mapData;
    std::map<int, std::unique_ptr<ZVTiledObjectLayer>> m_objectLayers;
};

// The map-file hook of the start-up load (ZVMapFileLoadHook): decrypts, reads
// and stores one raw map file "map/map%d.tmx"; a file that does not load
// leaves no record for the id and prints a line.
void ZVStoreMapFile(int mapId, const uint8_t* bytes, size_t size);
