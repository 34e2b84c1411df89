/*
 * Tests how an attribute entry, a kind with a value, is merged into a block of 128 slots or into a
 * single running value. The kind decides the rule: replace, keep the larger, OR, add, or place by
 * key. An optional item and roll counter bring in random spread, and a list of rolled kinds stops
 * a random entry from giving the same kind twice. Two tests reach these rules indirectly, through
 * a tank's equipment and through a tank table row.
 */
#include "player/zv_attr_add.h"

#include "rules_tables.h"

#include "data/zv_attr_rule.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

class AttrAdd : public playertest::RulesTest {};

TEST_F(AttrAdd, EachKindFamilyHasItsOwnRule)
{
    struct Step {
        int kind, value;
    };
    struct Case {
        const char* what;
        std::vector<Step> steps;
        // The slot to read after the last step; -1 means that the whole block must still be zero.
        int slot, expected;
    };
    // In the weapon cases 2012 is level 2 of key 12. A later 1012 changes nothing and 3012
    // replaces it, while 1013 has a new key and goes to slot 71. Once keys 1, 2 and 3 hold the
    // three slots, 1004 finds no place and slot 74 keeps 1003.
    const Case cases[] = {
        {"change kinds are replaced", {{6, 1203}, {6, 1505}}, 6, 1505},
        {"max kinds keep the larger", {{67, 5}, {67, 3}, {67, 4}}, 67, 5},
        {"the bit set is OR-ed", {{50, 1}, {50, 4}, {50, 1}}, 50, 5},
        {"per-level kinds add", {{93, 8}, {93, 4}}, 93, 12},
        {"plain kinds add", {{7, 100}, {7, -30}}, 7, 70},
        {"kind 0 adds nothing", {{0, 5}}, -1, 0},
        {"kinds past the block add nothing", {{128, 5}, {-1, 5}}, -1, 0},
        // level x 1000 + key over slots 68, 71, 74.
        {"weapon values: first empty slot", {{68, 2012}}, 68, 2012},
        {"weapon values: same key keeps the higher level", {{68, 2012}, {68, 1012}, {68, 3012}}, 68, 3012},
        {"weapon values: another key takes the next slot", {{68, 2012}, {68, 1013}}, 71, 1013},
        {"weapon values: three keys fill the slots", {{68, 1001}, {68, 1002}, {68, 1003}, {68, 1004}}, 74, 1003},
    };
    for (const Case& c : cases) {
        ZV_OBJ_ATTR a{};
        for (const Step& s : c.steps)
            zv_addAttrData(a, s.kind, s.value);
        if (c.slot < 0)
            EXPECT_EQ(std::count(a.attr, a.attr + 128, 0), 128) << c.what;
        else
            EXPECT_EQ(a.attr[c.slot], c.expected) << c.what;
    }

    // The sum of 80000 is too large for one 16-bit slot. The return value is the kind that was
    // applied, or 0 when nothing was.
    ZV_OBJ_ATTR big{};
    EXPECT_EQ(zv_addAttrData(big, 99, 40000), 99);
    EXPECT_EQ(zv_addAttrData(big, 99, 40000), 99);
    EXPECT_EQ(big.GetBigInt(), 80000) << "kind 99 adds 32-bit over two slots";
    EXPECT_EQ(zv_addAttrData(big, 0, 1), 0);
}

TEST_F(AttrAdd, AnItemAndCounterSpreadPlainKindsOnly)
{
    ZVItem item{};
    item.nRandSeed = 0x88888888u; // every nibble 8: 40 spreads to 50
    int counter = 0;
    ZV_OBJ_ATTR a{};
    zv_addAttrData(a, 7, 40, &item, &counter);
    EXPECT_EQ(a.attr[7], 50);
    EXPECT_EQ(counter, 1);
    zv_addAttrData(a, 93, 40, &item, &counter);
    EXPECT_EQ(a.attr[93], 40) << "per-level kinds are not spread";
    zv_addAttrData(a, 6, 1240, &item, &counter);
    EXPECT_EQ(a.attr[6], 1240);
    zv_addAttrData(a, 8, -3, &item, &counter);
    EXPECT_EQ(a.attr[8], -3) << "only positive values spread";
    // Still 1 after four adds: an entry that is not spread uses up no roll.
    EXPECT_EQ(counter, 1);
}

