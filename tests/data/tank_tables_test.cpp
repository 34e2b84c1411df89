/*
 * Loads tank, user tank, attachment and skill rows written in the tests, then checks the stored
 * columns, the pointers between records and the ordered record lists. Each test fills the
 * singleton managers through the fixture's Load and reads them back by id. Tables that are pointed
 * to are loaded first: weapons before tanks and attachment levels, tank types before user tanks,
 * user attachments before their levels. The chain tests share one loader and vary only the level
 * rows.
 */
#include "data/zv_attr_rule.h"
#include "tank_weapon_tables.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <functional>
#include <set>
#include <string>
#include <vector>

namespace {

using zvtabletest::TankWeaponTablesTest;
using zvtabletest::Tabs;

class TankTablesTest : public TankWeaponTablesTest {
protected:
    // The attribute rule is global and outlives a test. Clearing it here also covers a test that
    // an ASSERT ended early, so a rule installed by one test does not receive the calls of the
    // next.
    void TearDown() override
    {
        ZVSetAddAttrRule(nullptr);
        TankWeaponTablesTest::TearDown();
    }
};

TEST_F(TankTablesTest, TankRowColumns)
{
    // Weapons come first because tank rows turn weapon ids into pointers; 99 is left out on
    // purpose to show an unresolved id.
    ASSERT_TRUE(Load<WeaponTableManager>({"1\tgun\t0\t1\t10", "2\tgun2\t0\t1\t10"}));
    // Exactly 32 characters, 26 letters and 6 digits, to fill the sound name field to its last
    // byte.
    const std::string name32 = "ABCDEFGHIJKLMNOPQRSTUVWXYZ012345";
    // Cells count from 0: columns 4 and 5 are the two weapons, 14 to 16 the packed attributes, and
    // 22 to 24 the number lists.
    ASSERT_TRUE(Load<TankDataTableManager>({
        Tabs({"7", "label", "11", "12", "1", "99", "600", "258", "300", "100", "3", "4", "70000", "5", "5007",
              "2012", "-3000", "9", "2", "3", "8", "1", "1_2_3_4_5_6_7", "1_2_3_4_5", "1_2", name32, "pick"}),
        Tabs({"8", "label", "1", "0", "0", "2"}),
    }));
    Table_TankData* t = TankDataTableManager::GetInstance()->GetDataById(7);
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->m_nBodyId, 11);
    EXPECT_EQ(t->m_nWeaponPic, 12);
    EXPECT_EQ(t->m_pWeapons[0], WeaponTableManager::GetInstance()->GetDataById(1));
    EXPECT_EQ(t->m_pWeapons[1], nullptr) << "weapon 99 is absent";
    // A row supplies weapons for slots 0 and 1 only; the remaining slots start out null.
    for (int slot = 2; slot < Table_TankData::kWeaponSlots; ++slot)
        EXPECT_EQ(t->m_pWeapons[slot], nullptr);
    EXPECT_EQ(t->m_nHp, 600);
    EXPECT_EQ(t->m_nHpSegments, 2) << "uint8 keeps the low bits of 258";
    EXPECT_EQ(t->m_nMoveTime, 300);
    EXPECT_EQ(t->m_nTurnTime, 100);
    EXPECT_EQ(t->m_nAiMode, 3);
    EXPECT_EQ(t->m_nDirectMode, 4);
    // 70000 does not fit in 16 bits and is stored as 4464.
    EXPECT_EQ(t->m_nExp, int16_t(70000 - 65536));
    EXPECT_EQ(t->m_nParam13, 5);
    EXPECT_EQ(t->m_nConfigAttr[0], 5007);
    EXPECT_EQ(t->m_nConfigAttr[2], -3000);
    EXPECT_EQ(t->m_nPush, 9);
    EXPECT_EQ(t->m_nWidth, 2);
    EXPECT_EQ(t->m_nHeight, 3);
    EXPECT_EQ(t->m_nKind, 8);
    EXPECT_EQ(t->m_nAiClass, 1);
    EXPECT_EQ(std::vector<int16_t>(t->m_nBodyOffsets, t->m_nBodyOffsets + 6),
              (std::vector<int16_t>{1, 2, 3, 4, 5, 6}));
    EXPECT_EQ(t->m_nEffect[4], 5);
    EXPECT_EQ(t->m_nMuzzle[1], 2);
    // Compared by length because a full field has no terminator; code that reads this name must
    // stop at 32 bytes itself. The shorter pick sound below can be compared as a C string.
    EXPECT_EQ(std::memcmp(t->m_szMoveSound, name32.data(), 32), 0) << "fills all 32 bytes, no NUL";
    EXPECT_STREQ(t->m_szPickSound, "pick");
    // Stays null because this test loads no user tank table, whose rows set the link.
    EXPECT_EQ(t->m_pUserTankData, nullptr);

