/*
 * Checks the rules a GhostLink applies to player state, with small hand-made tables so that the
 * expected numbers can be worked out from the rows. The fixture loads the tables and then makes
 * the link; a test pushes state in through setters and reads back what the link derives: mission
 * bits, generations, prices. Table ids start at 1 while step and attribute arrays start at 0, so
 * tank 1 is slot 0. The last test also goes through a GhostServer to reach the exit hook.
 */
#include "data/game_tables_test_util.h"
#include "player/player_tables.h"
#include "sim/host/GhostLink.h"
#include "sim/host/GhostServer.h"
#include "sim/host/ZVLocalClientSink.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>

namespace {

using playertest::Load;
using playertest::Row;

// User tanks: 1 with three generation thresholds and price 200, 2 with one
// threshold, 3 with two. Attachment 1 costs 50 per level of
// its chain 101 -> 102 -> 103.
class GhostLinkRules : public ::testing::Test {
protected:
    void SetUp() override
    {
        zvgametest::ReleaseAllTables();
        ASSERT_TRUE(Load<UserTankDataTableManager>({
            Row(1, 12, {{10, "200"}, {12, "10_20_30"}}),
            Row(2, 12, {{10, "90"}, {12, "5"}}),
            Row(3, 12, {{12, "5_9"}}),
        }));
        ASSERT_TRUE(Load<UserAttachmentTableManager>({Row(1, 12, {{3, "101"}, {4, "50"}, {12, "1_2_3"}})}));
        // Row 103 names itself as its successor, which ends the chain. Row 104 does the same but
        // has no column 3, so it belongs to no attachment.
        ASSERT_TRUE(Load<TankAttachmentTableManager>({
            Row(101, 8, {{3, "1"}, {5, "102"}}),
            Row(102, 8, {{3, "1"}, {5, "103"}}),
            Row(103, 8, {{3, "1"}, {5, "103"}}),
            Row(104, 8, {{5, "104"}}),
        }));
        m_Link = std::make_unique<GhostLink>();
    }
    void TearDown() override
    {
        // The link goes first, while the tables it looks values up in still exist.
        m_Link.reset();
        zvgametest::ReleaseAllTables();
    }

    // Replaces both step arrays, with one slot set in each and zero elsewhere, so earlier cases
    // leave nothing behind. Both ids are 1-based and must not be 0.
    void SetSteps(int tank, uint16_t tankStep, int attachment, uint16_t attachmentStep)
    {
        uint16_t steps[ZVUserShp::kKinds] = {};
        steps[tank - 1] = tankStep;
        m_Link->SetTankStep(steps);
        steps[tank - 1] = 0;
        steps[attachment - 1] = attachmentStep;
        m_Link->SetAttachmentStep(steps);
    }

