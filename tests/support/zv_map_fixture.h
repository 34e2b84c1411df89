#pragma once

// A map stored the way the game stores one: tiled-map XML packed into a data
// file by the project's packer, read by the map reader, kept by the map
// store under its id. Header-only so the benchmarks can use it too.

#include "sim/world/XMLTiledMap.h"
#include "sim/world/ZVTiledMapManagerShp.h"
#include "tests/support/zv_tmx_writer.h"
#include "tools/packer/zv_packer.h"

#include <cstdint>
#include <vector>

namespace zvtest {

inline bool StoreTmxMap(int id, int width, int height, const std::vector<uint32_t>& ground,
                        const std::vector<uint32_t>& upper)
{
    const std::vector<uint8_t> file = zvpack::Pack(TmxMapFor(id, width, height, ground, upper));
    XMLTiledMap reader;
    return reader.InitByBuff(reinterpret_cast<const char*>(file.data()), int(file.size()), true) &&
        ZVTiledMapManagerShp::GetInstance()->LoadOneTiledMap(id, &reader);
}

} // namespace zvtest
