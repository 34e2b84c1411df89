/*
 * Loads small tab-separated tables, written out in each test, into the managers for items,
 * achievements, upgrades, missions, mails, the economy and suits, then reads records back and
 * compares them field by field. Every table is a header row, data rows and a closing "@" row.
 * Achievements and upgrades need UpdatePreObjs after the load to join their records. The item
 * quality lists are static maps built from the shared ItemBaseTableManager instance, so those
 * tests load the instance, run the Init calls and release it again; the other tests use managers
 * of their own.
 */
#include "data/AchieveTableManager.h"
#include "data/ActiveMailTableManager.h"
#include "data/BankTableManager.h"
#include "data/BaseUpgradeTableManager.h"
#include "data/EquipSuitTableManager.h"
#include "data/ItemBaseTableManager.h"
#include "data/ItemEffectTableManager.h"
#include "data/LevelUpTableManager.h"
#include "data/ShopTableManager.h"
#include "data/WeekGiftMissionTableManager.h"
#include "data/WeekGiftTableManager.h"
#include "foundation/zv_types.h"
#include "table_test_util.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using zvtabletest::LoadTable;
using zvtabletest::Rows;

namespace {

// A cell may hold a list joined by underscores. Two pairs of columns belong together entry by
// entry: ak with av (10 and 11) and mats with counts (14 and 15).
const char* kItemHeader = "id\tlabel\tname\tunused\ticon\tcolor\tkind\tpinzi\tlevel\tweight\tak\tav\tsuit\tup"
                          "\tmats\tcounts\td16\tdecompose";

// id, kind, quality, level, suit; every other column filled alike.
std::string Item(int id, int kind, int pinzi, int level, int suit)
{
    // The filler lists keep equal lengths, 7_1 with 30_5 and 3 with 5, because a row whose paired
    // lists differ fails the whole load.
    return std::to_string(id) + "\titem\tItem " + std::to_string(id) + "\t0\t4\t10_20_30\t" + std::to_string(kind) +
           "\t" + std::to_string(pinzi) + "\t" + std::to_string(level) + "\t50\t7_1\t30_5\t" + std::to_string(suit) +
           "\t0\t3\t5\t1\t2";
}

// Odd values exercise the conversions: 70000 is too large for the level field, while the weight
// and column 16 are negative. Column 3 holds 9, which no check reads.
TEST(ItemBaseTable, ColumnMeanings)
{
    ItemBaseTableManager items;
    ASSERT_TRUE(LoadTable(items, Rows({kItemHeader,
                                       "1001\tplate\tIron plate\t9\t4\t220_221_222\t1\t2\t70000\t-3\t7_13_1\t30_5_2"
                                       "\t1\t1005\t3_1\t5_2\t-7\t3",
                                       "@"})));
    const Table_ItemBase* i = items.GetDataById(1001);
    ASSERT_NE(i, nullptr);
    EXPECT_EQ(i->m_szName, "Iron plate");
    EXPECT_EQ(i->m_nIcon, 4);
    EXPECT_EQ(std::vector<int>(i->m_nColor, i->m_nColor + 3), (std::vector<int>{220, 221, 222}));
    // The kind cell is 1, so this also fixes itembase_type_equip1 at 1; renumbering the enum would
    // change the meaning of table rows.
    EXPECT_EQ(i->m_nType, itembase_type_equip1);
    EXPECT_EQ(i->m_nPinzi, 2);
    // The field holds 70000 - 65536 = 4464. A level that is too large wraps and does not fail the
    // load.
    EXPECT_EQ(i->m_nLevel, int16_t(70000)) << "the low 16 bits";
    EXPECT_EQ(i->m_nWeight, -3);
    EXPECT_EQ(i->m_vAttrType, (std::vector<short>{7, 13, 1}));
    EXPECT_EQ(i->m_vAttrValue, (std::vector<int>{30, 5, 2}));
    EXPECT_EQ(i->m_nSuitId, 1);
    EXPECT_EQ(i->m_nUpgradeTo, 1005);
    // Entry k of one list goes with entry k of the other: material 3 with count 5, material 1 with
    // count 2.
    EXPECT_EQ(i->m_vUpgradeMaterial, (std::vector<int>{3, 1}));
    EXPECT_EQ(i->m_vUpgradeCount, (std::vector<short>{5, 2}));
    EXPECT_EQ(i->m_nData16, -7);
    EXPECT_EQ(i->m_nDecomposeMax, 3);
}

// One bad row rejects the load. Row 8 is valid and comes first in each case, so the message has to
// name row 9, the one at fault.
TEST(ItemBaseTable, PairedListsOfDifferentLengthsFailTheLoad)
{
    struct Case {
        const char* name;
        const char* lists; // columns 10, 11, 12, 13, 14, 15
        bool loads;
        const char* message;
    };
    // The second case has two attribute types for one value, the third two materials for one
    // count. The other pair agrees in both, so each failure has a single cause.
    const Case cases[] = {
        {"pairs agree", "7_1\t30_5\t0\t0\t3\t5", true, ""},
        {"attribute values missing one", "7_1\t30\t0\t0\t3\t5", false, "Table_ItemBase Id = 9"},
        {"material counts missing one", "7\t30\t0\t0\t3_4\t5", false, "Table_ItemBase Id = 9"},
    };
    for (const Case& c : cases) {
        // A new manager per case keeps the rows of an earlier load, complete or failed, out of the
        // next one.
        ItemBaseTableManager items;
        // googletest allows one stderr capture at a time, so this one is closed right after the
        // load, before the next case opens another.
        testing::internal::CaptureStderr();
        bool loaded = LoadTable(items, Rows({kItemHeader, Item(8, 1, 1, 1, 0),
                                             std::string("9\tx\tX\t0\t4\t1_1_1\t1\t1\t1\t1\t") + c.lists + "\t0\t0",
                                             "@"}));
        std::string err = testing::internal::GetCapturedStderr();
        EXPECT_EQ(loaded, c.loads) << c.name;
        EXPECT_NE(err.find(c.message), std::string::npos) << c.name << ": " << err;
    }
}

// Keeps the list order, so callers check the sorting as well as the membership. A key that is not
// in the map gives an empty result, the same as an empty list would.
std::vector<int> Ids(const ItemBaseTableManager::ClassifyMap& map, int key)
{
    std::vector<int> ids;
    auto it = map.find(key);
    if (it != map.end()) {
        for (const Table_ItemBase* item : it->second)
            ids.push_back(item->m_nId);
    }
    return ids;
}

// The classify maps are static and the instance is shared, so items would pass from one test to
// the next. Releasing both before and after each test gives an empty start whatever ran earlier.
class QualityListTest : public ::testing::Test {
protected:
    void SetUp() override { ItemBaseTableManager::ReleaseInstance(); }
    void TearDown() override { ItemBaseTableManager::ReleaseInstance(); }
};

TEST_F(QualityListTest, ItemsGoToTheirKindsAndQualities)
{
    // Kinds 1 to 4 count as equipment, 5 as a material and 6 as a material gift. Item 4000 has
    // kind 7 and must turn up in none of the lists below.
    ASSERT_TRUE(LoadTable(*ItemBaseTableManager::GetInstance(),
                          Rows({kItemHeader, Item(1, 5, 1, 1, 0), Item(2, 5, 2, 5, 0), Item(1001, 1, 2, 3, 0),
                                Item(1002, 2, 2, 4, 1), Item(1003, 4, 3, 8, 1), Item(1004, 3, 1, 2, 0),
                                Item(3001, 6, 1, 1, 0), Item(3002, 6, 2, 1, 0), Item(4000, 7, 1, 1, 0), "@"})));
    // These calls sort the loaded items of the shared instance into the maps, so the load has to
    // come first.
    ItemBaseTableManager::InitEquipPinZiClassifyMap();
    ItemBaseTableManager::InitMaterialGiftPinZiClassifyMap();
    ItemBaseTableManager::InitMaterialPinZiClassifyMap();

    const auto& equip = ItemBaseTableManager::EquipPinZiClassifyMap;
    EXPECT_EQ(Ids(equip, 1), (std::vector<int>{1004}));
    EXPECT_EQ(Ids(equip, 2), (std::vector<int>{1001, 1002}));
    EXPECT_EQ(Ids(equip, 3), (std::vector<int>{1003}));
    // Each quality has two keys: the plain number for all its equipment, and 1000 plus the number
    // for equipment whose suit is 0. Item 1002 has suit 1, so it is under 2 but not under 1002.
    EXPECT_EQ(Ids(equip, 1001), (std::vector<int>{1004}));
    EXPECT_EQ(Ids(equip, 1002), (std::vector<int>{1001})) << "only the equipment outside suits";
    EXPECT_EQ(Ids(equip, 1003), (std::vector<int>{}));
    // Ids cannot tell a missing key from an empty list, but the size can: the keys are 1, 2, 3,
    // 1001 and 1002. The only equipment of quality 3 is in a suit, so key 1003 is not created.
    EXPECT_EQ(equip.size(), 5u);

    const auto& gifts = ItemBaseTableManager::MaterialGiftPinZiClassifyMap;
    // The gift lists take kinds 5 and 6 together, so material 1 stands beside gift 3001; the
    // material lists further down take kind 5 alone.
    EXPECT_EQ(Ids(gifts, 1), (std::vector<int>{1, 3001}));
    // Item 2 has the lower id but level 5, so gift 3002 with level 1 goes ahead of it.
    EXPECT_EQ(Ids(gifts, 2), (std::vector<int>{3002, 2})) << "sorted by level";
    const auto& materials = ItemBaseTableManager::MaterialPinZiClassifyMap;
    EXPECT_EQ(Ids(materials, 1), (std::vector<int>{1}));
    EXPECT_EQ(Ids(materials, 2), (std::vector<int>{2})) << "material gifts are not materials";
}

TEST_F(QualityListTest, TheExchangeSortFixesTheOrderOfEqualLevels)
{
    // Levels 5, 3, 3 in id order end 3, 3, 5, the first 3 being the second item.
    ASSERT_TRUE(LoadTable(*ItemBaseTableManager::GetInstance(),
                          Rows({kItemHeader, Item(11, 5, 1, 5, 0), Item(12, 5, 1, 3, 0), Item(13, 5, 1, 3, 0), "@"})));
    ItemBaseTableManager::InitMaterialPinZiClassifyMap();
    EXPECT_EQ(Ids(ItemBaseTableManager::MaterialPinZiClassifyMap, 1), (std::vector<int>{12, 13, 11}));

    // The lists hold pointers to items, so they have to be emptied together with the instance. The
    // next GetInstance then starts with none of the three rows loaded above.
    ItemBaseTableManager::ReleaseInstance();
    EXPECT_TRUE(ItemBaseTableManager::MaterialPinZiClassifyMap.empty()) << "no list outlives its items";
    ASSERT_TRUE(LoadTable(*ItemBaseTableManager::GetInstance(),
                          Rows({kItemHeader, Item(11, 5, 1, 5, 0), Item(12, 5, 1, 3, 0), Item(13, 5, 1, 3, 0),
                                Item(14, 5, 1, 1, 0), Item(15, 5, 1, 3, 0), "@"})));
    ItemBaseTableManager::InitMaterialPinZiClassifyMap();
    // Levels 5, 3, 3, 1, 3: the swaps leave the equal levels in the order
    // 13, 12, 15, where a stable sort would give 12, 13, 15.
    EXPECT_EQ(Ids(ItemBaseTableManager::MaterialPinZiClassifyMap, 1), (std::vector<int>{14, 13, 12, 15, 11}));
    // Without the reset a second call would leave ten entries under the key instead of five.
    ItemBaseTableManager::InitMaterialPinZiClassifyMap();
    EXPECT_EQ(Ids(ItemBaseTableManager::MaterialPinZiClassifyMap, 1), (std::vector<int>{14, 13, 12, 15, 11}))
        << "a rebuild starts from empty lists";
}

TEST(AchieveTable, LinesLinkEachAchievementToTheNext)
{
    AchieveTableManager achieve;
    // The rows are out of order on purpose: 12 names 11 as its previous achievement, and 11 is
    // loaded two rows later.
    ASSERT_TRUE(LoadTable(achieve, Rows({"id\tname\tpre\tkind\tgoal\tprize", "12\t903\t11\t1\t100\t500",
                                         "10\t901\t10\t1\t10\t100", "11\t902\t10\t1\t50\t200", "20\t910\t20\t13\t1\t300",
                                         "21\t911\t99\t3\t20\t100", "@"})));
    // The next ids can be set only when every row is present, so this runs after the load and not
    // row by row.
    achieve.UpdatePreObjs();
    const Table_Achieve* a = achieve.GetDataById(10);
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->m_nNameChatId, 901);
    EXPECT_EQ(a->m_nPreId, 10);
    EXPECT_EQ(a->m_nType, 1);
    EXPECT_EQ(a->m_nGoal, 10);
    EXPECT_EQ(a->m_nPrize, 100);
    // Both 10 and 11 name 10 as their previous id. The self-reference is ignored and the next id
    // is 11; otherwise the line would loop on its first entry.
    EXPECT_EQ(a->m_nNextId, 11);
    EXPECT_EQ(achieve.GetDataById(11)->m_nNextId, 12);
    EXPECT_EQ(achieve.GetDataById(12)->m_nNextId, 0) << "the line's end";
    EXPECT_EQ(achieve.GetDataById(20)->m_nNextId, 0) << "naming itself starts no line";
    EXPECT_EQ(achieve.GetDataById(21)->m_nNextId, 0);
    // Row 21 names 99 as its previous id. Looking that up must not create a record as a side
    // effect.
    EXPECT_EQ(achieve.GetDataById(99), nullptr) << "a missing previous id adds nothing";
}

