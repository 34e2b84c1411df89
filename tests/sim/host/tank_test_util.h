#pragma once

// A battlefield with one open 16 x 16 map and small terrain, tank and
// attachment tables, all loaded the way the game loads them: tables and the
// map file packed by the project's packer, decrypted and read back, the map
// through the tiled-map reader into the map store. Tests paint tiles on the
// created map and read the action batch through the shared decoder.

#include "data/BuildingTableManager.h"
#include "data/MapInfoTableManager.h"
#include "data/TankAttachmentTableManager.h"
#include "data/TankDataTableManager.h"
#include "data/TerrainTableManager.h"
#include "data/UserAttachmentTableManager.h"
#include "data/ZVGameDataLoader.h"
#include "data/game_tables_test_util.h"
#include "foundation/zv_clock.h"
#include "foundation/zv_file.h"
#include "sim/host/ZVActionCodes.h"
#include "sim/host/ZVAITankShp.h"
#include "sim/host/ZVBattleFeildShp.h"
#include "sim/host/ZVTankShp.h"
#include "sim/world/XMLTiledMap.h"
#include "sim/world/ZVBattleMap.h"
#include "sim/world/ZVCollisionEventPk.h"
#include "sim/world/ZVTiledMapManagerShp.h"
#include "support/zv_table_fixture.h"
#include "support/zv_test_support.h"
#include "support/zv_tmx_writer.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

