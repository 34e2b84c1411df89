#pragma once

// The open 16 x 16 tank map of tank_test_util.h with the tables the AI tank
// plans with: walls of brick and metal, a few weapons (guns of every reach,
// a repair gun, a dash, a building wrecker, a skill) and tank rows for each
// kind of AI unit. Tables go through the packer and the game's loader.

#include "data/WeaponCollectTableManager.h"
#include "data/WeaponTableManager.h"
#include "foundation/zv_random.h"
#include "sim/host/ZVUserTankShp.h"
#include "tank_test_util.h"

#include <memory>

namespace zvaitest {

using namespace zvtanktest;

// Terrain: column 15 stops free-roaming AI moves.
constexpr uint8_t kBrick = 10;     // ground, stops moves and bullets
constexpr uint8_t kMetal = 12;     // ground, stops moves and bullets, metal
constexpr uint8_t kFootprint = kAIBlock; // painted under buildings

// Weapons (column 8 cooldown, 10 reach); ids 1..9 are plain guns of that reach.
constexpr int kGunOfReach1 = 1;
constexpr int GunOfReach(int reach) { return kGunOfReach1 + reach - 1; }
constexpr int kGun = 4;           // reach 4, 400 ms
constexpr int kRepairGun = 20;    // column 6 = 5: fires at friends
constexpr int kDashGun = 21;      // kind 40, a dash of 120 ms per cell
constexpr int kWrecker = 22;      // column 21: attacks buildings
constexpr int kSkill = 23;        // kind 5 with column 22 = 0: a skill
constexpr int kLongGun = 24;      // reach 10
constexpr int kSlowFire = 25;     // fire wait (column 16) 300 ms
constexpr int kCast = 71;         // no bullet; cast wait (column 19) 250 ms
constexpr int kHoming = 26;       // arcing (column 11) with tail lock (column 20), reach 8
constexpr int kBanded = 27;       // reach 6, band (column 23) 3: fires from 3 cells on

// Tanks (2 x 2 unless said; column 8 move time 350, column 9 turn 200).
constexpr int kGunner = 1;      // kGun; no free-turning turret
constexpr int kTurret = 2;      // kGun; free-turning turret (column 3)
constexpr int kFarSight = 3;    // AI kind 8: sees 32 cells; kGun, kLongGun in slot 1
constexpr int kMedic = 4;       // kRepairGun
constexpr int kDasher = 5;      // kDashGun, 3 x 2
constexpr int kWreckTank = 6;   // kWrecker
constexpr int kSummon = 7;      // AI kind 6: leaves when its time is up
constexpr int kPatrol = 8;      // default mode 3 (column 10)
constexpr int kTall = 9;        // 2 x 3, kGun
constexpr int kCopterAI = 10;   // kind 8, kGun
constexpr int kSkillTank = 11;  // kSkill in slot 0
constexpr int kPart = 12;       // 1 x 1, tank kind 3: a part of a larger unit
constexpr int kPartHost = 13;   // 3 x 3, AI kind 2: lives through its parts
constexpr int kHurtHost = 14;   // 3 x 3, tank kind 2: hurt when a henchman dies
constexpr int kPlayerRow = 20;  // the players' tank
constexpr int kFriendRow = 21;  // 2 x 2, 1000 hp

inline std::vector<std::string> AITerrainRows()
{
    return {
        Terrain(kBrick, 1, {{3, "1"}, {6, "1"}, {15, "1"}}),
        Terrain(kMetal, 1, {{3, "1"}, {6, "1"}, {12, "1"}, {15, "1"}}),
        Terrain(kOffMap, 1, {{3, "1"}, {6, "1"}, {15, "1"}}),
        Terrain(kAIBlock, 1, {{5, "1"}, {15, "1"}}), // helicopters pass
    };
}

inline std::string AIWeapon(int id, std::map<int, std::string> cells)
{
    cells.emplace(3, "1");
    cells.emplace(4, "10");
    cells.emplace(5, "100");
    cells.emplace(7, "50");
    cells.emplace(8, "400");
    cells.emplace(22, "1"); // fires as an ordinary weapon
    return Row(id, 33, cells);
}

inline std::vector<std::string> AIWeaponRows()
{
    std::vector<std::string> rows;
    for (int reach = 1; reach <= 9; ++reach)
        rows.push_back(AIWeapon(GunOfReach(reach), {{10, std::to_string(reach)}}));
    rows.push_back(AIWeapon(kRepairGun, {{6, "5"}, {10, "6"}}));
    rows.push_back(AIWeapon(kDashGun, {{3, "40"}, {7, "120"}, {10, "5"}}));
    rows.push_back(AIWeapon(kWrecker, {{10, "6"}, {21, "1"}}));
    rows.push_back(AIWeapon(kSkill, {{3, "5"}, {10, "5"}, {22, "0"}}));
    rows.push_back(AIWeapon(kLongGun, {{10, "10"}}));
    rows.push_back(AIWeapon(kSlowFire, {{10, "4"}, {16, "300"}}));
    rows.push_back(AIWeapon(kCast, {{10, "4"}, {19, "250"}}));
    rows.push_back(AIWeapon(kHoming, {{10, "8"}, {11, "1"}, {20, "1"}}));
    rows.push_back(AIWeapon(kBanded, {{10, "6"}, {23, "3"}}));
    return rows;
}

inline std::string AITank(int id, int w, int h, int weapon, std::map<int, std::string> cells)
{
    cells.emplace(3, "0");
    cells.emplace(4, std::to_string(weapon));
    cells.emplace(8, "350");
    cells.emplace(19, std::to_string(h));
    return TankRow(id, w, cells);
}

inline std::vector<std::string> AITankRows()
{
    return {
        AITank(kGunner, 2, 2, kGun, {}),
        AITank(kTurret, 2, 2, kGun, {{3, "1"}}),
        AITank(kFarSight, 2, 2, kGun, {{5, std::to_string(kLongGun)}, {21, "8"}}),
        AITank(kMedic, 2, 2, kRepairGun, {}),
        AITank(kDasher, 3, 2, kDashGun, {}),
        AITank(kWreckTank, 2, 2, kWrecker, {}),
        AITank(kSummon, 1, 1, kGun, {{21, "6"}}),
        AITank(kPatrol, 2, 2, kGun, {{10, "3"}}),
        AITank(kTall, 2, 3, kGun, {}),
        AITank(kCopterAI, 2, 2, kGun, {{20, "8"}}),
        AITank(kSkillTank, 2, 2, kSkill, {}),
        AITank(kPart, 1, 1, kGun, {{20, "3"}}),
        AITank(kPartHost, 3, 3, kGun, {{21, "2"}, {6, "5000"}}),
        AITank(kHurtHost, 3, 3, kGun, {{20, "2"}, {6, "5000"}}),
        AITank(kPlayerRow, 2, 2, kGun, {{3, "1"}}),
        AITank(kFriendRow, 2, 2, 0, {{3, "1"}}),
        TankRow(kGodRow, 1, {{6, "100"}}),
    };
}

// Buildings: base 410 and a house 300 that is no base.
constexpr int kBase410 = 410;
constexpr int kHouseRow = 300;
constexpr int kAttachmentRow = 101; // 40 hp
constexpr int kMoneyItem = 700;     // item kind 203 worth 90

// An open map 8 cells wide and 48 high, for sights beyond 14 cells.
constexpr int kLongMapId = 2;
constexpr int kLongW = 8;
constexpr int kLongH = 48;

class AITankTest : public TankMapTest {
protected:
    static constexpr uint64_t kNow = 1'000'000;

