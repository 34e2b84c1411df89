/*
 * Checks ZVTeamInfo's session reset, its slots for running and cooling upgrade jobs, and the time
 * a job has left. A slot holds an owner, an upgrade and an end time, and owner 0 marks it free.
 * Worker lookups see only the first nWorkerCount slots, so the tests also write to slots beyond
 * that count to show they are ignored. The last test reads the object as raw bytes, because its
 * layout is fixed.
 */
#include "player/ZVTeamInfo.h"

#include "player_tables.h"

#include "foundation/zv_clock.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

using playertest::Row;

class TeamInfo : public playertest::TablesTest {
protected:
    void SetUp() override
    {
        playertest::TablesTest::SetUp();
        // The nonzero fill exposes any checked field the reset misses. The team code is set before
        // the reset, which has to keep it.
        std::memset(&team, 0x33, sizeof team);
        team.nTeamCode = 3;
        team.clearAllForSession();
        ASSERT_TRUE(playertest::Load<BaseUpgradeTableManager>({
            Row(1, 11, {{7, "100"}}),
            Row(2, 11, {{4, "1"}, {7, "200"}}),
        }));
    }
    void TearDown() override
    {
        // Gives up the clock that the life time test drives, so its set time does not reach later
        // tests.
        ZVClock::Release();
        playertest::TablesTest::TearDown();
    }

    ZVTeamInfo team;
};

TEST_F(TeamInfo, SessionResetKeepsTheTeamCode)
{
    EXPECT_EQ(team.nTeamCode, 3);
    EXPECT_EQ(team.nIncome, 0);
    EXPECT_EQ(team.nBaseCount, 0);
    EXPECT_EQ(team.nTeamLevel, 0);
    EXPECT_EQ(team.nWorkerCount, 4);
    for (const BastUpgradeWorker& w : team.workers)
        EXPECT_EQ(w.ownerId, 0);
    for (const BastUpgradeWorker& c : team.coolings)
        EXPECT_EQ(c.endTime, 0u);
}

TEST_F(TeamInfo, OnlyTheUsableWorkerSlotsAreHandedOut)
{
    for (int i = 0; i < 4; ++i) {
        BastUpgradeWorker* w = team.getBastUpgradeWorkerEmptyOne();
        ASSERT_EQ(w, &team.workers[i]);
        *w = {100 + i, 1, 5000};
    }
    EXPECT_EQ(team.getBastUpgradeWorkerEmptyOne(), nullptr) << "slots 4..7 are free but not usable";
    // Written straight into the array: with a count of 4 the lookup ends before slot 6, and the
    // same job is found once the count is 8.
    team.workers[6] = {200, 2, 1};
    EXPECT_EQ(team.getBastUpgradeWorker(200, 2), nullptr);
    EXPECT_EQ(team.getBastUpgradeWorker(102, 1), &team.workers[2]);
    EXPECT_EQ(team.getBastUpgradeWorker(102, 2), nullptr);

    team.nWorkerCount = 8;
    EXPECT_EQ(team.getBastUpgradeWorker(200, 2), &team.workers[6]);
    EXPECT_EQ(team.getBastUpgradeWorkerEmptyOne(), &team.workers[4]);
    team.nWorkerCount = 99;
    EXPECT_EQ(team.getBastUpgradeWorkerEmptyOne(), &team.workers[4]) << "at most 8 slots";
    // A count of 0 or less leaves nothing to search, although slot 0 still holds job 100/1 and
    // slot 5 is free.
    team.nWorkerCount = 0;
    EXPECT_EQ(team.getBastUpgradeWorker(100, 1), nullptr);
    EXPECT_EQ(team.getBastUpgradeWorkerEmptyOne(), nullptr);
    team.nWorkerCount = -3;
    EXPECT_EQ(team.getBastUpgradeWorkerEmptyOne(), nullptr);
}

TEST_F(TeamInfo, ClearingAJobFreesEveryUsableSlotHoldingIt)
{
    // Slots 0 and 3 hold the same job, so clearing cannot stop at the first match. Slot 1 has the
    // same owner but another upgrade and must survive.
    team.workers[0] = {7, 1, 100};
    team.workers[3] = {7, 1, 200};
    team.workers[1] = {7, 2, 300};
    team.workers[5] = {7, 1, 400}; // beyond the usable count
    team.coolings[0] = {7, 1, 500};
    team.clearBaseUpgradeWork(7, 1);
    EXPECT_EQ(team.workers[0].ownerId, 0);
    EXPECT_EQ(team.workers[0].endTime, 0u);
    EXPECT_EQ(team.workers[3].upgradeId, 0);
    EXPECT_EQ(team.workers[1].ownerId, 7);
    EXPECT_EQ(team.workers[5].ownerId, 7);
    EXPECT_EQ(team.coolings[0].ownerId, 7) << "cooling slots are not touched";
}

TEST_F(TeamInfo, CoolingSlots)
{
    // Taken slots get end time 0 here and still count as taken, so the owner decides what is free,
    // not the time.
    for (int i = 0; i < 4; ++i) {
        BastUpgradeWorker* c = team.getBastUpgradeCoollingItemEmptyOne();
        ASSERT_EQ(c, &team.coolings[i]);
        *c = {10 + i, 2, 0};
    }
    EXPECT_EQ(team.getBastUpgradeCoollingItemEmptyOne(), nullptr);
    EXPECT_EQ(team.getBastUpgradeCoollingItem(12, 2), &team.coolings[2]);
    EXPECT_EQ(team.getBastUpgradeCoollingItem(12, 1), nullptr);
}

TEST_F(TeamInfo, LifeTimeCountsDownOnTheGameClock)
{
    ZVClock::Drive(1000000);
    struct Case {
        BastUpgradeWorker w;
        int64_t life;
    };
    const Case cases[] = {
        {{5, 1, 1004000}, 4000},
        {{5, 2, 1000001}, 1},
        {{5, 1, 999000}, 0},  // ended
        {{5, 9, 1004000}, 0}, // upgrade not in the table
        {{0, 1, 1004000}, 0}, // free slot
        {{5, 0, 1004000}, 0},
    };
    // The result is end time minus clock, 1004000 - 1000000 = 4000, and it stops at 0 for a job
    // that has ended.
    for (const Case& c : cases)
        EXPECT_EQ(c.w.GetLifeTime(), c.life) << c.w.ownerId << "/" << c.w.upgradeId << "/" << c.w.endTime;
    BastUpgradeWorker w{5, 1, 1004000};
    // The slot stores the end, not the remainder: the clock moves to 1001500, and 1004000 less
    // that is 2500 with the slot unchanged.
    ZVClock::Advance(1500);
    EXPECT_EQ(w.GetLifeTime(), 2500);
}

TEST_F(TeamInfo, IncomeAndLevelTravelInTheRecord)
{
    team.nIncome = 45;
    team.nBaseCount = 3;
    team.nTeamLevel = 7;
    team.nWorkerCount = 6;
    uint8_t raw[216];
    // Reading at fixed offsets catches a moved or resized field, which access by member name would
    // not notice.
    std::memcpy(raw, &team, sizeof raw);
    int32_t v;
    std::memcpy(&v, raw + 4, 4);
    EXPECT_EQ(v, 45);
    std::memcpy(&v, raw + 12, 4);
    EXPECT_EQ(v, 7);
    std::memcpy(&v, raw + 144, 4);
    EXPECT_EQ(v, 6);
    team.clearAllForSession();
    EXPECT_EQ(team.nIncome, 0);
    EXPECT_EQ(team.nTeamLevel, 0);
    EXPECT_EQ(team.nTeamCode, 3);
}

} // namespace
