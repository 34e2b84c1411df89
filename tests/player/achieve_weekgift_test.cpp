/*
 * Tests how achievement entries and weekly gift missions count progress, and when they have a
 * reward to collect. The fixture loads small rule tables and fills one cleared player record. Each
 * test then moves counters, through the record's methods or by writing them directly, and checks
 * both the stored numbers and the returned flag. In these cases an add returns true when it
 * changed a counter and false when it did not. The collect checks read counters and collected
 * marks together, so both are set before each call.
 */
#include "player/ZV_DB_Achieve.h"
#include "player/ZV_DB_PlayerBasePk.h"
#include "player/ZV_DB_WeekGiftMission.h"

#include "player_tables.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>

namespace {

using playertest::Row;

class AchieveWeekGift : public playertest::TablesTest {
protected:
    void SetUp() override
    {
        playertest::TablesTest::SetUp();
        // Clears the whole record, so entries not filled below have id 0 and no mission bit is set
        // at the start.
        std::memset(rec.get(), 0, sizeof *rec);
        // id: kind, goal. 13 is done by a flag.
        ASSERT_TRUE(playertest::Load<AchieveTableManager>({
            Row(1, 5, {{2, "1"}, {3, "3"}, {4, "30"}}),
            Row(2, 5, {{2, "1"}, {3, "3"}, {4, "100"}}),
            Row(3, 5, {{2, "3"}, {3, "13"}, {4, "50"}}),
            Row(4, 5, {{2, "4"}, {3, "5"}, {4, "2"}}),
            Row(5, 5, {{2, "5"}, {3, "5"}, {4, "3"}}),
        }));
        // Column 2 is the mission kind, column 3 its goal, and the row id is the index of its
        // counter in data. Rows 2 and 3 share kind 8 to show which one an add picks.
        ASSERT_TRUE(playertest::Load<WeekGiftMissionTableManager>({
            Row(1, 4, {{2, "7"}, {3, "30"}}),
            Row(2, 4, {{2, "8"}, {3, "1"}}),
            Row(3, 4, {{2, "8"}, {3, "9"}}),
            Row(16, 4, {{2, "9"}, {3, "5"}}),
        }));
        // Column 1 is the total that data[0] must reach: 100 for gift 1 and 300 for gift 2.
        ASSERT_TRUE(playertest::Load<WeekGiftTableManager>({
            Row(1, 2, {{1, "100"}, {2, "4_500"}}),
            Row(2, 2, {{1, "300"}, {2, "5_50"}}),
        }));
        // Entry i holds achievement i + 1, so items[2] in the tests is row 3, the one of kind 13.
        for (int id = 1; id <= 5; ++id)
            rec->achieve.items[id - 1].nId = uint16_t(id);
        rec->achieve.items[7].nId = 99; // not in the table
    }

