/*
 * Checks how a player record gains levels, how a new record is filled, and which part of it goes
 * into the public profile. PlayerLevel gives each test a zeroed record and empty tables, so a test
 * loads its level rows before calling a method that looks them up. Experience runs on through
 * level-ups, and the rows therefore hold cumulative limits. The new-player test also sets the
 * clock first, because InitData stores the weekday.
 */
#include "player/ZV_DB_GhstPlayerBasePk.h"
#include "player/ZV_DB_PlayerBasePk.h"

#include "player_tables.h"

#include "foundation/zv_clock.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

namespace {

using playertest::Row;

class PlayerLevel : public playertest::TablesTest {
protected:
    void SetUp() override
    {
        playertest::TablesTest::SetUp();
        std::memset(rec.get(), 0, sizeof *rec);
    }
    void TearDown() override
    {
        // The clock is driven through static calls, so it is not tied to the fixture and has to be
        // released apart from the tables.
        ZVClock::Release();
        playertest::TablesTest::TearDown();
    }
    // Level rows 1..n with the totals 100, 300, 600, ... that end each level.
    void LoadLevels(int n)
    {
        std::vector<std::string> rows;
        int total = 0;
        for (int level = 1; level <= n; ++level) {
            // Level 3 ends at 100 + 200 + 300 = 600.
            total += 100 * level;
            rows.push_back(Row(level, 3, {{1, std::to_string(total)}, {2, std::to_string(level * 10)}}));
        }
        ASSERT_TRUE(playertest::Load<LevelUpTableManager>(rows));
    }