    void SetUp() override
    {
        ZVClock::Drive(kNow);
        std::srand(7);
        zvgametest::ReleaseAllTables();
        ZVTiledMapManagerShp::ReleaseInstance();
        LoadPacked<TerrainTableManager>(m_Dir, "terrain.txt", AITerrainRows());
        LoadPacked<WeaponTableManager>(m_Dir, "weapon.txt", AIWeaponRows());
        LoadPacked<TankDataTableManager>(m_Dir, "tank.txt", AITankRows());
        ASSERT_TRUE(WeaponCollectTableManager::GetInstance()->CreateData());
        LoadPacked<BuildingTableManager>(m_Dir, "building.txt",
            {Row(kBase410, 16, {{3, "2"}, {4, "2"}, {6, "100"}, {9, "2"}, {10, "1"}}),
             Row(kHouseRow, 16, {{3, "2"}, {4, "2"}, {6, "100"}, {9, "3"}, {10, "1"}}),
             Row(kMoneyItem, 16, {{2, "203"}, {3, "1"}, {4, "1"}, {9, "1"}, {10, "2"}, {12, "90"}})});
        LoadPacked<UserAttachmentTableManager>(m_Dir, "user_attach.txt", {Row(1, 12, {{3, "101"}, {12, "1_2_3"}})});
        LoadPacked<TankAttachmentTableManager>(m_Dir, "tank_attach.txt",
            {Row(kAttachmentRow, 13, {{3, "1"}, {5, "101"}, {6, "0"}, {8, "40"}})});
        LoadPacked<MapInfoTableManager>(m_Dir, "map_info.txt",
            {Row(kMapId, 25, {{5, "100"}, {6, "100"}, {7, "100"}}),
             Row(kLongMapId, 25, {{5, "100"}, {6, "100"}, {7, "100"}})});
        StoreOpenMap();
        StoreLongMap();
        m_Feild.SetType(BATTLEFEILD_TYPE_BATTLE);
        m_pMap = m_Feild.CreateMap(kMapId, -1);
        ASSERT_NE(m_pMap, nullptr);
        ClearBatch();
    }

    void StoreLongMap() { StoreEmptyMap(kLongMapId, kLongW, kLongH); }

