/*
 * Checks how a tank's battle rewards are worked out and stored: reward items that are given or
 * rolled, discoveries kept in slots, and experience for hostages. The reward tests mostly go
 * through Roll, which sets the difficulty on the shared m_Feild, lets DoReward2Item append to a
 * local list and hands back the new items. Tests of random results seed the generator before
 * rolling and collect outcomes over 200 fixed seeds. The discovery and hostage tests call the tank
 * directly and read its fields, the messages kept by m_User and the recorded actions.
 */
#include "sim/host/player_tank_test_util.h"

#include <set>

namespace zvplayertanktest {
namespace {

constexpr int16_t kMsgCollectItem = 27;

class UserTankRewardTest : public PlayerTankTest {
protected:
    std::vector<std::string> ExtraBuildings() override { return RandomDropRows(); }
    // The rewards one roll appended.
    std::vector<ZV_RewardBase> Roll(int kind, int value, bt_map_levelhard hard, int count = 0)
    {
        m_Feild.SetLevelHard(hard);
        ZV_RewardBase list[ZVUserTankShp::kMaxRewards] = {};
        // DoReward2Item raises count through a reference, so the items it added lie between the
        // old and the new count. Starting at kMaxRewards gives an empty range, which is how the
        // full list is tested.
        const int before = count;
        m_pTank->DoReward2Item(list, count, kind, Mission(), m_pMap->GetMapInfo(), value);
        return std::vector<ZV_RewardBase>(list + before, list + count);
    }
    static const Table_BtMission* Mission() { return BtMissionTableManager::GetInstance()->GetDataById(kKillMission); }
    static std::pair<int, int> Pair(const ZV_RewardBase& r) { return {r.type, r.value}; }
};

TEST_F(UserTankRewardTest, GivenAmountsGrowWithTheBattlesDifficulty)
{
    struct Case {
        int kind, value;
        bt_map_levelhard hard;
        std::pair<int, int> reward;
    };
    // The difficulty bonus goes to junka alone: 500 + 8000 on hell, 500 + 0 on normal, 1500 + 4000
    // on nightmare. Cooza and suipian amounts come back unchanged even on hell.
    const Case cases[] = {
        {reward_junka, 500, bt_map_levelhard_hell, {4, 8500}},
        {reward_junka, 500, bt_map_levelhard_normal, {4, 500}},
        {reward_junka, 3000 / 2, bt_map_levelhard_nightmare, {4, 5500}},
        {reward_cooza, 31, bt_map_levelhard_hell, {5, 31}},
        {reward_suipian, 12003, bt_map_levelhard_hell, {1, 12003}},
    };
    for (const Case& c : cases) {
        const std::vector<ZV_RewardBase> got = Roll(c.kind, c.value, c.hard);
        ASSERT_EQ(got.size(), 1u) << c.kind << " " << c.value;
        EXPECT_EQ(Pair(got[0]), c.reward) << c.kind << " " << c.value;
    }
}

TEST_F(UserTankRewardTest, RolledAmountsComeFromTheMapsDifficultyValue)
{
    // A value of 0 asks for a roll instead of a given amount. With 120 here, junka comes in whole
    // hundreds from 100 * (120 / 4) = 3000 to 100 * (120 / 2) = 6000.
    m_pMap->GetMapInfo()->m_nHardNormal = 120;
    std::set<int> cooza;
    for (unsigned seed = 1; seed <= 200; ++seed) {
        std::srand(seed);
        const std::vector<ZV_RewardBase> c = Roll(reward_cooza, 0, bt_map_levelhard_normal);
        ASSERT_EQ(c.size(), 1u);
        cooza.insert(c[0].value);
        const std::vector<ZV_RewardBase> j = Roll(reward_junka, 0, bt_map_levelhard_normal);
        ASSERT_EQ(j.size(), 1u);
        EXPECT_EQ(j[0].value % 100, 0);
        EXPECT_GE(j[0].value, 100 * 30);
        EXPECT_LE(j[0].value, 100 * 60);
    }
    // Both ends must be hit exactly, so a range that became narrower fails here just as a wider
    // one does.
    EXPECT_EQ(*cooza.begin(), 12);
    EXPECT_EQ(*cooza.rbegin(), 22);
}

TEST_F(UserTankRewardTest, FragmentsOfWhatThePlayerStillCollects)
{
    // Nothing collected yet: tanks 1, 2 and 12 and attachment 1 can come.
    const std::set<int> candidates = {1001, 2001, 12001, 1000001};
    // A tank fragment's value is the tank id times 1000 plus 1, so tank 12 gives 12001. Comparing
    // whole sets shows that nothing else is rolled and that each candidate can come up.
    std::set<int> seen;
    for (unsigned seed = 1; seed <= 200; ++seed) {
        std::srand(seed);
        const std::vector<ZV_RewardBase> got = Roll(reward_suipian, 0, bt_map_levelhard_normal);
        ASSERT_EQ(got.size(), 1u);
        EXPECT_EQ(got[0].type, reward_suipian);
        seen.insert(got[0].value);
    }
    EXPECT_EQ(seen, candidates);

    // Every step past the last threshold: 1880 junka instead.
    for (int id : {kFirst, kSecond, kBest})
        m_User.m_TankStep[id - 1] = 11;
    for (int id : {kChainUser, kSingleUser})
        m_User.m_AttachStep[id - 1] = 4;
    // No seed is needed: with nothing left to collect, the result may not depend on the random
    // state.
    const std::vector<ZV_RewardBase> got = Roll(reward_suipian, 0, bt_map_levelhard_normal);
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(Pair(got[0]), std::make_pair(4, 1880));
}

TEST_F(UserTankRewardTest, ARandomKindIsStoredAsTheKindItRolled)
{
    std::set<int> kinds;
    for (unsigned seed = 1; seed <= 200; ++seed) {
        std::srand(seed);
        const std::vector<ZV_RewardBase> got = Roll(reward_random, 0, bt_map_levelhard_normal);
        ASSERT_EQ(got.size(), 1u) << seed;
        kinds.insert(got[0].type);
        EXPECT_GT(got[0].value, 0) << seed;
    }
    EXPECT_EQ(kinds, (std::set<int> {reward_suipian, reward_junka, reward_cooza}));
}

TEST_F(UserTankRewardTest, NothingIsRolledWithoutRoomOrRows)
{
    EXPECT_TRUE(Roll(reward_junka, 10, bt_map_levelhard_normal, ZVUserTankShp::kMaxRewards).empty());
    EXPECT_TRUE(Roll(reward_random, 10, bt_map_levelhard_normal, ZVUserTankShp::kMaxRewards).empty());
    EXPECT_TRUE(Roll(7, 10, bt_map_levelhard_normal).empty());
    EXPECT_TRUE(Roll(reward_none, 10, bt_map_levelhard_normal).empty());
    ZV_RewardBase list[ZVUserTankShp::kMaxRewards] = {};
    int count = 0;
    // Kind and amount are valid in these three calls, so the null pointer alone must stop the
    // reward. The null user comes last because it is not put back.
    m_pTank->DoReward2Item(list, count, reward_junka, nullptr, m_pMap->GetMapInfo(), 10);
    m_pTank->DoReward2Item(list, count, reward_junka, Mission(), nullptr, 10);
    m_pTank->m_pUser = nullptr;
    m_pTank->DoReward2Item(list, count, reward_junka, Mission(), m_pMap->GetMapInfo(), 10);
    EXPECT_EQ(count, 0);
}

TEST_F(UserTankRewardTest, DiscoveriesFillTwelveSlots)
{
    // 1 + i % 6 writes 1 to 6 twice, so slot 11 ends up with 6. Each call sends all twelve slots
    // as 4-byte ints, 48 bytes in total, with unused slots as 0.
    for (int i = 0; i < ZVUserTankShp::kDiscoverySlots; ++i)
        m_pTank->AddDescoverReward(1 + i % 6);
    EXPECT_EQ(m_pTank->GetDescoverRewardCount(), 12);
    const auto sent = m_User.MessagesOf(kMsgCollectItem);
    ASSERT_EQ(sent.size(), 12u);
    ASSERT_EQ(sent.back().body.size(), 48u);
    for (int i = 0; i < 12; ++i)
        EXPECT_EQ(RecordOf<int32_t>(sent.back(), 4 * size_t(i)), 1 + i % 6);
    EXPECT_EQ(RecordOf<int32_t>(sent[0], 4), 0) << "the first message has one slot filled";

    m_User.m_Messages.clear();
    m_pTank->AddDescoverReward(reward_junka);
    EXPECT_TRUE(m_User.m_Messages.empty()) << "the thirteenth is dropped";
    EXPECT_EQ(m_pTank->m_nDescovers[11], 6);

    m_pTank->m_nDescovers[11] = 0;
    m_pTank->m_nDescovers[4] = 0;
    // Slots 4 and 11 are both empty, yet the count is 11: it is the last used index, 10, plus one,
    // so gaps are counted. Adding looks for the first zero slot instead.
    EXPECT_EQ(m_pTank->GetDescoverRewardCount(), 11);
    m_pTank->AddDescoverReward(reward_cooza);
    EXPECT_EQ(m_pTank->m_nDescovers[4], reward_cooza) << "the first free slot";
}

TEST_F(UserTankRewardTest, HostagesBroughtHomePayExperience)
{
    Put(kFirst);
    Missions({kHostageMission});
    struct Case {
        int a, b, c;
        int exp, mission;
        size_t reports;
    };
    // Buff 13 pays 10 per hostage, 14 pays 20 and 15 pays 30, so the first case gives 40 and the
    // total after the second is 70. The mission column is the running number of hostages, 3 and
    // then 4, not that of one delivery.
    const Case cases[] = {
        {2, 1, 0, 2 * 10 + 20, 3, 1},
        {0, 0, 1, 30, 4, 1},
        {0, 0, 0, 0, 4, 0},
    };
    int exp = 0;
    int rescued = 0;
    for (const Case& c : cases) {
        m_pTank->m_GameBase.buffs[tank_buff_13] = int8_t(c.a);
        m_pTank->m_GameBase.buffs[tank_buff_14] = int8_t(c.b);
        m_pTank->m_GameBase.buffs[tank_buff_15] = int8_t(c.c);
        ClearBatch();
        m_pTank->DoRenZhiPrize();
        exp += c.exp;
        rescued += c.a + c.b + c.c;
        EXPECT_EQ(m_pTank->m_GameBase.nExp, exp);
        EXPECT_EQ(m_pTank->m_Missions[0].nValue, c.mission);
        EXPECT_EQ(m_pTank->m_Stats.nHostages, rescued);
        EXPECT_EQ(m_pTank->m_Stats.nCounters[ZVUserBattleStats::kHostages], rescued);
        for (int buff : {13, 14, 15})
            EXPECT_EQ(m_pTank->m_GameBase.buffs[buff], 0);
        EXPECT_EQ(ActionsOf(battle_tank_buff).size(), 1u) << "the buffs are sent in any case";
        const auto reports = ActionsOf(battle_report_update);
        ASSERT_EQ(reports.size(), c.reports);
        if (c.reports) {
            EXPECT_EQ(reports[0].Int(0), 343);
        }
    }
}

} // namespace
} // namespace zvplayertanktest
