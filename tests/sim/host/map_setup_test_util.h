#pragma once

// Battles on maps furnished by their map files: each test writes the object
// group "obj" of a 64 x 64 map file, stores it through the start-up map hook
// and starts a battle on the host's battlefield, which sets the map up from
// the stored object layer. The data store, clock and generator are the
// test's own.
//
// Ground tiles: 0 everywhere except the cells named below.
// Tank rows: 1000 the god objects; 1 an ordinary 2 x 2 tank (AI mode 1,
// direction mode 0, level 2, a turret); 3 the same without a turret; 601 a
// 2 x 2 escort; 200 a 1 x 1 foot soldier; 207 a 1 x 1 unit of kind 7; 300 a
// 3 x 3 carrier (kind 3); 659 and 70 (AI kind 2) hosts of 32 escorts; 60 a
// special tank (kind 7); 645 and 646 the base turrets (1 x 1).
// Building rows: 410, 53 and 428 main bases (3 x 3, solid, kind 1); 52 a
// 2 x 2 tower (solid, kind 1); 87 a tank producer (2 x 2, solid, kind 1);
// 58 a house and 421 its marked form (1 x 1, class 1); 201 a 2 x 2 solid row
// of kind 3; 352 a 2 x 2 solid row of kind 5; 183 a 2 x 2 floor (not
// solid); 54 a spawn transporter (1 x 1).

#include "sim/host/ghost_test_util.h"

#include "data/BuildingTableManager.h"
#include "data/MapInfoTableManager.h"
#include "data/TankAttachmentTableManager.h"
#include "data/TankDataTableManager.h"
#include "data/UserAttachmentTableManager.h"
#include "sim/host/GhostBattleFeild.h"
#include "sim/world/ZVTiledObjectLayer.h"

#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace zvsetuptest {

using playertest::Load;
using playertest::Row;
using zvtest::TmxObject;

constexpr int kMap = 6001;        // 64 x 64
constexpr int kBoostMap = 6002;   // 64 x 64, AI level 899 (base 901)
constexpr int kSide = 64;
constexpr int kTank = 1, kNoTurretTank = 3, kEscort = 601, kSoldier = 200, kKind7Unit = 207, kCarrier = 300;
constexpr int kBigHost = 659, kAiKind2Host = 70, kSpecial = 60, kTurret410 = 645, kTurret428 = 646;
constexpr int kBase410 = 410, kBase53 = 53, kBase428 = 428, kTower = 52, kProducer = 87, kHouse = 58;
constexpr int kMarkedHouse = 421, kOwnTileRow = 201, kOtherKindRow = 352, kFloorRow = 183, kSpawnPoint = 54;
constexpr int kAttachmentRow = 101;
constexpr int kRowLevel = 2; // column 13 of tank rows 1 and 3
// Special ground cells.
constexpr int kMarkerX = 30, kMarkerY = 30;       // ground 124
constexpr int kDoorTileX = 31, kDoorTileY = 30;   // ground 77
constexpr uint8_t kDoorTile = 77;

inline std::string TankRow(int id, int w, int h, std::map<int, std::string> extra = {})
{
    std::map<int, std::string> cells {{2, "1"}, {3, "1"}, {6, "100"}, {8, "300"}, {9, "100"}, {10, "1"},
                                      {13, std::to_string(kRowLevel)}, {18, std::to_string(w)},
                                      {19, std::to_string(h)}};
    for (auto& [column, text] : extra)
        cells[column] = text;
    return Row(id, 21, cells);
}

inline std::string BuildingRow(int id, int w, int h, int hp, bool solid, int cls, int kind)
{
    return Row(id, 16, {{3, std::to_string(w)}, {4, std::to_string(h)}, {6, std::to_string(hp)},
                        {7, solid ? "1" : "0"}, {9, std::to_string(cls)}, {10, std::to_string(kind)}});
}

inline std::string SetupMapRow(int id, int baseAILevel)
{
    const std::string params = "0_0_0_1_" + std::to_string(baseAILevel) + "_9999_0_0_0";
    return Row(id, 25, {{4, "2"}, {5, "100"}, {6, "500"}, {7, "500"}, {10, "1"}, {12, std::to_string(kTank)},
                        {14, params}, {24, "m"}});
}