    // An open map file of the id, through the packer, the reader and the store.
    void StoreEmptyMap(int id, int w, int h)
    {
        const std::vector<uint32_t> empty(size_t(w) * size_t(h), 0);
        const std::string path = m_Dir.file("map/" + zvtest::TmxMapName(id) + ".tmx");
        zvtest::WritePackedFile(path, zvtest::TmxMapFor(id, w, h, empty, empty));
        std::vector<uint8_t> bytes;
        ASSERT_TRUE(ZVReadWholeFile(path.c_str(), bytes));
        XMLTiledMap reader;
        reader.InitByBuff(reinterpret_cast<const char*>(bytes.data()), int(bytes.size()), true);
        ASSERT_TRUE(ZVTiledMapManagerShp::GetInstance()->LoadOneTiledMap(id, &reader));
    }

    static Table_Weapon* Weapon(int id) { return WeaponTableManager::GetInstance()->GetDataById(id); }
    static Table_TankData* Tank(int id) { return TankDataTableManager::GetInstance()->GetDataById(id); }
    static Table_MapInfo* MapRow() { return MapInfoTableManager::GetInstance()->GetDataById(kMapId); }

    void Advance(uint64_t ms) { ZVClock::Advance(ms); }

    // An AI tank made the way the map makes them, in a mode and with a
    // host; its first decision is 500 ms away.
    ZVAITankShp* MakeAI(int tankId, int x, int y, int team = 2, ZVAITankShp::AI_Mode mode = ZVAITankShp::AI_Mode_Free,
                        ZVTankShp* host = nullptr, ZVBattleMap* map = nullptr)
    {
        map = map ? map : m_pMap;
        ZVTankGameBase state = State(tankId, x, y);
        ZVAITankShp* tank = map->GetAITanks().create_obj();
        tank->InitTank(map, state, team, mode, false, host, tank_spwan_none);
        return tank;
    }
    ZVUserTankShp* PlacePlayerOn(ZVBattleMap* map, int x, int y, int team = 1)
    {
        ZVUserTankShp* tank = m_Feild.CreateTankLink();
        ZVTankGameBase state = State(kPlayerRow, x, y);
        tank->InitTank(map, state, team, false, false, tank_spwan_none);
        return tank;
    }

    // The tank's next Process is a full decision.
    static void Due(ZVAITankShp* tank) { tank->m_nActionTime = ZVGetTimeTick(); }

    // Runs the map's AI walk once per tick of the given length.
    void RunTicks(int ticks, uint64_t tickMs = 50)
    {
        for (int i = 0; i < ticks; ++i) {
            Advance(tickMs);
            m_pMap->ProcessAITanks();
        }
    }

    // Paths of the map row: {team, id, cells}.
    void SetPaths(std::vector<zvPlPath> paths)
    {
        MapRow()->m_pPathLines = std::make_unique<std::vector<zvPlPath>>(std::move(paths));
    }

    // Puts a tank's footprint on another cell of its map.
    static void MoveTank(ZVTankShp* tank, int x, int y)
    {
        tank->ClearFromMap();
        tank->m_GameBase.x = int16_t(x);
        tank->m_GameBase.y = int16_t(y);
        for (int r = 0; r < tank->GetHeight(); ++r)
            for (int c = 0; c < tank->GetWidth(); ++c)
                tank->m_pBattleMap->SetCollisionTiled(ctt_tank, x + c, y + r, true);
    }

    void PaintUpper(int x, int y, int w, int h, uint8_t tile)
    {
        for (int r = 0; r < h; ++r)
            for (int c = 0; c < w; ++c)
                m_pMap->SetMapTileId2(x + c, y + r, tile);
    }

    // A building standing on footprint tiles, as the map set-up leaves it.
    ZVBtObjectShp* PlaceBuilding(int buildingId, int x, int y, int team)
    {
        ZVBtObjectShp* b = m_pMap->GetBuildings().create_obj();
        b->m_pBuilding = BuildingTableManager::GetInstance()->GetDataById(buildingId);
        b->m_nClientObjId = m_Feild.CreateClientObjIdx();
        b->x = x;
        b->y = y;
        b->m_nTeam = int8_t(team);
        b->m_nState = b->m_pBuilding->m_nMaxHp;
        PaintGround(x, y, b->GetWidth(), b->GetHeight(), kFootprint);
        for (int r = 0; r < b->GetHeight(); ++r)
            for (int c = 0; c < b->GetWidth(); ++c)
                m_pMap->SetCollisionTiled(ctt_building, x + c, y + r, true);
        return b;
    }

    // The action-3 records of one tank: {x, y, event, time}.
    std::vector<std::vector<int>> MoveAims(const ZVTankShp* tank)
    {
        std::vector<std::vector<int>> out;
        for (const ZVActionEntry& e : ActionsOf(battle_tank_move_aim))
            if (e.Int(0) == tank->GetBattleId())
                out.push_back({e.Int(4), e.Int(8), e.Int(12), e.Int(16)});
        return out;
    }
};

} // namespace zvaitest
