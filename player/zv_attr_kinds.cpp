/*
 * Classifies attribute kinds and holds the tables for rolling random equipment attributes. The
 * predicates steer zv_addAttrData2 and zv_addAttrValue, so moving a kind from one to another
 * changes how its values combine everywhere. The tables are grouped by quality and item type, and
 * a seed picks a row by its remainder.
 */
#include "player/zv_attr_kinds.h"

#include <cstddef>

bool is_disc_ttt_isbigint(int kind)
{
    return kind == ttt_big_hp;
}

// A later value replaces the earlier one. Kinds 6, 14, 16, 26 and 58 are read back in
// zv_attr_blocks as weapon x 100 + value, and adding two of those would mix up the weapon: 305 +
// 204 would read as weapon 5.
bool is_disc_ttt_change(int kind)
{
    switch (kind) {
    case 6: case 14: case 16: case 26: case 58: case 78:
        return true;
    default:
        return false;
    }
}

// Only the largest contribution counts, so two sources of 10 and 15 give 15 rather than 25.
bool is_disc_ttt_max(int kind)
{
    switch (kind) {
    case 67: case 79: case 80: case 89: case 90: case 91: case 92:
        return true;
    default:
        return false;
    }
}

// The nine kinds form three interleaved sets of slots, 68, 71, 74 and so on, matching the step of
// 3 in AddWeaponRandValue.
bool is_weaponrdv_ttt_add(int kind)
{
    return kind >= 68 && kind <= 76;
}

// These kinds are added exactly as given. They also leave the roll counter alone, so moving a kind
// in or out of this set shifts the later rolls of the same item.
bool is_disc_ttt_forlv(int kind)
{
    return kind == 63 || (kind >= 93 && kind <= 98);
}

bool is_attt_main(int kind)
{
    return (kind >= 1 && kind <= 5) || kind == 7 || kind == 17 || kind == 77 || (kind >= 93 && kind <= 99);
}

bool find_technique_base_type(const tank_technique_base_type* list, int kind)
{
    if (!list)
        return false;
    // Reads exactly 20 entries and knows no end mark, so shorter lists must be padded. Padding
    // with 0 means that kind 0 is found in any list that is not full.
    for (int i = 0; i < 20; ++i)
        if (list[i] == kind)
            return true;
    return false;
}

// Works in both directions: 62 gives 63 and 63 gives 62. A kind without a partner returns itself,
// so a result equal to the argument means there is no exclusion.
int get_ttt_mutual_exclusion(int kind)
{
    static const int kPairs[][2] = {{1, 94}, {2, 95}, {3, 96}, {4, 97}, {5, 98}, {7, 93}, {62, 63}};
    for (const auto& p : kPairs) {
        if (p[0] == kind)
            return p[1];
        if (p[1] == kind)
            return p[0];
    }
    return kind;
}

// An unknown item type accepts no kind at all.
bool is_ttt_equip_prx(int itemType, int kind)
{
    switch (itemType) {
    case 1:
        return (kind >= 1 && kind <= 5) || (kind >= 8 && kind <= 12) || (kind >= 94 && kind <= 98);
    case 2:
        return kind == 7 || kind == 17 || kind == 93;
    case 3:
        return kind == 7 || kind == 17 || kind == 24 || kind == 25 || kind == 93;
    case 4:
        return kind == 15 || kind == 24 || kind == 25 || kind == 66 || kind == 77;
    default:
        return false;
    }
}

int get_ttt_equip_randvaluemax(int, int)
{
    return 0;
}

