/*
 * Checks how step counts of tanks and attachments turn into generations, and what follows from a
 * generation: return values, achievement counts and the tank score. The fixture loads small tables
 * and puts two achievements into a zeroed record before each test. A generation is the index of
 * the highest threshold reached, or -1 when none is reached or no row exists. Some methods take a
 * zero-based index and others a one-based id, so tank 1 is entry 0.
 */
#include "player/ZV_DB_GhstPlayerBasePk.h"
#include "player/ZV_DB_PlayerBasePk.h"

#include "player_tables.h"

#include "data/ItemBaseTableManager.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>

namespace {

using playertest::Row;

class PlayerTanks : public playertest::TablesTest {
protected:
    void SetUp() override
    {
        playertest::TablesTest::SetUp();
        std::memset(rec.get(), 0, sizeof *rec);
        // User tanks: 1 and 2 with thresholds 10, 30, 60; 3 with one; 50 the
        // last entry; 51 has a row but no entry in the record.
        ASSERT_TRUE(playertest::Load<UserTankDataTableManager>({
            Row(1, 12, {{11, "7"}, {12, "10_30_60"}}),
            Row(2, 12, {{11, "3"}, {12, "10_30_60"}}),
            Row(3, 12, {{12, "5"}}),
            Row(4, 12, {{12, "5_8"}}),
            Row(50, 12, {{12, "1_2_3"}}),
            Row(51, 12, {{12, "1_2_3"}}),
        }));
        ASSERT_TRUE(playertest::Load<UserAttachmentTableManager>({
            Row(1, 12, {{3, "101"}, {5, "4"}, {12, "3_6_9"}}),
        }));
        ASSERT_TRUE(playertest::Load<TankAttachmentTableManager>({
            Row(101, 8, {{3, "1"}, {5, "102"}, {8, "50"}}),
            Row(102, 8, {{3, "1"}, {5, "102"}, {8, "80"}}),
        }));
        // Achievements counted by generation gains: kind 17 and kind 18.
        ASSERT_TRUE(playertest::Load<AchieveTableManager>({
            Row(1, 5, {{2, "1"}, {3, "17"}, {4, "5"}}),
            Row(4, 5, {{2, "4"}, {3, "18"}, {4, "5"}}),
        }));
        rec->achieve.items[0].nId = 1;
        rec->achieve.items[1].nId = 4;
    }

