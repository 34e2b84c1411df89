/*
 * Exercises the 2048-bit flag set of a player record, which missions, map unlocks and tutorial
 * steps share. A bit is computed from a mission or map and a difficulty, set through one call,
 * then read back through another call or straight from the bytes, so the formula and the storage
 * are checked apart. The samples fall in separate ranges: missions in 0-399, 400-799 and
 * 1500-1899, maps in 801-845, 901-945 and 1901-1945, plain steps in 1000-1321.
 */
#include "player/ZV_DB_PlayerBasePk.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

namespace {

std::unique_ptr<ZV_DB_PlayerBasePk> NewRecord()
{
    auto rec = std::make_unique<ZV_DB_PlayerBasePk>();
    std::memset(rec.get(), 0, sizeof *rec);
    return rec;
}

// The samples fit 4 x (mission / 100 - 1) + part, plus 0, 400 or 1500 for difficulty 1, 2 or 3:
// mission 201, part 1 gives 4 + 1 = 5, and mission 10001, part 3 at difficulty 3 gives 396 + 3 +
// 1500 = 1899.
TEST(PlayerFlags, MissionBitsFollowTheDifficultyFormula)
{
    struct Case {
        int mission, part, hard, bit;
    };
    const Case cases[] = {
        {101, 0, 1, 0},      {101, 3, 1, 3},      {201, 1, 1, 5},     {10001, 3, 1, 399},
        {101, 0, 2, 400},    {10001, 3, 2, 799},  {101, 0, 3, 1500},  {10001, 3, 3, 1899},
        {101, 0, 0, -1},     {101, 0, 4, -1},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ZV_DB_PlayerBasePk::GetMissionBit(c.mission, c.part, c.hard), c.bit)
            << c.mission << "/" << c.part << "/" << c.hard;
        auto rec = NewRecord();
        if (c.bit < 0)
            continue;
        rec->SetMissionDone(c.bit, true);
        EXPECT_TRUE(rec->IsMissionDone(c.mission, c.part, bt_map_levelhard(c.hard)));
        // In a fresh record the byte must equal the mask exactly, so a stray neighbour bit fails
        // too; bit 399 is byte 49, mask 128.
        EXPECT_EQ(rec->flags[c.bit / 8], 1 << (c.bit % 8));
    }
}

TEST(PlayerFlags, MapUnlockBitsFollowTheDifficultyFormula)
{
    struct Case {
        int map, hard, bit;
    };
    const Case cases[] = {{1000, 1, 801}, {45000, 1, 845}, {1000, 2, 901}, {45000, 2, 945},
                          {1000, 3, 1901}, {45000, 3, 1945}};
    for (const Case& c : cases) {
        EXPECT_EQ(ZV_DB_PlayerBasePk::GetMapUnlockBit(c.map, c.hard), c.bit);
        auto rec = NewRecord();
        rec->SetMapUnlock(c.map, bt_map_levelhard(c.hard), true);
        // Unlock bits live in the mission set: map 45000 at difficulty 2 is 900 + 45 = 945, and
        // the plain bit query sees it.
        EXPECT_TRUE(rec->IsMissionDone(c.bit));
        EXPECT_TRUE(rec->IsMapUnlock(c.map, bt_map_levelhard(c.hard)));
        rec->SetMapUnlock(c.map, bt_map_levelhard(c.hard), false);
        EXPECT_FALSE(rec->IsMissionDone(c.bit));
    }
}