namespace {

// Rows are chosen evenly by seed, so repeating a kind in a table raises its chance. Order and
// number of rows are part of the result: adding, removing or moving one makes the same seed give a
// different attribute.
struct RandAttrRow {
    int type, p1, min, max;
};

// clang-format off
const RandAttrRow kQ1T1[] = {
    {1, 85, 0, 0}, {2, 60, 0, 0}, {3, 60, 0, 0}, {4, 60, 0, 0}, {5, 60, 0, 0}, {2, 60, 0, 0},
    {3, 60, 0, 0}, {4, 60, 0, 0}, {5, 60, 0, 0}, {8, 4000, 1, 3}, {9, 3000, 1, 5}, {10, 3000, 1, 5},
    {11, 3000, 1, 5}, {12, 3000, 1, 5}, {95, 100, 0, 0}, {96, 100, 0, 0}, {97, 100, 0, 0}, {98, 100, 0, 0}};
// Kind 7 fills two of the four rows and so comes up for half of the seeds.
const RandAttrRow kQ1T2[] = {{7, 26, 0, 0}, {7, 26, 0, 0}, {17, 220, 0, 0}, {93, 34, 0, 0}};
const RandAttrRow kQ1T3[] = {
    {24, 2400, 1, 9}, {25, 2400, 1, 9}, {24, 2400, 1, 9}, {25, 2400, 1, 9}, {7, 55, 0, 0}, {17, 350, 0, 0},
    {93, 75, 0, 0}};
// Six of the twelve rows are kind 77, again half of the seeds.
const RandAttrRow kQ1T4[] = {
    {77, 300, 0, 0}, {77, 300, 0, 0}, {77, 300, 0, 0}, {77, 300, 0, 0}, {77, 300, 0, 0}, {77, 300, 0, 0},
    {15, 4000, 1, 6}, {66, 4000, 1, 5}, {15, 4000, 1, 6}, {66, 4000, 1, 5}, {24, 3200, 2, 5}, {25, 3200, 2, 5}};
const RandAttrRow kQ2T1[] = {
    {15, 40, 1, 6}, {15, 40, 1, 6}, {37, 80, 0, 0}, {27, 400, 1, 60}, {27, 400, 1, 60}, {48, 4000, 1, 4},
    {56, 4000, 1, 8}, {57, 2500, 1, 14}, {56, 4000, 1, 8}, {57, 2500, 1, 14}, {60, 200, 10, 125},
    {60, 200, 10, 125}, {62, 400, 5, 55}, {62, 400, 5, 55}, {63, 500, 5, 38}, {28, 1000, 5, 15},
    {32, 3000, 2, 10}, {89, 400, 10, 50}, {90, 400, 10, 50}, {91, 400, 10, 50}, {92, 400, 10, 50},
    {127, 400, 5, 50}, {127, 400, 5, 50}};
const RandAttrRow kQ2T2[] = {
    {52, 1200, 1, 15}, {2, 200, 0, 0}, {3, 200, 0, 0}, {4, 200, 0, 0}, {5, 200, 0, 0}, {19, 900, 1, 25},
    {20, 900, 1, 25}, {21, 900, 1, 25}, {22, 900, 1, 25}, {29, 1500, 5, 10}, {31, 1000, 1, 30}};
const RandAttrRow kQ2T3[] = {
    {52, 1500, 1, 12}, {2, 250, 0, 0}, {3, 250, 0, 0}, {4, 250, 0, 0}, {5, 250, 0, 0}, {19, 1400, 1, 18},
    {20, 1400, 1, 18}, {21, 1400, 1, 18}, {22, 1400, 1, 18}, {29, 1500, 5, 10}, {55, 1000, 1, 25}};
const RandAttrRow kQ2T4[] = {
    {56, 4000, 1, 8}, {57, 2500, 1, 14}, {31, 1000, 2, 30}, {55, 1000, 1, 25}, {48, 4000, 1, 4},
    {49, 1500, 1, 15}, {37, 120, 0, 0}, {62, 450, 5, 55}, {63, 500, 5, 38}, {28, 1000, 5, 15}, {1, 250, 0, 0},
    {8, 5000, 1, 2}, {30, 1000, 2, 30}, {47, 200, 25, 100}, {46, 700, 5, 30}, {46, 700, 5, 30},
    {29, 1500, 5, 10}};
// Kind 50 is OR-ed into the block as bits, which is why its row has equal min and max: a value
// between bits would set the wrong ones.
const RandAttrRow kQ3T1[] = {
    {33, 600, 5, 35}, {34, 800, 5, 25}, {35, 600, 5, 35}, {36, 600, 5, 35}, {65, 600, 5, 35},
    {62, 250, 25, 100}, {63, 350, 15, 75}, {79, 2500, 1, 12}, {82, 500, 5, 40}, {83, 500, 5, 40},
    {84, 500, 5, 40}, {85, 500, 5, 40}, {23, 1, 1, 1}, {38, 1000, 3, 25}, {39, 1000, 3, 25}, {50, 1, 16, 16}};
const RandAttrRow kQ3T2[] = {
    {40, 1000, 3, 25}, {41, 1000, 3, 25}, {61, 200, 25, 100}, {18, 1500, 1, 15}, {1, 150, 0, 0},
    {19, 500, 18, 50}, {20, 500, 18, 50}, {21, 500, 18, 50}, {22, 500, 18, 50}, {66, 40, 1, 5},
    {15, 40, 1, 6}};
const RandAttrRow kQ3T3[] = {
    {53, 1000, 3, 25}, {54, 1000, 3, 30}, {18, 1500, 1, 15}, {1, 150, 0, 0}, {19, 500, 15, 50},
    {20, 500, 15, 50}, {21, 500, 15, 50}, {22, 500, 15, 50}, {66, 40, 1, 5}, {15, 40, 1, 6}};
// The two rows of kind 50 carry separate bits, 1 and 2, so an item set holding both ends up with
// 3.
const RandAttrRow kQ3T4[] = {
    {64, 2000, 2, 12}, {79, 2500, 1, 12}, {80, 3000, 1, 10}, {81, 650, 5, 25}, {82, 500, 5, 40},
    {83, 500, 5, 40}, {84, 500, 5, 40}, {85, 500, 5, 40}, {50, 1, 1, 1}, {50, 1, 2, 2}, {62, 250, 25, 100},
    {89, 300, 25, 125}, {90, 300, 25, 125}, {91, 300, 25, 125}, {92, 300, 25, 125}, {46, 300, 25, 125},
    {127, 350, 25, 75}, {67, 4000, 2, 5}};
// clang-format on

struct RandAttrGroup {
    const RandAttrRow* rows;
    int count;
};

// Takes the row count from the array itself, so the divisor used for the seed cannot disagree with
// the table.
template <size_t N>
constexpr RandAttrGroup Group(const RandAttrRow (&rows)[N])
{
    return {rows, int(N)};
}

// Indexed by quality - 1, then item type - 1; the range check in get_attt_byrandv guards both.
const RandAttrGroup kGroups[3][4] = {
    {Group(kQ1T1), Group(kQ1T2), Group(kQ1T3), Group(kQ1T4)},
    {Group(kQ2T1), Group(kQ2T2), Group(kQ2T3), Group(kQ2T4)},
    {Group(kQ3T1), Group(kQ3T2), Group(kQ3T3), Group(kQ3T4)},
};

} // namespace