namespace zvtanktest {

constexpr int kMapId = 1;
constexpr int kMapSize = 16;

// Terrain types of the fixture.
constexpr uint8_t kWall = 10;        // ground, blocks moves and bullets
constexpr uint8_t kCrate = 20;       // upper, pushable
constexpr uint8_t kMetalCrate = 21;  // upper, pushable, metal
constexpr uint8_t kSlow = 30;        // ground, slows
constexpr uint8_t kRolling = 31;     // ground, rolls away under a tank
constexpr uint8_t kOffMap = 41;      // what cells off the map read as; blocks
constexpr uint8_t kHideGrass = 47;   // upper, hides a tank standing in it
constexpr uint8_t kAIPass = 103;     // blocks, but never an AI step
constexpr uint8_t kFire = 182;       // ground, burns normal tanks
constexpr uint8_t kAIBlock = 183;    // ground, stops AI tanks

// Tank types of the fixture (w x h, ram damage, kind, class).
constexpr int kTank = 1;       // 2 x 2, 1000 hp, move 400, turn 200, ram 30
constexpr int kBigTank = 3;    // 3 x 3 normal tank
constexpr int kCopter = 5;     // 2 x 2, kind 8
constexpr int kInfantry = 7;   // 1 x 1, kind 7
constexpr int kBoss = 60;      // 3 x 3, henchmen rotate with it
constexpr int kFixedBoss = 61; // 3 x 3, column 9 -1: henchmen never rotate
constexpr int kEscort = 70;    // 1 x 1
constexpr int kSpecial = 80;   // 2 x 2, not a normal tank (id above 50)
constexpr int kHostage = 532;  // 1 x 1 infantry of class 7; column 2 + 65 = buff 13
constexpr int kGodRow = 1000;

constexpr int kRamAttachment = 101;

// Buildings of the fixture (column 10 kind): a transporter pad and a stage
// plate of kind 4, and a solid house.
constexpr int kPad = 409;
constexpr int kStagePlate = 400;
constexpr int kHouse = 300; // passive kind 3, 40 hp, costs 50 % per ram

using zvtest::Row;
using zvtest::Table;

// Terrain columns: 2 layer, 3 move block, 5 copters pass, 6 bullet block,
// 9 push (1 pushable, 2 rolls), 11 slows, 12 metal.
inline std::string Terrain(int id, int layer, std::map<int, std::string> cells)
{
    cells[2] = std::to_string(layer);
    cells[8] = "0_0_0_0_0_0";
    return Row(id, 17, cells);
}

inline std::vector<std::string> TerrainRows()
{
    return {
        Terrain(kWall, 1, {{3, "1"}, {6, "1"}}),
        Terrain(kCrate, 2, {{3, "1"}, {6, "1"}, {9, "1"}}),
        Terrain(kMetalCrate, 2, {{3, "1"}, {6, "1"}, {9, "1"}, {12, "1"}}),
        Terrain(kSlow, 1, {{5, "1"}, {11, "1"}}),
        Terrain(kRolling, 1, {{5, "1"}, {9, "2"}}),
        Terrain(kOffMap, 1, {{3, "1"}, {6, "1"}}),
        Terrain(kHideGrass, 2, {{5, "1"}}),
        Terrain(kAIPass, 1, {{3, "1"}}),
        Terrain(kFire, 1, {{5, "1"}}),
        Terrain(kAIBlock, 1, {{5, "1"}}),
    };
}

// Tank columns: 2 body, 3 weapon picture, 6 hp, 8 move, 9 turn (and the
// henchman placement mode), 17 ram damage, 18 width, 19 height, 20 kind,
// 21 class.
inline std::string TankRow(int id, int size, std::map<int, std::string> cells)
{
    const std::map<int, std::string> base = {{2, "1"}, {3, "1"}, {6, "1000"}, {8, "400"}, {9, "200"},
        {18, std::to_string(size)}, {19, std::to_string(size)}, {22, "0"}};
    for (const auto& [column, text] : base)
        cells.emplace(column, text);
    return Row(id, 26, cells);
}

inline std::vector<std::string> TankRows()
{
    return {
        TankRow(kTank, 2, {{17, "30"}}),
        TankRow(kBigTank, 3, {}),
        TankRow(kCopter, 2, {{20, "8"}}),
        TankRow(kInfantry, 1, {{6, "100"}, {20, "7"}}),
        TankRow(kBoss, 3, {{6, "5000"}}),
        TankRow(kFixedBoss, 3, {{6, "5000"}, {9, "-1"}}),
        TankRow(kEscort, 1, {{6, "300"}}),
        TankRow(kSpecial, 2, {}),
        TankRow(kHostage, 1, {{2, "-52"}, {6, "50"}, {20, "7"}, {21, "7"}}),
        TankRow(kGodRow, 1, {{6, "100"}}),
    };
}

template <class Manager>
void LoadPacked(zvtest::TempDir& dir, const std::string& name, const std::vector<std::string>& rows)
{
    const std::string path = dir.file("table/" + name);
    zvtest::WritePackedFile(path, Table(rows));
    ASSERT_TRUE(Load_Table(Manager::GetInstance(), path.c_str())) << name;
}

struct Cell {
    int x;
    int y;
};

class TankMapTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        BeginWorld();
        LoadPacked<TankDataTableManager>(m_Dir, "tank.txt", TankRows());
        LoadPacked<UserAttachmentTableManager>(m_Dir, "user_attach.txt", {Row(1, 12, {{3, "101"}, {12, "1_2_3"}})});
        LoadPacked<TankAttachmentTableManager>(m_Dir, "tank_attach.txt",
            {Row(kRamAttachment, 13, {{3, "1"}, {5, "101"}, {6, "3"}, {8, "40"}, {10, "50"}})});
        LoadPacked<BuildingTableManager>(m_Dir, "building.txt",
            {Row(kPad, 16, {{3, "1"}, {4, "1"}, {10, "4"}}), Row(kStagePlate, 16, {{3, "1"}, {4, "1"}, {10, "4"}}),
             Row(kHouse, 16, {{3, "2"}, {4, "2"}, {10, "1"}})});
        LoadPacked<MapInfoTableManager>(m_Dir, "map_info.txt", {Row(kMapId, 25, {{5, "100"}, {6, "100"}, {7, "100"}})});
        OpenBattle();
    }
    void TearDown() override
    {
        for (ZVTankShp* tank : m_OwnTanks)
            delete tank;
        m_Feild.DoFree();
        ZVTiledMapManagerShp::ReleaseInstance();
        zvgametest::ReleaseAllTables();
        ZVClock::Release();
    }

    static constexpr uint64_t kNow = 1'000'000;

    // The driven clock, the seeded generator, no tables but the fixture's
    // terrain, an empty map store.
    void BeginWorld()
    {
        ZVClock::Drive(kNow);
        std::srand(7);
        zvgametest::ReleaseAllTables();
        ZVTiledMapManagerShp::ReleaseInstance();
        LoadPacked<TerrainTableManager>(m_Dir, "terrain.txt", TerrainRows());
    }
    // The open map as the first map of a battle, the batch empty.
    void OpenBattle()
    {
        StoreOpenMap();
        m_Feild.SetType(BATTLEFEILD_TYPE_BATTLE);
        m_pMap = m_Feild.CreateMap(kMapId, -1);
        ASSERT_NE(m_pMap, nullptr);
        ClearBatch();
    }

    // An all-empty map file, through the packer, the reader and the store.
    void StoreOpenMap(int mapId = kMapId)
    {
        const std::vector<uint32_t> empty(kMapSize * kMapSize, 0);
        const std::string path = m_Dir.file("map/" + zvtest::TmxMapName(mapId) + ".tmx");
        zvtest::WritePackedFile(path, zvtest::TmxMapFor(mapId, kMapSize, kMapSize, empty, empty));
        std::vector<uint8_t> bytes;
        ASSERT_TRUE(ZVReadWholeFile(path.c_str(), bytes));
        XMLTiledMap reader;
        reader.InitByBuff(reinterpret_cast<const char*>(bytes.data()), int(bytes.size()), true);
        ASSERT_TRUE(ZVTiledMapManagerShp::GetInstance()->LoadOneTiledMap(mapId, &reader));
    }

    // A zeroed state of a tank row at a cell; body direction right and
    // weapon direction up unless given.
    ZVTankGameBase State(int tankId, int x, int y, int body = bt_direction_right, int weapon = bt_direction_up)
    {
        ZVTankGameBase state {};
        state.pTankData = TankDataTableManager::GetInstance()->GetDataById(tankId);
        state.nBattleId = m_Feild.CreateClientObjIdx();
        state.x = int16_t(x);
        state.y = int16_t(y);
        state.nBodyDirect = body;
        state.nWeaponDirect = weapon;
        return state;
    }

    // A tank of the base class, placed without announcement (AI rules).
    ZVTankShp* Place(int tankId, int x, int y, int team = 1)
    {
        ZVTankGameBase state = State(tankId, x, y);
        return PlaceState(state, team);
    }
    ZVTankShp* PlaceState(ZVTankGameBase& state, int team)
    {
        auto* tank = new ZVTankShp;
        m_OwnTanks.push_back(tank);
        tank->InitTank(m_pMap, state, team, false, false, tank_spwan_none);
        return tank;
    }
    // A player's tank from the battlefield's pool (no AI rules).
    ZVUserTankShp* PlacePlayer(int tankId, int x, int y, int team = 1)
    {
        ZVUserTankShp* tank = m_Feild.CreateTankLink();
        ZVTankGameBase state = State(tankId, x, y);
        tank->InitTank(m_pMap, state, team, false, false, tank_spwan_none);
        return tank;
    }
    // An AI tank in the map's pool, where the map's look-ups find it.
    ZVAITankShp* PlaceAI(int tankId, int x, int y, int team)
    {
        ZVTankGameBase state = State(tankId, x, y);
        return m_pMap->CreateTank(state, "", "", team, ZVAITankShp::AI_Mode_Free, ZVAITankShp::AIDirect_Mode_Random,
                                  nullptr, tank_spwan_none);
    }

    // Off the map and out of every look-up; a freed tank is no longer live.
    void TakeOff(ZVTankShp* tank)
    {
        tank->ClearFromMap();
        tank->DoFree();
        if (auto* player = dynamic_cast<ZVUserTankShp*>(tank))
            m_Feild.RemoveLinkTank(player);
        else if (auto* ai = dynamic_cast<ZVAITankShp*>(tank))
            m_pMap->GetAITanks().remove_obj(ai);
    }

    void ClearBatch() { m_Feild.ProcessActionMsgs(); }
    std::vector<ZVActionEntry> Actions()
    {
        std::vector<ZVActionEntry> out;
        ZuvaPacket& batch = m_Feild.GetActionPacket();
        EXPECT_TRUE(ZVDecodeActionBatch(batch.data(), batch.get_msg_len(), out));
        return out;
    }
    std::vector<int> Codes()
    {
        std::vector<int> codes;
        for (const ZVActionEntry& e : Actions())
            codes.push_back(e.code);
        return codes;
    }
    // The records of one code, in batch order.
    std::vector<ZVActionEntry> ActionsOf(int code)
    {
        std::vector<ZVActionEntry> out;
        for (const ZVActionEntry& e : Actions())
            if (e.code == code)
                out.push_back(e);
        return out;
    }
    // The seven values of an action-9 record after its map id and kind.
    static std::vector<int> EventValues(const ZVActionEntry& e)
    {
        std::vector<int> v;
        for (int i = 0; i < 7; ++i)
            v.push_back(e.Int(8 + 4 * i));
        return v;
    }
    std::vector<ZVActionEntry> EventsOfKind(int kind)
    {
        std::vector<ZVActionEntry> out;
        for (const ZVActionEntry& e : ActionsOf(battle_bullet_collision_event))
            if (e.Int(4) == kind)
                out.push_back(e);
        return out;
    }

    // Cells of a layer set in a rectangle, row by row.
    bool LayerCovers(CollisionTiledType layer, int x, int y, int w, int h) const
    {
        for (int r = 0; r < h; ++r)
            for (int c = 0; c < w; ++c)
                if (!m_pMap->GetCollisionTiled(layer, x + c, y + r))
                    return false;
        return true;
    }
    int LayerCount(CollisionTiledType layer) const
    {
        int n = 0;
        for (int y = 0; y < kMapSize; ++y)
            for (int x = 0; x < kMapSize; ++x)
                n += m_pMap->GetCollisionTiled(layer, x, y) ? 1 : 0;
        return n;
    }
    void PaintGround(int x, int y, int w, int h, uint8_t tile)
    {
        for (int r = 0; r < h; ++r)
            for (int c = 0; c < w; ++c)
                m_pMap->SetMapTileId(x + c, y + r, tile);
    }

    zvtest::TempDir m_Dir;
    ZVBattleFeildShp m_Feild;
    ZVBattleMap* m_pMap = nullptr;
    std::vector<ZVTankShp*> m_OwnTanks;
};

} // namespace zvtanktest