    Table_TankData* weaponZero = TankDataTableManager::GetInstance()->GetDataById(8);
    ASSERT_NE(weaponZero, nullptr);
    EXPECT_EQ(weaponZero->m_pWeapons[0], nullptr) << "weapon 0 leaves the slot empty";
    // The empty first slot does not move weapon 2 forward: slots keep the position of their
    // column.
    EXPECT_EQ(weaponZero->m_pWeapons[1], WeaponTableManager::GetInstance()->GetDataById(2));
}

// A packed value holds the amount in thousands and the kind in the last three digits: 5007 adds 5
// to kind 7, and 2012 adds 2 to kind 12.
TEST_F(TankTablesTest, SetConfigAttrAddsThePackedAttributesThroughTheRule)
{
    ASSERT_TRUE(Load<TankDataTableManager>({Tabs({"1", "t", "0", "0", "0", "0", "0", "0", "0", "0", "0", "0",
                                                  "0", "0", "5007", "2012", "-3000"}),
                                            Tabs({"2", "t"})}));
    const Table_TankData* t = TankDataTableManager::GetInstance()->GetDataById(1);
    ASSERT_NE(t, nullptr);
    short block[128] = {};
    // Starts at 1 to show that the amount is added, 1 + 5 = 6, and does not replace the old value.
    block[7] = 1;
    t->SetConfigAttr(block);
    EXPECT_EQ(block[7], 6);
    EXPECT_EQ(block[12], 2);
    // Decoded like the others, -3000 would have put -3 into element 0.
    EXPECT_EQ(block[0], 0) << "non-positive values are empty";

    // A lambda without captures can use a static local but not an ordinary one. The static keeps
    // its contents if the test is repeated, hence the clear.
    static std::vector<std::pair<int, int>> seen;
    seen.clear();
    ZVSetAddAttrRule([](short*, int kind, int value) {
        seen.emplace_back(kind, value);
        return kind;
    });
    t->SetConfigAttr(block);
    // The rule gets the kind and amount already split, in column order, and is not called for
    // -3000.
    EXPECT_EQ(seen, (std::vector<std::pair<int, int>>{{7, 5}, {12, 2}}));
}

