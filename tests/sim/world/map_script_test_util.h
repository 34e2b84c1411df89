#pragma once

// Fixtures of the terrain, transporter, power-line, script and item tests:
// maps drawn from a picture with a palette of tiles, written as packed
// tiled-map files, and the terrain, building, tank and map rows these
// topics read, on top of the periodic-step fixture (map_step_test_util.h).

#include "map_step_test_util.h"

#include "sim/world/ZVCollisionEventPk.h"
#include "sim/world/ZVMapRecords.h"

#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace zvscripttest {

using namespace zvsteptest;

// Map rows. Unlock slots of tiles 107, 108, 109: 1300 {6 next stage, 2},
// {4 net bomb, weapon 93}, {10 training, 1}; 1301 {5 strike point} for 107;
// 1302 hazard mode 1 on hell; 1303 is of type 3 with two house draws.
constexpr int kMapScript = 1300;
constexpr int kMapStrike = 1301;
constexpr int kMapHell = 1302;
constexpr int kMapHouses = 1303;
constexpr int kMapHellMode3 = 1304;
constexpr int kStageSteps = 2;
constexpr int kNetBombWeapon = 93;

// Terrain.
constexpr uint8_t kSep = kSeparateTile; // separating ground (battle fixture)
constexpr uint8_t kWaterUpper = 71;     // water that blocks a move, crossed by water movers
constexpr uint8_t kWaterGround = 145;   // water ground; also sinks a transporter
constexpr uint8_t kSinkGround = 150;
constexpr uint8_t kLine[8] = {0, 121, 122, 123, 124, 125, 126, 127}; // power-line types 1..7
constexpr uint8_t kLamp = 128;          // a receiver: a terrain row without a line
constexpr uint8_t kFloor = 183;
constexpr uint8_t kGateOpen = 76, kGateShut = 77;
constexpr uint8_t kSluiceOpen = 157, kSluiceShut = 158;

// Buildings.
constexpr int kPlate = 88;       // 1 x 1 plate, kind 1
constexpr int kPlateOn = 179;    // the powered plate
constexpr int kPost = 94;        // 1 x 1 power post on its floor
constexpr int kDeadPost = 98;    // a post that takes no power
constexpr int kConsumer = 330;   // 2 x 2 on its floor: a receiver building
constexpr int kShuttle = 400;    // 1 x 1, kind 4
constexpr int kLift = 409;       // 2 x 2, kind 4 (battle fixture)
constexpr int kFlood = 411;
constexpr int kDrain = 412;
constexpr int kIncome = 52;      // income 7 for its team
constexpr int kIncomeValue = 7;
constexpr int kHouseRows[3] = {58, 51, 421};
constexpr int kDoor = 85;        // 1 x 1, kind 3
// Buildings drawn as tiles (ids below 256).
constexpr int kFloorBlock = 240;   // 2 x 2, no solid footprint: painted with floor
constexpr int kSolidBlock = 241;   // 1 x 1, solid, kind 1
constexpr int kOwnTileBlock = 242; // 2 x 1, solid, kind 3: clears its own tiles
constexpr int kOddBlock = 243;     // 1 x 1, solid, kind 6: its tile goes
constexpr int kBigItem = 305;    // 2 x 2 item
// Tank rows.
constexpr int kTurret410 = 645;
constexpr int kTurret428 = 646;
constexpr int kTankKind2 = 30;   // an AI tank of tank kind 2, 1 x 1

