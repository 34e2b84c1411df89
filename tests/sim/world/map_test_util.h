#pragma once

#include "data/TerrainTableManager.h"
#include "data/ZVGameDataLoader.h"
#include "data/game_tables_test_util.h"
#include "foundation/zv_file.h"
#include "sim/world/XMLTiledMap.h"
#include "sim/world/ZVTiledMapManagerShp.h"
#include "support/zv_test_support.h"
#include "support/zv_tmx_writer.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace zvmaptest {

// Tile types of the terrain fixture, by the layer the terrain table gives them.
constexpr uint8_t kGrass = 1, kDirt = 6, kWater = 71; // layer 1
constexpr uint8_t kBrick = 3, kBush = 5, kTree = 60;  // layer 2
constexpr uint8_t kNoRowA = 44, kNoRowB = 200;        // no terrain row

inline std::string TerrainRow(int id, const char* label, int layer)
{
    char row[128];
    std::snprintf(
        row, sizeof(row), "%d\t%s\t%d\t0\t0\t1\t0\t0\t0_0_0_0_0_0\t0\t0\t0\t0\t0\t0\t0\t0\t0\r\n", id, label, layer);
    return row;
}

inline std::string TerrainTable()
{
    return "id\tlabel\tlayer\tblock_move\tseparate\tcopter\tblock_bullet\tdestroy_to\teffect\tpush\tstop_push\tslow\t"
           "metal\twater\thost_only\tai_block\tpower_line\tburn\r\n" +
        TerrainRow(kGrass, "grass", 1) + TerrainRow(kBrick, "brick", 2) + TerrainRow(kBush, "bush", 2) +
        TerrainRow(kDirt, "dirt", 1) + TerrainRow(kTree, "tree", 2) + TerrainRow(kWater, "water", 1) + "@\r\n";
}

inline std::vector<uint32_t> Fill(size_t count, uint32_t id)
{
    return std::vector<uint32_t>(count, id);
}

inline std::vector<uint8_t> Bytes(const uint8_t* data, size_t count)
{
    return std::vector<uint8_t>(data, data + count);
}

inline std::vector<uint8_t> Bytes(const std::string& text)
{
    return std::vector<uint8_t>(text.begin(), text.end());
}

// Every test starts with an empty map store and only the terrain fixture
// loaded, read from a packed table file as start-up reads it.
class MapStoreTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        zvgametest::ReleaseAllTables();
        ZVTiledMapManagerShp::ReleaseInstance();
        std::string terrain = m_Dir.file("table/terrain.txt");
        zvtest::WritePackedFile(terrain, TerrainTable());
        ASSERT_TRUE(Load_Table(TerrainTableManager::GetInstance(), terrain.c_str()));
    }
    void TearDown() override
    {
        ZVTiledMapManagerShp::ReleaseInstance();
        zvgametest::ReleaseAllTables();
    }

    static ZVTiledMapManagerShp* Store() { return ZVTiledMapManagerShp::GetInstance(); }
    static const ZVMapDataInfo* Map(int id) { return Store()->GetMapInfoById(id); }

    std::string MapPath(int id) const { return m_Dir.file("map/map" + std::to_string(id) + ".tmx"); }

    // The start-up path for a file already on disk: read whole, decrypted and
    // read by the tiled-map reader, stored.
    bool StoreFileOnDisk(int id)
    {
        std::vector<uint8_t> bytes;
        if (!ZVReadWholeFile(MapPath(id).c_str(), bytes))
            return false;
        XMLTiledMap reader;
        reader.InitByBuff(reinterpret_cast<const char*>(bytes.data()), int(bytes.size()), true);
        return Store()->LoadOneTiledMap(id, &reader);
    }
    // Readable map XML packed into "map/map<id>.tmx" by the project's packer.
    bool StoreXml(int id, const std::string& xml)
    {
        zvtest::WritePackedFile(MapPath(id), xml);
        return StoreFileOnDisk(id);
    }
    // A map file given as its raw (already encrypted, or deliberately bad) bytes.
    bool StoreFileBytes(int id, const std::vector<uint8_t>& bytes)
    {
        zvtest::WritePlainFile(MapPath(id), std::string(bytes.begin(), bytes.end()));
        return StoreFileOnDisk(id);
    }

    zvtest::TempDir m_Dir;
};

} // namespace zvmaptest