// The link goes by equal id: user tank 1 and tank type 1 point at each other. Tank type 2 has no
// user row and user tank 3 has no tank type, so each of those keeps a null pointer.
TEST_F(TankTablesTest, UserTankRowLinksItsTankTypeBothWays)
{
    ASSERT_TRUE(Load<TankDataTableManager>({"1\tlight", "2\theavy"}));
    ASSERT_TRUE(Load<UserTankDataTableManager>({
        Tabs({"1", "light", "501", "1_2_3_4", "0_0_1_2", "100_120_150", "1_2", "3", "4", "5", "100", "10",
              "10_30_60", "50_60_70_40_30_300_9", "1_2_3"}),
        Tabs({"3", "orphan", "503"}),
    }));
    Table_UserTankData* u = UserTankDataTableManager::GetInstance()->GetDataById(1);
    Table_TankData* t = TankDataTableManager::GetInstance()->GetDataById(1);
    ASSERT_NE(u, nullptr);
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(u->m_pTankData, t);
    EXPECT_EQ(t->m_pUserTankData, u);
    EXPECT_EQ(TankDataTableManager::GetInstance()->GetDataById(2)->m_pUserTankData, nullptr);
    EXPECT_EQ(u->m_nName, 501);
    EXPECT_EQ(u->m_vSlotKinds, (std::vector<short>{1, 2, 3, 4}));
    EXPECT_EQ(u->m_vSlotGenerations, (std::vector<short>{0, 0, 1, 2}));
    EXPECT_EQ(u->m_vWeights, (std::vector<short>{100, 120, 150}));
    // The three skill lists come from three neighbouring columns, so a single number gives a list
    // of one.
    EXPECT_EQ(u->m_vSkills[0], (std::vector<short>{1, 2}));
    EXPECT_EQ(u->m_vSkills[1], (std::vector<short>{3}));
    EXPECT_EQ(u->m_vSkills[2], (std::vector<short>{4}));
    EXPECT_EQ(u->m_nBodyClass, 5);
    EXPECT_EQ(u->m_nBattleCost, 100);
    EXPECT_EQ(u->m_nFragmentPrice, 10);
    EXPECT_EQ(u->m_vGenerationThresholds, (std::vector<short>{10, 30, 60}));
    // Six of the seven numbers are compared, and 300 is kept as a byte, 300 - 256 = 44.
    EXPECT_EQ(std::vector<int>(u->m_nChart, u->m_nChart + 6), (std::vector<int>{50, 60, 70, 40, 30, 300 & 0xff}));
    EXPECT_EQ(u->m_nCollectFlags[0], 1);
    EXPECT_EQ(u->m_nCollectFlags[1], 2) << "at most two flags";

    Table_UserTankData* orphan = UserTankDataTableManager::GetInstance()->GetDataById(3);
    ASSERT_NE(orphan, nullptr);
    EXPECT_EQ(orphan->m_pTankData, nullptr);
}

// The vector readers append, so the lists must be emptied when an id comes again; otherwise this
// one would hold 1, 2, 3.
TEST_F(TankTablesTest, RepeatedUserTankRowReplacesItsLists)
{
    ASSERT_TRUE(Load<UserTankDataTableManager>({"1\tx\t1\t1_2", "1\tx\t1\t3"}));
    EXPECT_EQ(UserTankDataTableManager::GetInstance()->GetDataById(1)->m_vSlotKinds, (std::vector<short>{3}));
    EXPECT_EQ(UserTankDataTableManager::GetInstance()->GetRecordListCount(), 1);
}

// Reads by position so that the order of the record list itself is compared, not that of the map.
std::vector<int> ListIds(int count, const std::function<int(int)>& idAt)
{
    std::vector<int> ids;
    for (int i = 0; i < count; ++i)
        ids.push_back(idAt(i));
    return ids;
}

