/*
 * Checks the random reward rules against tables small enough for the possible results to be worked
 * out by hand. Where the draw order matters, a test reads ahead the raw generator results for a
 * seed, seeds again and computes the expected reward from them; elsewhere it collects results over
 * many seeds in a set or checks bounds. The fixtures build on one another: Rewards loads the
 * items, FragmentRewards adds fragment thresholds, and DropRewards and then MissionRewards add the
 * drop and mission tables. Item and fragment rewards are one packed integer, which the assertions
 * take apart with / 1000 and % 1000.
 */
#include "player/ZV_DB_PlayerBasePk.h"
#include "player/zv_mission_reward.h"
#include "player/zv_reward.h"

#include "rules_tables.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <set>
#include <vector>

namespace {

using playertest::ItemRow;
using playertest::Row;

// The raw generator results that follow srand(seed): GetRandom(a, b) is
// a + r % (b - a + 1) of the next one.
std::vector<int> Draws(unsigned seed, int n)
{
    std::srand(seed);
    std::vector<int> out;
    for (int i = 0; i < n; ++i)
        out.push_back(std::rand());
    // Reading ahead uses up the sequence, so the seed is set again: the rule called next starts
    // from out[0]. A stray rand() between Draws and that call would shift the expected results.
    std::srand(seed);
    return out;
}

// Maps a raw draw onto lo..hi with both ends included: a draw of 7 over 1..4 gives 1 + 7 % 4 = 4.
// With hi = lo - 1 the divisor would be 0, so hi must be at least lo.
int Roll(int draw, int lo, int hi)
{
    return lo + draw % (hi - lo + 1);
}

// Equipment: quality 1 outside suits 2001 (L10), 2002 (L20, weight 3), 2003
// (L30), 2004 (L40); quality 2: 2101 (L20), 2102 (L30, suit 3), 2103 (L40).
// Materials: quality 1: 1 (L1), 2 (L2), 2201 (L3); quality 2: 3, 2202.
// Material gift 2301 (quality 1, L1).
class Rewards : public playertest::RulesTest {
protected:
    void SetUp() override
    {
        // The base goes first because it releases the tables and zeroes the record; items loaded
        // before it would be lost.
        playertest::RulesTest::SetUp();
        // 2004 and 2103 at L40 lie above the ranges used in most draws below. They keep 2003 and
        // 2102 from being the last row of their group, which a draw can leave out.
        playertest::LoadItems({
            ItemRow(1, 5, 1, 1), ItemRow(2, 5, 1, 2), ItemRow(3, 5, 2, 1),
            ItemRow(1001, 1, 1, 5), ItemRow(2001, 1, 1, 10), ItemRow(2002, 1, 1, 20, 3),
            ItemRow(2003, 1, 1, 30), ItemRow(2004, 1, 1, 40), ItemRow(2101, 2, 2, 20),
            ItemRow(2102, 2, 2, 30, 1, "0", "0", 3), ItemRow(2103, 2, 2, 40), ItemRow(2201, 5, 1, 3),
            ItemRow(2202, 5, 2, 2),
            ItemRow(2301, 6, 1, 1),
        });
    }
};

// The fifth argument asks for the unappraised mark, which shows up as 1 in the last three digits
// for quality 2 but not for quality 1. The sixth one picks the group that includes suit items.
TEST_F(Rewards, EquipmentRollStaysInsideTheLevelRange)
{
    std::set<int> seen;
    for (unsigned seed = 1; seed <= 200; ++seed) {
        const std::vector<int> d = Draws(seed, 1);
        ZV_RewardBase r{};
        ASSERT_TRUE(zv_getReward2Item(1, 15, 30, r, true, false));
        // Weights 3 and 1 over 2002 and 2003: r = 1..3 gives 2002.
        EXPECT_EQ(r.value, Roll(d[0], 1, 4) <= 3 ? 2002000 : 2003000) << seed;
        EXPECT_EQ(r.type, reward_equip);
        // Without a row above the range the group's last row is left out.
        ASSERT_TRUE(zv_getReward2Item(1, 15, 99, r, false, false));
        // Filled from the 15..99 call, so the check after the loop proves both that 2002 and 2003
        // do come up and that 2004, in range but last in its group, does not.
        seen.insert(r.value / 1000);
    }
    EXPECT_EQ(seen, (std::set<int>{2002, 2003}));

    ZV_RewardBase r{};
    // Levels 0..25 of quality 2 hold just 2101 (L20), so the result needs no seed. 2101 x 1000 + 1
    // carries the mark.
    ASSERT_TRUE(zv_getReward2Item(2, 0, 25, r, true, true));
    EXPECT_EQ(r.value, 2101001) << "quality above 1 arrives unappraised";
    ASSERT_TRUE(zv_getReward2Item(2, 25, 30, r, false, true));
    EXPECT_EQ(r.value, 2102000);
    EXPECT_FALSE(zv_getReward2Item(2, 25, 30, r, false, false)) << "outside suits 2102 is not in the group";
    const ZV_RewardBase untouched{7, 7};
    struct Fail {
        int q, lo, hi;
        bool group;
    };
    // In order: no quality 1 row between L50 and L60, a range whose ends are swapped, a quality
    // with no rows, and a range that fits only 2103.
    for (const Fail& f : {Fail{1, 50, 60, false}, Fail{1, 30, 15, false}, Fail{3, 0, 99, true},
                         Fail{2, 40, 99, true}}) { // only the group's last row would fit
        // Reset before each case, so a value written by an earlier one cannot hide a write here. A
        // refused roll must leave the caller's value as it was.
        r = untouched;
        EXPECT_FALSE(zv_getReward2Item(f.q, f.lo, f.hi, r, true, f.group)) << f.q << " " << f.lo;
        EXPECT_EQ(r.value, 7);
    }
}

// A reward value is the item id x 1000 plus a count or mark: rows whose ids
// do not fit that give no reward (and no overflow), whatever is drawn.
TEST_F(Rewards, RowsWhoseIdsCannotBePackedGiveNothing)
{
    // 2147484 is the smallest id that overflows: 2147484 x 1000 = 2147484000, above the 32-bit
    // maximum of 2147483647. The negative ids would pack without overflow but are refused as well.
    // Both kinds have three rows, so leaving out the last one still leaves bad rows to draw.
    playertest::LoadItems({
        ItemRow(3000000, 5, 3, 1), ItemRow(-5, 5, 3, 2), ItemRow(3000001, 5, 3, 3),
        ItemRow(2147484, 1, 3, 10), ItemRow(-7, 1, 3, 20), ItemRow(5000000, 1, 3, 30),
    });
    for (unsigned seed = 1; seed <= 40; ++seed) {
        std::srand(seed);
        ZV_RewardBase r {};
        EXPECT_FALSE(zv_getReward2Material(3, 8, r)) << seed;
        EXPECT_FALSE(zv_getReward2Item(3, 0, 100, r, true, false)) << seed;
        // The reward started zeroed, so type 0 shows that neither call filled it in.
        EXPECT_EQ(r.type, 0) << seed;
    }
}

// For one quality the count range moves with the level: quality 2 gives 1 to 4 pieces at level 8
// and 9 to 20 at level 40. Level 0 still gives one piece.
TEST_F(Rewards, MaterialCountsFollowQualityAndLevel)
{
    // from and to bound the count and ids lists the items allowed. The bounds are checked as
    // limits, so a case does not prove that both ends are reached.
    struct Case {
        int q, level, from, to;
        std::set<int> ids;
    };
    const Case cases[] = {
        {1, 8, 3, 8, {1, 2}},    // the group's last row (2201) is never drawn
        {1, 0, 1, 1, {1, 2}},
        {2, 8, 1, 4, {3}},
        {2, 40, 9, 20, {3}},
        {1, 3000, 999, 999, {1, 2}}, // counts are kept to three digits
    };
    for (const Case& c : cases) {
        for (unsigned seed = 1; seed <= 60; ++seed) {
            std::srand(seed);
            ZV_RewardBase r{};
            ASSERT_TRUE(zv_getReward2Material(c.q, c.level, r)) << c.q << "/" << c.level;
            EXPECT_EQ(r.type, reward_item);
            EXPECT_TRUE(c.ids.count(r.value / 1000)) << r.value;
            EXPECT_GE(r.value % 1000, c.from) << c.level;
            EXPECT_LE(r.value % 1000, c.to) << c.level;
        }
    }
    ZV_RewardBase r{};
    // The fixture loads materials of quality 1 and 2, so 3, 4 and 0 all find an empty group and
    // must be refused.
    EXPECT_FALSE(zv_getReward2Material(3, 8, r)) << "no quality-3 materials";
    EXPECT_FALSE(zv_getReward2Material(4, 8, r));
    EXPECT_FALSE(zv_getReward2Material(0, 0, r));

    // The draw mixes plain materials with the gift item. Here 2001 means one piece of item 2 and
    // 1002 two pieces of item 1, while 2301001 is a single gift 2301.
    std::set<int> gifts;
    for (unsigned seed = 1; seed <= 200; ++seed) {
        std::srand(seed);
        ASSERT_TRUE(zv_getReward2MaterialGift(1, 2, r));
        gifts.insert(r.value);
    }
    // By level 1, 2301, 2, 2201; 2201 is last. Ids from 4 on come one at a time.
    for (int v : gifts)
        EXPECT_TRUE(v == 1001 || v == 2001 || v == 2301001 || v == 1002 || v == 2002) << v;
    // The loop above would also pass if the gift item were never drawn, so it has to turn up at
    // least once in the 200 seeds.
    EXPECT_TRUE(gifts.count(2301001));
}

// Adds fragment progress to the item tables. Array index k belongs to table id k + 1, so tanks[11]
// is tank 12 and attachments[2] is attachment 3.
class FragmentRewards : public Rewards {
protected:
    void SetUp() override
    {
        Rewards::SetUp();
        // Last thresholds 0: one fragment already passes them.
        ASSERT_TRUE(playertest::Load<UserTankDataTableManager>({
            Row(1, 12, {{12, "0"}}), Row(2, 12, {{12, "0"}}), Row(3, 12, {{12, "0"}}),
            Row(4, 12, {{12, "0"}}), Row(5, 12, {{12, "0"}}), Row(12, 12, {{12, "1_5"}}),
        }));
        ASSERT_TRUE(playertest::Load<UserAttachmentTableManager>({
            Row(1, 12, {{12, "0"}}), Row(2, 12, {{12, "0"}}), Row(3, 12, {{12, "1_3"}}),
        }));
        // Tanks 1 to 4 and attachment 1 have one fragment against a last threshold of 0, and tank
        // 12 and attachment 3 stand at 9 of 5 and 4 of 3. That leaves tank 5 and attachment 2,
        // both at 0, as the ones still open.
        for (int k = 0; k < 4; ++k)
            rec->tanks[k].nStep = 1;
        rec->tanks[11].nStep = 9;
        rec->attachments[0].nStep = 1;
        rec->attachments[2].nStep = 4;
    }
};

TEST_F(FragmentRewards, MissionFragmentsScanMoreRowsAsFragmentsGrow)
{
    // Sum 19: n = 3, so 7 tank rows and 4 attachment rows are scanned; only
    // tank 5 and attachment 2 have not passed their last threshold.
    ZV_RewardBase r{};
    std::set<int> seen;
    for (unsigned seed = 1; seed <= 50; ++seed) {
        std::srand(seed);
        rec->GetRandomTankStepReward(r);
        EXPECT_EQ(r.type, reward_suipian);
        seen.insert(r.value);
    }
    // A tank fragment packs as id x 1000 + 1, so tank 5 gives 5001. An attachment's id is first
    // multiplied by 1000 to keep it apart from the tanks: 2 x 1000 x 1000 + 1 = 2000001. Tanks 6
    // and 7 fall inside the scan but have no row here.
    EXPECT_EQ(seen, (std::set<int>{5001, 2000001}));

    // Sum 5: n = 0, so only tanks 1..4 and attachment 1 are scanned.
    rec->tanks[11].nStep = 0;
    rec->attachments[2].nStep = 0;
    rec->tanks[0].nStep = 1;
    // Those five have passed their thresholds, so no fragment is left to give and the reward
    // becomes a fixed amount of reward_junka. No seed is set because the outcome does not depend
    // on the draw.
    rec->GetRandomTankStepReward(r);
    EXPECT_EQ(r.type, reward_junka);
    EXPECT_EQ(r.value, 1880);
}

// Chests use a different candidate rule from missions: a tank must be strictly below its last
// threshold, while an attachment may also stand exactly on it. Tank 5 at 0 of 0 is therefore out
// and attachment 2 at 0 of 0 is in.
TEST_F(FragmentRewards, ChestFragmentsAndAmounts)
{
    rec->tanks[11].nStep = 4; // below 5: a candidate
    rec->attachments[2].nStep = 3; // at 3: still a candidate for a chest
    std::set<int> codes;
    for (unsigned seed = 1; seed <= 100; ++seed) {
        std::srand(seed);
        for (int chest : {0, 1, 2}) {
            ZV_RewardBase r{};
            ASSERT_TRUE(zv_getReward2SuiPian(chest, r, rec->tanks, rec->attachments));
            const int count = r.value % 1000;
            codes.insert(r.value / 1000);
            // Chest 0 gives exactly 1 fragment, chest 1 gives 1 or 2, and chest 2 gives 2 to 5.
            const int lo = chest == 0 ? 1 : chest == 1 ? 1 : 2;
            const int hi = chest == 0 ? 1 : chest == 1 ? 2 : 5;
            EXPECT_GE(count, lo);
            EXPECT_LE(count, hi);
            EXPECT_EQ(r.type, 0) << "only the value is set";
        }
    }
    // Tanks below their last threshold (tank 5 at 0 of 0 is not), attachments
    // at or below it.
    EXPECT_EQ(codes, (std::set<int>{12, 2000, 3000}));

    ZV_RewardBase r{0, 42};
    // Candidates still exist, so the call succeeds although chest 9 has no amount. A true result
    // alone does not mean that the value was written.
    EXPECT_TRUE(zv_getReward2SuiPian(9, r, rec->tanks, rec->attachments));
    EXPECT_EQ(r.value, 42) << "an unknown chest leaves the value";

    // 99 is past the last thresholds in both tables, so no candidate remains and the call fails
    // without touching the value.
    for (ZV_DB_TankInfo& t : rec->tanks)
        t.nStep = 99;
    for (ZV_DB_TankInfo& t : rec->attachments)
        t.nStep = 99;
    EXPECT_FALSE(zv_getReward2SuiPian(0, r, rec->tanks, rec->attachments));
    EXPECT_EQ(r.value, 42);
}

// The cases run in order on one record and add up, so the checks after the loop see their sum. The
// out value names the tank or attachment whose fragments reached a threshold, as id or id x 1000,
// and stays 0 otherwise.
TEST_F(FragmentRewards, AddRewardAppliesEachType)
{
    struct Case {
        ZV_RewardBase reward;
        bool result;
        int out;
    };
    const Case cases[] = {
        {{3, 7}, true, 0},           {{3, 7005}, true, 0},      {{1, 12003}, true, 12},
        {{1, 3000002}, true, 3000},  {{2, 1001001}, true, 0},   {{4, 100}, true, 0},
        {{5, 50}, true, 0},          {{0, 5}, false, 0},        {{1, 12000}, true, 0},
        {{9, 1}, true, 0},
    };
    rec->tanks[11].nStep = 2; // +3 reaches the second threshold (5): generation 1
    rec->attachments[2].nStep = 1;
    for (const Case& c : cases) {
        int out = 0;
        EXPECT_EQ(rec->AddReward(c.reward, &out), c.result) << c.reward.type << "/" << c.reward.value;
        EXPECT_EQ(out, c.out) << c.reward.type << "/" << c.reward.value;
    }
    // An item value below 1000 is a bare id worth one piece: 7 adds 1 and 7005 adds 5, giving 6.
    // They share the first bag slot, which is why the equipment is looked for in the second.
    EXPECT_EQ(rec->GetItemCount(7), 6);
    // 2 + 3 from value 12003. The later 12000 carries a count of 0, so it succeeds, adds nothing
    // and reports no rise.
    EXPECT_EQ(rec->tanks[11].nStep, 5);
    EXPECT_EQ(rec->attachments[2].nStep, 3);
    EXPECT_EQ(rec->bag[1].item.nId, 1001);
    EXPECT_EQ(rec->bag[1].nCount, 1) << "the appraisal mark";
    EXPECT_EQ(rec->nJunka, 100);
    EXPECT_EQ(rec->nCooza, 50);

    int out = 0;
    ZV_RewardBase gain{1, 12001};
    rec->tanks[11].nStep = 4;
    EXPECT_TRUE(rec->AddReward(gain, &out));
    EXPECT_EQ(out, 12) << "the tank's generation rose";

    // With 1006 in every slot there is neither a free slot nor a stack of item 7 to add to. The
    // copy is taken after this, so the byte comparison covers the refused rewards alone.
    for (ZV_DB_Item& slot : rec->bag)
        slot.item.nId = 1006;
    auto before = Snapshot();
    EXPECT_FALSE(rec->AddReward({3, 7}, nullptr));
    EXPECT_FALSE(rec->AddReward({2, 1001000}, nullptr));
    EXPECT_TRUE(Unchanged(*before)) << "a full bag takes nothing";
}

class DropRewards : public Rewards {
protected:
    void SetUp() override
    {
        Rewards::SetUp();
        std::vector<std::string> rows;
        // The rows carry nothing but their ids, which are what the drop rules look up. An id minus
        // 300 is the reward type it stands for.
        for (int id = 301; id <= 305; ++id)
            rows.push_back(Row(id, 16, {}));
        ASSERT_TRUE(playertest::Load<BuildingTableManager>(rows));
    }
};

// The first roll gives 301 when it is below a threshold that shrinks as fragments grow; otherwise
// the second roll splits the rest. With 60 fragments the threshold is 18: a first roll of 17 gives
// 301, while 18 followed by 95 gives 303 with the flag and 305 without it.
TEST_F(DropRewards, DropKindFollowsTheFragmentThresholds)
{
    struct Case {
        int fragments, threshold;
        bool flag;
    };
    // The pairs 59/60, 99/100 and 449/450 sit on both sides of a step, so moving one of these
    // limits by one makes a case fail.
    const Case cases[] = {{0, 22, false}, {59, 22, false}, {60, 18, true}, {99, 18, false}, {100, 14, false},
                          {449, 12, false}, {450, 8, false}, {1049, 6, false}, {1100, 4, true}};
    for (const Case& c : cases) {
        for (unsigned seed = 1; seed <= 300; ++seed) {
            const std::vector<int> d = Draws(seed, 2);
            const int first = Roll(d[0], 1, 100);
            const int second = Roll(d[1], 1, 100);
            int expected = 301;
            if (first >= c.threshold)
                expected = second < 50 ? 302 : second < 70 ? 303 : second < 90 ? 304 : c.flag ? 303 : 305;
            const Table_Building* row = zvGetRand300ItemTb(c.fragments, c.flag);
            ASSERT_NE(row, nullptr);
            EXPECT_EQ(row->m_nId, expected) << c.fragments << " seed " << seed;
            // The row lookup has used up the draws, so the seed is set again to let the type
            // function make the same rolls.
            std::srand(seed);
            EXPECT_EQ(zvGetRand300ItemRewardType(c.fragments, c.flag), expected - 300);
        }
    }
}

TEST_F(DropRewards, MissingRowsFallThrough)
{
    BuildingTableManager::ReleaseInstance();
    ASSERT_TRUE(playertest::Load<BuildingTableManager>({Row(302, 16, {}), Row(303, 16, {}), Row(304, 16, {})}));
    for (unsigned seed = 1; seed <= 300; ++seed) {
        // The first draw does not matter here. If it picks 301, that row is missing and the second
        // roll decides, just as it does for a first roll of 22 or more.
        const std::vector<int> d = Draws(seed, 2);
        const int second = Roll(d[1], 1, 100);
        const Table_Building* row = zvGetRand300ItemTb(0, false);
        if (second >= 90) {
            EXPECT_EQ(row, nullptr) << "row 305 is missing";
            std::srand(seed);
            // With no row to name a type, the type function falls back to reward_junka.
            EXPECT_EQ(zvGetRand300ItemRewardType(0, false), reward_junka);
        } else {
            ASSERT_NE(row, nullptr) << "a roll for the missing row 301 rolls again";
        }
    }
}

class MissionRewards : public DropRewards {
protected:
    void SetUp() override
    {
        DropRewards::SetUp();
        // Column 8 holds the weights of quality 1, 2, 3 and so on. Giving one of them the full 100
        // fixes the quality, so the tests can follow the other rolls.
        ASSERT_TRUE(playertest::Load<BtMissionTableManager>({
            Row(101, 13, {{8, "0_100"}}),      // always quality 2
            Row(102, 13, {{8, "60_30_10"}}),
            Row(103, 13, {{8, "0_0_100"}}),    // always quality 3
        }));
        ASSERT_TRUE(playertest::Load<MapInfoTableManager>({
            Row(1000, 25, {{5, "40"}, {6, "80"}, {7, "120"}, {17, "15_30"}, {18, "25"}}),
        }));
        ASSERT_TRUE(playertest::Load<UserTankDataTableManager>({Row(1, 12, {{12, "1_5"}})}));
        rec->nLevelHard = 1;
    }