TEST(BaseUpgradeTable, ColumnsAndChainLinks)
{
    BaseUpgradeTableManager upgrades;
    // The chain is 2, 4, 5 by its pre column, but the file lists 5 first, so the links cannot
    // depend on row order.
    ASSERT_TRUE(LoadTable(upgrades,
                          Rows({"id\tlabel\tname\tdesc\tpre\tneed\ticon\tcost\twork\tcool\tdone\tvalue",
                                "5\tarmor_3\t809\t810\t4\t3\t2\t800\t20000\t5000\t257\t30",
                                "2\tarmor_1\t803\t804\t0\t1\t2\t200\t10000\t5000\t0\t10",
                                "4\tarmor_2\t807\t808\t2\t2\t2\t400\t15000\t5000\t0\t20",
                                "6\tturret\t811\t812\t77\t1\t4\t300\t12000\t8000\t0\t1", "@"})));
    upgrades.UpdatePreObjs();
    const Table_BaseUpgrade* a3 = upgrades.GetDataById(5);
    ASSERT_NE(a3, nullptr);
    EXPECT_EQ(a3->m_nNameChatId, 809);
    EXPECT_EQ(a3->m_nDescChatId, 810);
    EXPECT_EQ(a3->m_nPreId, 4);
    EXPECT_EQ(a3->m_nNeedLevel, 3);
    EXPECT_EQ(a3->m_nIcon, 2);
    EXPECT_EQ(a3->m_nCost, 800);
    EXPECT_EQ(a3->m_nWorkTime, 20000);
    EXPECT_EQ(a3->m_nCoolTime, 5000);
    // The cell holds 257, and 257 - 256 = 1.
    EXPECT_EQ(a3->m_nDoneMark, 1) << "a byte keeps the low bits";
    EXPECT_EQ(a3->m_nValue, 30);

    const Table_BaseUpgrade* a1 = upgrades.GetDataById(2);
    const Table_BaseUpgrade* a2 = upgrades.GetDataById(4);
    // A pre value of 0 starts a chain here, while an achievement starts its line by naming itself.
    EXPECT_EQ(a1->m_pPre, nullptr);
    // The links point at the same records that GetDataById returns, so they are good only as long
    // as those records exist.
    EXPECT_EQ(a1->m_pNext, a2);
    EXPECT_EQ(a2->m_pPre, a1);
    EXPECT_EQ(a2->m_pNext, a3);
    EXPECT_EQ(a3->m_pPre, a2);
    EXPECT_EQ(a3->m_pNext, nullptr);
    EXPECT_EQ(upgrades.GetDataById(6)->m_pPre, nullptr) << "upgrade 77 does not exist";
}