TEST_F(TankTablesTest, RecordListsHoldTheFirstQualifyingRecordsInFileOrder)
{
    // 51 tank ids of at most 50 (50 down to 0) and one above.
    std::vector<std::string> tankRows;
    // Descending ids make file order differ from id order, so a list sorted by id would fail the
    // checks below.
    for (int id = 50; id >= 0; --id)
        tankRows.push_back(std::to_string(id) + "\tt");
    tankRows.push_back("60\tt");
    ASSERT_TRUE(Load<TankDataTableManager>(tankRows));
    TankDataTableManager* tanks = TankDataTableManager::GetInstance();
    // 52 rows are loaded. Id 60 is above the limit and does not qualify, and id 0, the 51st that
    // does, finds the list full.
    ASSERT_EQ(tanks->GetRecordListCount(), 50);
    EXPECT_EQ(tanks->GetRecordListData(0)->m_nId, 50) << "tank type 50 is listed";
    // Position 49 holds 50 - 49 = 1, the last id that fits. Position 50 is out of range and gives
    // null.
    EXPECT_EQ(tanks->GetRecordListData(49)->m_nId, 1);
    EXPECT_EQ(tanks->GetRecordListData(50), nullptr);
    EXPECT_NE(tanks->GetDataById(0), nullptr) << "a record beyond the list stays in the map";
    EXPECT_EQ(tanks->GetDataCount(), 52);

    // Here the limit excludes 50 itself, unlike the tank list above, so 49 is the highest id
    // listed.
    ASSERT_TRUE(Load<UserTankDataTableManager>({"2\tu", "50\tu", "1\tu", "49\tu", "2\tu"}));
    UserTankDataTableManager* users = UserTankDataTableManager::GetInstance();
    EXPECT_EQ(ListIds(users->GetRecordListCount(), [&](int i) { return users->GetRecordListData(i)->m_nId; }),
              (std::vector<int>{2, 1, 49}))
        << "user tank 50 is not listed; a repeated id is listed once";

    // User attachments follow the user tank limit: 50 and 51 are both left out.
    ASSERT_TRUE(Load<UserAttachmentTableManager>({"50\ta", "3\ta", "51\ta"}));
    UserAttachmentTableManager* attachments = UserAttachmentTableManager::GetInstance();
    ASSERT_EQ(attachments->GetRecordListCount(), 1);
    EXPECT_EQ(attachments->GetRecordListData(0)->m_nId, 3);
}

class AttachmentChainTest : public TankTablesTest {
protected:
    // User attachment 1 names level 101; the level rows come in the file
    // order given.
    void LoadChain(const std::vector<std::string>& levelRows)
    {
        // Levels are loaded last because their rows point at both weapons and user attachments.
        ASSERT_TRUE(Load<WeaponTableManager>({"10\tw", "12\tw"}));
        ASSERT_TRUE(Load<UserAttachmentTableManager>({Tabs({"1", "flamer", "601", "101"}), "2\tother"}));
        ASSERT_TRUE(Load<TankAttachmentTableManager>(levelRows));
    }
    static Table_TankAttachment* Level(int id) { return TankAttachmentTableManager::GetInstance()->GetDataById(id); }
    static Table_UserAttachment* Attachment(int id)
    {
        return UserAttachmentTableManager::GetInstance()->GetDataById(id);
    }
};

// The last cell of a level row is the id of the next level, and a level naming itself ends the
// chain: 101 to 102, 102 to 103, 103 to 103. The rows arrive as C, A, B, so links can only be
// complete once all rows are read.
TEST_F(AttachmentChainTest, ChainGivenInFileOrderCABHasFirstLevelAAndMaxLevelC)
{
    LoadChain({Tabs({"103", "C", "613", "1", "3", "103"}), Tabs({"101", "A", "611", "1", "1", "102"}),
               Tabs({"102", "B", "612", "1", "2", "103"})});
    for (int id : {101, 102, 103}) {
        ASSERT_NE(Level(id), nullptr);
        EXPECT_EQ(Level(id)->m_pFirst, Level(101)) << id;
        EXPECT_EQ(Level(id)->m_pUserAttachment, Attachment(1)) << id;
    }
    EXPECT_EQ(Level(101)->m_pPrev, Level(101)) << "the first level is its own previous level";
    EXPECT_EQ(Level(102)->m_pPrev, Level(101));
    EXPECT_EQ(Level(103)->m_pPrev, Level(102));
    EXPECT_EQ(Level(101)->m_pNext, Level(102));
    // Both ends point to themselves, so a walk along m_pNext or m_pPrev has to stop on an
    // unchanged pointer; waiting for null would not end it.
    EXPECT_EQ(Level(103)->m_pNext, Level(103));
    EXPECT_EQ(Attachment(1)->GetMaxLevelTankAttacment(), Level(103));
    EXPECT_EQ(Attachment(1)->m_vLevels, (std::vector<Table_TankAttachment*>{Level(103), Level(101), Level(102)}))
        << "the level list keeps the file order";

    // With a fixed seed the std::rand sequence repeats from run to run, and 200 draws over three
    // levels leave practically no chance of missing one.
    std::srand(7);
    std::set<int> drawn;
    for (int i = 0; i < 200; ++i) {
        Table_TankAttachment* level = Attachment(1)->GetRandomLevelTankAttacment();
        ASSERT_NE(level, nullptr);
        drawn.insert(level->m_nId);
    }
    EXPECT_EQ(drawn, (std::set<int>{101, 102, 103}));
}

