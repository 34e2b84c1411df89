#pragma once

// Small battles for the battle-map and battlefield tests: tables written as
// packed table files and loaded the way the game loads them, maps written as
// tiled-map XML, packed, and stored through the start-up map hook, and a
// battlefield that records every batch it sends. Shared by test_sim_world
// and test_sim_host.

#include "data/BuildingTableManager.h"
#include "data/MapInfoTableManager.h"
#include "data/TankDataTableManager.h"
#include "data/TerrainTableManager.h"
#include "data/game_tables_test_util.h"
#include "foundation/zv_clock.h"
#include "foundation/zv_file.h"
#include "player/player_tables.h"
#include "sim/host/ZVAITankShp.h"
#include "sim/host/ZVActionCodes.h"
#include "sim/host/ZVBattleFeildShp.h"
#include "sim/world/ZVBattleMap.h"
#include "sim/world/ZVTiledMapManagerShp.h"
#include "support/zv_test_support.h"
#include "support/zv_tmx_writer.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

namespace zvbattletest {

using playertest::Load;
using playertest::Row;

// Maps of the fixture (rows of the map table).
constexpr int kMapSmall = 1000;   // 10 x 8, stored
constexpr int kMapFull = 1001;    // 64 x 64, stored
constexpr int kMapNoData = 1002;  // a row, but no map file
constexpr int kMapBadFile = 1003; // a row and a file that does not decrypt
constexpr int kMapNoRow = 1999;   // a stored map without a row
constexpr int kSmallW = 10, kSmallH = 8;
// Difficulty values of every fixture map row, by level hard.
constexpr int kHardNormal = 100, kHardNightmare = 150, kHardHell = 200;
// Column 14 element 4: the base AI level.
constexpr int kBaseAILevel = 10;

// Tank rows: id, size, kind.
constexpr int kGodTank = 1000;  // the god objects' row, 1 x 1, 500 hp
constexpr int kTank = 1;        // 1 x 1, 100 hp
constexpr int kBigTank = 2;     // 2 x 2, 200 hp
constexpr int kCopter = 8;      // 1 x 1, kind 8
constexpr int kSummoned = 6;    // 1 x 1, AI kind 6
constexpr int kIgnored = 9;     // 1 x 1, kind 1 (ignored)

// Building rows.
constexpr int kDoorA = 54, kDoorB = 55; // 1 x 1 mission doors, class 3
constexpr int kBase = 300;              // 2 x 2, class 2
constexpr int kItem = 301;              // 1 x 1, class 1
constexpr int kDecor = 302;             // 1 x 1, class 0
constexpr int kTransporter = 409;       // 2 x 2, kind 4
constexpr int kCarrier = 500;           // 2 x 2, class 3, column 8 set
constexpr int kWideBase = 310;          // 3 x 1, class 2

// Terrain: tile 20 is a separating ground type.
constexpr uint8_t kSeparateTile = 20;

inline void LoadBattleTables()
{
    const std::string mapRow14 = "0_0_0_0_" + std::to_string(kBaseAILevel) + "_0_3_0_0";
    std::vector<std::string> maps;
    for (int id : {kMapSmall, kMapFull, kMapNoData, kMapBadFile})
        maps.push_back(Row(id, 25, {{4, "2"}, {5, std::to_string(kHardNormal)}, {6, std::to_string(kHardNightmare)},
                                    {7, std::to_string(kHardHell)}, {10, "1"}, {14, mapRow14}, {24, "m"}}));
    ASSERT_TRUE(Load<MapInfoTableManager>(maps));
    ASSERT_TRUE(Load<TankDataTableManager>({
        Row(kGodTank, 21, {{2, "1"}, {6, "500"}, {18, "1"}, {19, "1"}}),
        Row(kTank, 21, {{2, "1"}, {6, "100"}, {8, "300"}, {9, "100"}, {18, "1"}, {19, "1"}}),
        Row(kBigTank, 21, {{2, "1"}, {6, "200"}, {8, "300"}, {9, "100"}, {18, "2"}, {19, "2"}}),
        Row(kCopter, 21, {{2, "1"}, {6, "100"}, {18, "1"}, {19, "1"}, {20, "8"}}),
        Row(kSummoned, 21, {{2, "1"}, {6, "100"}, {18, "1"}, {19, "1"}, {21, "6"}}),
        Row(kIgnored, 21, {{2, "1"}, {6, "100"}, {18, "1"}, {19, "1"}, {20, "1"}}),
    }));
    ASSERT_TRUE(Load<BuildingTableManager>({
        Row(kDoorA, 16, {{3, "1"}, {4, "1"}, {6, "10"}, {9, "3"}, {10, "1"}}),
        Row(kDoorB, 16, {{3, "1"}, {4, "1"}, {6, "10"}, {9, "3"}, {10, "1"}}),
        Row(kBase, 16, {{3, "2"}, {4, "2"}, {6, "50"}, {9, "2"}, {10, "1"}}),
        Row(kWideBase, 16, {{3, "3"}, {4, "1"}, {6, "50"}, {9, "2"}, {10, "1"}}),
        Row(kItem, 16, {{3, "1"}, {4, "1"}, {9, "1"}, {10, "2"}}),
        Row(kDecor, 16, {{3, "1"}, {4, "1"}, {9, "0"}}),
        Row(kTransporter, 16, {{3, "2"}, {4, "2"}, {9, "3"}, {10, "4"}}),
        Row(kCarrier, 16, {{3, "2"}, {4, "2"}, {8, "1"}, {9, "3"}, {10, "1"}}),
    }));
    ASSERT_TRUE(Load<TerrainTableManager>({
        Row(kSeparateTile, 17, {{2, "1"}, {4, "1"}, {8, "0_0_0_0_0_0"}}),
    }));
}

// Tile ids that the terrain passes turn into objects or marks: building rows
// of the fixtures, gates, emitters, hazard, touch, reset and widening tiles.
inline bool IsTerrainPassTile(int t)
{
    static constexpr int kRanges[][2] = {
        {51, 58},   {76, 81},   {84, 85},   {87, 88},   {91, 91},   {93, 95},   {98, 98},   {107, 109},
        {116, 116}, {138, 141}, {157, 164}, {179, 179}, {201, 201}, {209, 211}, {227, 231}, {240, 243},
        {250, 250},
    };
    for (const auto& [first, last] : kRanges)
        if (t >= first && t <= last)
            return true;
    return false;
}

// Tile id of a cell in the fixture maps: ground = x + 10 * y + 1 (low byte),
// or 0 where that id would make the terrain passes build something; upper =
// 0 except cell (2, 1), which holds 5.
inline uint8_t GroundAt(int x, int y)
{
    const uint8_t t = uint8_t(x + 10 * y + 1);
    return IsTerrainPassTile(t) ? 0 : t;
}

inline std::vector<uint32_t> GroundIds(int w, int h)
{
    std::vector<uint32_t> ids;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            ids.push_back(GroundAt(x, y));
    return ids;
}

inline std::vector<uint32_t> UpperIds(int w, int h)
{
    std::vector<uint32_t> ids(size_t(w) * size_t(h), 0);
    if (w > 2 && h > 1)
        ids[size_t(w) + 2] = 5;
    return ids;
}

// A map file written as readable XML, packed by the project's packer and
// handed to the start-up map hook as its raw bytes.
inline void StoreMapFile(const zvtest::TempDir& dir, int id, const std::string& xml, bool pack = true)
{
    const std::string path = dir.file("map/map" + std::to_string(id) + ".tmx");
    if (pack)
        zvtest::WritePackedFile(path, xml);
    else
        zvtest::WritePlainFile(path, xml);
    std::vector<uint8_t> bytes;
    ASSERT_TRUE(ZVReadWholeFile(path.c_str(), bytes));
    ZVStoreMapFile(id, bytes.data(), bytes.size());
}

inline void StoreFixtureMaps(const zvtest::TempDir& dir)
{
    StoreMapFile(dir, kMapSmall,
                 zvtest::TmxMapFor(kMapSmall, kSmallW, kSmallH, GroundIds(kSmallW, kSmallH), UpperIds(kSmallW, kSmallH)));
    StoreMapFile(dir, kMapFull, zvtest::TmxMap(64, 64, GroundIds(64, 64), UpperIds(64, 64),
                                               zvtest::TmxCompression::gzip, zvtest::TmxCompression::zlib,
                                               zvtest::TmxMapName(kMapFull)));
    StoreMapFile(dir, kMapNoRow, zvtest::TmxMapFor(kMapNoRow, 4, 4, GroundIds(4, 4), UpperIds(4, 4)));
    // Unpacked text is no data file: it does not decrypt, so nothing is stored.
    StoreMapFile(dir, kMapBadFile, zvtest::TmxMapFor(kMapBadFile, 4, 4, GroundIds(4, 4), UpperIds(4, 4)), false);
}

// A battlefield that keeps every batch it sends, as the players would get it.
class RecordingBattleFeild : public ZVBattleFeildShp {
public:
    std::vector<std::vector<uint8_t>> m_Sent;
    int m_nSetupCalls = 0;

