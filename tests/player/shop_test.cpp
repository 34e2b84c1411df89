/*
 * Exercises the shop rules of a player record against small tables: how a refill rolls stock, how
 * entries are sorted and removed, and what things cost to buy or bring when sold. The fixture
 * loads the tables first, and the tests then work on the record's own shop array. Rolled stock is
 * checked over many srand seeds by sets and ranges, while sorting and prices are compared with
 * exact numbers. An item entry packs its value as item id times 1000 plus a piece count, so most
 * checks divide by 1000 to get back to a table row.
 */
#include "player/ZV_DB_PlayerBasePk.h"

#include "rules_tables.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <set>

namespace {

using playertest::ItemRow;
using playertest::Row;

// Materials: quality 1: 1, 2, 4001 (last); quality 2: 3, 4002, 4403; quality 3:
// 4003, 4004. Equipment outside suits: quality 1 at levels 40, 50, 60, 99;
// quality 2 at 45, 55, 99; quality 3 at 50, 99.
// Shop 1: levels 40..60, tanks 1..3, counts 3 fragments, 2 quality-2, 1
// quality-3, 8 materials, factor 10. Shop 2: 20 materials. Shop 3: no row.
class Shop : public playertest::RulesTest {
protected:
    void SetUp() override
    {
        playertest::RulesTest::SetUp();
        playertest::LoadItems({
            ItemRow(1, 5, 1, 1), ItemRow(2, 5, 1, 2), ItemRow(3, 5, 2, 1), ItemRow(4001, 5, 1, 9),
            ItemRow(4002, 5, 2, 2), ItemRow(4003, 5, 3, 1), ItemRow(4004, 5, 3, 2),
            ItemRow(4101, 1, 1, 40), ItemRow(4102, 2, 1, 50), ItemRow(4103, 3, 1, 60), ItemRow(4104, 1, 1, 99),
            ItemRow(4201, 1, 2, 45), ItemRow(4202, 4, 2, 55), ItemRow(4203, 1, 2, 99),
            ItemRow(4301, 1, 3, 50), ItemRow(4302, 1, 3, 99),
            ItemRow(4401, 1, 2, 120), ItemRow(4402, 1, 3, 120), ItemRow(4403, 5, 2, 60), ItemRow(4404, 1, 1, 200),
            ItemRow(4405, 1, 2, 200), ItemRow(4406, 1, 2, 32000),
        });
        ASSERT_TRUE(playertest::Load<ShopTableManager>({
            Row(1, 5, {{1, "40_60"}, {2, "1_3"}, {3, "3_2_1_8"}, {4, "10"}}),
            Row(2, 5, {{1, "40_60"}, {2, "1_3"}, {3, "1_0_0_20"}, {4, "10"}}),
            Row(4, 5, {{1, "40_60"}, {2, "1_3"}, {3, "1_0_0_1"}, {4, "10"}}),
        }));
        ASSERT_TRUE(playertest::Load<UserTankDataTableManager>({
            Row(1, 12, {{11, "30"}}), Row(2, 12, {{11, "40"}}), Row(3, 12, {{11, "50"}}),
        }));
        ASSERT_TRUE(playertest::Load<UserAttachmentTableManager>({
            Row(1, 12, {{5, "70"}}), Row(2, 12, {{5, "80"}}),
        }));
    }