inline void LoadSetupTables()
{
    ASSERT_TRUE(Load<MapInfoTableManager>({SetupMapRow(kMap, 10), SetupMapRow(kBoostMap, 901)}));
    ASSERT_TRUE(Load<TankDataTableManager>({
        Row(zvbattletest::kGodTank, 21, {{2, "1"}, {6, "500"}, {18, "1"}, {19, "1"}}),
        TankRow(kTank, 2, 2),
        TankRow(kNoTurretTank, 2, 2, {{3, "0"}}),
        TankRow(kEscort, 2, 2),
        TankRow(kSoldier, 1, 1),
        TankRow(kKind7Unit, 1, 1, {{20, "7"}}),
        TankRow(kCarrier, 3, 3, {{20, "3"}}),
        TankRow(kBigHost, 2, 2),
        TankRow(kAiKind2Host, 2, 2, {{21, "2"}}),
        TankRow(kSpecial, 2, 2, {{20, "7"}}),
        TankRow(kTurret410, 1, 1),
        TankRow(kTurret428, 1, 1),
    }));
    ASSERT_TRUE(Load<BuildingTableManager>({
        BuildingRow(kBase410, 3, 3, 4000, true, 3, 1),
        BuildingRow(kBase53, 3, 3, 3000, true, 3, 1),
        BuildingRow(kBase428, 3, 3, 4000, true, 3, 1),
        BuildingRow(kTower, 2, 2, 500, true, 2, 1),
        BuildingRow(kProducer, 2, 2, 800, true, 2, 1),
        BuildingRow(kHouse, 1, 1, 10, false, 1, 0),
        BuildingRow(kMarkedHouse, 1, 1, 20, false, 1, 0),
        BuildingRow(kOwnTileRow, 2, 2, 10, true, 0, 3),
        BuildingRow(kOtherKindRow, 2, 2, 10, true, 0, 5),
        BuildingRow(kFloorRow, 2, 2, 10, false, 0, 0),
        BuildingRow(kSpawnPoint, 1, 1, 1000, true, 0, 1),
    }));
    ASSERT_TRUE(Load<TankAttachmentTableManager>({Row(kAttachmentRow, 8, {{3, "1"}, {8, "300"}})}));
}

inline std::vector<uint32_t> Ground()
{
    std::vector<uint32_t> ground(size_t(kSide * kSide), 0);
    ground[size_t(kMarkerY * kSide + kMarkerX)] = 124;
    ground[size_t(kDoorTileY * kSide + kDoorTileX)] = kDoorTile;
    return ground;
}

using Props = std::vector<std::pair<std::string, std::string>>;

inline Props With(Props props, const Props& more)
{
    props.insert(props.end(), more.begin(), more.end());
    return props;
}

inline Props At(int x, int y)
{
    return {{"t_x", std::to_string(x)}, {"t_y", std::to_string(y)}};
}

inline TmxObject Build(int id, int x, int y, int team, const Props& more = {}, const std::string& name = "")
{
    return {"build", name, With(With(At(x, y), {{"typeid", std::to_string(id)}, {"team", std::to_string(team)}}), more),
            "", 0, 0};
}

inline TmxObject Tank(int id, int x, int y, const Props& more = {}, const std::string& name = "")
{
    return {"tank", name, With(With(At(x, y), {{"typeid", std::to_string(id)}}), more), "", 0, 0};
}

inline TmxObject Set(int x, int y, const Props& more = {}, const std::string& name = "")
{
    return {"set", name, With(At(x, y), more), "", 0, 0};
}

inline TmxObject Door(int x, int y, int data1)
{
    return {"door", "", With(At(x, y), {{"data1", std::to_string(data1)}}), "", 0, 0};
}

class MapSetupTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        zvghosttest::BeginHostFixture(m_pSavedStore, m_Store, 5);
        LoadSetupTables();
    }
    void TearDown() override
    {
        m_Field.DoFree();
        zvghosttest::EndHostFixture(m_pSavedStore);
    }

    // The map file of the map with these objects, stored as start-up stores it.
    void StoreObjects(const std::vector<TmxObject>& objects, int mapId = kMap)
    {
        zvbattletest::StoreMapFile(m_Dir, mapId,
                                   zvtest::TmxMapFor(mapId, kSide, kSide, Ground(), std::vector<uint32_t>(Ground().size(), 0),
                                                     objects));
    }
    // A battle started on the map; the batch is emptied afterwards.
    ZVBattleMap* Start(const std::vector<TmxObject>& objects, bt_map_levelhard hard = bt_map_levelhard_normal,
                       int mapId = kMap)
    {
        StoreObjects(objects, mapId);
        return Restart(hard, mapId);
    }
    // A new battle on the stored file.
    ZVBattleMap* Restart(bt_map_levelhard hard = bt_map_levelhard_normal, int mapId = kMap)
    {
        m_Field.DoFree();
        EXPECT_TRUE(m_Field.InitGame(BATTLEFEILD_TYPE_BATTLE, mapId, 1, hard));
        ZVBattleMap* map = m_Field.FindMap(mapId);
        EXPECT_NE(map, nullptr);
        return map;
    }
    static Table_MapInfo& MapRow(int mapId = kMap) { return *MapInfoTableManager::GetInstance()->GetDataById(mapId); }

    static std::vector<ZVAITankShp*> LiveTanks(ZVBattleMap& map, int tankId)
    {
        std::vector<ZVAITankShp*> out;
        for (ZVAITankShp* t : map.GetAITanks())
            if (t->IsLive() && t->m_GameBase.pTankData->m_nId == tankId)
                out.push_back(t);
        return out;
    }
    static ZVAITankShp* OneTank(ZVBattleMap& map, int tankId)
    {
        const std::vector<ZVAITankShp*> tanks = LiveTanks(map, tankId);
        EXPECT_EQ(tanks.size(), 1u) << "tank " << tankId;
        return tanks.empty() ? nullptr : tanks.front();
    }

    PlayerDataBase* m_pSavedStore = nullptr;
    std::unique_ptr<PlayerDataBase> m_Store;
    zvtest::TempDir m_Dir;
    GhostBattleFeild m_Field;
};

} // namespace zvsetuptest
