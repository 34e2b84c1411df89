#include "player/zv_reward.h"

#include "data/ItemBaseTableManager.h"
#include "foundation/zv_random.h"

#include <algorithm>
#include <climits>
#include <cstdint>

namespace {

constexpr int kPackUnit = 1000;
// Counts travel in the three low digits of the value.
constexpr int kMaxPackedCount = kPackUnit - 1;
// Only the lowest item ids are stackable rewards whose count is given.
constexpr int kCountedItemIdBelow = 4;

// A reward value packs an item id with a count or mark into an int32; a
// row whose id cannot be packed gives no reward.
bool Pack(int id, int low, int32_t& value)
{
    const int64_t packed = int64_t(id) * kPackUnit + low;
    if (id < 0 || packed > INT32_MAX)
        return false;
    value = int32_t(packed);
    return true;
}

const std::vector<Table_ItemBase*>* Group(const ItemBaseTableManager::ClassifyMap& map, int key)
{
    auto it = map.find(key);
    return it == map.end() ? nullptr : &it->second;
}

// The count range of a material roll by quality and level; false for a
// quality outside 1..3.
bool CountRange(int q, int level, int& from, int& to)
{
    if (q < 1 || q > 3)
        return false;
    if (level <= 0) {
        from = to = 1;
        return true;
    }
    switch (q) {
    case 1:
        from = level < 4 ? 1 : level / 2 - 1;
        to = level;
        break;
    case 2:
        from = level > 7 ? level / 4 - 1 : 1;
        to = std::max(1, level / 2);
        break;
    default:
        from = level < 16 ? 1 : level / 8 - 1;
        to = std::max(1, level / 4);
        break;
    }
    return true;
}

bool RollMaterial(const ItemBaseTableManager::ClassifyMap& map, int q, int level, ZV_RewardBase& reward)
{
    int from = 0, to = 0;
    if (!CountRange(q, level, from, to))
        return false;
    const int count = GetRandom(from, to);
    if (count <= 0)
        return false;
    const std::vector<Table_ItemBase*>* rows = Group(map, q);
    if (!rows || rows->size() < 2)
        return false;
    // The group's last row is never drawn.
    std::vector<int> weights;
    for (size_t i = 0; i + 1 < rows->size(); ++i)
        weights.push_back((*rows)[i]->m_nWeight);
    const int pick = zv_weighted_pick(weights);
    if (pick < 0)
        return false;
    const int id = (*rows)[size_t(pick)]->m_nId;
    if (!Pack(id, id < kCountedItemIdBelow ? std::min(count, kMaxPackedCount) : 1, reward.value))
        return false;
    reward.type = reward_item;
    return true;
}

} // namespace

int zv_weighted_pick(const std::vector<int>& weights)
{
    int64_t sum = 0;
    for (int w : weights)
        sum += w;
    if (sum <= 0)
        return -1;
    const int r = GetRandom(1, int(std::min<int64_t>(sum, INT32_MAX)));
    int64_t running = 0;
    for (size_t i = 0; i < weights.size(); ++i) {
        running += weights[i];
        if (running >= r)
            return int(i);
    }
    return -1;
}

bool zv_getReward2Item(int q, int lo, int hi, ZV_RewardBase& reward, bool mark, bool missionGroup)
{
    const std::vector<Table_ItemBase*>* rows =
        Group(ItemBaseTableManager::EquipPinZiClassifyMap, missionGroup ? q : q + ItemBaseTableManager::kNoSuitKey);
    if (!rows || rows->empty())
        return false;
    const size_t n = rows->size();
    size_t begin = 0;
    while (begin < n && (*rows)[begin]->m_nLevel < lo)
        ++begin;
    // Without a row above hi the candidates stop before the group's last row.
    size_t end = 0;
    while (end < n && (*rows)[end]->m_nLevel <= hi)
        ++end;
    if (end == n)
        end = n - 1;
    if (begin >= end)
        return false;

    std::vector<int> weights;
    for (size_t i = begin; i < end; ++i)
        weights.push_back((*rows)[i]->m_nWeight);
    const int pick = zv_weighted_pick(weights);
    if (pick < 0)
        return false;
    const Table_ItemBase* row = (*rows)[begin + size_t(pick)];
    if (!Pack(row->m_nId, mark && row->m_nPinzi > 1 ? 1 : 0, reward.value))
        return false;
    reward.type = reward_equip;
    return true;
}

bool zv_getReward2Material(int q, int level, ZV_RewardBase& reward)
{
    return RollMaterial(ItemBaseTableManager::MaterialPinZiClassifyMap, q, level, reward);
}

bool zv_getReward2MaterialGift(int q, int level, ZV_RewardBase& reward)
{
    return RollMaterial(ItemBaseTableManager::MaterialGiftPinZiClassifyMap, q, level, reward);
}