TEST(WeekGiftMissionTable, GetDataByType)
{
    WeekGiftMissionTableManager missions;
    // Ids 7 and 2 share kind 3, and 7 stands first in the file. Getting 2 back shows that the
    // search follows id order, not row order.
    ASSERT_TRUE(LoadTable(missions, Rows({"id\tlabel\tkind\tgoal\tpoints", "7\tb\t3\t9\t40", "2\ta\t3\t5\t100",
                                          "4\tc\t1\t2\t50", "@"})));
    ASSERT_NE(missions.getDataByType(3), nullptr);
    EXPECT_EQ(missions.getDataByType(3)->m_nId, 2) << "the lower id of a shared kind";
    EXPECT_EQ(missions.getDataByType(3)->m_nGoal, 5);
    EXPECT_EQ(missions.getDataByType(3)->m_nPoints, 100);
    EXPECT_EQ(missions.getDataByType(1)->m_nId, 4);
    EXPECT_EQ(missions.getDataByType(Table_WeekGiftMission::MissionT(2)), nullptr);
}

TEST(ActiveMailTable, TextsRewardsAndActiveFlag)
{
    ActiveMailTableManager mails;
    // Only tabs separate the cells, so the comma and the space in the mail text stay part of it.
    // The six reward cells are columns 8 to 13.
    ASSERT_TRUE(LoadTable(mails, Rows({"id\ttitle\tcontent\tpicture\tadvert\td5\td6\td7\tr1\tr2\tr3\tr4\tr5\tr6\tactive",
                                       "1\tWelcome\tHello, commander.\tmail_pic\t3\t5\t6\t7\t4_1000\t5\t1_1005_9\t0_0\t0_0"
                                       "\t2_1001\t1",
                                       "2\tOld\tOver.\tmail_old\t0\t0\t0\t0\t5_10\t0_0\t0_0\t0_0\t0_0\t0_0\t256", "@"})));
    const Table_ActiveMail* m = mails.GetDataById(1);
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(m->m_szText1, "Welcome");
    EXPECT_EQ(m->m_szText2, "Hello, commander.");
    EXPECT_EQ(m->m_szText3, "mail_pic");
    EXPECT_EQ(m->m_nAdvertId, 3);
    EXPECT_EQ(m->m_nData7, 7);
    // Each reward keeps exactly two numbers: 4_1000 is stored whole, 5 becomes {5, 0}, and
    // 1_1005_9 becomes {1, 1005}.
    const int rewards[6][2] = {{4, 1000}, {5, 0}, {1, 1005}, {0, 0}, {0, 0}, {2, 1001}};
    for (int k = 0; k < 6; ++k) {
        EXPECT_EQ(m->m_nReward[k][0], rewards[k][0]) << k;
        EXPECT_EQ(m->m_nReward[k][1], rewards[k][1]) << k << ": a missing second value is 0, a third is dropped";
    }
    EXPECT_EQ(m->m_nActive, 1);
    // The low eight bits of 256 are all zero, so a non-zero cell can still read as 0.
    EXPECT_EQ(mails.GetDataById(2)->m_nActive, 0) << "256 in a signed byte";
}

