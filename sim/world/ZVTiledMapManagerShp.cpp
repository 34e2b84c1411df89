#include "sim/world/ZVTiledMapManagerShp.h"

#include "data/ZVGameDataLoader.h"
#include "data/zv_ground_rules.h"
#include "sim/world/XMLTiledMap.h"

#include <climits>
#include <cstdio>
#include <string>

static_assert(std::is_same_v<decltype(&ZVStoreMapFile), ZVMapFileLoadHook>, "ZVStoreMapFile is the map-file hook");

namespace {

constexpr int kGroundLayer = 1;
constexpr int kUpperLayer = 2;

// Map files are drawn with tiles on whichever layer; the battle map wants
// every tile on the layer its ground type names.
void MoveTilesToTheirLayers(ZVMapDataInfo& map)
{
    const int cells = map.nWidth * map.nHeight;
    for (int cell = 0; cell < cells; ++cell) {
        uint8_t& ground = map.btGround[cell];
        uint8_t& upper = map.btUpper[cell];
        const uint8_t g = ground;
        const uint8_t u = upper;
        const bool raise = zv_grd_get_layer(g) == kUpperLayer;
        const bool lower = zv_grd_get_layer(u) == kGroundLayer;
        if (raise && lower) {
            // Both are on the wrong layer: swapping keeps both tiles.
            ground = u;
            upper = g;
        } else if (raise) {
            upper = g;
            ground = 0;
        } else if (lower) {
            ground = u;
            upper = 0;
        }
    }
}

} // namespace

ZVTiledMapManagerShp* ZVTiledMapManagerShp::GetInstance()
{
    if (!m_pZVTiledMapManagerShp)
        m_pZVTiledMapManagerShp = new ZVTiledMapManagerShp();
    return m_pZVTiledMapManagerShp;
}

void ZVTiledMapManagerShp::ReleaseInstance()
{
    delete m_pZVTiledMapManagerShp;
    m_pZVTiledMapManagerShp = nullptr;
}

const ZVMapDataInfo* ZVTiledMapManagerShp::GetMapInfoById(int id) const
{
    auto it = m_mapData.find(id);
    return it == m_mapData.end() ? nullptr : it->second.get();
}

const ZVTiledObjectLayer* ZVTiledMapManagerShp::GetObjectLayerById(int id) const
{
    auto it = m_objectLayers.find(id);
    return it == m_objectLayers.end() ? nullptr : it->second.get();
}

const ZVMapDataInfo* ZVTiledMapManagerShp::CreateMapData(int id) const
{
    return GetMapInfoById(id);
}

bool ZVTiledMapManagerShp::LoadOneTiledMap(int id, const XMLTiledMap* reader)
{
    m_mapData.erase(id);
    m_objectLayers.erase(id);
    if (!reader || !reader->IsLoaded())
        return false;
    const ZVMapDataInfo& image = reader->GetMapData();
    if (!zv_map_size_is_valid(image.nWidth, image.nHeight))
        return false;
    // A misnamed file is refused like a missing one: a map set up from
    // another map's objects would be a different battle.
    const char* name = reader->GetObjectLayer().properties.Get("name");
    if (!name || name != "map" + std::to_string(id)) {
        std::fprintf(stderr, "error! map file of map %d is named \"%.32s\"\n", id, name ? name : "");
        return false;
    }

    auto record = std::make_unique<ZVMapDataInfo>(image);
    // A later layer "1" may have shrunk the map after another layer was
    // decoded at the larger size; cells beyond the map stay 0.
    const int cells = record->nWidth * record->nHeight;
    for (int cell = cells; cell < kZVMapMaxCells; ++cell) {
        record->btGround[cell] = 0;
        record->btUpper[cell] = 0;
    }
    MoveTilesToTheirLayers(*record);
    m_mapData[id] = std::move(record);
    m_objectLayers[id] = std::make_unique<ZVTiledObjectLayer>(reader->GetObjectLayer());
    return true;
}

void ZVStoreMapFile(int mapId, const uint8_t* bytes, size_t size)
{
    // The reader holds a whole map image: too large for the stack of a hook.
    auto reader = std::make_unique<XMLTiledMap>();
    if (bytes && size <= size_t(INT_MAX))
        reader->InitByBuff(reinterpret_cast<const char*>(bytes), int(size), true);
    if (!ZVTiledMapManagerShp::GetInstance()->LoadOneTiledMap(mapId, reader.get()))
        std::fprintf(stderr, "error! map file of map %d does not load\n", mapId);
}