TEST(PlayerFlags, BitsOutsideTheSetAndBadDifficultiesChangeNothing)
{
    auto rec = NewRecord();
    std::vector<uint8_t> before(reinterpret_cast<uint8_t*>(rec.get()),
                                reinterpret_cast<uint8_t*>(rec.get()) + sizeof *rec);
    // 2048 is the first bit past the 256 bytes. Negative numbers need their own refusal: -1 / 8
    // truncates to byte 0, while -8 / 8 is the byte before the set.
    for (int n : {2048, 2049, 100000, -1, -8, -100000})
        rec->SetMissionDone(n, true);
    // Difficulty 0 would give bit 4 x k + s - 404 and difficulty 5 bits past
    // the set; both are refused.
    for (int h : {0, 4, 5, -1}) {
        rec->SetMapUnlock(45000, bt_map_levelhard(h), true);
        EXPECT_FALSE(rec->IsMapUnlock(1000, bt_map_levelhard(h)));
        EXPECT_FALSE(rec->IsMissionDone(10001, 3, bt_map_levelhard(h)));
        EXPECT_EQ(rec->GetLastUnlockMap(bt_map_levelhard(h)), 1000);
    }
    std::vector<uint8_t> after(reinterpret_cast<uint8_t*>(rec.get()),
                               reinterpret_cast<uint8_t*>(rec.get()) + sizeof *rec);
    EXPECT_EQ(before, after);
    EXPECT_FALSE(rec->IsMissionDone(2048));
    EXPECT_FALSE(rec->IsMissionDone(-1));
}

TEST(PlayerFlags, TutorialStepsAndOneTimeEventsUseTheirOwnBits)
{
    auto rec = NewRecord();
    // New stages announced by the host and the first save of map 1000.
    for (int step : {1000, 1001, 1002, 1003, 1004, 1149 + 3, 1300 + 6, 1306 + 15}) {
        rec->SetMissionDone(step, true);
        EXPECT_TRUE(rec->IsMissionDone(step)) << step;
        // Steps 1000 to 1004 share byte 125, so one bit is masked out instead of comparing the
        // whole byte.
        EXPECT_EQ((rec->flags[step / 8] >> (step % 8)) & 1, 1) << step;
    }
    rec->SetMissionDone(1004, false);
    EXPECT_FALSE(rec->IsMissionDone(1004));
    EXPECT_TRUE(rec->IsMissionDone(1003));
}

TEST(PlayerFlags, LastUnlockedMapIsTheHighestUnlocked)
{
    auto rec = NewRecord();
    EXPECT_EQ(rec->GetLastUnlockMap(bt_map_levelhard_normal), 1000) << "none unlocked";
    rec->SetMapUnlock(1000, bt_map_levelhard_normal, true);
    // Map 2000 stays locked, so a search that ends at the first gap would answer 1000.
    rec->SetMapUnlock(3000, bt_map_levelhard_normal, true);
    rec->SetMapUnlock(9000, bt_map_levelhard_nightmare, true);
    EXPECT_EQ(rec->GetLastUnlockMap(bt_map_levelhard_normal), 3000);
    EXPECT_EQ(rec->GetLastUnlockMap(bt_map_levelhard_nightmare), 9000);
    EXPECT_EQ(rec->GetLastUnlockMap(bt_map_levelhard_hell), 1000);
}

TEST(PlayerFlags, SetMissionCopiesTheWholeSet)
{
    auto rec = NewRecord();
    uint8_t bytes[256];
    for (int i = 0; i < 256; ++i)
        bytes[i] = uint8_t(i);
    rec->SetMission(bytes);
    EXPECT_EQ(0, std::memcmp(rec->flags, bytes, 256));
    EXPECT_EQ(rec->achieve.items[0].nId, 0) << "nothing past the set";
}

TEST(PlayerFlags, FightScoreCountsGoalsByDifficulty)
{
    auto rec = NewRecord();
    rec->SetMissionDone(ZV_DB_PlayerBasePk::GetMissionBit(101, 0, 1), true);
    rec->SetMissionDone(ZV_DB_PlayerBasePk::GetMissionBit(101, 2, 1), true);
    rec->SetMissionDone(ZV_DB_PlayerBasePk::GetMissionBit(501, 0, 2), true);
    rec->SetMissionDone(ZV_DB_PlayerBasePk::GetMissionBit(10001, 3, 3), true);
    // Part 0 counts 10 x difficulty and the other parts used here 4 x difficulty, which makes 46.
    EXPECT_EQ(rec->GetFightScore(), 10 + 4 + 20 + 12);
}

} // namespace