TEST(EconomyTables, ColumnMeanings)
{
    BankTableManager bank;
    // The seven cells all differ, so a swap of two columns would show.
    ASSERT_TRUE(LoadTable(bank, Rows({"id\tgive_kind\tgive\tcost_kind\tcost\td5\tonce", "3\t5\t60\t7\t6\t9\t1", "@"})));
    const Table_Bank* b = bank.GetDataById(3);
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->m_nGiveType, 5);
    EXPECT_EQ(b->m_nGiveValue, 60);
    EXPECT_EQ(b->m_nCostType, 7);
    EXPECT_EQ(b->m_nCostValue, 6);
    EXPECT_EQ(b->m_nData5, 9);
    EXPECT_EQ(b->m_nOnce, 1);

    ShopTableManager shop;
    ASSERT_TRUE(LoadTable(shop, Rows({"id\tlevels\ttanks\tcounts\tfactor\tthreshold", "2\t5_20\t1_50\t3_4_2_2_9\t120\t1002",
                                      "3\t1_2\t3_4\t1_2\t150\t2001", "@"})));
    const Table_Shop* s = shop.GetDataById(2);
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->m_vEquipLevel, (std::vector<int>{5, 20}));
    EXPECT_EQ(s->m_vTankRange, (std::vector<int>{1, 50}));
    // The cell 3_4_2_2_9 has five numbers and the array four places, so the 9 is dropped without
    // failing the load.
    EXPECT_EQ(std::vector<int>(s->m_nCount, s->m_nCount + 4), (std::vector<int>{3, 4, 2, 2})) << "at most four";
    EXPECT_EQ(s->m_nPriceFactor, 120);
    EXPECT_EQ(s->m_nMapThreshold, 1002);
    // A shorter list is allowed too: 1_2 fills the first two places and the rest stay 0.
    EXPECT_EQ(std::vector<int>(shop.GetDataById(3)->m_nCount, shop.GetDataById(3)->m_nCount + 4),
              (std::vector<int>{1, 2, 0, 0}));

    WeekGiftTableManager gifts;
    ASSERT_TRUE(LoadTable(gifts, Rows({"id\tpoints\treward", "1\t100\t4_5000", "2\t300\t5", "@"})));
    EXPECT_EQ(gifts.GetDataById(1)->m_nPoints, 100);
    EXPECT_EQ(gifts.GetDataById(1)->m_nReward[0], 4);
    EXPECT_EQ(gifts.GetDataById(1)->m_nReward[1], 5000);
    EXPECT_EQ(gifts.GetDataById(2)->m_nReward[1], 0);

    LevelUpTableManager levels;
    ASSERT_TRUE(LoadTable(levels, Rows({"id\texp\tcost\tfollowers", "1\t100\t400\t1", "2\t400\t500\t2", "@"})));
    EXPECT_EQ(levels.GetDataById(2)->m_nExp, 400);
    EXPECT_EQ(levels.GetDataById(2)->m_nCost, 500);
    EXPECT_EQ(levels.GetDataById(2)->m_nFollowerMax, 2);
    // There is no record past the last row, so code that looks up the following level must expect
    // null.
    EXPECT_EQ(levels.GetDataById(3), nullptr);

    ItemEffectTableManager effects;
    ASSERT_TRUE(LoadTable(effects, Rows({"id\tsound", "4\t2", "5\t3", "@"})));
    EXPECT_EQ(effects.GetDataById(4)->m_nSound, 2);
}

