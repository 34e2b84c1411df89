/*
 * Tests the fixed lists behind the attribute kinds: the family a kind belongs to, the kind it
 * excludes, the base attributes each item type may have, and the rows that random rolls pick from,
 * together with two price lists. The tests call free functions with plain numbers and load no
 * tables, so they need no fixture. Expected values are written out in full here, so a change to
 * one of the lists has to be made in both places.
 */
#include "player/zv_attr_kinds.h"
#include "player/zv_flash_cost.h"

#include <gtest/gtest.h>

#include <set>

namespace {

TEST(AttrKinds, PredicatesCoverTheirListsExactly)
{
    struct Case {
        const char* name;
        bool (*pred)(int);
        std::set<int> kinds;
    };
    const Case cases[] = {
        {"isbigint", is_disc_ttt_isbigint, {99}},
        {"change", is_disc_ttt_change, {6, 14, 16, 26, 58, 78}},
        {"max", is_disc_ttt_max, {67, 79, 80, 89, 90, 91, 92}},
        {"weaponrdv", is_weaponrdv_ttt_add, {68, 69, 70, 71, 72, 73, 74, 75, 76}},
        {"forlv", is_disc_ttt_forlv, {63, 93, 94, 95, 96, 97, 98}},
        {"main", is_attt_main, {1, 2, 3, 4, 5, 7, 17, 77, 93, 94, 95, 96, 97, 98, 99}},
    };
    // Running from -2 to 129 also covers kinds outside each list and numbers off both ends of the
    // 128 slots, so a kind wrongly added to a predicate fails just as a missing one does.
    for (const Case& c : cases)
        for (int k = -2; k < 130; ++k)
            EXPECT_EQ(c.pred(k), c.kinds.count(k) == 1) << c.name << " " << k;
}

TEST(AttrKinds, ExclusionPairsMapBothWays)
{
    const int pairs[][2] = {{1, 94}, {2, 95}, {3, 96}, {4, 97}, {5, 98}, {7, 93}, {62, 63}};
    for (const auto& p : pairs) {
        EXPECT_EQ(get_ttt_mutual_exclusion(p[0]), p[1]);
        EXPECT_EQ(get_ttt_mutual_exclusion(p[1]), p[0]);
    }
    // A kind without a partner comes back unchanged, not as 0, so a caller has to compare the
    // result with what it passed in.
    for (int k : {0, 6, 15, 99, 127})
        EXPECT_EQ(get_ttt_mutual_exclusion(k), k);
}

TEST(AttrKinds, EquipmentBaseAttributesByItemKind)
{
    const std::set<int> kinds[5] = {
        {},
        {1, 2, 3, 4, 5, 8, 9, 10, 11, 12, 94, 95, 96, 97, 98},
        {7, 17, 93},
        {7, 17, 24, 25, 93},
        {15, 24, 25, 66, 77},
    };
    // Types 5 and 6 lie past the five sets and must give false for every kind. The test type <= 4
    // comes first so that they do not index kinds out of bounds.
    for (int type = 0; type <= 6; ++type)
        for (int k = 0; k < 128; ++k)
            EXPECT_EQ(is_ttt_equip_prx(type, k), type <= 4 && kinds[type].count(k) == 1) << type << " " << k;
    EXPECT_EQ(get_ttt_equip_randvaluemax(1, 1), 0);
}

TEST(AttrKinds, FindLooksAtTheFirstTwentyEntries)
{
    // One entry longer than the search covers: 42 at index 19 is the last that can be found, and
    // 43 at index 20 is real memory that must be ignored.
    tank_technique_base_type list[21] = {};
    list[19] = tank_technique_base_type(42);
    list[20] = tank_technique_base_type(43);
    EXPECT_TRUE(find_technique_base_type(list, 42));
    EXPECT_FALSE(find_technique_base_type(list, 43));
    // A null list gives false even for 0, the value that fills the unused entries of a list.
    EXPECT_FALSE(find_technique_base_type(nullptr, 0));
}

// The row is the seed modulo the group size, so the size is part of the result. Seed 255 in the
// group of 18 rows gives row 3; with a 19th row it would give row 8, and the same seed would mean
// another attribute.
TEST(AttrKinds, RandomAttributeTableGroups)
{
    // Group sizes and the first and last row {type, p1, min, max} of each.
    struct Case {
        int quality, type, rows;
        int first[4], last[4];
    };
    const Case cases[] = {
        {1, 1, 18, {1, 85, 0, 0}, {98, 100, 0, 0}},     {1, 2, 4, {7, 26, 0, 0}, {93, 34, 0, 0}},
        {1, 3, 7, {24, 2400, 1, 9}, {93, 75, 0, 0}},    {1, 4, 12, {77, 300, 0, 0}, {25, 3200, 2, 5}},
        {2, 1, 23, {15, 40, 1, 6}, {127, 400, 5, 50}},  {2, 2, 11, {52, 1200, 1, 15}, {31, 1000, 1, 30}},
        {2, 3, 11, {52, 1500, 1, 12}, {55, 1000, 1, 25}}, {2, 4, 17, {56, 4000, 1, 8}, {29, 1500, 5, 10}},
        {3, 1, 16, {33, 600, 5, 35}, {50, 1, 16, 16}},  {3, 2, 11, {40, 1000, 3, 25}, {15, 40, 1, 6}},
        {3, 3, 10, {53, 1000, 3, 25}, {15, 40, 1, 6}},  {3, 4, 18, {64, 2000, 2, 12}, {67, 4000, 2, 5}},
    };
    for (const Case& c : cases) {
        for (int col = 0; col < 4; ++col) {
            EXPECT_EQ(get_attt_byrandv(c.quality, c.type, 0, col), c.first[col]) << c.quality << "/" << c.type;
            EXPECT_EQ(get_attt_byrandv(c.quality, c.type, c.rows - 1, col), c.last[col]) << c.quality << "/" << c.type;
            EXPECT_EQ(get_attt_byrandv(c.quality, c.type, c.rows, col), c.first[col]) << "wraps after the group";
        }
        // The four named readers return columns 0 to 3 of one row. Seeds 5 and 7 already wrap in
        // the four-row group 1/2, where they reach rows 1 and 3.
        EXPECT_EQ(get_attt_byrandvt(c.quality, c.type, 255), get_attt_byrandv(c.quality, c.type, 255 % c.rows, 0));
        EXPECT_EQ(get_attt_byrandvp1(c.quality, c.type, 3), get_attt_byrandv(c.quality, c.type, 3, 1));
        EXPECT_EQ(get_attt_byrandvmin(c.quality, c.type, 5), get_attt_byrandv(c.quality, c.type, 5, 2));
        EXPECT_EQ(get_attt_byrandvmax(c.quality, c.type, 7), get_attt_byrandv(c.quality, c.type, 7, 3));
        // In C++ the remainder of -1 is -1, which would index before the group; the expected row
        // is the last one.
        EXPECT_EQ(get_attt_byrandv(c.quality, c.type, -1, 0), c.last[0]) << "a negative seed stays inside";
    }
    // These rows lie inside their groups, where the first and last row checks cannot see them.
    // Rows 8 and 9 of group 3/4 have different minimums, so swapping them would show.
    EXPECT_EQ(get_attt_byrandv(2, 1, 10, 3), 125) << "the 11th row of quality 2 type 1 is 60/200/10/125";
    EXPECT_EQ(get_attt_byrandv(3, 4, 8, 2), 1);
    EXPECT_EQ(get_attt_byrandv(3, 4, 9, 2), 2);
    // Qualities run from 1 to 3 and types from 1 to 4. One step outside gives 0, the kind that
    // adds nothing to a block.
    for (auto [q, t] : {std::pair{0, 1}, std::pair{4, 1}, std::pair{1, 0}, std::pair{1, 5}})
        EXPECT_EQ(get_attt_byrandvt(q, t, 0), 0);
    EXPECT_EQ(get_attt_byrandv(1, 1, 0, 4), 0);
}

TEST(AttrKinds, RefillAndRefreshPrices)
{
    const int tili[] = {10, 50, 100, 200, 500, 500};
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(zv_flash_tili_cost(i), tili[i]) << i;
    const int shop[] = {2, 5, 10, 20, 50, 50, 100, 100, 500, 500};
    for (int i = 0; i < 10; ++i)
        EXPECT_EQ(zv_flash_shop_cost(i), shop[i]) << i;
    // A negative index gets the top price of 500 and not the first one, which would be 10 or 2.
    EXPECT_EQ(zv_flash_tili_cost(-1), 500);
    EXPECT_EQ(zv_flash_shop_cost(-1), 500);
}

} // namespace
