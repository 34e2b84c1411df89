/*
 * Checks how an item's random seed and gem word turn into attribute values. The seed is read as
 * eight nibbles, which the position methods combine into rolls; get_attt_randvalue uses such rolls
 * to spread a table value, and GetRandPrt uses them to pick a random attribute and its size. The
 * gem word packs a slot count and the gem ids into one number. GetAttrByType joins both sides,
 * spreading the item's own entries but not those of its gems.
 */
#include "player/ZVItem.h"
#include "player/zv_attr_add.h"

#include "rules_tables.h"

#include "foundation/zv_random.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

using playertest::ItemRow;

// Builds an item with the other fields zero, so it has no gem slots.
ZVItem ItemWithSeed(int id, uint32_t seed)
{
    ZVItem item{};
    item.nId = uint16_t(id);
    item.nRandSeed = seed;
    return item;
}

TEST(ItemSeed, RollsReadTheSeedNibbles)
{
    // Nibble 0 is 8, nibble 7 is 15 (reads -1), the rest 0.
    const ZVItem a = ItemWithSeed(1, 0xF0000008u);
    // Nibbles 0 to 8 read as they are and 9 to 15 as the value minus 16, which gives rolls from -7
    // to 8.
    EXPECT_EQ(a.GetRandPos(0), 8);
    EXPECT_EQ(a.GetRandPos(7), -1);
    EXPECT_EQ(a.GetRandPos(8), 8) << "positions wrap at 8";
    EXPECT_EQ(a.GetRandPos(-1), -1);
    EXPECT_EQ(a.GetDoubleRandPos(0), -1);
    EXPECT_EQ(a.GetThrdRandPos(0), 0);
    EXPECT_EQ(a.GetThrdRandPos16(0), 7);
    // The sum is 111. With rolls from -7 to 8, 16 x first + second + 119 covers exactly 0 (-112 -
    // 7 + 119) to 255 (128 + 8 + 119), and two zero rolls give 119.
    EXPECT_EQ(a.GetDoubleRandPos0_255(0), -16 + 8 + 119);
    EXPECT_EQ(a.GetThrdRandPos0_255(0), 119);

    EXPECT_EQ(ItemWithSeed(1, 0x9u).GetRandPos(0), -7);
    const ZVItem zero = ItemWithSeed(1, 0);
    for (int i = 0; i < 8; ++i) {
        EXPECT_EQ(zero.GetRandPos(i), 0);
        EXPECT_EQ(zero.GetDoubleRandPos0_255(i), 119);
        EXPECT_EQ(zero.GetThrdRandPos0_255(i), 119);
    }

    std::srand(11);
    for (int n = 0; n < 500; ++n) {
        const ZVItem item = ItemWithSeed(1, GetBigRand());
        for (int i = 0; i < 8; ++i) {
            EXPECT_GE(item.GetThrdRandPos16(i), 0);
            EXPECT_LE(item.GetThrdRandPos16(i), 15);
            EXPECT_GE(item.GetDoubleRandPos0_255(i), 0);
            EXPECT_LE(item.GetThrdRandPos0_255(i), 255);
        }
    }
}

