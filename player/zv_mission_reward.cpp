/*
 * Rolls one reward for a player and appends it to a list. DoReward2Item first turns a random
 * request into a concrete kind, then Roll fills the reward from the given value or from the
 * mission's weights and the map's figures at the player's difficulty. Fragments without a given
 * code come from RollFragmentReward, which gathers the unfinished tanks and attachments and draws
 * one. The rules read the player only through RewardPlayer, so the overloads taking a record just
 * wrap it in RecordPlayer.
 */
#include "player/zv_mission_reward.h"

#include "data/BtMissionTableManager.h"
#include "data/MapInfoTableManager.h"
#include "data/UserAttachmentTableManager.h"
#include "data/UserTankDataTableManager.h"
#include "foundation/zv_random.h"
#include "player/ZV_DB_PlayerBasePk.h"
#include "player/zv_reward.h"

#include <algorithm>
#include <vector>

namespace zvrules {

namespace {

constexpr int kPackUnit = 1000;
constexpr int kMaxCandidates = 100;
// A random kind that keeps rolling "random" settles for junka.
constexpr int kRandomKindRolls = 8;

// Keeps a reference, so the record must outlive it; the overloads below build one for the length
// of a single call.
class RecordPlayer final : public RewardPlayer {
public:
    explicit RecordPlayer(const ZV_DB_PlayerBasePk& rec) : m_Rec(rec) {}
    bt_map_levelhard LevelHard() const override { return bt_map_levelhard(m_Rec.nLevelHard); }
    int SumTankStep() const override { return m_Rec.GetSumTankStep(); }
    int TankStep(int id) const override { return m_Rec.__GetTankStep(id); }
    int AttachmentStep(int id) const override { return m_Rec.__GetAttachmentStep(id); }

private:
    const ZV_DB_PlayerBasePk& m_Rec;
};

// The first `limit` records of a manager's record list whose fragment count
// has not passed their last threshold.
template <class Manager, class StepOf>
void CollectCandidates(const Manager* table, int limit, int unit, StepOf stepOf, std::vector<int>& out)
{
    const int n = std::min(limit, table->GetRecordListCount());
    // out is shared by the tank and attachment passes, so the cap counts both together and tanks
    // fill it first. A skipped row still uses up one of the n positions.
    for (int pos = 0; pos < n && int(out.size()) < kMaxCandidates; ++pos) {
        const auto* row = table->GetRecordListData(pos);
        if (!row || row->m_vGenerationThresholds.empty())
            continue;
        // A count equal to the last threshold still qualifies; only a larger one drops the row.
        if (stepOf(row->m_nId) <= row->m_vGenerationThresholds.back())
            out.push_back(row->m_nId * unit);
    }
}

// The drop level range of the map at a difficulty: one value is both ends.
void DropRange(const std::vector<int>& range, int& lo, int& hi)
{
    lo = range.empty() ? 0 : range[0];
    hi = range.size() > 1 ? range[1] : lo;
}

// Takes the upper end of the range: {24, 60} gives 60 / 12 = 5, a single 24 gives 2, and any other
// size gives 1.
int GiftLevel(const std::vector<int>& range)
{
    if (range.size() == 1)
        return range[0] / 12;
    if (range.size() == 2)
        return range[1] / 12;
    return 1;
}

bool Roll(const RewardPlayer& player, ZV_RewardBase& reward, int type, const Table_BtMission* mission,
          const Table_MapInfo* map, int value, bool halving)
{
    const bt_map_levelhard h = player.LevelHard();
    const int half = halving ? value / 2 : value;
    switch (type) {
    case reward_suipian:
        // A given value is used as the finished fragment code, so halving does not touch it.
        if (value > 0)
            reward = {reward_suipian, value};
        else
            RollFragmentReward(player, reward);
        return true;
    case reward_equip: {
        int q = GetMissionRewardPinzRand(mission);
        // Each quality drops by one step at most, on an even chance: the else keeps a 3 that
        // became 2 from being lowered again.
        if (halving) {
            if (q == 3 && GetRandom(1, 2) == 1)
                q = 2;
            else if (q == 2 && GetRandom(1, 2) == 1)
                q = 1;
        }
        int lo, hi;
        DropRange(map->getDropRangeByLevelHard(h), lo, hi);
        return zv_getReward2Item(q, lo, hi, reward, true, true);
    }
    case reward_item: {
        int q = GetMissionRewardPinzRand(mission);
        // Unlike equipment, a quality 3 gift falls straight to 1.
        if (halving && q == 3 && GetRandom(1, 2) == 1)
            q = 1;
        const int level = value != 0 ? value : GiftLevel(map->getDropRangeByLevelHard(h));
        return zv_getReward2MaterialGift(q, level, reward);
    }
    case reward_junka: {
        const int hard = map->GetMapHard(h);
        // Halving touches only a given amount, and the difficulty bonus is added after it: value
        // 3000 halved at difficulty 2 gives 4000 + 1500 = 5500. With a map figure of 40 the rolled
        // part lies between 1000 and 2000.
        const int amount = value > 0 ? half : 100 * GetRandom(hard / 4, hard / 2);
        reward = {reward_junka, (h - 1) * 4000 + amount};
        return true;
    }
    case reward_cooza: {
        const int hard = map->GetMapHard(h);
        // A map figure of 60 rolls between 60 / 12 + 2 = 7 and 60 / 10 + 10 = 16.
        reward = {reward_cooza, value > 0 ? half : GetRandom(hard / 12 + 2, hard / 10 + 10)};
        return true;
    }
    default:
        return false;
    }
}

} // namespace

int GetMissionRewardPinzRand(const Table_BtMission* mission)
{
    if (!mission)
        return 0;
    // The pick is a zero-based index into the weights, while qualities count from 1.
    return zv_weighted_pick(mission->m_vPinziWeight) + 1;
}

void RollFragmentReward(const RewardPlayer& player, ZV_RewardBase& reward)
{
    // A step sum of 24 gives n = 4, which opens the first 8 tank records and the first 5
    // attachment records.
    const int n = player.SumTankStep() / 6;
    std::vector<int> candidates;
    CollectCandidates(UserTankDataTableManager::GetInstance(), n + 4, 1,
                      [&player](int id) { return player.TankStep(id); }, candidates);
    CollectCandidates(UserAttachmentTableManager::GetInstance(), std::max(0, n + 1), kPackUnit,
                      [&player](int id) { return player.AttachmentStep(id); }, candidates);
    if (candidates.empty()) {
        reward = {reward_junka, ZV_DB_PlayerBasePk::kNoFragmentJunka};
        return;
    }
    // Tank candidates are plain ids and attachment candidates are already id * 1000, so tank 12
    // becomes 12001 and attachment 7 becomes 7000001. The final 1 is the fragment count.
    reward = {reward_suipian, candidates[size_t(GetRandom(0, int(candidates.size()) - 1))] * kPackUnit + 1};
}

void RollFragmentReward(const ZV_DB_PlayerBasePk& rec, ZV_RewardBase& reward)
{
    RollFragmentReward(RecordPlayer(rec), reward);
}

void DoReward2Item(const RewardPlayer& player, ZV_RewardBase* list, int& count, int type,
                   const Table_BtMission* mission, const Table_MapInfo* map, int value, bool halving)
{
    // On a missing input or a full list nothing is rolled and count stays as it was.
    if (!list || !mission || !map || count < 0 || count >= kMaxRewardList)
        return;
    if (type == reward_random) {
        // A random reward is stored as the kind it rolled, never as "random".
        int rolled = reward_random;
        for (int i = 0; i < kRandomKindRolls && rolled == reward_random; ++i)
            rolled = zvGetRand300ItemRewardType(player.SumTankStep(), halving);
        type = rolled == reward_random ? int(reward_junka) : rolled;
        // The caller's value is dropped, so fragments, junka and cooza roll their own. halving has
        // already gone into the choice of kind and is not applied a second time.
        value = -1;
        halving = false;
    }
    ZV_RewardBase reward {};
    // count grows only when the roll succeeds, so a failed item or equipment roll leaves no empty
    // entry in the list.
    if (Roll(player, reward, type, mission, map, value, halving))
        list[count++] = reward;
}

void DoReward2Item(const ZV_DB_PlayerBasePk& rec, ZV_RewardBase* list, int& count, int type,
                   const Table_BtMission* mission, const Table_MapInfo* map, int value, bool halving)
{
    DoReward2Item(RecordPlayer(rec), list, count, type, mission, map, value, halving);
}

} // namespace zvrules