    // Takes the packed entry value, not an item id: 4101000 / 1000 = 4101, which has level 40. The
    // id must have a row among the items loaded in SetUp.
    static int Level(int value)
    {
        return ItemBaseTableManager::GetInstance()->GetDataById(value / 1000)->m_nLevel;
    }
    // Starts from a zeroed entry, so flag bits and padding that are not set here compare equal to
    // those of an empty entry.
    static ZVShopItem Entry(int kind, int value, bool discounted = false)
    {
        ZVShopItem e{};
        e.kind = uint8_t(kind);
        e.value = value;
        e.SetEdit(ZVShopItem::edit_zhekou, discounted);
        return e;
    }
};

TEST_F(Shop, RefillRollsStockAndOrdersIt)
{
    const std::set<int> materials = {1, 2, 3, 4002, 4003}; // 4001, 4403 and 4004 are last in their groups
    // These are the equipment rows with levels inside shop 1's range 40..60. The level 99 rows
    // 4104, 4203 and 4302 fall outside it.
    const std::set<int> equipment = {4101, 4102, 4103, 4201, 4202, 4301};
    // Tanks use their plain id as the code, 1 to 3, and attachments use id times 1000, so 2000 is
    // attachment 2.
    const std::set<int> fragmentCodes = {1, 2, 3, 1000, 2000};
    int discounted = 0;
    for (unsigned seed = 1; seed <= 200; ++seed) {
        // The first draw after seeding predicts the material count, and seeding again lets the
        // refill make the same draw. This holds only while the material count is the first random
        // number a refill takes; another draw placed before it breaks the prediction.
        std::srand(seed);
        const int materialCount = 4 + std::rand() % 5; // GetRandom(8 / 2, 8)
        std::srand(seed);
        rec->FlashShopData(1);
        const ZV_DB_Shop& shop = rec->shops[0];
        int kinds[4] = {};
        int lastKind = 0, lastLevel = 0;
        bool ended = false;
        for (const ZVShopItem& e : shop.items) {
            if (e.kind == 0) {
                // Once an empty entry is seen, a later filled one fails the test, because the
                // stock must have no gaps.
                ended = true;
                EXPECT_EQ(e.value, 0);
                continue;
            }
            ASSERT_FALSE(ended) << "entries are filled from the first";
            ASSERT_LE(e.kind, 3);
            ++kinds[e.kind];
            EXPECT_EQ(e.flags & ~2, 0) << "only the discount bit";
            discounted += e.IsEdit(ZVShopItem::edit_zhekou);
            // Items, then equipment from the lowest level, then fragments.
            const int order = e.kind == 3 ? 0 : e.kind == 2 ? 1 : 2;
            // Before the first entry lastKind is 0 and ranks as 0, so a shop may start with any
            // kind.
            const int lastOrder = lastKind == 3 ? 0 : lastKind == 2 ? 1 : lastKind == 1 ? 2 : 0;
            EXPECT_GE(order, lastOrder) << seed;
            if (e.kind == 3) {
                EXPECT_TRUE(materials.count(e.value / 1000)) << e.value;
            } else if (e.kind == 2) {
                EXPECT_TRUE(equipment.count(e.value / 1000)) << e.value;
                EXPECT_EQ(e.value % 1000, 0) << "shop equipment arrives appraised";
                // Levels are compared only between neighbouring pieces of equipment; the first
                // piece has nothing to be compared with.
                if (lastKind == 2) {
                    EXPECT_GE(Level(e.value), lastLevel);
                }
                lastLevel = Level(e.value);
            } else {
                EXPECT_TRUE(fragmentCodes.count(e.value)) << e.value;
            }
            lastKind = e.kind;
        }
        EXPECT_EQ(kinds[3], materialCount) << seed;
        EXPECT_GE(kinds[2], 4 + 1) << "4..5 of quality 1, 1..2 of quality 2, 0..1 of quality 3";
        // With 8 materials and 5 + 2 + 1 = 8 pieces of equipment the 16 entries are used up, which
        // is the case where no fragment fits.
        EXPECT_LE(kinds[2], 5 + 2 + 1);
        // 1..3 fragments, unless the shop is full already.
        EXPECT_GE(kinds[1], kinds[2] + kinds[3] < ZV_DB_Shop::kEntries ? 1 : 0);
        EXPECT_LE(kinds[1], 3);
    }
    // A discount is random, so a single refill may have none; over 200 seeds at least one must
    // turn up.
    EXPECT_GT(discounted, 0);
}

TEST_F(Shop, MaterialsAloneCanFillAShop)
{
    int full = 0;
    for (unsigned seed = 1; seed <= 100; ++seed) {
        std::srand(seed);
        const int materialCount = 10 + std::rand() % 11; // GetRandom(20 / 2, 20)
        std::srand(seed);
        rec->FlashShopData(2);
        int items = 0, others = 0;
        for (const ZVShopItem& e : rec->shops[1].items) {
            if (e.kind == 3)
                ++items;
            else if (e.kind != 0)
                ++others;
        }
        if (materialCount >= 16) {
            ++full;
            EXPECT_EQ(items, 16) << seed;
            EXPECT_EQ(others, 0) << seed;
        } else {
            // Then 4..5 pieces of equipment and one fragment, as far as they fit.
            EXPECT_EQ(items, materialCount);
            // With 12 materials 4 entries are free, so exactly 4 others are expected; with 10
            // materials 6 are free and 5 or 6 are expected.
            EXPECT_GE(others, std::min(16 - items, 5)) << seed;
            EXPECT_LE(others, std::min(16 - items, 6)) << seed;
        }
    }
    // Makes sure the seeds reached the full-shop branch above at least once, since otherwise it
    // would pass untested.
    EXPECT_GT(full, 0);
}

TEST_F(Shop, RefillOfAShopWithoutRowAndOutOfRange)
{
    // Filling the shops with junk first shows that a refill without a table row clears the entries
    // instead of leaving them as they were.
    std::memset(rec->shops, 0x5a, sizeof rec->shops);
    rec->FlashShopData(3);
    for (const ZVShopItem& e : rec->shops[2].items)
        EXPECT_EQ(e.kind | e.flags | e.value | e.pad2[0], 0);
    // Shop ids for a refill run from 1 to 4, so 0 and 5 lie just outside and must not change the
    // record.
    auto before = Snapshot();
    rec->FlashShopData(0);
    rec->FlashShopData(5);
    EXPECT_TRUE(Unchanged(*before));

    rec->nShopFlashCount = 7;
    std::srand(1);
    rec->FlashAllShopData();
    EXPECT_EQ(rec->nShopFlashCount, 0);
    EXPECT_NE(rec->shops[0].items[0].kind, 0);
    EXPECT_NE(rec->shops[3].items[0].kind, 0);
}

TEST_F(Shop, SortAndRemove)
{
    ZV_DB_Shop& shop = rec->shops[0];
    const ZVShopItem given[] = {Entry(1, 2), Entry(2, 4103000), Entry(3, 1005), Entry(2, 4101000, true),
                                Entry(1, 1000), Entry(3, 2003)};
    std::copy(std::begin(given), std::end(given), shop.items);
    // Fragments are not ordered among themselves: code 2 stands before 1000 in the input and after
    // it in the result. A stable sort would give a different list and fail here.
    shop.Sort();
    // The exchange sort leaves the fragments in this order.
    const int expected[] = {1005, 2003, 4101000, 4103000, 1000, 2};
    for (int k = 0; k < 6; ++k)
        EXPECT_EQ(shop.items[k].value, expected[k]) << k;
    EXPECT_TRUE(shop.items[2].IsEdit(ZVShopItem::edit_zhekou)) << "entries move whole";
    EXPECT_EQ(shop.items[6].kind, 0);

    // Both arguments count from 0, unlike the shop id given to FlashShopData. Removing entry 1
    // moves the later ones down by one and empties the sixth.
    EXPECT_TRUE(rec->RemoveShopItem(0, 1));
    EXPECT_EQ(shop.items[1].value, 4101000);
    EXPECT_EQ(shop.items[4].value, 2);
    EXPECT_EQ(shop.items[5].kind, 0);

    // A full shop with the distinct values 1001 to 1016 makes any wrong shift visible.
    for (int k = 0; k < ZV_DB_Shop::kEntries; ++k)
        shop.items[k] = Entry(3, 1000 + k + 1);
    auto before = Snapshot();
    EXPECT_FALSE(rec->RemoveShopItem(4, 0));
    EXPECT_FALSE(rec->RemoveShopItem(-1, 0));
    EXPECT_FALSE(rec->RemoveShopItem(0, 16));
    EXPECT_FALSE(rec->RemoveShopItem(0, -1));
    EXPECT_TRUE(Unchanged(*before));
    // The last entry has no follower to move into its place, so it has to be cleared itself.
    EXPECT_TRUE(rec->RemoveShopItem(0, 15));
    for (int k = 0; k < 15; ++k)
        EXPECT_EQ(shop.items[k].value, 1000 + k + 1);
    EXPECT_EQ(shop.items[15].kind, 0);
    EXPECT_EQ(shop.items[15].value, 0);
}

TEST_F(Shop, PricesAndCurrencies)
{
    struct Case {
        const char* what;
        ZVShopItem entry;
        int factor, cost, currency;
    };
    // Equipment of quality 1 at level 40 costs 40 * 50 * 10 = 20000, and a discount leaves 60
    // percent, 12000. The same share turns the fragment price 50 into 30. The material prices
    // contain no factor 10: three pieces at level 60 cost 3 * 60 * 250 = 45000. In the last row
    // 32000 * 100000 alone already exceeds INT_MAX.
    const Case cases[] = {
        {"quality 1, level 40, discounted", Entry(2, 4101000, true), 10, 12000, 4},
        {"quality 1, level 40", Entry(2, 4101000), 10, 20000, 4},
        {"quality 2, level 120", Entry(2, 4401000), 1, 120 * 240, 4},
        {"quality 3, level 120, whatever the factor", Entry(2, 4402000), 10, 720, 5},
        {"quality 3 items cost per piece", Entry(3, 4402002), 10, 1440, 5},
        {"material, quality 2, level 60, three pieces", Entry(3, 4403003), 10, 3 * 60 * 250, 4},
        {"material, quality 1, level 1, five pieces", Entry(3, 1005), 10, 5 * 1 * 100, 4},
        {"tank fragment", Entry(1, 2), 10, 40, 5},
        {"attachment fragment", Entry(1, 2000), 10, 80, 5},
        {"discounted fragment", Entry(1, 3, true), 10, 30, 5},
        {"fragment without a row", Entry(1, 9), 10, 0, 5},
        {"item without a row", Entry(2, 9999000), 10, 0, 0},
        {"empty entry", Entry(0, 0), 10, 0, 0},
        {"a price past the int range is capped", Entry(2, 4406000), 100000, INT_MAX, 4},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.entry.GetCost(c.factor), c.cost) << c.what;
        EXPECT_EQ(c.entry.GetCostType(), c.currency) << c.what;
    }
}

TEST_F(Shop, SellPrices)
{
    struct Case {
        int id, price;
    };
    // A sale brings a quarter of the base price, without a shop factor: 40 * 50 / 4 = 500 for item
    // 4101. The missing item 9999 brings 0.
    const Case cases[] = {
        {4101, 40 * 50 / 4},
        {4404, 4500},           // 200 x 125 / 4 = 6250, quality 1 is capped
        {4405, 200 * 425 / 4},  // quality 2 is not
        {4403, 60 * 250 / 4},   // material
        {9999, 0},
    };
    for (const Case& c : cases) {
        ZV_DB_Item slot{};
        slot.item.nId = uint16_t(c.id);
        EXPECT_EQ(slot.GetSellPrice(), c.price) << c.id;
    }
}

} // namespace