// Quality 1, type 2 has four rows, so seed 6 picks row 2, {17, 220, 0, 0}, and column 1 gives 220.
// Seed -1 has remainder -1 and ends up on row 3, kind 93. A quality, type or column out of range
// gives 0.
int get_attt_byrandv(int quality, int itemType, int seed, int column)
{
    if (quality < 1 || quality > 3 || itemType < 1 || itemType > 4)
        return 0;
    const RandAttrGroup& g = kGroups[quality - 1][itemType - 1];
    // A negative seed would index before the group; it wraps like a positive one.
    int r = seed % g.count;
    if (r < 0)
        r += g.count;
    const RandAttrRow& row = g.rows[r];
    switch (column) {
    case 0: return row.type;
    case 1: return row.p1;
    case 2: return row.min;
    case 3: return row.max;
    default: return 0;
    }
}

// This and the three getters below look the row up independently, so they describe the same
// attribute only when called with the same quality, type and seed.
int get_attt_byrandvt(int quality, int itemType, int seed)
{
    return get_attt_byrandv(quality, itemType, seed, 0);
}

int get_attt_byrandvp1(int quality, int itemType, int seed)
{
    return get_attt_byrandv(quality, itemType, seed, 1);
}

int get_attt_byrandvmin(int quality, int itemType, int seed)
{
    return get_attt_byrandv(quality, itemType, seed, 2);
}

int get_attt_byrandvmax(int quality, int itemType, int seed)
{
    return get_attt_byrandv(quality, itemType, seed, 3);
}
