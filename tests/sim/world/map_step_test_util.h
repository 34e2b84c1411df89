#pragma once

// Fixtures of the path-search and periodic-step tests: maps drawn from a
// small picture (one character per cell) written as packed tiled-map files,
// the terrain rows the path search judges, and the building, tank and
// base-upgrade rows of the periodic steps. Added to the battle fixture's
// tables (battle_map_test_util.h).

#include "battle_map_test_util.h"

#include "data/BaseUpgradeTableManager.h"
#include "data/WeaponTableManager.h"
#include "sim/host/ZVUserTankShp.h"
#include "sim/host/battle_user_fake.h"

#include <cstring>

#include <map>
#include <string>
#include <vector>

namespace zvsteptest {

using namespace zvbattletest;

// Map rows for maps the tests draw themselves.
constexpr int kMapDrawnA = 1100;
constexpr int kMapDrawnB = 1101;

// Terrain of the drawings.
constexpr uint8_t kWall = 60;        // blocks every move
constexpr uint8_t kUpOnlyBlock = 61; // blocks only a move upward
constexpr uint8_t kCrate = 62;       // upper tile that can be pushed
constexpr uint8_t kAStarFree = 77;   // blocks moves, but never the path search
constexpr uint8_t kTriggerFloor = 183;
constexpr uint8_t kPushStop = 63;    // stops pushed and rolling objects

// Buildings of the periodic steps.
constexpr int kTurnerRows[8] = {209, 211, 228, 230, 210, 229, 227, 231}; // kind 2, 1 x 1
constexpr int kProducerA = 87, kProducerB = 93, kProducerC = 95;           // kind 0, 3 x 3
constexpr int kItemSpawner = 91;                                           // kind 0, 2 x 2
constexpr int kStrikeTower = 56;                                           // kind 0, 1 x 1
constexpr int kMainBase = 410;                                             // kind 0, class 2, 2 x 2, 50 hp
constexpr int kChestMaker = 600;                                           // kind 5, chests to the right
constexpr int kChestPeriodMs = 1500;
// Tanks of the periodic steps.
constexpr int kMedic = 20;  // unit type 18 (column 3)
constexpr int kBoss = 21;   // four hit-point segments, 400 hp
// Base-upgrade row 1: price of one repair point and the cooling time.
constexpr int kRepairCost = 5, kRepairCoolMs = 3000;

// Data values of the turned form of an item-turning row.
inline int TurnerData1(int row)
{
    return row * 10 + 1;
}

inline int TurnerData2(int row)
{
    return row * 10 + 2;
}

// Picture characters: '.' open, '#' wall, '^' up-only block, 'c' crate on
// open ground, 'f' type 77, 'T' building floor 183, 'o' the off-map tile 41.
inline void DrawCell(char c, uint32_t& ground, uint32_t& upper)
{
    ground = 0;
    upper = 0;
    switch (c) {
    case '#': ground = kWall; break;
    case '^': ground = kUpOnlyBlock; break;
    case 'c': upper = kCrate; break;
    case 'f': ground = kAStarFree; break;
    case 'T': ground = kTriggerFloor; break;
    case 'o': ground = ZVBattleMap::kOffMapTile; break;
    default: break;
    }
}

inline void LoadStepTables()
{
    const std::string mapRow14 = "0_0_0_0_" + std::to_string(kBaseAILevel) + "_0_3_0_0";
    std::vector<std::string> maps;
    for (int id : {kMapDrawnA, kMapDrawnB})
        maps.push_back(Row(id, 25, {{4, "2"}, {5, "100"}, {6, "150"}, {7, "200"}, {14, mapRow14}, {24, "m"}}));
    ASSERT_TRUE(Load<MapInfoTableManager>(maps));
    ASSERT_TRUE(Load<TerrainTableManager>({
        Row(kWall, 17, {{2, "1"}, {3, "1"}, {6, "1"}, {8, "0_0_0_0_0_0"}}),
        Row(kUpOnlyBlock, 17, {{2, "1"}, {3, "2"}, {8, "0_0_0_0_0_0"}}),
        Row(kCrate, 17, {{2, "2"}, {3, "1"}, {8, "0_0_0_0_0_0"}, {9, "1"}}),
        Row(kAStarFree, 17, {{2, "1"}, {3, "1"}, {8, "0_0_0_0_0_0"}}),
        Row(kPushStop, 17, {{2, "1"}, {8, "0_0_0_0_0_0"}, {10, "1"}}),
    }));
    std::vector<std::string> buildings;
    for (int row : kTurnerRows)
        buildings.push_back(Row(row, 16, {{3, "1"}, {4, "1"}, {9, "1"}, {10, "2"},
                                          {13, std::to_string(TurnerData1(row))},
                                          {14, std::to_string(TurnerData2(row))}}));
    for (int row : {kProducerA, kProducerB, kProducerC})
        buildings.push_back(Row(row, 16, {{3, "3"}, {4, "3"}, {6, "20"}, {9, "3"}}));
    buildings.push_back(Row(kItemSpawner, 16, {{3, "2"}, {4, "2"}}));
    buildings.push_back(Row(kStrikeTower, 16, {{3, "1"}, {4, "1"}, {6, "10"}}));
    buildings.push_back(Row(kMainBase, 16, {{3, "2"}, {4, "2"}, {6, "50"}, {9, "2"}}));
    buildings.push_back(Row(kChestMaker, 16, {{3, "1"}, {4, "1"}, {10, "5"}, {11, "2"},
                                              {12, std::to_string(kChestPeriodMs)}}));
    ASSERT_TRUE(Load<BuildingTableManager>(buildings));
    ASSERT_TRUE(Load<TankDataTableManager>({
        Row(kMedic, 21, {{2, "1"}, {3, "18"}, {6, "100"}, {18, "1"}, {19, "1"}}),
        Row(kBoss, 21, {{2, "1"}, {6, "400"}, {7, "4"}, {18, "2"}, {19, "2"}}),
    }));
    ASSERT_TRUE(Load<BaseUpgradeTableManager>({
        Row(1, 11, {{7, std::to_string(kRepairCost)}, {9, std::to_string(kRepairCoolMs)}}),
    }));
}

// The collision events (action 9) of a batch, one kind.
inline std::vector<ZVActionEntry> EventsOfKind(const DecodedBatch& batch, int kind)
{
    std::vector<ZVActionEntry> events;
    for (const ZVActionEntry& e : batch.entries)
        if (e.code == battle_bullet_collision_event && e.Int(4) == kind)
            events.push_back(e);
    return events;
}

// Value v[i] of a collision event.
inline int EventValue(const ZVActionEntry& e, int i)
{
    return e.Int(size_t(8 + 4 * i));
}

inline int CountCode(const DecodedBatch& batch, int code)
{
    int n = 0;
    for (const ZVActionEntry& e : batch.entries)
        n += e.code == code;
    return n;
}

// A map of any size from rows of picture characters; cells the picture does
// not cover are open ground.
inline void StoreDrawnMap(const zvtest::TempDir& dir, int id, int width, int height,
                          const std::vector<std::string>& picture)
{
    std::vector<uint32_t> ground(size_t(width) * size_t(height), 0);
    std::vector<uint32_t> upper(ground.size(), 0);
    for (int y = 0; y < height && y < int(picture.size()); ++y)
        for (int x = 0; x < width && x < int(picture[size_t(y)].size()); ++x)
            DrawCell(picture[size_t(y)][size_t(x)], ground[size_t(y * width + x)], upper[size_t(y * width + x)]);
    StoreMapFile(dir, id, zvtest::TmxMapFor(id, width, height, ground, upper));
}

// A linked player of one team as the battle simulation sees it, owning no
// tank or attachment, keeping the messages the host hands to it.
class StepUser : public zvbattleusertest::RecordingUser {
public:
    explicit StepUser(int team) : RecordingUser(team, 0)
    {
        m_nGeneration = -1;
        m_nAttachmentGeneration = -1;
    }
};

template <class T>
T BodyValue(const std::vector<uint8_t>& body, size_t offset)
{
    T v {};
    if (offset + sizeof(T) <= body.size())
        std::memcpy(&v, body.data() + offset, sizeof(T));
    return v;
}

class StepTest : public BattleTest {
protected:
    void SetUp() override
    {
        BattleTest::SetUp();
        LoadStepTables();
    }

    // Player tanks let go of their users while the users still exist.
    void TearDown() override
    {
        m_Field.DoFree();
        BattleTest::TearDown();
    }

    ZVUserTankShp* LinkedPlayer(ZVBattleMap& map, StepUser& user, int x, int y)
    {
        ZVUserTankShp* tank = PlacePlayer(map, kTank, x, y, user.GetTeam());
        tank->m_pUser = &user;
        user.SetControlTank(tank);
        return tank;
    }

    // Users live as long as the fixture, so the battlefield can let go of
    // them in TearDown.
    StepUser m_User1 {1};
    StepUser m_User2 {2};

    ZVBattleMap* DrawnMap(int id, int width, int height, const std::vector<std::string>& picture)
    {
        StoreDrawnMap(m_Dir, id, width, height, picture);
        ZVBattleMap* map = m_Field.CreateMap(id, -1);
        EXPECT_NE(map, nullptr);
        if (map) {
            EXPECT_EQ(map->GetWidth(), width);
            EXPECT_EQ(map->GetHeight(), height);
        }
        return map;
    }
};

} // namespace zvsteptest