    std::unique_ptr<ZV_DB_PlayerBasePk> rec = std::make_unique<ZV_DB_PlayerBasePk>();
};

TEST_F(PlayerTanks, GenerationFollowsTheThresholds)
{
    struct Case {
        int id, step, generation;
    };
    const Case cases[] = {
        {1, 0, -1}, {1, 9, -1}, {1, 10, 0}, {1, 29, 0}, {1, 30, 1}, {1, 59, 1}, {1, 60, 2}, {1, 9999, 2},
        {3, 4, -1}, {3, 5, 0},  {3, 500, 0}, {4, 7, 0},  {4, 8, 1},  {4, 900, 1},
        {5, 100, -1}, // no row
    };
    // With thresholds 10, 30 and 60, step 29 is still generation 0 and step 30 is generation 1;
    // anything from 60 up stays at 2. Both calls must agree, though the record takes the index and
    // the entry takes the id.
    for (const Case& c : cases) {
        rec->tanks[c.id - 1].nStep = uint16_t(c.step);
        EXPECT_EQ(rec->GetGeneration(c.id - 1), c.generation) << c.id << "@" << c.step;
        EXPECT_EQ(rec->tanks[c.id - 1].GetGeneration(c.id), c.generation);
    }
    EXPECT_EQ(rec->GetGeneration(-1), -1);
    // Index 50 would be tank 51, which has a row; the bound of 50 entries decides, not the table.
    EXPECT_EQ(rec->GetGeneration(50), -1);

    rec->attachments[0].nStep = 6;
    EXPECT_EQ(rec->GetAttachmentGeneration(0), 1);
    EXPECT_EQ(rec->attachments[0].GetAttachmentGeneration(1), 1);
    // Rows 101 and 102 both name attachment 1 in column 3, so either leads to the thresholds 3, 6
    // and 9, where step 6 is generation 1.
    EXPECT_EQ(rec->attachments[0].GetTankAttachmentGeneration(102), 1) << "through the level's attachment";
    EXPECT_EQ(rec->attachments[0].GetTankAttachmentGeneration(999), -1);
    EXPECT_EQ(rec->GetAttachmentGeneration(1), -1);

    TankDBCom com{};
    com.nTankId = 1;
    com.tank.nStep = 30;
    // This is a level row id, not the attachment's own id; step 3 reaches the first threshold
    // through it.
    com.nTankAttachmentId = 101;
    com.attachment.nStep = 3;
    EXPECT_EQ(com.GetGeneration(), 1);
    EXPECT_EQ(com.GetAttachmentGeneration(), 0);
}

// AddTankStep returns the tank id when the generation rises and 0 otherwise, so 0 does not mean
// that nothing was added: 33 + 5 = 38 is stored but stays in generation 1.
TEST_F(PlayerTanks, AddTankStepReportsARisenGenerationAndCountsAchievements)
{
    rec->tanks[0].nStep = 28;
    EXPECT_EQ(rec->AddTankStep(1, 5), 1);
    EXPECT_EQ(rec->tanks[0].nStep, 33);
    EXPECT_EQ(rec->achieve.items[0].nValue, 1) << "kind 17 on reaching generation 1";
    EXPECT_EQ(rec->achieve.items[1].nValue, 0);

    EXPECT_EQ(rec->AddTankStep(1, 5), 0) << "still generation 1";
    EXPECT_EQ(rec->tanks[0].nStep, 38);
    EXPECT_EQ(rec->AddTankStep(1, 22), 1);
    EXPECT_EQ(rec->achieve.items[1].nValue, 1) << "kind 18 on reaching generation 2";

    EXPECT_EQ(rec->AddTankStep(2, 10), 2) << "from not owned to generation 0";
    // The count is still 1: neither tank 1 reaching generation 2 nor tank 2 reaching generation 0
    // adds to kind 17.
    EXPECT_EQ(rec->achieve.items[0].nValue, 1);

    EXPECT_EQ(rec->AddTankStep(9, 10), 0) << "no row: nothing added";
    EXPECT_EQ(rec->tanks[8].nStep, 0);
    EXPECT_EQ(rec->AddTankStep(50, 1), 50);
    EXPECT_EQ(rec->AddTankStep(51, 1), 0) << "a row beyond the 50 entries";
    // The attachment block starts right behind the 50 tanks, so a write to a 51st tank would land
    // in this entry.
    EXPECT_EQ(rec->attachments[0].nStep, 0) << "nothing written past the tank block";

    // A risen attachment 1 is reported as 1000, where tank 1 is reported as 1. Step 3 reaches
    // generation 0, step 5 changes nothing, and step 6 reaches generation 1.
    EXPECT_EQ(rec->AddAttachmentStep(1, 3), 1000);
    EXPECT_EQ(rec->AddAttachmentStep(1, 2), 0);
    EXPECT_EQ(rec->AddAttachmentStep(1, 1), 1000);
    EXPECT_EQ(rec->attachments[0].nStep, 6);
    EXPECT_EQ(rec->achieve.items[0].nValue, 1) << "attachments count no achievement";
    EXPECT_EQ(rec->AddAttachmentStep(2, 5), 0);
}

// These calls take one-based ids and need no table row: attachment 3 has none, yet its 7 steps are
// stored. Ids 0, 51 and -1 are dropped, and the sum covers both blocks, 4 + 2 + 7 = 13.
TEST_F(PlayerTanks, FragmentCountsAndSums)
{
    rec->__AddTankStep(1, 4);
    rec->__AddTankStep(50, 2);
    rec->__AddTankStep(0, 9);
    rec->__AddTankStep(51, 9);
    rec->__AddAttachmentStep(3, 7);
    rec->__AddAttachmentStep(-1, 7);
    EXPECT_EQ(rec->__GetTankStep(1), 4);
    EXPECT_EQ(rec->__GetTankStep(50), 2);
    EXPECT_EQ(rec->__GetTankStep(51), 0);
    EXPECT_EQ(rec->__GetAttachmentStep(3), 7);
    EXPECT_EQ(rec->GetSumTankStep(), 13);

    rec->__AddTankStep(2, 65535);
    EXPECT_EQ(rec->__GetTankStep(2), 65535);
    rec->__AddTankStep(2, 1);
    EXPECT_EQ(rec->__GetTankStep(2), 0) << "16-bit count";

    // The getters receive a bare pointer, so the caller has to provide room for the 50 entries.
    uint16_t steps[50];
    rec->GetTankStep(steps);
    EXPECT_EQ(steps[0], 4);
    EXPECT_EQ(steps[49], 2);
    rec->GetAttachmentStep(steps);
    EXPECT_EQ(steps[2], 7);

    // Here the argument is an index again, valid from 0 to 49; outside that the result is null and
    // must be tested before use.
    EXPECT_EQ(rec->GetTank(0), &rec->tanks[0]);
    EXPECT_EQ(rec->GetTank(50), nullptr);
    EXPECT_EQ(rec->GetAttachment(-1), nullptr);
    EXPECT_EQ(rec->GetAttachment(49), &rec->attachments[49]);
}

TEST_F(PlayerTanks, ChosenAttachmentAndProfileGenerations)
{
    // The field holds a level row, and the lookup turns row 102 into attachment 1. 0 means none
    // chosen and stays 0.
    rec->nDearAttachment = 102;
    EXPECT_EQ(rec->GetDearAttachmentId(), 1);
    rec->nDearAttachment = 0;
    EXPECT_EQ(rec->GetDearAttachmentId(), 0);

    auto profile = std::make_unique<ZV_DB_GhstPlayerBasePk>();
    std::memset(profile.get(), 0, sizeof *profile);
    profile->tanks[0].nStep = 60;
    profile->attachments[0].nStep = 3;
    profile->nDearAttachment = 101;
    EXPECT_EQ(profile->GetGeneration(0), 2);
    EXPECT_EQ(profile->GetGeneration(50), -1);
    EXPECT_EQ(profile->GetAttachmentGeneration(0), 0);
    EXPECT_EQ(profile->GetAttachmentGeneration(7), -1);
    EXPECT_EQ(profile->GetDearAttachmentId(), 1);
}

// An entry scores its row factor x steps x (generation + 1), and equipment adds its own score: 420
// + 50 + 12 = 482. An equipped item without a row adds nothing.
TEST_F(PlayerTanks, TankScoreSumsGenerationsAndEquipment)
{
    ASSERT_TRUE(playertest::Load<ItemBaseTableManager>({
        Row(200, 17, {{4, "1"}, {6, "1"}, {7, "2"}, {8, "30"}, {10, "1"}, {11, "5"}}),
    }));
    rec->tanks[0].nStep = 30;        // generation 1: 7 x 30 x 2
    rec->tanks[0].equips[0].nId = 200; // 30 + 2 x 10
    rec->tanks[0].equips[1].nId = 999; // no row
    rec->attachments[0].nStep = 3;   // generation 0: 4 x 3 x 1
    EXPECT_EQ(rec->GetTankScore(), 7 * 30 * 2 + 50 + 4 * 3);
}

} // namespace