// Index k of the arrays belongs to the stage of k + 2 items: k2 and v2 fill index 0, k6 and v6
// fill index 4.
TEST(EquipSuitTable, StagesFromTwoToSixItems)
{
    EquipSuitTableManager suits;
    ASSERT_TRUE(LoadTable(suits, Rows({"id\tname\tunused\tk2\tv2\tk3\tv3\tk4\tv4\tk5\tv5\tk6\tv6",
                                       "1\tVanguard\t0\t7\t100\t7_9\t200_5\t7_9_1\t300_10_5\t128\t1\t1_2\t3", "@"})));
    const Table_EquipSuit* s = suits.GetDataById(1);
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->m_szName, "Vanguard");
    EXPECT_EQ(s->m_vAttrType[0], (std::vector<int>{7}));
    EXPECT_EQ(s->m_vAttrValue[0], (std::vector<int>{100}));
    EXPECT_EQ(s->m_vAttrType[1], (std::vector<int>{7, 9}));
    EXPECT_EQ(s->m_vAttrValue[2], (std::vector<int>{300, 10, 5}));
    // 128 would turn into -128 in a signed byte, so this shows that the list entries are wider
    // than that.
    EXPECT_EQ(s->m_vAttrType[3], (std::vector<int>{128}));
    EXPECT_EQ(s->m_vAttrType[4], (std::vector<int>{1, 2}));
    // The last stage has two types and one value and still loads, unlike the attribute lists of an
    // item. Code that walks both lists must check each length.
    EXPECT_EQ(s->m_vAttrValue[4], (std::vector<int>{3})) << "stage lists are not paired by length";
}

} // namespace