    std::unique_ptr<GhostLink> m_Link;
};

TEST_F(GhostLinkRules, StaminaIsNeverNegative)
{
    m_Link->SetTiLi(-5);
    EXPECT_EQ(m_Link->GetTiLi(), 0);
    m_Link->SetTiLi(12);
    EXPECT_EQ(m_Link->GetTiLi(), 12);
}

TEST_F(GhostLinkRules, MissionAndUnlockBits)
{
    struct Case {
        int mission, sub;
        bt_map_levelhard hard;
        int bit;
    };
    const Case cases[] = {
        {101, 0, bt_map_levelhard_normal, 0},
        {201, 1, bt_map_levelhard_nightmare, 405},
        {101, 0, bt_map_levelhard_hell, 1500},
    };
    for (const Case& c : cases) {
        m_Link->SetMissionDone(c.bit, true);
        EXPECT_TRUE(m_Link->IsMissionDone(c.mission, c.sub, c.hard)) << c.bit;
        // The whole byte is compared to show that no neighbouring bit was set: 405 is bit 5 of
        // byte 50, so that byte must be 32.
        EXPECT_EQ(m_Link->GetMission()[c.bit / 8], uint8_t(1u << (c.bit % 8))) << c.bit;
        m_Link->SetMissionDone(c.bit, false);
        EXPECT_FALSE(m_Link->IsMissionDone(c.mission, c.sub, c.hard)) << c.bit;
    }

    // Unlocks share the bit array with missions: map 3000 on nightmare is bit 903, read here by
    // its bare number.
    m_Link->SetMapUnlock(3000, bt_map_levelhard_nightmare, true);
    EXPECT_TRUE(m_Link->IsMissionDone(903));
    EXPECT_TRUE(m_Link->IsMapUnlock(3000, bt_map_levelhard_nightmare));
    EXPECT_FALSE(m_Link->IsMapUnlock(3000, bt_map_levelhard_normal));

    uint8_t before[ZVUserShp::kMissionBytes];
    std::memcpy(before, m_Link->GetMission(), sizeof(before));
    m_Link->SetMissionDone(2048, true);
    m_Link->SetMissionDone(-1, true);
    EXPECT_EQ(std::memcmp(before, m_Link->GetMission(), sizeof(before)), 0);
    EXPECT_FALSE(m_Link->IsMissionDone(2048));
    EXPECT_FALSE(m_Link->IsMissionDone(-1));
    // A difficulty outside 1..3 names no bit.
    m_Link->SetMissionDone(0, true);
    // Bit 0 belongs to mission 101 on normal, so it is set to catch a bad difficulty falling back
    // to it.
    EXPECT_FALSE(m_Link->IsMissionDone(101, 0, bt_map_levelhard(0)));
}

// The generation is the index of the highest threshold reached, or -1 below the first. With
// 10_20_30, 29 steps reach 10 and 20 and give 1; steps beyond the last threshold add nothing.
TEST_F(GhostLinkRules, GenerationsFollowTheFragmentThresholds)
{
    struct Case {
        int tank;
        uint16_t step;
        int generation;
    };
    const Case cases[] = {
        {1, 9, -1}, {1, 10, 0}, {1, 20, 1}, {1, 29, 1}, {1, 30, 2}, // three thresholds
        {2, 4, -1}, {2, 5, 0}, {2, 500, 0},                         // one threshold
        {3, 5, 0}, {3, 9, 1}, {3, 900, 1},                          // two thresholds
        {5, 100, -1},                                               // no row
    };
    for (const Case& c : cases) {
        SetSteps(c.tank, c.step, 1, 0);
        EXPECT_EQ(m_Link->GetGeneration(c.tank - 1), c.generation) << c.tank << " " << c.step;
    }
    // Two attachment steps against 1_2_3 reach the second threshold, hence 1. The sum below counts
    // tanks and attachments together: 30 + 2 = 32.
    SetSteps(1, 30, 1, 2);
    EXPECT_EQ(m_Link->GetAttachmentGeneration(0), 1);
    EXPECT_EQ(m_Link->GetGeneration(50), -1);
    EXPECT_EQ(m_Link->GetGeneration(-1), -1);
    EXPECT_EQ(m_Link->GetAttachmentGeneration(50), -1);
    EXPECT_EQ(m_Link->GetSumTankStep(), 32);
}

TEST_F(GhostLinkRules, PricesLessTheDiscount)
{
    ZV_OBJ_ATTR tanks[ZVUserShp::kKinds] = {};
    ZV_OBJ_ATTR attachments[ZVUserShp::kKinds] = {};
    // Slot 29 is read as a percentage off: 200 less 10 % is 180. Tank 2 has none and keeps its
    // full 90.
    tanks[0].attr[29] = 10;
    attachments[0].attr[29] = 20;
    m_Link->SetTankAttr(tanks);
    m_Link->SetAttachmentAttr(attachments);

    EXPECT_EQ(m_Link->GetTankPrice(1), 180);
    EXPECT_EQ(m_Link->GetTankPrice(2), 90);
    EXPECT_EQ(m_Link->GetTankPrice(9), 0);
    EXPECT_EQ(m_Link->GetTankAttachmentPrice(101), 40);  // level 1 x 50 less 20 %
    EXPECT_EQ(m_Link->GetTankAttachmentPrice(103), 120); // level 3
    EXPECT_EQ(m_Link->GetTankAttachmentPrice(104), 0) << "a level of no attachment";
    EXPECT_EQ(m_Link->GetTankAttachmentPrice(999), 0);
}

TEST_F(GhostLinkRules, ClearKeepsTheTankAndExitGoesToTheHook)
{
    m_Link->SetClientGuid(5);
    m_Link->SetTeam(2);
    m_Link->SetLevel(7);
    m_Link->SetTankId(3);
    m_Link->Clear();
    EXPECT_EQ(m_Link->GetClientGuid(), 0u);
    EXPECT_EQ(m_Link->GetTeam(), 0);
    EXPECT_EQ(m_Link->GetLevel(), 0);
    EXPECT_EQ(m_Link->GetDearTank(), 0);

    struct Hook : ZVHostExitHook {
        void OnUserExit(const char* title, const char* text) override { seen = std::string(title) + "|" + text; }
        std::string seen;
    } hook;
    // The hook is declared before the server and so outlives it.
    auto server = std::make_unique<GhostServer>();
    server->SetExitHook(&hook);
    server->GetLocalLink().Exit("Title", "Bye");
    EXPECT_EQ(hook.seen, "Title|Bye");
}

} // namespace