    void SetupTheMap(ZVBattleMap*) override { ++m_nSetupCalls; }

protected:
    void DeliverActionBatch(ZuvaPacket& batch) override
    {
        m_Sent.emplace_back(batch.data(), batch.data() + batch.get_msg_len());
    }
};

// The records of one batch body; keeps its own copy of the bytes.
struct DecodedBatch {
    std::vector<uint8_t> bytes;
    std::vector<ZVActionEntry> entries;
    bool ok = false;

    DecodedBatch() = default;
    DecodedBatch(const DecodedBatch&) = delete;
    DecodedBatch& operator=(const DecodedBatch&) = delete;
    DecodedBatch(DecodedBatch&&) = default;

    std::vector<int> Codes() const
    {
        std::vector<int> codes;
        for (const ZVActionEntry& e : entries)
            codes.push_back(e.code);
        return codes;
    }
};

inline DecodedBatch Decode(const uint8_t* data, size_t size)
{
    DecodedBatch batch;
    batch.bytes.assign(data, data + size);
    batch.ok = ZVDecodeActionBatch(batch.bytes.data(), batch.bytes.size(), batch.entries);
    return batch;
}

inline DecodedBatch Decode(ZuvaPacket& packet)
{
    return Decode(packet.data(), packet.get_msg_len());
}

inline Table_TankData* TankRow(int id)
{
    return TankDataTableManager::GetInstance()->GetDataById(id);
}

inline Table_Building* BuildingRow(int id)
{
    return BuildingTableManager::GetInstance()->GetDataById(id);
}

inline ZVTankGameBase TankState(int tankId, int x, int y)
{
    ZVTankGameBase game {};
    game.pTankData = TankRow(tankId);
    game.x = int16_t(x);
    game.y = int16_t(y);
    return game;
}

// Every test starts with empty tables and map store, a driven clock and a
// seeded generator; the fixture tables and maps are loaded.
class BattleTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        zvgametest::ReleaseAllTables();
        ZVTiledMapManagerShp::ReleaseInstance();
        ZVClock::Drive(5'000'000);
        std::srand(7);
        LoadBattleTables();
        StoreFixtureMaps(m_Dir);
    }
    void TearDown() override
    {
        ZVClock::Release();
        ZVTiledMapManagerShp::ReleaseInstance();
        zvgametest::ReleaseAllTables();
    }

    ZVBattleMap* SmallMap()
    {
        ZVBattleMap* map = m_Field.CreateMap(kMapSmall, -1);
        EXPECT_NE(map, nullptr);
        return map;
    }

    ZVAITankShp* PlaceAI(ZVBattleMap& map, int tankId, int x, int y, int team)
    {
        ZVTankGameBase game = TankState(tankId, x, y);
        return map.CreateTank(game, "ai", "", team, ZVAITankShp::AI_Mode_Free, ZVAITankShp::AIDirect_Mode_Random,
                              nullptr, tank_spwan_none);
    }

    ZVUserTankShp* PlacePlayer(ZVBattleMap& map, int tankId, int x, int y, int team)
    {
        ZVUserTankShp* tank = m_Field.CreateTankLink();
        ZVTankGameBase game = TankState(tankId, x, y);
        game.nBattleId = m_Field.CreateClientObjIdx();
        tank->InitTank(&map, game, team, false, false, tank_spwan_none);
        return tank;
    }

    // A building placed as the map set-up places them; its footprint is
    // marked in the building layer.
    ZVBtObjectShp* PlaceBuilding(ZVBattleMap& map, int buildingId, int x, int y, int team)
    {
        ZVBtObjectShp* b = map.GetBuildings().create_obj();
        b->m_pBuilding = BuildingRow(buildingId);
        b->m_nClientObjId = m_Field.CreateClientObjIdx();
        b->x = x;
        b->y = y;
        b->m_nTeam = int8_t(team);
        b->m_nState = b->m_pBuilding ? b->m_pBuilding->m_nMaxHp : 0;
        return b;
    }

    ZVEventObjectShp* PlaceEvent(ZVBattleMap& map, int id, int x, int y, int kind)
    {
        ZVEventObjectShp* e = map.GetEventObjects().create_obj();
        e->id = id;
        e->x = x;
        e->y = y;
        e->kind = int8_t(kind);
        return e;
    }

    // Empties the batch without sending it.
    void DropBatch()
    {
        m_Field.GetActionPacket().clear();
        m_Field.GetActionPacket().set_msg_type(ZVBattleFeildShp::kActionBatchMsg);
    }

    zvtest::TempDir m_Dir;
    RecordingBattleFeild m_Field;
};

} // namespace zvbattletest