    ZV_DB_AchieveData& ach() { return rec->achieve; }
    std::unique_ptr<ZV_DB_PlayerBasePk> rec = std::make_unique<ZV_DB_PlayerBasePk>();
};

// An add goes to each entry of the kind and is cut at that entry's own goal. Entries 0 and 1 share
// kind 3 with goals 30 and 100, so after 25 + 25 the first stops at 30 while the second stands at
// 50.
TEST_F(AchieveWeekGift, ProgressIsCappedAtTheGoal)
{
    EXPECT_TRUE(ach().AddAchieveValue(3, 25));
    EXPECT_EQ(ach().items[0].nValue, 25);
    EXPECT_EQ(ach().items[1].nValue, 25);
    EXPECT_TRUE(ach().AddAchieveValue(3, 25));
    EXPECT_EQ(ach().items[0].nValue, 30);
    EXPECT_EQ(ach().items[1].nValue, 50);
    ach().items[1].nValue = 100;
    EXPECT_FALSE(ach().AddAchieveValue(3, 0));
    EXPECT_FALSE(ach().AddAchieveValue(3, 5)) << "both at their goal";
    EXPECT_EQ(ach().items[0].nValue, 30);
    EXPECT_FALSE(ach().AddAchieveValue(44, 5)) << "no entry of the kind";
    EXPECT_EQ(ach().GetAchieveById(2), &ach().items[1]);
    EXPECT_EQ(ach().GetAchieveById(6), nullptr);
    // Entries 5 and 6 do hold id 0, which marks an unused entry, so a search for 0 must not return
    // them.
    EXPECT_EQ(ach().GetAchieveById(0), nullptr);
}

// The value is compared with the goal, not added up. Entries 3 and 4 both have kind 5, with goals
// 2 and 3, so the value 3 sets just entry 4 to 1.
TEST_F(AchieveWeekGift, CheckAchieveValueMarksTheEntryWithThatGoal)
{
    EXPECT_TRUE(ach().CheckAchieveValue(5, 3));
    EXPECT_EQ(ach().items[3].nValue, 0);
    EXPECT_EQ(ach().items[4].nValue, 1);
    EXPECT_FALSE(ach().CheckAchieveValue(5, 3)) << "already 1";
    EXPECT_FALSE(ach().CheckAchieveValue(5, 7));
}

TEST_F(AchieveWeekGift, CollectableEntries)
{
    struct Case {
        int entry, value, collected;
        bool can;
    };
    const Case cases[] = {
        {0, 29, 0, false}, {0, 30, 0, true}, {0, 30, 1, false},
        {2, 1, 0, true},   // kind 13: any progress, whatever the goal
        {2, 0, 0, false},  {7, 500, 0, false}, // no table row
    };
    for (const Case& c : cases) {
        ZV_DB_Achieve& a = ach().items[c.entry];
        a.nValue = uint16_t(c.value);
        a.nGetFlag = uint16_t(c.collected);
        EXPECT_EQ(a.IsCanGetGiftPrize(), c.can) << c.entry << " " << c.value;
        // The entry goes back to zero because CheckGive below looks across the entries, and a
        // leftover 30 in entry 0 would make it true.
        a.nValue = 0;
        a.nGetFlag = 0;
    }
    EXPECT_FALSE(ach().CheckGive());
    ach().items[2].nValue = 1;
    EXPECT_TRUE(ach().CheckGive());
    ach().items[2].nGetFlag = 1;
    EXPECT_FALSE(ach().CheckGive());
}

TEST_F(AchieveWeekGift, WeekGiftMissionCountersAreCappedAtTheirGoal)
{
    ZV_DB_WeekGiftMission& w = rec->weekGift;
    EXPECT_TRUE(w.AddData(7, 100));
    EXPECT_EQ(w.data[1], 30);
    EXPECT_FALSE(w.AddData(7, 100)) << "already at the goal";
    EXPECT_TRUE(w.AddData(8, 1));
    EXPECT_EQ(w.data[2], 1) << "the lower row id of a shared kind";
    EXPECT_EQ(w.data[3], 0);
    EXPECT_FALSE(w.AddData(9, 1)) << "row index outside 1..15";
    EXPECT_FALSE(w.AddData(42, 1)) << "no row";
    // No mission counts in data[0]. The gift totals are read from it, so mission adds must leave
    // it alone.
    EXPECT_EQ(w.data[0], 0);
}

// What was collected is kept as mission bits in the player record, not in the weekly data: 1301
// and 1302 for the two gifts, 1307 for mission 1. This is why CheckGive needs the record.
TEST_F(AchieveWeekGift, WeekGiftsAreOfferedWhileTheirBitIsClear)
{
    ZV_DB_WeekGiftMission& w = rec->weekGift;
    EXPECT_FALSE(w.CheckGive(rec.get()));
    w.data[0] = 100;
    EXPECT_TRUE(w.CheckGive(rec.get())) << "gift 1 is due";
    rec->SetMissionDone(1301, true);
    EXPECT_FALSE(w.CheckGive(rec.get())) << "gift 1 collected, gift 2 needs 300";
    w.data[0] = 300;
    EXPECT_TRUE(w.CheckGive(rec.get()));
    rec->SetMissionDone(1302, true);
    EXPECT_FALSE(w.CheckGive(rec.get()));

    // Both gifts are collected by now, so the mission counter alone turns the result true.
    w.data[1] = 30;
    EXPECT_TRUE(w.CheckGive(rec.get())) << "mission 1 reached its goal";
    rec->SetMissionDone(1307, true);
    EXPECT_FALSE(w.CheckGive(rec.get()));
    EXPECT_FALSE(w.CheckGive(nullptr));
}

} // namespace