// Kind 126 stands for a random attribute: the item's seed picks the real kind and its value, which
// goes into that kind's slot. Both entries of the item arrive at kind 27 and the second is
// dropped, so the slot holds 12 and not 24.
TEST_F(AttrAdd, RandomEntriesRollOnceAndNeverRepeat)
{
    playertest::LoadItems({playertest::ItemRow(400, 1, 2, 100, 1, "126_126", "2_2")});
    ZV_DB_TankInfo entry{};
    entry.equips[0].nId = 400; // seed 0: both entries roll kind 27
    ZV_OBJ_ATTR a{};
    entry.GetTankAttrByEquipSkill(a, nullptr);
    // Row {27, 400, 1, 60}: e = 25, 1 + 119 x 24 / 255 = 12, once.
    EXPECT_EQ(a.attr[27], 12);
    EXPECT_EQ(a.attr[126], 0) << "a random entry never stays in the block";

    ZV_OBJ_ATTR b{};
    int counter = 0;
    tank_technique_base_type rolled[20] = {};
    EXPECT_EQ(zv_addAttrData(b, 126, 2, &entry.equips[0], &counter, rolled), 27);
    // The test enters the rolled kind in the list itself. With 27 listed, the same roll is
    // refused: the call returns 0 and the slot stays at 12.
    rolled[0] = tank_technique_base_type(27);
    EXPECT_EQ(zv_addAttrData(b, 126, 2, &entry.equips[0], &counter, rolled), 0);
    EXPECT_EQ(b.attr[27], 12);
}

// A single value has no slots to search, so a weapon value takes the place of the old one: 5 and
// 2001 give 2001, not 2006. For the bit set, 5 | 2 = 7.
TEST_F(AttrAdd, ValueRuleFollowsTheSameOrder)
{
    struct Case {
        int start, kind, value, expected;
    };
    const Case cases[] = {
        {5, 6, 1203, 1203}, {5, 70, 2001, 2001}, {5, 67, 3, 5}, {5, 67, 9, 9},
        {5, 50, 2, 7},      {5, 93, 4, 9},       {5, 7, 4, 9},  {5, 0, 4, 5},
    };
    for (const Case& c : cases) {
        int v = c.start;
        zv_addAttrValue(v, c.kind, c.value);
        EXPECT_EQ(v, c.expected) << c.kind;
    }
    int v = 0, counter = 0;
    // Without an item the 17 goes in unchanged, yet the counter still moves.
    zv_addAttrValue(v, 105, 17, nullptr, &counter);
    EXPECT_EQ(v, 17);
    EXPECT_EQ(counter, 1) << "a collection entry uses one roll";
}

TEST_F(AttrAdd, InstalledRuleServesTheTankTableAndInstallsOnce)
{
    // A cell packs value x 1000 + kind, so 1203006 is 1203 for kind 6 and 5050 is 5 for kind 50.
    ASSERT_TRUE(playertest::Load<TankDataTableManager>({
        playertest::Row(1, 16, {{14, "1203006"}, {15, "5050"}}), // kind 6 = 1203, kind 50 |= 5
    }));
    ZVInstallPlayerRules();
    ZVInstallPlayerRules();
    const Table_TankData* t = TankDataTableManager::GetInstance()->GetDataById(1);
    ZV_OBJ_ATTR a{};
    // The row is applied twice because one pass over a zeroed block would look the same under
    // plain adding; two would give 2406 and 10.
    t->SetConfigAttr(a.attr);
    t->SetConfigAttr(a.attr);
    EXPECT_EQ(a.attr[6], 1203) << "replaced, not summed";
    EXPECT_EQ(a.attr[50], 5) << "OR-ed, not summed";
}

} // namespace