    std::unique_ptr<ZV_DB_PlayerBasePk> rec = std::make_unique<ZV_DB_PlayerBasePk>();
};

// A level rises while the total is strictly greater than the current row's limit: 50 + 1000 = 1050
// passes 100, 300, 600 and 1000 but not 1500, hence level 5. On reaching the top, experience is
// cut to the limit of row 49, 100 x 49 x 50 / 2 = 122500, not to that of row 50.
TEST_F(PlayerLevel, ExperienceIsARunningTotalAcrossLevelRows)
{
    LoadLevels(50);
    struct Case {
        int level, exp, add;
        bool rose;
        int levelAfter, expAfter;
    };
    const Case cases[] = {
        {1, 0, 100, false, 1, 100},   // reaching the threshold is not passing it
        {1, 0, 101, true, 2, 101},
        {1, 50, 1000, true, 5, 1050}, // several rows at once (100, 300, 600, 1000 end levels 1..4)
        {3, 599, 0, false, 3, 599},
        {49, 120000, 10000000, true, 50, 122500}, // the last row caps level and experience
        {50, 5, 10, false, 50, 5},    // nothing is added at the top
        {60, 5, 10, false, 60, 5},    // no row for the level
    };
    for (const Case& c : cases) {
        rec->nLevel = c.level;
        rec->nExp = c.exp;
        EXPECT_EQ(rec->AddExp(c.add), c.rose) << c.level << "+" << c.add;
        EXPECT_EQ(rec->nLevel, c.levelAfter) << c.level << "+" << c.add;
        EXPECT_EQ(rec->nExp, c.expAfter) << c.level << "+" << c.add;
    }
    rec->nLevel = 3;
    EXPECT_EQ(rec->GetMaxExp(), 600);
    rec->nLevel = 77;
    EXPECT_EQ(rec->GetMaxExp(), 9999999);
}

// The result tells whether the level changed, not whether experience was added. From level 3 the
// 5000 points are kept but the call returns false; from level 2 the climb gets one row further
// before it stops, so it returns true.
TEST_F(PlayerLevel, MissingNextRowStopsTheClimbWithoutALevelUp)
{
    LoadLevels(3);
    rec->nLevel = 3;
    rec->nExp = 0;
    EXPECT_FALSE(rec->AddExp(5000)) << "row 4 is missing: the level stays";
    EXPECT_EQ(rec->nLevel, 3);
    EXPECT_EQ(rec->nExp, 5000);
    rec->nLevel = 2;
    rec->nExp = 0;
    EXPECT_TRUE(rec->AddExp(5000));
    EXPECT_EQ(rec->nLevel, 3);
}

TEST_F(PlayerLevel, ClearUpAndNewPlayerValues)
{
    // Achievements of the start list that the table has.
    ASSERT_TRUE(playertest::Load<AchieveTableManager>({
        Row(1, 5, {{2, "1"}, {3, "3"}, {4, "5"}}),
        Row(7, 5, {{2, "7"}, {3, "3"}, {4, "5"}}),
        Row(54, 5, {{2, "54"}, {3, "3"}, {4, "5"}}),
        Row(55, 5, {{2, "55"}, {3, "3"}, {4, "5"}}),
    }));
    LoadLevels(3);
    // A non-zero fill shows which fields InitData writes; over zeros, a field it forgot to clear
    // would pass unnoticed.
    std::memset(rec.get(), 0x5a, sizeof *rec);
    // 2023-11-14 22:13:20 UTC was a Tuesday.
    ZVClock::Drive(1700000000ull * 1000);
    rec->InitData(-2);

    EXPECT_EQ(rec->nGuid, uint64_t(-2)) << "a signed id widened";
    EXPECT_EQ(rec->nLevel, 1);
    EXPECT_EQ(rec->nExp, 0);
    EXPECT_EQ(rec->nTiLi, 100);
    EXPECT_EQ(rec->nMapId, 1000);
    EXPECT_EQ(rec->nLevelHard, 1);
    EXPECT_EQ(rec->nJunka, 0);
    EXPECT_EQ(rec->nCooza, 0);
    EXPECT_EQ(rec->nDearTank, 1);
    EXPECT_EQ(rec->tanks[0].nStep, 1);
    EXPECT_TRUE(rec->IsMapUnlock(1000, bt_map_levelhard_normal));
    EXPECT_EQ(rec->nShuiJing, 10);
    EXPECT_EQ(rec->nShopFlashCount, 0);
    EXPECT_EQ(rec->nResetWeekday, 2);
    EXPECT_EQ(rec->achieve.items[0].nId, 1);
    EXPECT_EQ(rec->achieve.items[1].nId, 0) << "4 is not in the table";
    EXPECT_EQ(rec->achieve.items[2].nId, 7);
    EXPECT_EQ(rec->achieve.items[25].nId, 54);
    // Row 55 is in the table, yet these slots stay 0: the start list decides what is handed out,
    // and the table only filters it.
    for (int i = 26; i < 30; ++i)
        EXPECT_EQ(rec->achieve.items[i].nId, 0);
    const auto* raw = reinterpret_cast<const uint8_t*>(rec.get());
    for (size_t off : {size_t(40), size_t(464), size_t(17860), size_t(17926), size_t(17959)})
        EXPECT_EQ(raw[off], 0) << off;

    // Called after InitData, this wipes the level and the map unlock again, so ClearUp by itself
    // does not leave a playable new record.
    rec->ClearUp();
    EXPECT_EQ(rec->nLevel, 0) << "ClearUp alone sets only its defaults";
    EXPECT_EQ(rec->nDearTank, 1);
    EXPECT_EQ(rec->nShuiJing, 10);
    EXPECT_FALSE(rec->IsMapUnlock(1000, bt_map_levelhard_normal));
}

TEST_F(PlayerLevel, ProfileTakesThePublicPartAtItsOwnOffsets)
{
    LoadLevels(5);
    // The factor 13 is odd, so byte values repeat only after 256 positions and a block taken from
    // a nearby wrong offset shows. Level, stamina and experience are overwritten below with known
    // values.
    std::vector<uint8_t> pattern(sizeof(ZV_DB_PlayerBasePk));
    for (size_t i = 0; i < pattern.size(); ++i)
        pattern[i] = uint8_t(i * 13 + 1);
    std::memcpy(rec.get(), pattern.data(), pattern.size());
    rec->nLevel = 4;
    rec->nTiLi = 77;
    rec->nExp = 555;

    auto profile = std::make_unique<ZV_DB_GhstPlayerBasePk>();
    std::memset(profile.get(), 0xee, sizeof *profile);
    rec->ToGhstData(*profile);
    const auto* p = reinterpret_cast<const uint8_t*>(profile.get());
    // Reading by raw offset keeps these checks independent of how the profile type declares its
    // fields.
    auto i32 = [&](size_t off) {
        int32_t v;
        std::memcpy(&v, p + off, 4);
        return v;
    };
    EXPECT_EQ(i32(440), 4) << "level";
    EXPECT_EQ(i32(432), 77) << "stamina";
    EXPECT_EQ(i32(436), 555) << "experience";
    EXPECT_EQ(i32(444), rec->nDearTank);
    EXPECT_EQ(i32(448), rec->nDearAttachment);
    EXPECT_EQ(i32(452), rec->nProfileValue47);
    EXPECT_EQ(i32(456), rec->nProfileValue48);
    EXPECT_EQ(i32(460), rec->nDianZhan);
    EXPECT_EQ(i32(428), rec->nServerValue);
    EXPECT_EQ(0, std::memcmp(p, pattern.data(), 426)) << "id, nickname, server byte, icon, signature";
    // Tanks move from 512 in the record to 464 in the profile and attachments from 7912 to 7864,
    // both 48 bytes earlier; 7400 is 50 entries of 148 bytes.
    EXPECT_EQ(0, std::memcmp(p + 464, pattern.data() + 512, 7400));
    EXPECT_EQ(0, std::memcmp(p + 7864, pattern.data() + 7912, 7400));
    EXPECT_EQ(0, std::memcmp(p + 15264, pattern.data() + 17680, 180));
    for (size_t off : {size_t(426), size_t(427), size_t(15444), size_t(15447)})
        EXPECT_EQ(p[off], 0xee) << "padding is not written: " << off;

    // Level 4 gives 100 + 2 x 3 = 106 stamina, and its row ends at 100 + 200 + 300 + 400 = 1000.
    EXPECT_EQ(profile->GetMaxTiLi(), 106);
    EXPECT_EQ(profile->GetMaxExp(), 1000);
    profile->nLevel = 9;
    EXPECT_EQ(profile->GetMaxExp(), 9999999);
}

} // namespace