// Two columns decide different things. The owner cell of a level row fills m_vLevels, while column
// 3 of the user attachment is where the search for the highest level starts. Level 101 names the
// absent owner 7, so it is missing from the list of attachment 1 and is still its highest level.
TEST_F(AttachmentChainTest, AttachmentWithoutALevelRecordHasNoLevels)
{
    LoadChain({Tabs({"101", "A", "611", "7", "1", "101"}), Tabs({"102", "B", "612", "1", "2", "102"})});
    EXPECT_EQ(Level(101)->m_pUserAttachment, nullptr) << "user attachment 7 is absent";
    EXPECT_EQ(Attachment(1)->m_vLevels, (std::vector<Table_TankAttachment*>{Level(102)}));
    EXPECT_EQ(Attachment(2)->GetMaxLevelTankAttacment(), nullptr) << "column 3 names no level record";
    EXPECT_EQ(Attachment(2)->GetRandomLevelTankAttacment(), nullptr);
    EXPECT_EQ(Attachment(1)->GetMaxLevelTankAttacment(), Level(101)) << "column 3 names the single-level 101";
}

TEST_F(AttachmentChainTest, CycleInTheLevelChainEndsTheWalks)
{
    // No level names itself here, 101 to 102 to 103 and back to 101, so the self link that
    // normally ends a walk never appears.
    LoadChain({Tabs({"101", "A", "611", "1", "1", "102"}), Tabs({"102", "B", "612", "1", "2", "103"}),
               Tabs({"103", "C", "613", "1", "3", "101"})});
    // Only a non-null result is required, since a ring has no level that is plainly the last.
    EXPECT_NE(Attachment(1)->GetMaxLevelTankAttacment(), nullptr);
    EXPECT_NE(Attachment(1)->GetRandomLevelTankAttacment(), nullptr);
    // At most three entries: a level already visited must not be added again.
    EXPECT_LE(TankAttachmentTableManager::GetInstance()->GetChain(Level(101)).size(), 3u);
}

TEST_F(AttachmentChainTest, LevelRowColumns)
{
    // In the weapon list "0_12_99_10" the 0 is dropped, while the unknown 99 keeps its place as
    // null. That gives 12, null, 10 and a count of 3, so an entry below the count still needs a
    // null check.
    LoadChain({Tabs({"101", "A", "611", "1", "-1", "101", "3", "0_12_99_10", "250", "9", "20", "1.5", "-2.25",
                     "pick_flamer"}),
               "102\tB"});
    Table_TankAttachment* a = Level(101);
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->m_nName, 611);
    // A negative picture number is kept as it is, so the field must stay signed.
    EXPECT_EQ(a->m_nPicture, -1);
    EXPECT_EQ(a->m_nNextId, 101);
    EXPECT_EQ(a->m_nKind, 3);
    ASSERT_EQ(a->m_nWeaponCount, 3) << "one entry per positive id";
    EXPECT_EQ(a->m_pWeapons[0], WeaponTableManager::GetInstance()->GetDataById(12));
    EXPECT_EQ(a->m_pWeapons[1], nullptr) << "weapon 99 is absent";
    EXPECT_EQ(a->m_pWeapons[2], WeaponTableManager::GetInstance()->GetDataById(10));
    EXPECT_EQ(a->m_nHp, 250);
    EXPECT_EQ(a->m_nParam9, 9);
    EXPECT_EQ(a->m_nCostPercent, 20);
    EXPECT_FLOAT_EQ(a->m_fOffsetX, 1.5f);
    EXPECT_FLOAT_EQ(a->m_fOffsetY, -2.25f);
    EXPECT_STREQ(a->m_szSound, "pick_flamer");
}

