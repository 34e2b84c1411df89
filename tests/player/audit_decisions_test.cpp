// Checks of the player rules' mended behaviour that no other test shows: a
// shop never offers an entry that would take a price and give nothing, and
// table texts are formatted only where printf's behaviour is defined for
// every conversion.

#include "player/ZV_DB_PlayerBasePk.h"
#include "player/zv_format.h"

#include "rules_tables.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace {

using playertest::ItemRow;
using playertest::Row;

// Only quality-1 materials exist and no equipment at all, and there are no
// attachment rows: the quality-2 and quality-3 material rolls, every
// equipment roll and every attachment fragment find nothing.
class SparseShop : public playertest::RulesTest {
protected:
    void SetUp() override
    {
        playertest::RulesTest::SetUp();
        playertest::LoadItems({ItemRow(1, 5, 1, 1), ItemRow(2, 5, 1, 2), ItemRow(4001, 5, 1, 9)});
        ASSERT_TRUE(playertest::Load<ShopTableManager>({
            Row(1, 5, {{1, "40_60"}, {2, "1_3"}, {3, "3_2_1_12"}, {4, "10"}}),
        }));
        ASSERT_TRUE(playertest::Load<UserTankDataTableManager>({
            Row(1, 12, {{11, "30"}}), Row(2, 12, {{11, "40"}}), Row(3, 12, {{11, "50"}}),
        }));
    }
};

TEST_F(SparseShop, EveryEntryOnOfferGivesGoodsForItsPrice)
{
    int skipped = 0;
    for (unsigned seed = 1; seed <= 100; ++seed) {
        SCOPED_TRACE(seed);
        std::srand(seed);
        const int materialRolls = 6 + std::rand() % 7; // GetRandom(12 / 2, 12)
        std::srand(seed);
        rec->FlashShopData(1);
        int materials = 0;
        bool ended = false;
        for (const ZVShopItem& e : rec->shops[0].items) {
            if (e.kind == 0) {
                ended = true;
                EXPECT_EQ(e.value, 0);
                continue;
            }
            ASSERT_FALSE(ended) << "entries are filled from the first";
            ASSERT_TRUE(e.kind == 1 || e.kind == 3) << int(e.kind) << " " << e.value;
            if (e.kind == 3) {
                ++materials;
                ASSERT_NE(ItemBaseTableManager::GetInstance()->GetDataById(e.value / 1000), nullptr) << e.value;
                EXPECT_GT(e.value % 1000, 0) << "at least one piece";
                EXPECT_NE(e.GetCostType(), 0);
            } else {
                EXPECT_GE(e.value, 1) << "a tank that exists, never an attachment id 0";
                EXPECT_LE(e.value, 3);
            }
            EXPECT_GT(e.GetCost(10), 0);
        }
        EXPECT_LE(materials, materialRolls);
        skipped += materialRolls - materials;
    }
    EXPECT_GT(skipped, 0) << "some rolls found nothing and were left out";
}

// Conversions whose flags or precision printf leaves undefined are refused
// like any other mismatch; their defined neighbours still format.
TEST(TableTextFormatAudit, UndefinedFlagAndPrecisionCombinationsGiveThePlainText)
{
    struct Case {
        const char* text;
        std::vector<ZVFormatArg> args;
        bool matches;
        const char* expected;
    };
    const Case cases[] = {
        {"%+s wins", {"Ann"}, false, "%+s wins"},
        {"%0s", {"Ann"}, false, "%0s"},
        {"%#s", {"Ann"}, false, "%#s"},
        {"% s", {"Ann"}, false, "% s"},
        {"%05c", {'A'}, false, "%05c"},
        {"%.2c", {'A'}, false, "%.2c"},
        {"%#d", {7}, false, "%#d"},
        {"%#u", {7}, false, "%#u"},
        {"%#c", {'A'}, false, "%#c"},
        {"%d and %+s", {1, "x"}, false, "%d and %+s"},
        {"%-5s|", {"Ann"}, true, "Ann  |"},
        {"%-3c|", {'A'}, true, "A  |"},
        {"%3.1s|", {"Ann"}, true, "  A|"},
        {"%#x %#o %#X", {255, 8, 255}, true, "0xff 010 0XFF"},
        {"%+d % d %05.3d", {7, 7, 7}, true, "+7  7   007"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(zv_format_text(c.text, c.args), c.expected) << c.text;
        EXPECT_EQ(zv_format_matches(c.text, c.args), c.matches) << c.text;
    }
}

} // namespace
