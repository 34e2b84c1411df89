/*
 * Checks the ground rules, which answer questions about a terrain type from its row in the terrain
 * singleton. The fixture packs a small table, loads it through the real loader and releases it
 * after each test, so the rules see just the rows written here. Rules that depend on direction are
 * called for directions 0 to 4, and the answers are joined into a string whose character position
 * is the direction. The tests of fixed rules need no table and use no fixture.
 */
#include "data/TerrainTableManager.h"
#include "data/ZVGameDataLoader.h"
#include "data/zv_ground_rules.h"
#include "game_tables_test_util.h"
#include "support/zv_test_support.h"
#include "table_test_util.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using zvtabletest::Rows;

namespace {

// Columns: id, label, layer, block move, separate, copter, block bullet,
// destroy change, effect, push, stop push/roll, slow, metal, water,
// host only, AI block, power line, burn.
std::string Terrain(int id, const char* label, const char* cells)
{
    // The cells start at the layer column, since id and label are put in front. Terrain(200,
    // "move0", "1\t0...") gives "200\tmove0\t1\t0...".
    return std::to_string(id) + "\t" + label + "\t" + cells;
}

// Each group varies one column and keeps the rest plain, so a changed answer points to one cell.
// Ids 0, 99 and 183 must stay without a row: tests use them as the empty cell, an absent type and
// a type that keeps its number. The header in front is reused by the test that loads a row for
// type 0.
const std::vector<std::string> kTerrainRows = {
    "id\tlabel\tlayer\tblock\tsep\tcopter\tbullet\tto\teffect\tpush\tstop\tslow\tmetal\twater\thost\tai\tpower\tburn",
    Terrain(200, "move0", "1\t0\t0\t1\t0\t0\t0_0\t0\t0\t0\t0\t0\t0\t0\t0\t0"),
    Terrain(201, "move1", "2\t1\t0\t1\t0\t0\t0_0\t0\t0\t0\t0\t0\t0\t0\t0\t0"),
    Terrain(202, "move2", "1\t2\t0\t1\t0\t0\t0_0\t0\t0\t0\t0\t0\t0\t0\t0\t0"),
    Terrain(203, "move3", "1\t3\t0\t1\t0\t0\t0_0\t0\t0\t0\t0\t0\t0\t0\t0\t0"),
    Terrain(204, "move4", "1\t4\t0\t1\t0\t0\t0_0\t0\t0\t0\t0\t0\t0\t0\t0\t0"),
    Terrain(205, "move5", "1\t5\t0\t1\t0\t0\t0_0\t0\t0\t0\t0\t0\t0\t0\t0\t0"),
    Terrain(206, "move6", "1\t6\t0\t1\t0\t0\t0_0\t0\t0\t0\t0\t0\t0\t0\t0\t0"),
    // 255 is -1 in the signed byte column: another "always" mode.
    Terrain(207, "move_neg", "1\t255\t0\t1\t0\t0\t0_0\t0\t0\t0\t0\t0\t0\t0\t0\t0"),
    Terrain(210, "deep_water", "1\t1\t0\t1\t0\t0\t0_0\t0\t1\t0\t0\t1\t0\t0\t0\t0"),
    Terrain(211, "water_ramp", "1\t3\t0\t1\t0\t0\t0_0\t0\t0\t0\t0\t1\t0\t0\t0\t0"),
    Terrain(220, "bullet0", "2\t1\t0\t1\t0\t0\t0_0\t0\t0\t0\t1\t0\t0\t0\t0\t0"),
    Terrain(221, "bullet1", "2\t1\t0\t1\t1\t0\t0_0\t0\t0\t0\t1\t0\t0\t0\t0\t0"),
    Terrain(222, "bullet2", "2\t1\t0\t1\t2\t0\t0_0\t0\t0\t0\t1\t0\t0\t0\t0\t0"),
    Terrain(223, "bullet3", "2\t1\t0\t1\t3\t0\t0_0\t0\t0\t0\t1\t0\t0\t0\t0\t0"),
    Terrain(224, "bullet4", "2\t1\t0\t1\t4\t0\t0_0\t0\t0\t0\t1\t0\t0\t0\t0\t0"),
    Terrain(225, "bullet5", "2\t1\t0\t1\t5\t0\t0_0\t0\t0\t0\t1\t0\t0\t0\t0\t0"),
    Terrain(226, "bullet6", "2\t1\t0\t1\t6\t0\t0_0\t0\t0\t0\t1\t0\t0\t0\t0\t0"),
    Terrain(228, "brick", "2\t1\t0\t0\t1\t0\t0_0\t0\t1\t0\t0\t0\t0\t0\t0\t0"),
    Terrain(77, "astar_a", "2\t1\t0\t0\t1\t77\t0_0\t0\t0\t0\t0\t0\t0\t0\t0\t0"),
    Terrain(101, "astar_b", "2\t1\t0\t0\t1\t101\t0_0\t0\t0\t0\t0\t0\t0\t0\t0\t0"),
    Terrain(78, "swing_a", "2\t1\t0\t1\t1\t5\t0_0\t0\t0\t0\t0\t0\t0\t0\t0\t0"),
    Terrain(79, "swing_b", "2\t0\t0\t1\t0\t6\t0_0\t0\t0\t0\t0\t0\t0\t0\t0\t0"),
    Terrain(80, "slide_a", "2\t1\t0\t1\t1\t7\t0_0\t0\t0\t0\t0\t0\t0\t0\t0\t0"),
    Terrain(81, "slide_b", "2\t0\t0\t1\t0\t8\t0_0\t0\t0\t0\t0\t0\t0\t0\t0\t0"),
    Terrain(230, "tree", "2\t1\t0\t1\t0\t231\t15_10_0_100_0_0\t0\t0\t0\t0\t0\t0\t0\t0\t1"),
    Terrain(231, "stump", "1\t0\t0\t1\t0\t0\t0_0\t0\t0\t1\t0\t0\t0\t0\t0\t0"),
    Terrain(232, "tower", "2\t1\t0\t0\t1\t232\t0_0\t0\t1\t0\t1\t0\t0\t0\t0\t0"),
    Terrain(240, "crate", "2\t1\t0\t1\t1\t0\t0_0\t1\t1\t0\t0\t0\t0\t0\t0\t0"),
    Terrain(241, "barrel", "2\t1\t0\t1\t1\t0\t0_0\t2\t1\t0\t0\t0\t0\t0\t0\t0"),
    Terrain(242, "host_tile", "1\t0\t0\t1\t0\t0\t0_0\t0\t0\t0\t0\t0\t1\t1\t0\t0"),
    Terrain(250, "power_left_down", "1\t0\t0\t1\t0\t0\t0_0\t0\t0\t0\t0\t0\t0\t0\t3\t0"),
    Terrain(251, "power_junction", "1\t0\t0\t1\t0\t0\t0_0\t0\t0\t0\t0\t0\t0\t0\t7\t0"),
    Terrain(260, "fence_h2", "1\t0\t2\t1\t0\t0\t0_0\t0\t0\t0\t0\t0\t0\t0\t0\t0"),
    Terrain(261, "fence_v3", "1\t0\t3\t1\t0\t0\t0_0\t0\t0\t0\t0\t0\t0\t0\t0\t0"),
    Terrain(262, "fence_h4", "1\t0\t4\t1\t0\t0\t0_0\t0\t0\t0\t0\t0\t0\t0\t0\t0"),
    Terrain(263, "fence_v5", "1\t0\t5\t1\t0\t0\t0_0\t0\t0\t0\t0\t0\t0\t0\t0\t0"),
    Terrain(264, "fence_any", "1\t0\t1\t1\t0\t0\t0_0\t0\t0\t0\t0\t0\t0\t0\t0\t0"),
    "@",
};

// The terrain singleton holds the fixture table, loaded from a data file.
class GroundRulesTest : public ::testing::Test {
protected:
    // A fatal failure while loading keeps the test body from running, so no rule is checked
    // against a half-filled table.
    void SetUp() override { LoadTerrain(kTerrainRows); }
    void TearDown() override { TerrainTableManager::ReleaseInstance(); }