// Columns run differently from a user tank row: the two prices stand in columns 4 and 5, before
// the lists, where a user tank has them in 10 and 11. The collect flag is a single number here
// instead of a pair.
TEST_F(TankTablesTest, UserAttachmentRowColumns)
{
    ASSERT_TRUE(Load<UserAttachmentTableManager>({
        Tabs({"1", "flamer", "601", "101", "60", "12", "1_2", "0_1", "50_60_80", "5", "6", "7", "10_30_60",
              "40_40_80_20_20_20", "3"}),
        "2\tx",
    }));
    const Table_UserAttachment* a = UserAttachmentTableManager::GetInstance()->GetDataById(1);
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->m_nName, 601);
    EXPECT_EQ(a->m_nTankAttachmentId, 101);
    EXPECT_EQ(a->m_nBattleCost, 60);
    EXPECT_EQ(a->m_nFragmentPrice, 12);
    EXPECT_EQ(a->m_vSlotKinds, (std::vector<short>{1, 2}));
    EXPECT_EQ(a->m_vSlotGenerations, (std::vector<short>{0, 1}));
    EXPECT_EQ(a->m_vWeights, (std::vector<short>{50, 60, 80}));
    EXPECT_EQ(a->m_vSkills[2], (std::vector<short>{7}));
    EXPECT_EQ(a->m_vGenerationThresholds, (std::vector<short>{10, 30, 60}));
    EXPECT_EQ(a->m_nChart[2], 80);
    EXPECT_EQ(a->m_nCollectFlags, 3);
}

// Values and costs belong together by position, 20 with 1, 40 with 2 and 60 with 3, so their
// lengths must match. Row 2 has neither list and passes, as two empty lists are equally long.
TEST_F(TankTablesTest, SkillRowsAndTheirPairedLists)
{
    ASSERT_TRUE(Load<SkillBaseTableManager>({Tabs({"1", "armor", "Armor", "x", "4", "77", "20_40_60", "1_2_3"}),
                                             "2\tnone"}));
    const Table_SkillBase* s = SkillBaseTableManager::GetInstance()->GetDataById(1);
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->m_szName, "Armor");
    EXPECT_EQ(s->m_nIcon, 4);
    EXPECT_EQ(s->m_nAttrKind, 77);
    EXPECT_EQ(s->m_vValues, (std::vector<int>{20, 40, 60}));
    EXPECT_EQ(s->m_vCosts, (std::vector<int>{1, 2, 3}));

    // A new manager for each failing load, so that records from the load before cannot take part
    // in the length check.
    SkillBaseTableManager::ReleaseInstance();
    EXPECT_FALSE(Load<SkillBaseTableManager>({Tabs({"1", "a", "A", "x", "4", "7", "20_40_60", "1_2"}), "2\tnone"}))
        << "costs shorter than values";
    SkillBaseTableManager::ReleaseInstance();
    // The row ends after its values, so no cost cell is ever delivered; a check made only when
    // that cell arrives would miss this.
    EXPECT_FALSE(Load<SkillBaseTableManager>({"1\ta", Tabs({"3", "b", "B", "x", "4", "7", "20_40"})}))
        << "a row without costs";
}

} // namespace
