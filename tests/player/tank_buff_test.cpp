/*
 * Checks how ZVTankGameBase adds, reduces, marks and clears buffs, which it keeps as one signed
 * counter for each kind. Tests start from a zeroed tank, write counters and timers directly, call
 * a method and read them back. Kinds 2 and 7 share the timer nBuffTimer27, while kinds 3 and 6
 * have their own.
 */
#include "player/ZVTankGameBase.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

class TankBuff : public ::testing::Test {
protected:
    // Zeroing the raw memory works only while the class is plain data; a virtual method or a
    // string member would be destroyed by it.
    void SetUp() override { std::memset(&t, 0, sizeof t); }
    ZVTankGameBase t;
};

TEST_F(TankBuff, AddFollowsTheKindRules)
{
    struct Case {
        int kind, before, value;
        bool result;
        int after;
    };
    // The result does not tell whether the counter changed: kind 16 going from 2 to 3 returns
    // false. For kind 9, a counter of -1 already counts as on.
    const Case cases[] = {
        {16, 5, 3, false, 5}, {16, 2, 3, false, 3}, {16, 0, 3, true, 3}, // ring: keep the larger
        {20, -2, 1, false, 1},                                          // a ring marked for removal
        {13, 2, 3, true, 5},  {15, 0, -1, true, -1},                    // stacking
        {1, 0, 4, true, 4},   {1, 2, 4, false, 2},                      // others: only when off
        {9, -1, 4, false, -1},
    };
    for (const Case& c : cases) {
        t.buffs[c.kind] = int8_t(c.before);
        EXPECT_EQ(t.addBuff(c.kind, int8_t(c.value)), c.result) << c.kind << ":" << c.before << "+" << c.value;
        EXPECT_EQ(t.buffs[c.kind], c.after) << c.kind << ":" << c.before << "+" << c.value;
    }
    EXPECT_FALSE(t.addBuff(24, 1));
    EXPECT_FALSE(t.addBuff(-1, 1));
}

TEST_F(TankBuff, TimedBuffsRestartTheirTimerEvenWhenOn)
{
    t.attr.attr[ttt_buff2_time] = 5;
    t.attachment.attr.attr[ttt_buff2_time] = 9; // no live attachment: not counted
    t.buffs[2] = 1;
    t.nBuffTimer27 = 3;
    // Kind 2 was on, so the add is refused, yet the timer still goes from 3 to 35. Adding kind 7
    // then overwrites that same timer.
    EXPECT_FALSE(t.addBuff(2, 1));
    EXPECT_EQ(t.nBuffTimer27, 35);
    EXPECT_TRUE(t.addBuff(7, 1));
    EXPECT_EQ(t.nBuffTimer27, 60);
    t.attr.attr[ttt_buff3_time] = 2;
    EXPECT_TRUE(t.addBuff(3, 1));
    EXPECT_EQ(t.nBuffTimer3, 6);
    t.attr.attr[ttt_buff6_time] = 1;
    EXPECT_TRUE(t.addBuff(6, 1));
    EXPECT_EQ(t.nBuffTimer6, 9);

    EXPECT_TRUE(t.removeBuff(3));
    EXPECT_EQ(t.nBuffTimer3, 0);
    EXPECT_FALSE(t.removeBuff(3)) << "already off";
    EXPECT_TRUE(t.removeBuff(6));
    EXPECT_EQ(t.nBuffTimer6, 0);
    // Kind 7 is switched off by hand, so that removing kind 2 leaves no user of the shared timer.
    t.buffs[7] = 0;
    EXPECT_TRUE(t.removeBuff(2));
    EXPECT_EQ(t.nBuffTimer27, 0);
}

TEST_F(TankBuff, ActiveCountersAndCountdown)
{
    t.buffs[10] = -1;
    EXPECT_FALSE(t.isHaveBuff(10)) << "kind 10 counts only while positive";
    t.buffs[10] = 1;
    EXPECT_TRUE(t.isHaveBuff(10));
    t.buffs[16] = -3;
    EXPECT_TRUE(t.isHaveBuff(16)) << "a ring marked for removal stays on until checked";
    EXPECT_EQ(t.getHaveBuff(16), -3);
    EXPECT_FALSE(t.isHaveBuff(30));
    EXPECT_EQ(t.getHaveBuff(-2), 0);

    t.buffs[4] = 2;
    // The counter stops at 0, so 2 - 5 gives 0. A negative counter is also set to 0, but returns
    // false.
    EXPECT_TRUE(t.subBuff(4, 5));
    EXPECT_EQ(t.buffs[4], 0);
    EXPECT_FALSE(t.subBuff(4, 1));
    t.buffs[4] = -2;
    EXPECT_FALSE(t.subBuff(4, 1));
    EXPECT_EQ(t.buffs[4], 0);
    t.buffs[4] = 5;
    EXPECT_TRUE(t.subBuff(4, 2));
    EXPECT_EQ(t.buffs[4], 3);
}

// The minus sign is the removal mark: 4 becomes -4, and the check clears only a negative counter.
TEST_F(TankBuff, RingBuffsAreMarkedThenRemoved)
{
    t.buffs[17] = 4;
    EXPECT_FALSE(t.CheckRemoveRingBuff(17));
    t.SetRemoveRingBuff(17);
    EXPECT_EQ(t.buffs[17], -4);
    t.SetRemoveRingBuff(17);
    EXPECT_EQ(t.buffs[17], -4) << "marking twice does not flip it back";
    EXPECT_TRUE(t.CheckRemoveRingBuff(17));
    EXPECT_EQ(t.buffs[17], 0);
    EXPECT_FALSE(t.CheckRemoveRingBuff(17));
}

TEST_F(TankBuff, ClearEndsEveryBuffAndTheFirstTimer)
{
    // Gives every kind a nonzero counter, so one that was skipped would show.
    for (int k = 0; k < tank_buff_max; ++k)
        t.buffs[k] = int8_t(k + 1);
    t.nBuffTimer27 = 20;
    t.nBuffTimer6 = 3;
    t.clearBuff();
    for (int k = 0; k < tank_buff_max; ++k)
        EXPECT_EQ(t.buffs[k], 0);
    EXPECT_EQ(t.nBuffTimer27, 0);
    EXPECT_EQ(t.nBuffTimer6, 3);
}

} // namespace
