// The start cell of the local player's tank and the mission-gated bases, on
// maps whose buildings are placed as the map set-up places them.
#include "sim/world/battle_map_test_util.h"

#include "data/BuildingTableManager.h"
#include "sim/host/ZVUserTankShp.h"
#include "sim/host/zv_battle_start.h"

namespace {

using namespace zvbattletest;

constexpr int kStartBuilding = 418;
constexpr int kMapNewPlayer = 501;
constexpr int kMapOther = 2000;

// Adds to BattleTest a map table, a building table and two more map files, so that the tests can
// create maps by id and put buildings on them by table row.
class BattleStartCellTest : public BattleTest {
protected:
    void SetUp() override
    {
        BattleTest::SetUp();
        const std::string row14 = "0_0_0_0_10_0_3_0_0";
        std::vector<std::string> maps;
        // Apart from the id the rows differ in column 16 alone: kMapOther lists the missions 3001
        // and 3002, the other two have 0.
        for (int id : {kMapSmall, kMapNewPlayer, kMapOther})
            maps.push_back(Row(id, 25, {{4, "2"}, {5, "100"}, {6, "150"}, {7, "200"}, {10, "1"}, {14, row14},
                                        {16, id == kMapOther ? "3001_3002" : "0"}, {24, "m"}}));
        MapInfoTableManager::ReleaseInstance();
        ASSERT_TRUE(Load<MapInfoTableManager>(maps));
        BuildingTableManager::ReleaseInstance();
        std::vector<std::string> buildings;
        // The gated base rows, a door that is not gated and the start.
        for (int id : {53, 54, 410, 428, 55, kStartBuilding})
            buildings.push_back(Row(id, 16, {{3, "1"}, {4, "1"}, {6, "10"}, {9, "3"}, {10, "1"}}));
        ASSERT_TRUE(Load<BuildingTableManager>(buildings));
        for (int id : {kMapNewPlayer, kMapOther})
            StoreMapFile(m_Dir, id, zvtest::TmxMapFor(id, kSmallW, kSmallH, GroundIds(kSmallW, kSmallH),
                                                      UpperIds(kSmallW, kSmallH)));
    }
    void TearDown() override
    {
        // The field is freed before the base class tears down, so its maps go while the set-up
        // they were made from still stands.
        m_Field.DoFree();
        BattleTest::TearDown();
    }
    static void ClearBuildings(ZVBattleMap& map)
    {
        // The front is read afresh on every pass because remove_obj changes the list; the loop
        // ends when front() gives null.
        while (ZVBtObjectShp* b = map.GetBuildings().front())
            map.GetBuildings().remove_obj(b);
    }
    ZVBattleMap* Make(int id)
    {
        // A null map is reported with EXPECT, since ASSERT cannot be used in a function that
        // returns a value. Callers have to check the result themselves.
        ZVBattleMap* map = m_Field.CreateMap(id, -1);
        EXPECT_NE(map, nullptr);
        return map;
    }
};

TEST_F(BattleStartCellTest, StartCellsByMap)
{
    ZVBattleMap* first = Make(kMapSmall);
    ZVBattleMap* other = Make(kMapOther);
    ZVBattleMap* fresh = Make(kMapNewPlayer);
    ASSERT_TRUE(first && other && fresh);
    // The third number of an entry is matched with the team. The first entry is for team 2, so a
    // lookup that just took the first one would give 2, 2 instead of 6, 5.
    MapInfoTableManager::GetInstance()->GetDataById(kMapNewPlayer)->m_pPosList =
        std::make_unique<std::vector<PlPosList>>(std::vector<PlPosList> {{2, 2, 2, 1, 0}, {6, 5, 1, 1, 0}});
    PlaceBuilding(*first, kStartBuilding, 3, 4, 0);
    PlaceBuilding(*other, kStartBuilding, 7, 1, 0);

    struct Case {
        const char* what;
        ZVBattleMap* map;
        bool startFlag;
        bool firstMissionDone;
        bool placed;
        ZVPoint cell;
    };
    // The start building also stands on the map in the first and fourth cases, yet the tank is not
    // placed there: a building alone is not enough.
    const Case cases[] = {
        {"a new player on the first city", first, false, false, false, {0, 0}},
        {"past the first mission: the start building", first, false, true, true, {3, 4}},
        {"the start flag: the start building", other, true, false, true, {7, 1}},
        {"the first mission counts on map 1000 and 1002 only", other, false, true, false, {0, 0}},
        {"map 501: its start position for team 1", fresh, false, false, true, {6, 5}},
    };
    for (const Case& c : cases) {
        // Begins at a cell that no case expects, so a result left unwritten shows up.
        ZVPoint cell {-1, -1};
        EXPECT_EQ(ZVGetBattleStartCell(*c.map, c.startFlag, c.firstMissionDone, cell), c.placed) << c.what;
        if (c.placed) {
            EXPECT_EQ(cell, c.cell) << c.what;
        }
    }

    // Without the start building (or position) the tank starts at 0, 0.
    ClearBuildings(*first);
    ZVPoint cell {-1, -1};
    EXPECT_TRUE(ZVGetBattleStartCell(*first, true, false, cell));
    EXPECT_EQ(cell, (ZVPoint {0, 0}));
    MapInfoTableManager::GetInstance()->GetDataById(kMapNewPlayer)->m_pPosList.reset();
    EXPECT_TRUE(ZVGetBattleStartCell(*fresh, false, false, cell));
    EXPECT_EQ(cell, (ZVPoint {0, 0}));
}

TEST_F(BattleStartCellTest, MissionGatedBasesLeaveForPlayersOutsideOtherMissions)
{
    ZVBattleMap* map = Make(kMapOther);
    ASSERT_NE(map, nullptr);
    ZVUserTankShp* player = PlacePlayer(*map, kTank, 9, 7, 1);

    struct Case {
        const char* what;
        int mission;   // the player's current mission
        bool removed;  // the gated bases go
    };
    const Case cases[] = {
        {"no mission", 0, true},
        {"the map's first mission", 3001, true},
        {"another mission", 3002, false},
    };
    for (const Case& c : cases) {
        // Buildings and queued actions of the previous case are dropped, or the counts below would
        // include them.
        ClearBuildings(*map);
        DropBatch();
        std::vector<ZVBtObjectShp*> gated;
        int x = 0;
        for (int id : {53, 54, 410, 428}) {
            ZVBtObjectShp* b = PlaceBuilding(*map, id, x++, 0, 1);
            b->data2 = 1;
            gated.push_back(b);
        }
        // Two buildings that must stay: this one has a gated row but data2 0, the next has data2 1
        // but a row that is not gated. Removal needs both conditions.
        ZVBtObjectShp* otherData = PlaceBuilding(*map, 54, x++, 0, 1); // data2 0
        ZVBtObjectShp* otherRow = PlaceBuilding(*map, 55, x++, 0, 1);
        otherRow->data2 = 1;
        // gated[1] was placed from row 54, so it pairs with batch.entries[1], where that row id is
        // expected.
        const int gatedId = gated[1]->m_nClientObjId;
        player->m_Missions[0].nMissionId = c.mission;

        map->UpdateBuildingByPlayerMission(player);
        for (ZVBtObjectShp* b : gated)
            EXPECT_EQ(b->m_pBuilding == nullptr, c.removed) << c.what;
        EXPECT_NE(otherData->m_pBuilding, nullptr) << c.what;
        EXPECT_NE(otherRow->m_pBuilding, nullptr) << c.what;
        // Four gated and two other buildings make 6; with the gated ones gone 2 are left.
        EXPECT_EQ(map->GetBuildingCount(), c.removed ? 2 : 6) << c.what << ": the next walk disposes of them";

        DecodedBatch batch = Decode(m_Field.GetActionPacket());
        ASSERT_TRUE(batch.ok);
        ASSERT_EQ(batch.entries.size(), c.removed ? 4u : 0u) << c.what;
        if (c.removed) {
            const ZVActionEntry& e = batch.entries[1];
            EXPECT_EQ(e.code, battle_building_destroy);
            EXPECT_EQ(e.Int(0), kMapOther);
            EXPECT_EQ(e.Int(4), gatedId);
            EXPECT_EQ(e.Int(8), 54);
            EXPECT_EQ(e.Int(12), 1);
        }
    }
}

} // namespace