inline void LoadScriptTables()
{
    const std::string row14 = "0_0_0_0_" + std::to_string(kBaseAILevel) + "_0_3_0_0";
    auto map = [&](int id, std::map<int, std::string> cells) {
        std::map<int, std::string> all {{4, "2"}, {5, "100"}, {6, "150"}, {7, "200"}, {14, row14}, {24, "m"}};
        for (auto& [c, v] : cells)
            all[c] = v;
        return Row(id, 25, all);
    };
    ASSERT_TRUE(Load<MapInfoTableManager>({
        map(kMapScript, {{21, "6_" + std::to_string(kStageSteps)}, {22, "4_" + std::to_string(kNetBombWeapon)},
                         {23, "10_1"}}),
        map(kMapStrike, {{21, "5_0"}, {22, "6_1"}}),
        map(kMapHell, {{3, "1"}}),
        map(kMapHouses, {{4, "3"}, {20, "2"}}),
        map(kMapHellMode3, {{3, "3"}}),
    }));
    std::vector<std::string> terrain = {
        Row(kWaterUpper, 17, {{3, "1"}, {8, "0_0_0_0_0_0"}, {13, "1"}}),
        Row(kWaterGround, 17, {{2, "1"}, {3, "1"}, {8, "0_0_0_0_0_0"}, {13, "1"}}),
        Row(kLamp, 17, {{2, "1"}, {8, "0_0_0_0_0_0"}}),
        Row(kFloor, 17, {{2, "1"}, {8, "0_0_0_0_0_0"}}),
    };
    for (int type = 1; type <= 7; ++type)
        terrain.push_back(Row(kLine[type], 17, {{2, "1"}, {8, "0_0_0_0_0_0"}, {16, std::to_string(type)}}));
    ASSERT_TRUE(Load<TerrainTableManager>(terrain));
    ASSERT_TRUE(Load<BuildingTableManager>({
        Row(kPlate, 16, {{3, "1"}, {4, "1"}, {7, "1"}, {10, "1"}}),
        Row(kPlateOn, 16, {{3, "1"}, {4, "1"}, {7, "1"}, {10, "1"}}),
        Row(kPost, 16, {{3, "1"}, {4, "1"}, {6, "10"}}),
        Row(kDeadPost, 16, {{3, "1"}, {4, "1"}, {6, "10"}}),
        Row(kConsumer, 16, {{3, "2"}, {4, "2"}, {6, "10"}}),
        Row(kShuttle, 16, {{3, "1"}, {4, "1"}, {10, "4"}}),
        Row(kFlood, 16, {{3, "1"}, {4, "1"}, {6, "5"}}),
        Row(kDrain, 16, {{3, "1"}, {4, "1"}, {6, "5"}}),
        Row(kIncome, 16, {{3, "1"}, {4, "1"}, {6, "5"}, {11, std::to_string(kIncomeValue)}}),
        Row(kHouseRows[0], 16, {{3, "1"}, {4, "1"}, {6, "5"}, {9, "1"}}),
        Row(kHouseRows[1], 16, {{3, "1"}, {4, "1"}, {6, "5"}, {9, "1"}}),
        Row(kHouseRows[2], 16, {{3, "1"}, {4, "1"}, {6, "5"}, {9, "1"}}),
        Row(kDoor, 16, {{3, "1"}, {4, "1"}, {10, "3"}}),
        Row(kFloorBlock, 16, {{3, "2"}, {4, "2"}, {6, "5"}}),
        Row(kSolidBlock, 16, {{3, "1"}, {4, "1"}, {6, "5"}, {7, "1"}, {10, "1"}}),
        Row(kOwnTileBlock, 16, {{3, "2"}, {4, "1"}, {6, "5"}, {7, "1"}, {10, "3"}}),
        Row(kOddBlock, 16, {{3, "1"}, {4, "1"}, {6, "5"}, {7, "1"}, {10, "6"}}),
        Row(kBigItem, 16, {{3, "2"}, {4, "2"}, {9, "1"}, {10, "2"}}),
    }));
    ASSERT_TRUE(Load<TankDataTableManager>({
        Row(kTurret410, 21, {{2, "1"}, {6, "100"}, {18, "1"}, {19, "1"}}),
        Row(kTurret428, 21, {{2, "1"}, {6, "100"}, {18, "1"}, {19, "1"}}),
        Row(kTankKind2, 21, {{2, "1"}, {6, "100"}, {18, "1"}, {19, "1"}, {20, "2"}}),
    }));
}

struct Tiles {
    uint8_t ground = 0;
    uint8_t upper = 0;
};
using Palette = std::map<char, Tiles>;

// The records of every batch the battlefield sent since `from`, in order.
inline std::vector<DecodedBatch> SentSince(const RecordingBattleFeild& field, size_t from)
{
    std::vector<DecodedBatch> out;
    for (size_t i = from; i < field.m_Sent.size(); ++i)
        out.push_back(Decode(field.m_Sent[i].data(), field.m_Sent[i].size()));
    return out;
}

inline std::vector<ZVActionEntry> ActionsOfCode(const DecodedBatch& batch, int code)
{
    std::vector<ZVActionEntry> out;
    for (const ZVActionEntry& e : batch.entries)
        if (e.code == code)
            out.push_back(e);
    return out;
}

class ScriptTest : public StepTest {
protected:
    void SetUp() override
    {
        StepTest::SetUp();
        LoadScriptTables();
    }

    // A map from rows of picture characters; '.' and characters the
    // palette lacks are open cells.
    ZVBattleMap* PaintedMap(int id, int width, int height, const std::vector<std::string>& picture,
                            const Palette& palette)
    {
        std::vector<uint32_t> ground(size_t(width) * size_t(height), 0);
        std::vector<uint32_t> upper(ground.size(), 0);
        for (int y = 0; y < height && y < int(picture.size()); ++y) {
            for (int x = 0; x < width && x < int(picture[size_t(y)].size()); ++x) {
                auto it = palette.find(picture[size_t(y)][size_t(x)]);
                if (it == palette.end())
                    continue;
                ground[size_t(y * width + x)] = it->second.ground;
                upper[size_t(y * width + x)] = it->second.upper;
            }
        }
        StoreMapFile(m_Dir, id, zvtest::TmxMapFor(id, width, height, ground, upper));
        ZVBattleMap* map = m_Field.CreateMap(id, -1);
        EXPECT_NE(map, nullptr);
        return map;
    }

    // An open map of a row, made before any test table changes it.
    ZVBattleMap* OpenMap(int id, int width, int height) { return PaintedMap(id, width, height, {}, {}); }

    static Table_MapInfo* MapRow(int id) { return MapInfoTableManager::GetInstance()->GetDataById(id); }

    static void SetPathLines(int mapId, const std::vector<std::vector<ZVPoint>>& lines)
    {
        auto list = std::make_unique<std::vector<zvPlPath>>();
        for (const std::vector<ZVPoint>& points : lines) {
            zvPlPath path;
            path.points = points;
            list->push_back(std::move(path));
        }
        MapRow(mapId)->m_pPathLines = std::move(list);
    }

    static void SetRanges(int mapId, const std::vector<PlRangeList>& ranges)
    {
        MapRow(mapId)->m_pRangeList = std::make_unique<std::vector<PlRangeList>>(ranges);
    }

    // Runs f on an emptied batch and gives what it appended.
    template <class F>
    DecodedBatch After(F f)
    {
        DropBatch();
        f();
        return Decode(m_Field.GetActionPacket());
    }

    int CountEventObjects(ZVBattleMap& map, int id, int kind)
    {
        int n = 0;
        for (ZVEventObjectShp* e : map.GetEventObjects())
            n += e->id == id && e->kind == kind;
        return n;
    }
};

} // namespace zvscripttest
