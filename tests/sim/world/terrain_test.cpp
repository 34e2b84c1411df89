// The terrain passes of a new map: buildings and event objects from tiles,
// collision layers 3 and 4, gate-emitter lines, the 2 x 2 widening, the
// nightmare upper tiles and the hazard scatter of hell difficulty.

#include "map_script_test_util.h"

#include <cstdlib>
#include <set>
#include <utility>

using namespace zvscripttest;

namespace {

constexpr uint8_t kBroken = 159;       // leaves an event of its destroyed form
constexpr uint8_t kBrokenChange = 161; // that form
// Ground tile that the terrain pass spreads to the right and down.
constexpr uint8_t kWide = 138;
constexpr uint8_t kReset = 116;
constexpr uint8_t kHazard = 182;

class TerrainTest : public ScriptTest {
protected:
    // Column 7 of the row is 161, the id that the event left by a kBroken tile must carry.
    void SetUp() override
    {
        ScriptTest::SetUp();
        ASSERT_TRUE(Load<TerrainTableManager>({Row(kBroken, 17, {{2, "1"}, {7, "161"}, {8, "0_0_0_0_0_0"}})}));
    }

    // Blanks one layer so that a second terrain pass has to set its marks again. Marks left from
    // the first pass would hide the ones it fails to set.
    static void ClearCollision(ZVBattleMap& map, CollisionTiledType layer)
    {
        for (int y = 0; y < map.GetHeight(); ++y)
            for (int x = 0; x < map.GetWidth(); ++x)
                map.SetCollisionTiled(layer, x, y, false);
    }
};

TEST_F(TerrainTest, TilesBecomeBuildingsEventsAndCollisionAndASecondPassAddsNone)
{
    const Palette palette {
        {'P', {uint8_t(kPlate)}},        {'B', {uint8_t(kFloorBlock)}},    {'S', {uint8_t(kSolidBlock)}},
        {'O', {uint8_t(kOwnTileBlock)}}, {'X', {uint8_t(kOddBlock)}},    {'g', {kGateOpen}},
        {'h', {kGateShut}},              {'s', {kSluiceShut}},           {'k', {kBroken}},
        {'t', {btgrd_unlock1}},          {'u', {btgrd_unlock2}},         {'r', {kReset}},
        {'w', {kWide}},                  {'#', {kWall}},
    };
    ZVBattleMap* map = PaintedMap(kMapStrike, 16, 8,
                                  {
                                      "................",
                                      ".P..B....S.OO.X.",
                                      "................",
                                      "................",
                                      ".ghs.k..t.u.r...",
                                      "..........w.....",
                                      "...............w",
                                      "#..............w",
                                  },
                                  palette);
    ASSERT_NE(map, nullptr);
    // Creating the map has already run the terrain pass, so both checks look at a finished map
    // that has sent nothing.
    EXPECT_TRUE(m_Field.m_Sent.empty());
    EXPECT_EQ(m_Field.GetActionPacket().get_msg_len(), 0u) << "the clients get the finished map";

    // Holds the expectations for both passes. The flag marks the places where they differ: the
    // collision of the kind-3 building and the widened tiles.
    auto check = [&](const char* pass, bool first) {
        SCOPED_TRACE(pass);
        // The two O cells are one building that is two cells wide, so six painted building cells
        // give five buildings. Running the pass again must not raise the number.
        EXPECT_EQ(map->GetBuildingCount(), 5);
        for (int row : {kPlate, kFloorBlock, kSolidBlock, kOwnTileBlock, kOddBlock})
            EXPECT_EQ(map->GetBuildingCount(row, 0, -1, -1), 1) << row;
        ZVBtObjectShp* plate = map->GetBuildingByPosition(1, 1);
        ASSERT_NE(plate, nullptr);
        EXPECT_EQ(plate->m_pBuilding->m_nId, kPlate);
        EXPECT_NE(plate->m_nClientObjId, 0);
        EXPECT_EQ(map->GetMapTileId(1, 1), kPlate) << "a plate keeps its tile";
        EXPECT_TRUE(map->GetCollisionTiled(ctt_building, 1, 1));
        // No solid footprint: floor under it, whatever the cell showed.
        for (auto [x, y] : {std::pair {4, 1}, {5, 1}, {4, 2}, {5, 2}}) {
            EXPECT_EQ(map->GetMapTileId(x, y), kFloor) << x << "," << y;
            EXPECT_FALSE(map->GetCollisionTiled(ctt_building, x, y));
        }
        EXPECT_EQ(map->GetMapTileId(9, 1), kSolidBlock);
        EXPECT_TRUE(map->GetCollisionTiled(ctt_building, 9, 1));
        for (int x : {11, 12}) {
            EXPECT_EQ(map->GetMapTileId(x, 1), 0) << "a kind-3 building clears its own tiles";
            // The collision is marked from the tile before the building clears it. On the second
            // pass the tile is already 0 and the layer was blanked, so nothing marks these cells
            // again.
            EXPECT_EQ(map->GetCollisionTiled(ctt_building, x, 1), first) << "marked while its tile showed";
        }
        EXPECT_EQ(map->GetMapTileId(14, 1), 0) << "another kind loses its tile";
        EXPECT_FALSE(map->GetCollisionTiled(ctt_building, 14, 1));

        // An open gate, a shut gate and a shut sluice: the pass marks the gate layer for all
        // three, whatever their state.
        for (int x : {1, 2, 3})
            EXPECT_TRUE(map->GetCollisionTiled(ctt_gate, x, 4)) << x;
        EXPECT_FALSE(map->GetCollisionTiled(ctt_gate, 4, 4));
        EXPECT_EQ(CountEventObjects(*map, kBrokenChange, 0), 1);
        EXPECT_NE(map->GetEventObjectByPosition(5, 4, obj_map_event_none, kBrokenChange), nullptr);
        // Tile 107's slot is a strike point on this map; 108's is not.
        EXPECT_NE(map->GetEventObjectByPosition(8, 4, obj_map_event_air_strike, btgrd_unlock1), nullptr);
        EXPECT_FALSE(map->GetCollisionTiled(ctt_building, 8, 4));
        EXPECT_EQ(CountEventObjects(*map, btgrd_unlock2, obj_map_event_air_strike), 0);
        EXPECT_TRUE(map->GetCollisionTiled(ctt_building, 10, 4));
        EXPECT_TRUE(map->GetCollisionTiled(ctt_building, 12, 4)) << "the map-reset tile";
        // The broken tile's event and the strike point. Gates and sluices add none, and the second
        // pass must not add copies.
        EXPECT_EQ(map->GetEventObjects().count(), 2);

        // Widened to 2 x 2 inside the map; at the edge only what fits.
        for (auto [x, y] : {std::pair {10, 5}, {11, 5}, {10, 6}, {11, 6}, {15, 6}, {15, 7}})
            EXPECT_EQ(map->GetMapTileId(x, y), kWide) << x << "," << y;
        // The cell to the right of (15, 6) has index 6 * 16 + 16 = 112 in a row-by-row array,
        // which is (0, 7). The widening has to check the column, not just the index.
        EXPECT_EQ(map->GetMapTileId(0, 7), kWall) << "the edge cell is not widened into the next row";
        if (first) {
            // A second pass widens the widened cells again.
            EXPECT_EQ(map->GetMapTileId(12, 5), 0);
            EXPECT_EQ(map->GetMapTileId(10, 7), 0);
        }
    };
    check("first pass", true);

    ClearCollision(*map, ctt_building);
    ClearCollision(*map, ctt_gate);
    // Empties the batch so that the length checked after the pass counts just what that pass has
    // sent.
    DropBatch();
    map->UpdateMapTerrain(true);
    EXPECT_EQ(m_Field.GetActionPacket().get_msg_len(), 0u);
    check("second pass", false);
}

// The ground tiles 78 to 81 send a line left, right, up and down. The line goes into the upper
// layer, as tile 83 when it is horizontal and 82 when it is vertical, and starts on the cell next
// to the emitter.
TEST_F(TerrainTest, GateEmittersPaintTheirLineUpToAWallOrTheEdge)
{
    const Palette palette {
        {'L', {78}}, {'R', {79}}, {'U', {80}}, {'D', {81}}, {'#', {kWall}}, {'~', {kSep, kWaterUpper}},
    };
    ZVBattleMap* map = PaintedMap(kMapDrawnA, 12, 6,
                                  {
                                      "..........D.",
                                      "L...........",
                                      "...L......~.",
                                      ".....R...#..",
                                      "...........#",
                                      "...........U",
                                  },
                                  palette);
    ASSERT_NE(map, nullptr);
    // dx and dy are the step away from the emitter; cells is how many cells the line must cover,
    // with 0 for an emitter that is blocked at once.
    struct LineCase {
        const char* name;
        int x, y, dx, dy, cells;
        uint8_t tile;
    };
    // The tile 79 at (5, 3) has its wall at (9, 3), so it paints x = 6, 7 and 8. The tile 81 at
    // (10, 0) paints rows 1 to 5, and the water in row 2 does not stop it.
    const LineCase cases[] = {
        {"78 at the left edge paints nothing", 0, 1, -1, 0, 0, 83},
        {"78 with three cells to its left", 3, 2, -1, 0, 3, 83},
        {"79 up to a wall", 5, 3, 1, 0, 3, 83},
        {"81 through water to the bottom edge", 10, 0, 0, 1, 5, 82},
        {"80 against a wall", 11, 5, 0, -1, 0, 82},
    };
    for (const LineCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Each emitter also needs an event that carries its own tile id, even when its line has no
        // cells.
        EXPECT_NE(map->GetEventObjectByPosition(c.x, c.y, obj_map_event_none, map->GetMapTileId(c.x, c.y)), nullptr);
        for (int i = 1; i <= c.cells; ++i)
            EXPECT_EQ(map->GetMapTileId2(c.x + c.dx * i, c.y + c.dy * i), c.tile) << i;
        // The first cell behind the line. When the line ends at the map's edge this lies outside,
        // and there is nothing to compare.
        const int ex = c.x + c.dx * (c.cells + 1);
        const int ey = c.y + c.dy * (c.cells + 1);
        if (!map->CheckGrdAmbit(ex, ey)) {
            EXPECT_NE(map->GetMapTileId2(ex, ey), c.tile) << "the line ends";
        }
    }
    EXPECT_EQ(map->GetMapTileId(10, 2), kWaterUpper) << "the water goes down under the line";
    EXPECT_EQ(map->GetMapTileId(1, 1), 0);
    // The emitter at (0, 1) has index 12, and index 11 is (11, 0): stepping left without a column
    // check would paint there.
    EXPECT_EQ(map->GetMapTileId2(11, 0), 0) << "no line wraps into the row above";
    int painted = 0;
    for (int i = 0; i < map->GetWidth() * map->GetHeight(); ++i)
        painted += map->GetUpperLayer()[i] != 0;
    // 3 + 3 + 5 cells of line. The water does not add to the sum because it has left the upper
    // layer.
    EXPECT_EQ(painted, 11);
}

// Uses the map on which hell difficulty does scatter hazards, so their absence comes from the
// difficulty and not from the map. The level must be set before the map is made, because the
// terrain passes run during its creation.
TEST_F(TerrainTest, NightmareTurnsUpperTilesAndSkipsTheHazardScatter)
{
    m_Field.SetLevelHard(bt_map_levelhard_nightmare);
    const Palette palette {{'a', {0, 3}}, {'b', {0, 15}}, {'c', {0, 16}}, {'z', {84}}};
    ZVBattleMap* map = PaintedMap(kMapHell, 8, 4, {"abc.....", "..z..z..", "........", "........"}, palette);
    ASSERT_NE(map, nullptr);
    // The variants are no fixed distance away: 3 becomes 19, but 15 becomes 39.
    EXPECT_EQ(map->GetMapTileId2(0, 0), 19);
    EXPECT_EQ(map->GetMapTileId2(1, 0), 39);
    EXPECT_EQ(map->GetMapTileId2(2, 0), 16) << "only types 1 to 15 have a variant";
    int hazard = 0;
    for (int i = 0; i < 32; ++i)
        hazard += map->GetGroundLayer()[i] == kHazard;
    EXPECT_EQ(hazard, 0) << "the scatter is for hell only";
    EXPECT_EQ(CountEventObjects(*map, 84, 0), 2) << "tile 84 bursts on every difficulty";
    EXPECT_NE(map->GetEventObjectByPosition(5, 1, obj_map_event_none, 84), nullptr);
}

// The hazard cells of a map, by cell.
std::set<std::pair<int, int>> HazardCells(ZVBattleMap& map, uint8_t tile)
{
    std::set<std::pair<int, int>> cells;
    for (int y = 0; y < map.GetHeight(); ++y)
        for (int x = 0; x < map.GetWidth(); ++x)
            if (map.GetMapTileId(x, y) == tile)
                cells.insert({x, y});
    return cells;
}

// Creates the same map in two fields, each time right after seeding with 11. The grounds match
// only if creation draws the same random numbers in the same order, so an extra draw that depends
// on anything else would break this.
TEST_F(TerrainTest, HellScatterIsTheSameUnderOneSeedAndKeepsOutOfSafeRanges)
{
    m_Field.SetLevelHard(bt_map_levelhard_hell);
    // Range 2000 with data 0 is safe.
    SetRanges(kMapHell, {PlRangeList {0, 0, 8, 8, 0, 2000, 0}});
    std::srand(11);
    ZVBattleMap* first = OpenMap(kMapHell, 32, 24);
    ASSERT_NE(first, nullptr);
    // Copies the whole buffer, not just the 32 * 24 = 768 cells in use, so that a write past the
    // map's last cell shows up as well.
    const std::vector<uint8_t> ground(first->GetGroundLayer(), first->GetGroundLayer() + ZVBattleMap::kMaxCells);

    RecordingBattleFeild other;
    other.SetLevelHard(bt_map_levelhard_hell);
    std::srand(11);
    ZVBattleMap* second = other.CreateMap(kMapHell, -1);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(std::vector<uint8_t>(second->GetGroundLayer(), second->GetGroundLayer() + ZVBattleMap::kMaxCells),
              ground);

    const std::set<std::pair<int, int>> hazard = HazardCells(*first, kHazard);
    // Without enough hazard cells the check of the safe range would pass on an empty set.
    EXPECT_GT(hazard.size(), 20u);
    for (auto [x, y] : hazard)
        EXPECT_FALSE(x < 8 && y < 8) << x << "," << y << " lies in the safe range";
    for (int i = 32 * 24; i < ZVBattleMap::kMaxCells; ++i)
        ASSERT_EQ(ground[size_t(i)], 0) << i;
    other.DoFree();
}

TEST_F(TerrainTest, HellClustersDoNotJoinAcrossARowEnd)
{
    // No free cell, so no seed: only the hazard tiles of the map file are
    // clustered. Two cells at the end of one row and three at the start of
    // the next are two small clusters, not one of five.
    m_Field.SetLevelHard(bt_map_levelhard_hell);
    const Palette palette {{'#', {kWall}}, {'h', {kHazard}}};
    // Hazards at (5, 0) and (5, 1) make two cells; (0, 1), (0, 2) and (0, 3) make three. In the
    // flat array (5, 0) is index 5 and (0, 1) is index 6, so a neighbour test on indexes alone
    // would join them into five, which would stay.
    ZVBattleMap* map = PaintedMap(kMapHell, 6, 5, {"#####h", "h####h", "h#####", "h#####", "######"}, palette);
    ASSERT_NE(map, nullptr);
    EXPECT_TRUE(HazardCells(*map, kHazard).empty());

    // Frees the first map so that the new picture under the same id is loaded afresh.
    m_Field.DoFree();
    map = PaintedMap(kMapHell, 6, 6, {"h#####", "h#####", "h#####", "h#####", "h#####", "######"}, palette);
    ASSERT_NE(map, nullptr);
    EXPECT_EQ(HazardCells(*map, kHazard).size(), 5u) << "a cluster of five stays";
}

TEST_F(TerrainTest, HellScatterCountsOnlyNeighboursInsideTheMap)
{
    // A map one cell wide: each cell has two neighbours, above and below, so
    // no cell has three seeds around it. The motif: two hazard cells, a free
    // cell, a covered cell (ground 0 under a bush), a free cell, two hazard
    // cells. A covered cell counted twice from each side would turn to
    // hazard and join both pairs into a cluster that stays.
    m_Field.SetLevelHard(bt_map_levelhard_hell);
    const std::string motif = "hh.b.hh";
    // A hundred copies of the seven-cell motif give a hundred covered cells to test under one
    // seed.
    const int height = int(motif.size()) * 100;
    std::vector<std::string> picture;
    for (int y = 0; y < height; ++y)
        picture.push_back(std::string(1, motif[size_t(y) % motif.size()]));
    const Palette palette {{'h', {kHazard}}, {'b', {0, kCrate}}};
    std::srand(5);
    ZVBattleMap* map = PaintedMap(kMapHell, 1, height, picture, palette);
    ASSERT_NE(map, nullptr);
    // An upper tile is what marks a covered cell, so this visits the 'b' cells and leaves out the
    // free ones, which may become hazards.
    for (int y = 0; y < height; ++y) {
        if (map->GetMapTileId2(0, y) != 0) {
            ASSERT_NE(map->GetMapTileId(0, y), kHazard) << y;
        }
    }
    // The last row has no neighbour below it; the cells after it must not be written.
    for (int i = height; i < ZVBattleMap::kMaxCells; ++i)
        ASSERT_EQ(map->GetGroundLayer()[i], 0) << i;
}

// No seed is set, so the checks avoid exact patterns: both kinds must occur, no other tile may
// appear, and the number of events must equal the number of burst tiles counted on this map.
TEST_F(TerrainTest, HellScatterOfMode3MixesBothHazardsAndEveryBurstGetsItsEvent)
{
    m_Field.SetLevelHard(bt_map_levelhard_hell);
    ZVBattleMap* map = OpenMap(kMapHellMode3, 40, 40);
    ASSERT_NE(map, nullptr);
    int bursts = 0;
    int fires = 0;
    // 40 * 40 cells, read straight from the ground layer.
    for (int i = 0; i < 1600; ++i) {
        const uint8_t t = map->GetGroundLayer()[i];
        ASSERT_TRUE(t == 0 || t == 84 || t == 104) << i;
        bursts += t == 84;
        fires += t == 104;
    }
    EXPECT_GT(bursts, 0);
    EXPECT_GT(fires, 0);
    EXPECT_EQ(CountEventObjects(*map, 84, 0), bursts);
}

} // namespace