    // Returns void because the fatal assertion inside needs that. Being callable from a test body,
    // it also lets a test swap the fixture table for its own rows.
    static void LoadTerrain(const std::vector<std::string>& rows)
    {
        // Without this, a second load in the same test would meet the rows of the first.
        TerrainTableManager::ReleaseInstance();
        zvtest::TempDir dir;
        zvtest::WritePackedFile(dir.file("table/terrain.txt"), Rows(rows));
        // Declared after the folder and so destroyed before it; the reader never points to a
        // folder that has been removed.
        zvgametest::ContentRoot root(dir.path());
        ASSERT_TRUE(Load_Table(TerrainTableManager::GetInstance(), "table/terrain.txt"));
    }
};

// One character per direction 0..4: '1' blocks.
struct ModeCase {
    // A terrain id, which may also be one without a row.
    int type;
    const char* blocks;
};

// Takes the rule as a function pointer, so the same expected strings can be held against normal
// movement and against the path search.
std::string MoveBlocks(int type, bool passesWater, bool (*rule)(int, int, bool))
{
    std::string s;
    for (int d = 0; d <= 4; ++d)
        s += rule(type, d, passesWater) ? '1' : '0';
    return s;
}

TEST_F(GroundRulesTest, MoveBlockModesByDirection)
{
    // Modes 2 to 5 block just the direction one below their number: type 202 has mode 2 and gives
    // "01000", blocked in direction 1. Mode 0 blocks nothing; modes 1, 6 and the negative one
    // block every direction. Types 0 and 99 have no row and block nothing.
    const ModeCase cases[] = {
        {200, "00000"}, {201, "11111"}, {202, "01000"}, {203, "00100"}, {204, "00010"},
        {205, "00001"}, {206, "11111"}, {207, "11111"}, {0, "00000"},   {99, "00000"},
    };
    for (const ModeCase& c : cases) {
        EXPECT_EQ(MoveBlocks(c.type, false, zv_grd_is_block_move), c.blocks) << "type " << c.type;
        EXPECT_EQ(MoveBlocks(c.type, false, zv_grd_is_block_move_astart), c.blocks) << "type " << c.type;
        // Being able to cross water must not change the answer for a type without the water flag.
        EXPECT_EQ(MoveBlocks(c.type, true, zv_grd_is_block_move), c.blocks) << "non-water type " << c.type;
    }
}

TEST_F(GroundRulesTest, WaterBlocksOnlyMoversThatCannotCrossIt)
{
    // Type 210 has mode 1 and type 211 mode 3, both with the water flag. A mover that cannot cross
    // is blocked as the mode says, so 211 stops it in direction 2 only; for one that can, the mode
    // is not applied at all.
    EXPECT_EQ(MoveBlocks(210, false, zv_grd_is_block_move), "11111");
    EXPECT_EQ(MoveBlocks(210, true, zv_grd_is_block_move), "00000");
    EXPECT_EQ(MoveBlocks(211, false, zv_grd_is_block_move), "00100");
    EXPECT_EQ(MoveBlocks(211, true, zv_grd_is_block_move), "00000");
    EXPECT_EQ(MoveBlocks(210, true, zv_grd_is_block_move_astart), "00000");
    EXPECT_TRUE(zv_grd_is_water(210));
    EXPECT_FALSE(zv_grd_is_water(201));
}

TEST_F(GroundRulesTest, PathSearchPlansThroughTypes77And101)
{
    // Both rows have move mode 1, the same as type 201, which the path search does treat as
    // blocked. The difference therefore cannot come from the move column.
    EXPECT_EQ(MoveBlocks(77, false, zv_grd_is_block_move), "11111");
    EXPECT_EQ(MoveBlocks(101, false, zv_grd_is_block_move), "11111");
    EXPECT_EQ(MoveBlocks(77, false, zv_grd_is_block_move_astart), "00000");
    EXPECT_EQ(MoveBlocks(101, false, zv_grd_is_block_move_astart), "00000");
}

// With onlyMetal set, a type without the metal flag lets the bullet through whatever its mode
// says.
std::string BulletBlocks(int type, bool onlyMetal)
{
    std::string s;
    for (int d = 0; d <= 4; ++d)
        s += zv_grd_is_block_bullet(type, d, onlyMetal) ? '1' : '0';
    return s;
}

TEST_F(GroundRulesTest, BulletBlockModesByDirection)
{
    // Modes 2..5 let exactly the bullet flying in direction 1..4 through.
    const ModeCase cases[] = {
        {220, "00000"}, {221, "11111"}, {222, "10111"}, {223, "11011"}, {224, "11101"},
        {225, "11110"}, {226, "11111"}, {0, "00000"},   {99, "00000"},
    };
    // These modes work the other way round from the move modes: 222 has mode 2 and gives "10111",
    // open in direction 1 only. The types with rows here all have the metal flag, so asking for
    // metal only must give the same string.
    for (const ModeCase& c : cases) {
        EXPECT_EQ(BulletBlocks(c.type, false), c.blocks) << "type " << c.type;
        EXPECT_EQ(BulletBlocks(c.type, true), c.blocks) << "metal type " << c.type;
    }
}

TEST_F(GroundRulesTest, OnlyMetalStopsPiercingBullets)
{
    // Brick has bullet mode 1 but no metal flag, so it stops a normal bullet from every direction
    // and a piercing one from none.
    EXPECT_EQ(BulletBlocks(228, false), "11111");
    EXPECT_EQ(BulletBlocks(228, true), "00000");
    EXPECT_TRUE(zv_grd_is_metal(221));
    EXPECT_FALSE(zv_grd_is_metal(228));
}

TEST_F(GroundRulesTest, DestroyChangeChains)
{
    struct Case {
        int type;
        int direction;
        int result;
    };
    // Types 78 to 81 look at the direction: 78 hit from 0, 1 or 3 swaps to 79, but from 2 or 4 it
    // takes the 5 in its own column. The values 5 to 8 in those rows all differ, so a result shows
    // which way it was found. Other types ignore the swap: 230 becomes 231, which becomes 0, and
    // 232 stays itself.
    const Case cases[] = {
        {78, 1, 79}, {78, 3, 79}, {78, 0, 79}, {78, 2, 5}, {78, 4, 5},
        {79, 3, 78}, {79, 2, 6},
        {80, 2, 81}, {80, 4, 81}, {80, 0, 81}, {80, 1, 7}, {80, 3, 7},
        {81, 4, 80}, {81, 1, 8},
        {230, 2, 231}, {231, 1, 0}, {232, 1, 232},
        {183, 2, 183}, // no row for 183: it stays what it is
        {0, 1, 0},     {99, 1, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(zv_grd_get_destroy_change(c.type, c.direction), c.result) << c.type << " hit from " << c.direction;
}

TEST_F(GroundRulesTest, OtherColumnsAndTheHelicopterRule)
{
    struct Case {
        const char* name;
        // Lambdas without captures convert to this pointer type, so rules with different arguments
        // fit in one table. Yes or no answers are cast to int for the same reason.
        int (*rule)();
        int result;
    };
    // Pushing and rolling share one column: the crate has 1 and is pushed, the barrel has 2 and
    // rolls, and neither does both. For the helicopter the empty cell and an absent type differ: 0
    // lets it pass, 99 does not. The power line answer is the number in the column, such as 3 or
    // 7, not a flag.
    const Case cases[] = {
        {"layer of an upper type", [] { return zv_grd_get_layer(201); }, 2},
        {"layer of a ground type", [] { return zv_grd_get_layer(231); }, 1},
        {"layer of no object", [] { return zv_grd_get_layer(0); }, 0},
        {"layer of an absent type", [] { return zv_grd_get_layer(99); }, 0},
        {"copter over nothing", [] { return int(zv_grd_is_copter_move(0)); }, 1},
        {"copter over an absent type", [] { return int(zv_grd_is_copter_move(99)); }, 0},
        {"copter over a tree", [] { return int(zv_grd_is_copter_move(230)); }, 1},
        {"copter into a tower", [] { return int(zv_grd_is_copter_move(232)); }, 0},
        {"crate pushes", [] { return int(zv_grd_can_push(240)); }, 1},
        {"crate does not roll", [] { return int(zv_grd_can_rolling(240)); }, 0},
        {"barrel rolls", [] { return int(zv_grd_can_rolling(241)); }, 1},
        {"barrel is not pushed", [] { return int(zv_grd_can_push(241)); }, 0},
        {"crate stops pushed objects", [] { return int(zv_grd_is_block_push_roll(240)); }, 1},
        {"ground lets pushed objects pass", [] { return int(zv_grd_is_block_push_roll(231)); }, 0},
        {"stump slows", [] { return int(zv_grd_move_speeddown(231)); }, 1},
        {"plain ground does not slow", [] { return int(zv_grd_move_speeddown(200)); }, 0},
        {"host-only tile", [] { return zv_grd_get_server_or_client(242); }, 1},
        {"shared tile", [] { return zv_grd_get_server_or_client(200); }, 0},
        {"AI barrier", [] { return int(zv_grd_is_block_move_ai_free(242)); }, 1},
        {"no AI barrier", [] { return int(zv_grd_is_block_move_ai_free(200)); }, 0},
        {"power line left-down", [] { return get_grd_powerlinetype(250); }, 3},
        {"power junction", [] { return get_grd_powerlinetype(251); }, 7},
        {"no power line", [] { return get_grd_powerlinetype(200); }, 0},
        {"power line of an absent type", [] { return get_grd_powerlinetype(99); }, 0},
        {"tree burns", [] { return int(zv_grd_is_canBurn(230)); }, 1},
        {"stump does not burn", [] { return int(zv_grd_is_canBurn(231)); }, 0},
        {"fence separates", [] { return int(zv_grd_is_separate(260)); }, 1},
        {"ground does not separate", [] { return int(zv_grd_is_separate(200)); }, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.rule(), c.result) << c.name;
}

TEST_F(GroundRulesTest, SeparateMoveNeedsOneEmptyCell)
{
    // One character per direction 0..4: '1' the move is separated.
    auto moves = [](int a, int b) {
        // The order of the two cells is varied in the checks below, as a fence must separate from
        // either side.
        std::string s;
        for (int d = 0; d <= 4; ++d)
            s += zv_grd_is_separate_move(a, b, d) ? '1' : '0';
        return s;
    };
    // Values 2 and 4 in the separate column give "10101", so directions 0, 2 and 4 are separated;
    // 3 and 5 give "11010", and 1 separates in all five. Direction 0 is separated by each kind of
    // fence.
    EXPECT_EQ(moves(0, 260), "10101");
    EXPECT_EQ(moves(260, 0), "10101");
    EXPECT_EQ(moves(0, 262), "10101");
    EXPECT_EQ(moves(0, 261), "11010");
    EXPECT_EQ(moves(263, 0), "11010");
    EXPECT_EQ(moves(0, 264), "11111");
    // Two occupied cells are not separated even when both hold a fence; the rule needs a 0 on one
    // side.
    EXPECT_EQ(moves(260, 261), "00000") << "both cells occupied";
    EXPECT_EQ(moves(200, 260), "00000") << "both cells occupied";
    EXPECT_EQ(moves(0, 200), "00000") << "no separate-move object";
    EXPECT_EQ(moves(0, 99), "00000") << "absent type";
    EXPECT_EQ(moves(0, 0), "00000");
}

TEST(GroundFixedRules, NightmareVariants)
{
    // The index is the type and the value its variant: 1 becomes 16 and 15 becomes 39, while 0
    // stays 0.
    const int variants[16] = {0, 16, 17, 19, 21, 22, 24, 26, 27, 29, 31, 32, 34, 36, 37, 39};
    for (int type = 0; type <= 15; ++type)
        EXPECT_EQ(btgrd_change_by_nightmare(type), variants[type]) << type;
    // Values outside 1 to 15 come back unchanged, negative ones too. As 16, 17 and 39 are
    // themselves variants, changing one of them again has no effect.
    for (int type : {16, 17, 39, 40, 104, 255, -1})
        EXPECT_EQ(btgrd_change_by_nightmare(type), type) << type;
}

TEST(GroundFixedRules, HellHazardGrounds)
{
    struct Case {
        int mode;
        int type;
        bool hazard;
    };
    // Mode 1 marks 182, mode 2 marks 104, and mode 3 marks 104 and 84. Modes 0, 4 and 5 mark none
    // of the types tried. The table lists the mode first, but the function takes the type first.
    const Case cases[] = {
        {1, 182, true},  {1, 104, false}, {1, 84, false},
        {2, 104, true},  {2, 84, false},  {2, 182, false},
        {3, 104, true},  {3, 84, true},   {3, 182, false},
        {0, 104, false}, {4, 104, false}, {5, 84, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(check_map_hellground_bygrid(c.type, c.mode), c.hazard) << "mode " << c.mode << " type " << c.type;
}

TEST_F(GroundRulesTest, TypeZeroIsAnsweredWithoutItsRowExceptByFourRules)
{
    // A row for type 0 with every flag set: only the four rules that look
    // type 0 up like any other type see it.
    LoadTerrain({kTerrainRows[0], Terrain(0, "zero", "2\t1\t2\t0\t1\t9\t0_0\t1\t1\t1\t1\t1\t1\t1\t5\t1"), "@"});
    // The row says layer 2, so a 0 here shows that the row was not used.
    EXPECT_EQ(zv_grd_get_layer(0), 0);
    EXPECT_FALSE(zv_grd_is_block_move(0, 1, false));
    EXPECT_FALSE(zv_grd_is_block_bullet(0, 1, false));
    // The row forbids helicopters with a 0, yet an empty cell must let them pass.
    EXPECT_TRUE(zv_grd_is_copter_move(0));
    EXPECT_EQ(zv_grd_get_destroy_change(0, 1), 0);
    EXPECT_FALSE(zv_grd_can_push(0));
    EXPECT_FALSE(zv_grd_move_speeddown(0));
    EXPECT_FALSE(zv_grd_is_metal(0));
    EXPECT_FALSE(zv_grd_is_water(0));
    EXPECT_EQ(zv_grd_get_server_or_client(0), 0);
    EXPECT_FALSE(zv_grd_is_block_move_ai_free(0));
    // From here on the row is read: these flags are 1, separate is 2 and the power line is 5. If
    // one of these rules began to treat type 0 as an empty cell, its check would fail.
    EXPECT_TRUE(zv_grd_is_block_push_roll(0));
    EXPECT_TRUE(zv_grd_is_canBurn(0));
    EXPECT_TRUE(zv_grd_is_separate(0));
    EXPECT_EQ(get_grd_powerlinetype(0), 5);
}

TEST(GroundRulesWithoutTable, AnEmptyTerrainTableAnswersFalse)
{
    // There is no fixture here, so rows left by an earlier test have to be dropped first.
    TerrainTableManager::ReleaseInstance();
    EXPECT_FALSE(zv_grd_is_block_move(3, 1, false));
    EXPECT_FALSE(zv_grd_is_block_bullet(3, 1, false));
    EXPECT_FALSE(zv_grd_is_copter_move(3));
    EXPECT_TRUE(zv_grd_is_copter_move(0));
    // With its row, type 78 hit from 1 becomes 79; without a table the swap does not happen and
    // the answer is 0. Type 183 keeps its number either way.
    EXPECT_EQ(zv_grd_get_destroy_change(78, 1), 0);
    EXPECT_EQ(zv_grd_get_destroy_change(183, 1), 183);
    TerrainTableManager::ReleaseInstance();
}

} // namespace
