#include "player/zv_mission_reward.h"

#include "data/BtMissionTableManager.h"
#include "data/MapInfoTableManager.h"
#include "foundation/zv_random.h"
#include "player/ZV_DB_PlayerBasePk.h"
#include "player/zv_reward.h"

namespace zvrules {

namespace {

// The drop level range of the map at a difficulty: one value is both ends.
void DropRange(const std::vector<int>& range, int& lo, int& hi)
{
    lo = range.empty() ? 0 : range[0];
    hi = range.size() > 1 ? range[1] : lo;
}

int GiftLevel(const std::vector<int>& range)
{
    if (range.size() == 1)
        return range[0] / 12;
    if (range.size() == 2)
        return range[1] / 12;
    return 1;
}

bool Roll(const ZV_DB_PlayerBasePk& rec, ZV_RewardBase& reward, int type, const Table_BtMission* mission,
          const Table_MapInfo* map, int value, bool halving)
{
    const bt_map_levelhard h = bt_map_levelhard(rec.nLevelHard);
    const int half = halving ? value / 2 : value;
    switch (type) {
    case reward_suipian:
        if (value > 0)
            reward = {reward_suipian, value};
        else
            rec.GetRandomTankStepReward(reward);
        return true;
    case reward_equip: {
        int q = GetMissionRewardPinzRand(mission);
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
        if (halving && q == 3 && GetRandom(1, 2) == 1)
            q = 1;
        const int level = value != 0 ? value : GiftLevel(map->getDropRangeByLevelHard(h));
        return zv_getReward2MaterialGift(q, level, reward);
    }
    case reward_junka: {
        const int hard = map->GetMapHard(h);
        const int amount = value > 0 ? half : 100 * GetRandom(hard / 4, hard / 2);
        reward = {reward_junka, (h - 1) * 4000 + amount};
        return true;
    }
    case reward_cooza: {
        const int hard = map->GetMapHard(h);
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
    return zv_weighted_pick(mission->m_vPinziWeight) + 1;
}

void DoReward2Item(const ZV_DB_PlayerBasePk& rec, ZV_RewardBase* list, int& count, int type,
                   const Table_BtMission* mission, const Table_MapInfo* map, int value, bool halving)
{
    if (!list || !mission || !map || count < 0 || count >= kMaxRewardList)
        return;
    if (type == reward_random) {
        // The drop kinds are rows 301..305, so the second roll is never random.
        const int rolled = zvGetRand300ItemRewardType(rec.GetSumTankStep(), halving);
        if (rolled != reward_random)
            DoReward2Item(rec, list, count, rolled, mission, map, -1, false);
        return;
    }
    ZV_RewardBase reward{};
    if (Roll(rec, reward, type, mission, map, value, halving))
        list[count++] = reward;
}

} // namespace zvrules
