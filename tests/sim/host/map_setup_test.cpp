// A battle map furnished from the object layer of its map file: the map
// row's ranges, positions and path lines, buildings with their names,
// turrets and footprints, doors, the "set" changes, and objects that do not
// fit the map.

#include "sim/host/map_setup_test_util.h"

#include <algorithm>
#include <set>

namespace zvsetuptest {
namespace {

// A bar follows each name, so an unnamed building still shows as an empty entry and its place in
// the order can be checked.
std::string Names(ZVBattleMap& map)
{
    std::string out;
    for (ZVBtObjectShp* b : map.GetBuildings())
        out += std::string(b->m_szName) + "|";
    return out;
}

// The lists hang on the table row of the map and not on the battle, so they outlive the DoFree in
// Restart. A set-up that did not look for existing lists would add the same entries again with
// each battle.
TEST_F(MapSetupTest, MapListsComeFromTheFirstSetUpOfAMapIdOnly)
{
    // Cell values are cut to whole numbers, not rounded: 12.9 becomes 12, 4.9 becomes 4 and 5.99
    // becomes 5. A line keeps its fraction until the pixel offset is added.
    const std::vector<TmxObject> objects = {
        {"range", "", {{"t_x", "12.9"}, {"t_y", "3.2"}, {"t_w", "4.9"}, {"t_h", "2"}, {"team", "2"},
                       {"data1", "7"}, {"direct", "3"}}, "", 0, 0},
        {"pos", "", {{"t_x", "5.99"}, {"t_y", "6"}, {"team", "1"}, {"data1", "1"}, {"direct", "2"}}, "", 0, 0},
        // Points are pixel offsets from the object's own cell (tiles of 24).
        {"line", "", {{"t_x", "10.5"}, {"t_y", "2"}, {"team", "2"}, {"data1", "4"}}, "0,0 12,0 12,48 60,48", 0, 0},
        {"line", "", {{"t_x", "1"}, {"t_y", "1"}, {"data1", "5"}}, "0,0", 0, 0},
        {"pos", "", {{"t_x", "8"}, {"t_y", "9"}, {"data1", "2"}}, "", 0, 0},
    };
    ZVBattleMap* map = Start(objects);
    ASSERT_NE(map, nullptr);
    Table_MapInfo& row = MapRow();
    ASSERT_TRUE(row.m_pRangeList && row.m_pPosList && row.m_pPathLines);
    ASSERT_EQ(row.m_pRangeList->size(), 1u);
    const PlRangeList& range = row.m_pRangeList->front();
    EXPECT_EQ((std::vector<int> {range.x, range.y, range.width, range.height, range.data, range.id, range.direct}),
              (std::vector<int> {12, 3, 4, 2, 2, 7, 3}));
    ASSERT_EQ(row.m_pPosList->size(), 2u);
    const PlPosList& pos = row.m_pPosList->front();
    EXPECT_EQ((std::vector<int> {pos.x, pos.y, pos.team, pos.data1, pos.direct}), (std::vector<int> {5, 6, 1, 1, 2}));
    ASSERT_EQ(row.m_pPathLines->size(), 1u) << "a line of one point is no path";
    const zvPlPath& line = row.m_pPathLines->front();
    EXPECT_EQ(line.team, 2);
    EXPECT_EQ(line.data1, 4);
    // 10.5 + 12 / 24 = 11; 10.5 + 60 / 24 = 13.
    EXPECT_EQ(line.points, (std::vector<ZVPoint> {{10, 2}, {11, 2}, {11, 4}, {13, 4}}));
    // Only the second position carries data1 2. Comparing addresses shows that the lookup hands
    // out the stored entry itself.
    EXPECT_EQ(row.GetPosByData1(2, 0), &(*row.m_pPosList)[1]);

    // A second battle on the same map finds the lists and adds nothing,
    // even after the file has changed.
    const PlRangeList* kept = &row.m_pRangeList->front();
    // This file holds two ranges, one position and no line. Lists built anew from it would differ
    // in all three counts, and lists that were added to would differ in the first two.
    StoreObjects({objects[0], objects[0], objects[1]});
    ASSERT_NE(Restart(), nullptr);
    EXPECT_EQ(row.m_pRangeList->size(), 1u);
    EXPECT_EQ(&row.m_pRangeList->front(), kept);
    EXPECT_EQ(row.m_pPosList->size(), 2u);
    EXPECT_EQ(row.m_pPathLines->size(), 1u);
}

// Each case breaks one thing in a valid file that the set-up relies on. The battle still starts,
// but the tower in the file is not built.
TEST_F(MapSetupTest, AFileWithoutObjectsOrTileSizeSetsNothingUp)
{
    std::string xml = zvtest::TmxMapFor(kMap, kSide, kSide, Ground(), std::vector<uint32_t>(Ground().size(), 0),
                                        {Build(kTower, 4, 4, 1)});
    struct Case {
        const char* what;
        std::string file;
    };
    std::string noGroup = xml;
    // The length has to match the text searched for, 10 characters here and 14 below. If the text
    // is not found, replace throws std::out_of_range, so a change in how the file is written stops
    // the test instead of leaving the file whole.
    noGroup.replace(noGroup.find("name=\"obj\""), 10, "name=\"top\"");
    std::string noTiles = xml;
    noTiles.replace(noTiles.find("tilewidth=\"24\""), 14, "tilewidth=\"0\"");
    for (const Case& c : {Case {"no group \"obj\"", noGroup}, Case {"tile width 0", noTiles}}) {
        SCOPED_TRACE(c.what);
        zvbattletest::StoreMapFile(m_Dir, kMap, c.file);
        ZVBattleMap* map = Restart();
        ASSERT_NE(map, nullptr);
        EXPECT_EQ(map->GetBuildingCount(), 0);
        // The pointer is null, unlike the empty lists that remain when objects are read but
        // skipped for leaving the map.
        EXPECT_FALSE(MapRow().m_pPosList);
    }
}

// The file of another map is refused when it is stored, so the battle
// cannot start there, as on a map without a file.
TEST_F(MapSetupTest, AMapFileNamedForAnotherMapMakesNoBattle)
{
    zvbattletest::StoreMapFile(m_Dir, kMap,
                               zvtest::TmxMapFor(kBoostMap, kSide, kSide, Ground(),
                                                 std::vector<uint32_t>(Ground().size(), 0), {Build(kTower, 4, 4, 1)}));
    EXPECT_EQ(ZVTiledMapManagerShp::GetInstance()->GetMapInfoById(kMap), nullptr);
    // InitGame is called directly because Restart expects the start to succeed and would report a
    // failure.
    EXPECT_FALSE(m_Field.InitGame(BATTLEFEILD_TYPE_BATTLE, kMap, 1, bt_map_levelhard_normal));
    EXPECT_EQ(m_Field.FindMap(kMap), nullptr);
}

// Only an unnamed main base of team 1 draws a number. "HQ" keeps its name without using one up,
// and the team 2 base and the tower stay blank. The set object has no name of its own, so "old"
// gives way to the next number, B04.
TEST_F(MapSetupTest, UnnamedTeamOneMainBasesAreNumberedInFileOrder)
{
    ZVBattleMap* map = Start({
        Build(kBase410, 2, 2, 1),
        Build(kBase53, 8, 2, 1, {}, "HQ"),
        Build(kBase53, 14, 2, 1),
        Build(kBase428, 20, 2, 2),
        Build(kTower, 26, 2, 1),
        Build(kBase428, 32, 2, 1),
        // A set object names by the same count.
        Build(kBase53, 38, 2, 1, {}, "old"),
        Set(38, 2, {{"data4", "1"}}),
    });
    ASSERT_NE(map, nullptr);
    EXPECT_EQ(Names(*map), "B01|HQ|B02|||B03|B04|");
}

// A henchman value is the tank id followed by two digit pairs, the x and y offset from the base.
// 6450002 is tank 645 at (0, 2), which for the base at (2, 2) is cell (2, 4). 6451000 is offset
// (10, 0) and lands on (30, 2). A pair above 50 stands for 50 minus the pair, so 99 is -49 and
// puts the turret off the map.
TEST_F(MapSetupTest, BasesGetTheirTurretsAndTheTwoTheyAlwaysHave)
{
    ZVBattleMap* map = Start({
        // 645 at (0, 2) given: only (2, 0) is added.
        Build(kBase410, 2, 2, 1, {{"henchman1", "6450002"}}),
        Build(kBase428, 10, 2, 2),
        // Turrets of a base that has none of its own, one of them off the map.
        Build(kBase53, 20, 2, 2, {{"henchman1", "6451000"}, {"henchman2", "6459900"}, {"henchman3", "0"}}),
    });
    ASSERT_NE(map, nullptr);
    auto cells = [&](int tankId) {
        std::set<std::pair<int, int>> out;
        for (ZVAITankShp* t : LiveTanks(*map, tankId)) {
            out.insert({t->m_GameBase.x, t->m_GameBase.y});
            // The facing is held to the range of the four sides, not to one of them.
            EXPECT_GE(t->m_GameBase.nBodyDirect, bt_direction_up);
            EXPECT_LE(t->m_GameBase.nBodyDirect, bt_direction_left);
        }
        return out;
    };
    // Bases 410 and 428 fill the offsets (0, 2) and (2, 0) with their own turret, 645 or 646,
    // where none was given. Base 53 fills in none, so (30, 2) comes from its property alone.
    EXPECT_EQ(cells(kTurret410), (std::set<std::pair<int, int>> {{2, 4}, {4, 2}, {30, 2}}));
    EXPECT_EQ(cells(kTurret428), (std::set<std::pair<int, int>> {{10, 4}, {12, 2}}));
    for (ZVAITankShp* t : LiveTanks(*map, kTurret428))
        EXPECT_EQ(t->GetTeamId(), 2);
}

// One building row on one kind of ground, with what must be left there. The order of the after
// values is the order in which the loop reads the cells back.
struct FootprintCase {
    const char* what;
    int buildingId;
    uint8_t before;      // ground of the four footprint cells before
    uint8_t after[4];    // (x, y), (x + 1, y), (x, y + 1), (x + 1, y + 1)
    bool buildingLayer;
};

// Buildings stand on their cells by their row; the map has ground 0
// except where a test draws.
TEST_F(MapSetupTest, ABuildingMarksItsFootprintByItsRow)
{
    // The id of a row doubles as its tile number. Row 201 clears ground 201 under itself but
    // leaves ground 9, and the floor row 183 writes 183 as ground.
    const FootprintCase cases[] = {
        {"solid, kind 1: the building layer, tiles kept", kTower, 9, {9, 9, 9, 9}, true},
        {"solid, kind 3: the building layer, own tiles cleared", kOwnTileRow, kOwnTileRow, {0, 0, 0, 0}, true},
        {"solid, kind 3: other tiles stay", kOwnTileRow, 9, {9, 9, 9, 9}, true},
        {"solid, other kinds: ground cleared", kOtherKindRow, 9, {0, 0, 0, 0}, false},
        {"not solid: floor on the corner and on empty ground", kFloorRow, 0, {183, 183, 183, 183}, false},
        {"not solid: drawn ground kept but the corner", kFloorRow, 9, {183, 9, 9, 9}, false},
    };
    for (const FootprintCase& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<uint32_t> ground = Ground();
        for (int dy = 0; dy < 2; ++dy)
            for (int dx = 0; dx < 2; ++dx)
                ground[size_t((5 + dy) * kSide + 5 + dx)] = c.before;
        zvbattletest::StoreMapFile(m_Dir, kMap,
                                   zvtest::TmxMapFor(kMap, kSide, kSide, ground, std::vector<uint32_t>(ground.size(), 0),
                                                     {Build(c.buildingId, 5, 5, 0)}));
        ZVBattleMap* map = Restart();
        ASSERT_NE(map, nullptr);
        const uint8_t after[4] = {map->GetMapTileId(5, 5), map->GetMapTileId(6, 5), map->GetMapTileId(5, 6),
                                  map->GetMapTileId(6, 6)};
        EXPECT_TRUE(std::equal(std::begin(after), std::end(after), std::begin(c.after)))
            << int(after[0]) << " " << int(after[1]) << " " << int(after[2]) << " " << int(after[3]);
        // (6, 6) is the far corner of the 2 x 2 building at (5, 5), and (7, 7) is the next cell
        // diagonally outside. Together they catch a footprint that is one cell too small or too
        // large.
        EXPECT_EQ(map->GetCollisionTiled(ctt_building, 6, 6), c.buildingLayer);
        EXPECT_FALSE(map->GetCollisionTiled(ctt_building, 7, 7));
    }
}

// The first tower carries the data and stage properties and the second leaves them out, so given
// values and defaults are checked side by side. The object with the unknown row is dropped and the
// two before it stay.
TEST_F(MapSetupTest, ABuildingTakesItsRowTeamDataAndStageWindow)
{
    ZVBattleMap* map = Start({
        Build(kTower, 4, 6, 2, {{"data1", "11"}, {"data2", "-12"}, {"data3", "13"}, {"data4", "14"},
                                {"missiondone", "15"}, {"lockactive", "257"}, {"relockactive", "3"},
                                {"nextunlockactive", "2"}}, "tower"),
        Build(kTower, 10, 6, 1),
        Build(99, 14, 6, 1), // no such row
    });
    ASSERT_NE(map, nullptr);
    ASSERT_EQ(map->GetBuildingCount(), 2);
    ZVBtObjectShp* b = map->GetBuildingByPosition(4, 6);
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->m_pBuilding->m_nId, kTower);
    // The state starts at the hit points of the row, 500 for the tower.
    EXPECT_EQ(b->m_nState, 500);
    EXPECT_EQ(b->m_nTeam, 2);
    EXPECT_STREQ(b->m_szName, "tower");
    EXPECT_EQ((std::vector<int> {b->data1, b->data2, b->data3, b->data4, b->m_nMissionDone}),
              (std::vector<int> {11, -12, 13, 14, 15}));
    EXPECT_EQ(b->m_nLockActiveIdx, 1) << "257 taken modulo 256";
    EXPECT_EQ(b->m_nReLockActiveIdx, 3);
    EXPECT_EQ(b->m_nNextActiveIdx, 2);
    ZVBtObjectShp* other = map->GetBuildingByPosition(10, 6);
    ASSERT_NE(other, nullptr);
    // Two buildings of the same row still need client ids of their own.
    EXPECT_NE(other->m_nClientObjId, b->m_nClientObjId);
    EXPECT_EQ(other->m_nLockActiveIdx, 0);
    const std::vector<int> codes = zvbattletest::Decode(m_Field.GetActionPacket()).Codes();
    EXPECT_EQ(std::count(codes.begin(), codes.end(), int(battle_building_create)), 0)
        << "the join snapshot tells the players; nothing is announced";
}

// A set object acts on what stands on its cell at the moment it is read, so it has to follow its
// target in the file. The first one finds no tower at (4, 4) yet, and data1 stays 5 instead of
// becoming 99.
TEST_F(MapSetupTest, DoorsAndSetObjectsChangeWhatStandsOnTheirCell)
{
    ZVBattleMap* map = Start({
        Set(4, 4, {{"data1", "99"}}), // before its building: changes nothing
        Build(kTower, 4, 4, 1, {{"data1", "5"}}),
        Door(kDoorTileX, kDoorTileY, 42),
        Set(kDoorTileX, kDoorTileY, {{"data2", "8"}}),
        Set(kMarkerX, kMarkerY, {{"data1", "6"}}),
        Tank(kTank, 20, 20, {{"team", "2"}}),
        Set(20, 20, {{"team", "1"}, {"data2", "3"}, {"missiondone", "4"}, {"ai_mode", "7"}}),
        Build(kHouse, 40, 40, 0),
        Set(40, 40, {{"data1", "300"}, {"item", "12"}}),
        Set(50, 50, {{"data1", "1"}}), // nothing there
    });
    ASSERT_NE(map, nullptr);
    EXPECT_EQ(map->GetBuildingByPosition(4, 4)->data1, 5);

    ZVEventObjectShp* door = map->GetEventObjectByPosition(kDoorTileX, kDoorTileY, obj_map_event_none, 0);
    ASSERT_NE(door, nullptr);
    EXPECT_EQ(door->id, kDoorTile) << "a door takes the ground tile of its cell";
    EXPECT_EQ(door->value1, 42);
    EXPECT_EQ(door->value2, 8);
    // No object in the list creates the marker. Ground 124 on this cell is enough, and it is there
    // in time for the set object to give it a value.
    ZVEventObjectShp* marker = map->GetEventObjectByPosition(kMarkerX, kMarkerY, obj_map_event(3), 124);
    ASSERT_NE(marker, nullptr);
    EXPECT_EQ(marker->value1, 6);
    // These are the door and the marker; the set object at (50, 50) finds nothing and creates
    // nothing.
    EXPECT_EQ(map->GetEventObjects().count(), 2);

    ZVAITankShp* tank = OneTank(*map, kTank);
    ASSERT_NE(tank, nullptr);
    EXPECT_EQ(tank->GetTeamId(), 1);
    EXPECT_EQ(tank->data2, 3);
    EXPECT_EQ(tank->m_nMissionTag, 4);
    EXPECT_EQ(tank->GetAIMode(), ZVAITankShp::AI_Mode_GuardUntilWoken);
    EXPECT_EQ(tank->m_nDirectMode, ZVAITankShp::AIDirect_Mode_Random) << "modes 6 and 7 look around";

    ZVBtObjectShp* house = map->GetBuildingByPosition(40, 40);
    ASSERT_NE(house, nullptr);
    // The set object turns house row 58 into its marked form 421. The state is taken from the new
    // row as well, 20 instead of 10.
    EXPECT_EQ(house->m_pBuilding->m_nId, kMarkedHouse);
    EXPECT_EQ(house->m_nState, 20);
    EXPECT_EQ(house->data1, 300) << "the item value gives way to a data1 that is set";
}

TEST_F(MapSetupTest, AProducerSetsItsTankModesDelayAndDirectionDigit)
{
    // The exact comparisons with this time need the test's own clock to stand still while the
    // battle is set up.
    const uint64_t now = ZVGetTimeTick();
    ZVBattleMap* map = Start({
        Build(kProducer, 4, 4, 2, {{"data3", "1234"}}),
        Set(4, 4, {{"data3", "5000"}, {"ai_mode", "7"}, {"direct", "3"}, {"ai_direct_mode", "6"}}),
        Build(kProducer, 8, 4, 2, {{"lockactive", "2"}}),
        Set(8, 4, {{"data3", "4000"}}),
    });
    ASSERT_NE(map, nullptr);
    ZVBtObjectShp* producer = map->GetBuildingByPosition(4, 4);
    ASSERT_NE(producer, nullptr);
    // The last digit of data3 holds the direction mode: a delay of 5000 and mode 6 give 5006. The
    // 1234 from the build object is replaced.
    EXPECT_EQ(producer->data3, 5006);
    // data2 packs the direction in the hundreds and the AI mode below them: 3 * 100 + 7 = 307.
    EXPECT_EQ(producer->data2, 307);
    // The set-up's delay is overwritten by the building preparation that
    // follows it: every producer is due at the next half-second step.
    EXPECT_EQ(producer->m_nTimer, now);

    ZVBtObjectShp* waiting = map->GetBuildingByPosition(8, 4);
    ASSERT_NE(waiting, nullptr);
    EXPECT_EQ(waiting->m_nTimer, now) << "its stage window still gates it";
    EXPECT_EQ(waiting->data2, 106) << "mode 6 and direction 1 by default";
    EXPECT_EQ(waiting->data3, 4005) << "mode 6 looks around (direction mode 5)";

    // Its stage opening arms it: data3 and a random 0 .. data3 / 2 ms.
    std::set<uint64_t> waits;
    for (unsigned seed = 1; seed <= 40; ++seed) {
        std::srand(seed);
        // Stage 2 matches the lockactive value of the waiting producer. It is set before each
        // call, so the same opening is repeated under 40 different seeds.
        map->m_nActiveIdx = 2;
        map->ProcessEventsByActiveUnlockReady();
        // The difference is unsigned, so a timer earlier than now would wrap to a huge wait and
        // fail the upper limit. 4005 / 2 is cut to 2002, which puts the longest wait at 6007.
        const uint64_t wait = waiting->m_nTimer - ZVGetTimeTick();
        EXPECT_GE(wait, 4005u);
        EXPECT_LE(wait, 4005u + 2002u);
        waits.insert(wait);
    }
    EXPECT_GT(waits.size(), 20u) << "the random part varies";
    EXPECT_EQ(producer->m_nTimer, now) << "an open producer is not armed again";
}

// Objects that would stand off the map are skipped with an error line, so
// nothing is placed over the edge or outside.
TEST_F(MapSetupTest, ObjectsThatLeaveTheMapAreSkippedWithAnErrorLine)
{
    // The error lines go to standard output. The capture ends before ASSERT_NE can leave the test,
    // since googletest allows only one capture of a stream at a time.
    testing::internal::CaptureStdout();
    // Cells run from 0 to 63 and an object's size counts from its corner. The 3 x 3 base at x 62
    // reaches column 64, the range of width 5 from x 60 also ends in column 64, and the line runs
    // to 62 + 48 / 24 = 64. The last two objects end exactly in column 63 and are kept.
    ZVBattleMap* map = Start({
        Build(kBase410, 62, 10, 1),
        Build(kTower, -1, 10, 1),
        Build(kTower, 63, 62, 1),
        Tank(kTank, 63, 5),
        Tank(kTank, 5, 64),
        Door(64, 0, 1),
        Set(0, -1, {{"data1", "1"}}),
        {"range", "", {{"t_x", "60"}, {"t_y", "0"}, {"t_w", "5"}, {"t_h", "1"}}, "", 0, 0},
        {"pos", "", At(64, 64), "", 0, 0},
        {"line", "", At(62, 0), "0,0 48,0", 0, 0},
        // On the map, for comparison.
        Build(kTower, 62, 62 - 2, 1),
        Tank(kTank, 62, 0),
    });
    const std::string out = testing::internal::GetCapturedStdout();
    ASSERT_NE(map, nullptr);
    size_t lines = 0;
    for (size_t at = out.find("error!"); at != std::string::npos; at = out.find("error!", at + 1))
        ++lines;
    // One line for each of the ten objects that leave the map, and none for the two that fit.
    EXPECT_EQ(lines, 10u) << out;
    EXPECT_EQ(map->GetBuildingCount(), 1);
    EXPECT_EQ(LiveTanks(*map, kTank).size(), 1u);
    EXPECT_EQ(map->GetEventObjects().count(), 0);
    EXPECT_TRUE(MapRow().m_pRangeList->empty());
    EXPECT_TRUE(MapRow().m_pPosList->empty());
    EXPECT_TRUE(MapRow().m_pPathLines->empty());
}

} // namespace
} // namespace zvsetuptest
