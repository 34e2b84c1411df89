/*
 * Checks the limits on money and stamina in a player record, including levels far outside the
 * normal range and the refill over time. Amounts are clamped instead of wrapping, and the stamina
 * cap is derived from the level on demand. Refill tests set the clock before ComputeTiLi, which
 * compares it with the time kept in the record; that time is in seconds and the clock in
 * milliseconds, hence the factors of 1000.
 */
#include "player/PlayerDataBase.h"
#include "player/ZV_DB_GhstPlayerBasePk.h"
#include "player/ZV_DB_PlayerBasePk.h"

#include "foundation/zv_clock.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <memory>
#include <vector>

namespace {

class PlayerWallet : public ::testing::Test {
protected:
    void SetUp() override
    {
        std::memset(rec.get(), 0, sizeof *rec);
        // Level 0, as left by the zeroing, would lower the stamina cap to 98.
        rec->nLevel = 1;
    }
    void TearDown() override { ZVClock::Release(); }

    std::unique_ptr<ZV_DB_PlayerBasePk> rec = std::make_unique<ZV_DB_PlayerBasePk>();
};

TEST_F(PlayerWallet, JunkaAndCooza)
{
    rec->nJunka = 100;
    rec->AddJunka(0);
    rec->AddJunka(-5);
    EXPECT_EQ(rec->nJunka, 100);
    rec->AddJunka(20);
    EXPECT_EQ(rec->nJunka, 120);

    // Zero and negative amounts count as paid and change nothing, while a price above the balance
    // is refused whole, with no part taken.
    EXPECT_TRUE(rec->SubJunka(0));
    EXPECT_TRUE(rec->SubJunka(-3));
    EXPECT_EQ(rec->nJunka, 120);
    EXPECT_FALSE(rec->SubJunka(121));
    EXPECT_EQ(rec->nJunka, 120);
    EXPECT_TRUE(rec->SubJunka(120));
    EXPECT_EQ(rec->nJunka, 0);

    rec->nCooza = 10;
    rec->AddCooza(-1);
    rec->AddCooza(5);
    EXPECT_EQ(rec->nCooza, 15);
    rec->SubCooza(0);
    EXPECT_EQ(rec->nCooza, 15);
    // Unlike SubJunka, this does not refuse an amount above the balance: 15 - 40 ends at 0.
    rec->SubCooza(40);
    EXPECT_EQ(rec->nCooza, 0) << "never below 0";

    rec->nJunka = INT_MAX - 1;
    rec->AddJunka(10);
    EXPECT_EQ(rec->nJunka, INT_MAX) << "a huge reward does not wrap into debt";
}

// The cap is 100 + 2 x (level - 1), so level 50 gives 198. Adding or taking 0 returns false;
// taking more than is left returns true and stops at 0.
TEST_F(PlayerWallet, StaminaLimits)
{
    EXPECT_EQ(rec->GetMaxTiLi(), 100);
    rec->nLevel = 50;
    EXPECT_EQ(rec->GetMaxTiLi(), 198);
    rec->nLevel = 1;

    rec->nTiLi = 95;
    EXPECT_FALSE(rec->AddTiLi(0));
    EXPECT_TRUE(rec->AddTiLi(20));
    EXPECT_EQ(rec->nTiLi, 100);

    // A negative balance is lifted to the lower bound: -4 + 1 = -3 becomes 0.
    rec->nTiLi = -4;
    rec->AddTiLiLimitMax(1);
    EXPECT_EQ(rec->nTiLi, 0);
    rec->AddTiLiLimitMax(500);
    EXPECT_EQ(rec->nTiLi, 100);

    EXPECT_FALSE(rec->SubTiLi(0));
    EXPECT_TRUE(rec->SubTiLi(30));
    EXPECT_EQ(rec->nTiLi, 70);
    EXPECT_TRUE(rec->SubTiLi(300));
    EXPECT_EQ(rec->nTiLi, 0);

    rec->nLevel = 4;
    EXPECT_EQ(rec->AddBattleJunka(), 100);
}

// The level arrives as received (login reply, saved record, profile): no
// value of it may overflow, and the stamina cap never goes below 0.
TEST_F(PlayerWallet, LevelsOfAnyValueGiveBoundedStaminaAndMoney)
{
    struct Case {
        int level;
        int maxTiLi;
        int battleJunka;
    };
    // Money is 25 x level, so 85899345 gives 2147483625 and the next level would pass INT_MAX. The
    // cap is 98 + 2 x level, which reaches exactly 0 at level -49 and is held there below it.
    const Case cases[] = {
        {INT_MAX, INT_MAX, INT_MAX},
        {INT_MAX / 2 - 49, INT_MAX - 1, INT_MAX},
        {85899346, 171798790, INT_MAX}, // the first level whose money would not fit
        {85899345, 171798788, 2147483625},
        {-49, 0, 0},
        {-50, 0, 0},
        {INT_MIN, 0, 0},
    };
    auto profile = std::make_unique<ZV_DB_GhstPlayerBasePk>();
    for (const Case& c : cases) {
        rec->nLevel = c.level;
        profile->nLevel = c.level;
        EXPECT_EQ(rec->GetMaxTiLi(), c.maxTiLi) << c.level;
        EXPECT_EQ(profile->GetMaxTiLi(), c.maxTiLi) << c.level;
        EXPECT_EQ(rec->AddBattleJunka(), c.battleJunka) << c.level;
    }

    // A login reply with a huge level, then the refill that follows it.
    auto store = std::make_unique<PlayerDataBase>();
    std::vector<uint8_t> body(sizeof(ZV_DB_PlayerBasePk));
    rec->nLevel = INT_MAX;
    rec->nTiLi = 10;
    rec->nTiLiTime = 1700000000;
    std::memcpy(body.data(), rec.get(), body.size());
    ASSERT_TRUE(store->CopyPlayerFromBody(body.data(), body.size()));
    // One hour is ten intervals of 360 s, so 10 becomes 20; the addition must also work with a cap
    // of INT_MAX.
    ZVClock::Drive((1700000000ull + 3600) * 1000);
    EXPECT_TRUE(store->m_player->ComputeTiLi());
    EXPECT_EQ(store->m_player->nTiLi, 20);
    store->m_player->nLevel = INT_MIN;
    store->m_player->nTiLi = 10;
    store->m_player->AddTiLiLimitMax(5);
    EXPECT_EQ(store->m_player->nTiLi, 0) << "a cap of 0, never a negative one";
}

// Whole intervals of 360 s are counted from the stored time, and the stored time moves to now only
// when points were added. At 719 s one point is added and the next one again takes a full 360 s.
TEST_F(PlayerWallet, StaminaRefillsOnePointPerSixMinutes)
{
    const uint64_t start = 1700000000;
    struct Case {
        uint64_t elapsed;
        int tiliBefore;
        bool refilled;
        int tiliAfter;
        bool timeMoved;
    };
    const Case cases[] = {
        {0, 10, false, 10, false},    // refill time not earlier than now
        {359, 10, false, 10, false},  // nothing added yet: the time stays
        {360, 10, true, 11, true},
        {719, 10, true, 11, true},    // the remainder of 359 s is dropped with the move
        {3600, 10, true, 20, true},
        {36000, 95, true, 100, true}, // capped at the maximum
    };
    for (const Case& c : cases) {
        rec->nTiLi = c.tiliBefore;
        rec->nTiLiTime = start;
        ZVClock::Drive((start + c.elapsed) * 1000);
        EXPECT_EQ(rec->ComputeTiLi(), c.refilled) << c.elapsed;
        EXPECT_EQ(rec->nTiLi, c.tiliAfter) << c.elapsed;
        EXPECT_EQ(rec->nTiLiTime, c.timeMoved ? start + c.elapsed : start) << c.elapsed;
    }

    // A refill time in the future (a changed device clock) adds nothing.
    rec->nTiLi = 10;
    // The order of the two times has to be tested before subtracting, since an unsigned difference
    // would wrap into a huge refill.
    rec->nTiLiTime = start + 5000;
    ZVClock::Drive(start * 1000);
    EXPECT_FALSE(rec->ComputeTiLi());
    EXPECT_EQ(rec->nTiLi, 10);

    // Time keeps counting across calls that add nothing.
    rec->nTiLiTime = start;
    ZVClock::Drive((start + 200) * 1000);
    EXPECT_FALSE(rec->ComputeTiLi());
    // 200 s + 200 s = 400 s gives one point. Had the first call moved the stored time, polling
    // more often than every six minutes would prevent refills altogether.
    ZVClock::Advance(200 * 1000);
    EXPECT_TRUE(rec->ComputeTiLi());
    EXPECT_EQ(rec->nTiLi, 11);
}

} // namespace