TEST(ItemSeed, RandValueSpreadsByBand)
{
    struct Case {
        uint32_t seed;
        int value, expected;
    };
    // The relative spread shrinks as values grow: with both nibbles at 8, 40 gains 10 (25 %), 500
    // gains 75 (15 %) and 1000 gains only 2.
    const Case cases[] = {
        {0x0, 40, 40},      {0x0, 1000, 1000},  // seed 0 keeps every value
        {0x88, 40, 50},     {0x88, 60, 73},     {0x88, 150, 178}, {0x88, 300, 351},
        {0x88, 500, 575},   {0x88, 1000, 1002}, {0x99, 40, 31},   {0x99, 1000, 998},
        {0x99, 1, 1},       {0x99, -10, 1}, // never below 1
    };
    for (const Case& c : cases) {
        const ZVItem item = ItemWithSeed(1, c.seed);
        int counter = 0;
        EXPECT_EQ(get_attt_randvalue(&item, &counter, c.value), c.expected) << std::hex << c.seed << std::dec << " "
                                                                           << c.value;
        // Each call moves the counter on by one, so the next attribute of the same item reads a
        // different pair.
        EXPECT_EQ(counter, 1);
    }
    // The counter picks the nibbles: at 1 the pair is nibbles 1 and 2.
    const ZVItem shifted = ItemWithSeed(1, 0x880);
    int counter = 1;
    EXPECT_EQ(get_attt_randvalue(&shifted, &counter, 40), 50);
    // Without an item there is no seed, and the value comes back unchanged.
    EXPECT_EQ(get_attt_randvalue(nullptr, &counter, 40), 40);

    std::srand(5);
    for (int n = 0; n < 2000; ++n) {
        const ZVItem item = ItemWithSeed(1, GetBigRand());
        // Runs through the eight start positions, including 7, where the second nibble of the pair
        // lies past the end and has to wrap.
        int c = n % 8;
        const int v = get_attt_randvalue(&item, &c, 1000);
        EXPECT_GE(v, 998);
        EXPECT_LE(v, 1002);
    }
}

TEST(ItemGems, SlotsFillFromTheLowestPair)
{
    ZVItem item = ItemWithSeed(1, 0);
    // Below the slot count the word holds gem ids as pairs of decimal digits, lowest first: 512
    // reads as 12, 05 and 00.
    item.nGemWord = 3 * ZVItem::kSlotUnit + 512; // gem 12, gem 5, empty
    EXPECT_EQ(item.GetFillisterNum(), 3);
    EXPECT_EQ(item.GetEmptyFillisterNum(), 1);
    // Id 0 marks an empty pair and 100 would spill into the next pair, so ids run from 1 to 99.
    EXPECT_FALSE(item.AddGem(0));
    EXPECT_FALSE(item.AddGem(100));
    EXPECT_TRUE(item.AddGem(7));
    // Gem 7 goes into the third pair: 7 x 10000 + 512 = 70512.
    EXPECT_EQ(item.nGemWord, 3 * ZVItem::kSlotUnit + 70512);
    EXPECT_EQ(item.GetGemId(2), 7);
    EXPECT_EQ(item.GetEmptyFillisterNum(), 0);
    EXPECT_FALSE(item.AddGem(8));

    ZVItem none = ItemWithSeed(1, 0);
    // A free pair is not enough; the count must also grant the slot.
    EXPECT_FALSE(none.AddGem(3));
    EXPECT_EQ(none.nGemWord, 0u);

    // A damaged word claiming 9 slots: only four pairs exist, and filling
    // them never reaches the count digits.
    ZVItem damaged = ItemWithSeed(1, 0);
    damaged.nGemWord = 9 * ZVItem::kSlotUnit;
    EXPECT_EQ(damaged.GetEmptyFillisterNum(), 4);
    for (int k = 0; k < 4; ++k)
        EXPECT_TRUE(damaged.AddGem(99));
    EXPECT_FALSE(damaged.AddGem(99));
    EXPECT_EQ(damaged.GetFillisterNum(), 9);
    EXPECT_EQ(damaged.nGemWord, 9 * ZVItem::kSlotUnit + 99999999u);
}

class ItemRandomAttribute : public playertest::RulesTest {};

