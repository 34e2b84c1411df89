#include "player/ZV_DB_PlayerBasePk.h"

#include "foundation/zv_clock.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <memory>

namespace {

class PlayerWallet : public ::testing::Test {
protected:
    void SetUp() override
    {
        std::memset(rec.get(), 0, sizeof *rec);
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
    rec->SubCooza(40);
    EXPECT_EQ(rec->nCooza, 0) << "never below 0";

    rec->nJunka = INT_MAX - 1;
    rec->AddJunka(10);
    EXPECT_EQ(rec->nJunka, INT_MAX) << "a huge reward does not wrap into debt";
}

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
    rec->nTiLiTime = start + 5000;
    ZVClock::Drive(start * 1000);
    EXPECT_FALSE(rec->ComputeTiLi());
    EXPECT_EQ(rec->nTiLi, 10);

    // Time keeps counting across calls that add nothing.
    rec->nTiLiTime = start;
    ZVClock::Drive((start + 200) * 1000);
    EXPECT_FALSE(rec->ComputeTiLi());
    ZVClock::Advance(200 * 1000);
    EXPECT_TRUE(rec->ComputeTiLi());
    EXPECT_EQ(rec->nTiLi, 11);
}

} // namespace