    // Runs one reward through an empty list. A zeroed result, type 0, means that nothing was
    // added.
    ZV_RewardBase One(int type, int mission, int value, bool halving)
    {
        ZV_RewardBase list[30] = {};
        int count = 0;
        zvrules::DoReward2Item(*rec, list, count, type, Mission(mission), Map(), value, halving);
        EXPECT_LE(count, 1);
        return count ? list[0] : ZV_RewardBase{};
    }
    static const Table_BtMission* Mission(int id) { return BtMissionTableManager::GetInstance()->GetDataById(id); }
    static const Table_MapInfo* Map() { return MapInfoTableManager::GetInstance()->GetDataById(1000); }
};

TEST_F(MissionRewards, QualityRollFollowsTheWeights)
{
    for (unsigned seed = 1; seed <= 200; ++seed) {
        const int r = Roll(Draws(seed, 1)[0], 1, 100);
        // The weights 60, 30 and 10 add up along 1..100: 1 to 60 is quality 1, 61 to 90 quality 2,
        // 91 to 100 quality 3.
        EXPECT_EQ(zvrules::GetMissionRewardPinzRand(Mission(102)), r <= 60 ? 1 : r <= 90 ? 2 : 3) << r;
    }
    EXPECT_EQ(zvrules::GetMissionRewardPinzRand(nullptr), 0);
}

TEST_F(MissionRewards, MoneyByDifficultyAndHalving)
{
    struct Case {
        int hard, type, value;
        bool halving;
        int expected;
    };
    // Halving comes before the difficulty bonus: 500 / 2 + 4000 = 4250 at difficulty 2. Difficulty
    // 3 adds 8000, and a fragment value such as 12003 is not halved, which would break its
    // packing.
    const Case cases[] = {
        {1, 4, 500, true, 250}, {2, 4, 500, true, 4250}, {3, 4, 500, false, 8500},
        {1, 5, 30, true, 15},   {1, 5, 31, false, 31},  {1, 1, 12003, true, 12003},
    };
    for (const Case& c : cases) {
        rec->nLevelHard = c.hard;
        const ZV_RewardBase r = One(c.type, 101, c.value, c.halving);
        EXPECT_EQ(r.type, c.type);
        EXPECT_EQ(r.value, c.expected) << c.hard << "/" << c.type;
    }
    rec->nLevelHard = 2; // hardness 80
    for (unsigned seed = 1; seed <= 50; ++seed) {
        const int d = Draws(seed, 1)[0];
        // A value of 0 asks for a rolled amount, and money takes the first draw for it with no
        // quality roll before. The lowest roll, 20, gives 4000 + 2000 = 6000.
        EXPECT_EQ(One(4, 101, 0, false).value, 4000 + 100 * Roll(d, 20, 40));
        std::srand(seed);
        EXPECT_EQ(One(5, 101, 0, false).value, Roll(d, 8, 18));
    }
}

TEST_F(MissionRewards, ItemsFromTheDropRange)
{
    // Quality 2, levels 15..30: 2101 or 2102, unappraised.
    for (unsigned seed = 1; seed <= 30; ++seed) {
        std::srand(seed);
        const int v = One(2, 101, 0, false).value;
        EXPECT_TRUE(v == 2101001 || v == 2102001) << v;
    }
    // A given level, or the second value of the drop range / 12 (30 / 12 = 2).
    for (unsigned seed = 1; seed <= 30; ++seed) {
        std::srand(seed);
        const ZV_RewardBase gift = One(3, 101, 8, false);
        EXPECT_EQ(gift.value / 1000, 3);
        EXPECT_LE(gift.value % 1000, 4);
        // Quality 2 at level 2 leaves one possible result, one piece of item 3, so the seed does
        // not matter.
        EXPECT_EQ(One(3, 101, 0, false).value, 3001);
    }
    // Quality 3 has no material gifts; halving turns it into 1 on a coin
    // toss (the first draw after the quality roll).
    for (unsigned seed = 1; seed <= 30; ++seed) {
        // d[0] goes to the quality roll and d[1] to the coin toss. A toss of 1 lowers the quality
        // to 1, which has gifts; a 2 keeps quality 3 and gives nothing.
        const std::vector<int> d = Draws(seed, 2);
        const ZV_RewardBase r = One(3, 103, 0, true);
        EXPECT_EQ(r.type == reward_item, Roll(d[1], 1, 2) == 1) << seed;
    }
    // Halving may lower quality 2 to 1 (levels 15..30 of quality 1: 2002, 2003).
    std::set<int> seen;
    for (unsigned seed = 1; seed <= 60; ++seed) {
        std::srand(seed);
        seen.insert(One(2, 101, 0, true).value);
    }
    // The two quality 1 results end in 000 because the unappraised mark goes with the quality
    // after halving.
    EXPECT_EQ(seen, (std::set<int>{2101001, 2102001, 2002000, 2003000}));

    rec->nLevelHard = 3; // drop range "0": no quality-2 item of level 0
    EXPECT_EQ(One(2, 101, 0, false).type, 0);
}

TEST_F(MissionRewards, FullListsMissingRowsAndRandomTypes)
{
    ZV_RewardBase list[30] = {};
    int count = 30;
    zvrules::DoReward2Item(*rec, list, count, 4, Mission(101), Map(), 10, false);
    EXPECT_EQ(count, 30) << "a full list takes nothing";
    count = 0;
    zvrules::DoReward2Item(*rec, list, count, 4, nullptr, Map(), 10, false);
    zvrules::DoReward2Item(*rec, list, count, 4, Mission(101), nullptr, 10, false);
    zvrules::DoReward2Item(*rec, list, count, 7, Mission(101), Map(), 10, false);
    EXPECT_EQ(count, 0);

    for (unsigned seed = 1; seed <= 100; ++seed) {
        std::srand(seed);
        count = 0;
        zvrules::DoReward2Item(*rec, list, count, 6, Mission(101), Map(), 10, false);
        // The rolled type may find nothing to give, which leaves the list empty. That is allowed,
        // so the type is checked only when a reward was added.
        if (count == 1) {
            EXPECT_GE(list[0].type, 1);
            EXPECT_LE(list[0].type, 5) << "a random reward is stored as its rolled type";
        }
    }
}

TEST_F(Rewards, ChestRollByType)
{
    ZV_RewardBase r{};
    EXPECT_TRUE(zvDoReward2Item(r, 1, 5, 1, 0, rec->tanks, rec->attachments));
    EXPECT_EQ(r.type, 1);
    // A bare tank id of 5 is packed as one fragment, 5 x 1000 + 1.
    EXPECT_EQ(r.value, 5001);
    // Null arrays are passed for the types that are not fragments, so those branches must not read
    // them.
    EXPECT_TRUE(zvDoReward2Item(r, 4, 700, 1, 0, nullptr, nullptr));
    EXPECT_EQ(r.value, 700);
    EXPECT_FALSE(zvDoReward2Item(r, 4, 0, 1, 3, nullptr, nullptr)) << "no amount for an unknown chest";
    for (unsigned seed = 1; seed <= 50; ++seed) {
        // The chest's quality roll comes first.
        const std::vector<int> d = Draws(seed, 2);
        ASSERT_TRUE(zvDoReward2Item(r, 4, 0, 10, 0, nullptr, nullptr));
        EXPECT_EQ(r.value, Roll(d[1], 3000, 7000));
        std::srand(seed);
        ASSERT_TRUE(zvDoReward2Item(r, 5, 0, 1, 2, nullptr, nullptr));
        EXPECT_EQ(r.value, Roll(d[1], 105, 510));
        EXPECT_EQ(r.type, reward_cooza);
    }
    // Level 4: levels 10..95 of quality 1 or 2.
    std::srand(3);
    // Both qualities have a row in this range that is not the last of its group, so the roll
    // succeeds whichever quality comes up. The type is all that is checked.
    ASSERT_TRUE(zvDoReward2Item(r, 2, 0, 4, 0, nullptr, nullptr));
    EXPECT_EQ(r.type, reward_equip);
}

} // namespace