TEST_F(ItemRandomAttribute, RollsKindAndValueFromTheTable)
{
    playertest::LoadItems({
        ItemRow(200, 1, 1, 120),
        ItemRow(201, 2, 1, 34),
        ItemRow(202, 4, 3, 300),
        ItemRow(203, 1, 1, 600),
    });
    auto* items = ItemBaseTableManager::GetInstance();
    struct Case {
        int item;
        uint32_t seed;
        int quality, kind, value;
    };
    const Case cases[] = {
        // Seed 0: r = b = 119.
        {200, 0, 1, 10, 2},    // row {10, 3000, 1, 5}: e = 4, 1 + 119 x 3 / 255
        {201, 0, 1, 93, 100},  // row {93, 34, 0, 0}: e = 34 x 100 / 34
        {202, 0, 3, 89, 60},   // row {89, 300, 25, 125}: 25 + 119 x 75 / 255
        {203, 0, 1, 10, 4},    // e = 20 above the maximum: lo = min(8, 4), hi = 5
        {200, 0x80000, 1, 2, 200}, // r = 127, row {2, 60, 0, 0}: 120 / 0.6 is exactly 200
        {200, 0, 4, 0, 4},     // no table for quality 4
    };
    for (const Case& c : cases) {
        // The quality comes from the case and not from the item's row, which is how item 200 can
        // be tried with quality 4.
        const ZVItem item = ItemWithSeed(c.item, c.seed);
        tank_technique_base_type kind = ttt_none;
        // This argument works both ways: it goes in as the quality and comes out as the rolled
        // value. With no table for the quality it keeps what went in, hence the 4 in the last
        // case.
        int value = c.quality;
        int counter = 0;
        // Lists the kinds the item has already; zero entries are free, so nothing is excluded
        // here.
        tank_technique_base_type rolled[20] = {};
        EXPECT_EQ(item.GetRandPrt(items->GetDataById(c.item), &kind, &value, &counter, rolled), c.kind) << c.item;
        EXPECT_EQ(kind, c.kind);
        EXPECT_EQ(value, c.value) << c.item;
        EXPECT_EQ(counter, 0) << "the roll does not advance the counter";
    }
}

TEST_F(ItemRandomAttribute, RepeatedOrExclusiveKindsYieldNothing)
{
    playertest::LoadItems({ItemRow(201, 2, 1, 34)});
    const Table_ItemBase* row = ItemBaseTableManager::GetInstance()->GetDataById(201);
    const ZVItem item = ItemWithSeed(201, 0); // rolls kind 93, whose partner is 7
    for (tank_technique_base_type held : {ttt_hp_lv, ttt_hp}) {
        tank_technique_base_type rolled[20] = {};
        // The held kind sits behind five free entries, so the search must not stop at the first
        // free one.
        rolled[5] = held;
        tank_technique_base_type kind = ttt_none;
        int value = 1;
        // A result of 0 is the only sign of refusal, because the kind is filled in regardless. The
        // counter may be null.
        EXPECT_EQ(item.GetRandPrt(row, &kind, &value, nullptr, rolled), 0) << held;
        EXPECT_EQ(kind, ttt_hp_lv) << "the kind is reported anyway";
        EXPECT_EQ(value, 1) << "the value is left alone";
    }
    tank_technique_base_type kind = ttt_none;
    int value = 1;
    EXPECT_EQ(item.GetRandPrt(nullptr, &kind, &value, nullptr, nullptr), 0);
}

TEST_F(ItemRandomAttribute, AttrByTypeSumsOwnEntriesWithSpreadAndGemsWithout)
{
    playertest::LoadItems({
        ItemRow(5, 5, 1, 1, 1, "77", "3"),
        ItemRow(300, 4, 1, 50, 1, "77_77_126_15", "10_20_1_9"),
    });
    ZVItem item = ItemWithSeed(300, 0);
    item.nGemWord = 2 * ZVItem::kSlotUnit + 5; // gem 5 in slot 0
    // Seed 0 has no spread, so the two own entries add up to 30 and gem 5 brings 3.
    EXPECT_EQ(item.GetAttrByType(77), 10 + 20 + 3);
    EXPECT_EQ(item.GetAttrByType(15), 9);
    EXPECT_EQ(item.GetAttrByType(24), 0);

    // The counter runs over the matching entries only: 10 at nibbles 0, 1
    // (8, 8: +2), 20 at nibbles 1, 2 (8, 0: +0).
    item.nRandSeed = 0x88;
    // 10 grows by a quarter to 12.5, cut to 12; 20 stays, and the gem's 3 is not rolled.
    EXPECT_EQ(item.GetAttrByType(77), 12 + 20 + 3);
}

} // namespace
