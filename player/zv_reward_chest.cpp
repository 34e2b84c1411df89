/*
 * Rolls the contents of a gift chest and the kind of a random drop. zvDoReward2Item draws a
 * quality from the chest kind, derives a level range from b, then branches on the type into the
 * item rolls, the fragment roll or a money amount; a random type is resolved first and passes
 * through the same function again. The random-drop pair instead picks a building row by fragment
 * count and turns its id into a type. The order of the GetRandom calls decides what a given seed
 * yields.
 */
#include "player/zv_reward.h"

#include "data/BuildingTableManager.h"
#include "data/UserAttachmentTableManager.h"
#include "data/UserTankDataTableManager.h"
#include "foundation/zv_random.h"
#include "player/ZV_DB_TankInfo.h"

#include <vector>

namespace {

constexpr int kPackUnit = 1000;
// Both arrays given to the fragment roll must hold at least this many entries, since they are
// indexed by id - 1.
constexpr int kEntries = 50;
constexpr int kDropFirst = 301;

// The flag has tells a missing row or an empty list apart from a real last threshold of 0.
template <class Row>
int LastThreshold(const Row* row, bool& has)
{
    has = row && !row->m_vGenerationThresholds.empty();
    return has ? row->m_vGenerationThresholds.back() : 0;
}

// Quality of a chest's equipment and material gifts.
int ChestQuality(int chest)
{
    // The strict comparisons give 29% for quality 2 in chest 0, 2% and 52% for qualities 3 and 2
    // in chest 1, and 39% for quality 3 in chest 2.
    switch (chest) {
    case chest_type_0:
        return GetRandom(1, 100) < 30 ? 2 : 1;
    case chest_type_1: {
        const int r = GetRandom(1, 100);
        return r < 3 ? 3 : r > 54 ? 1 : 2;
    }
    case chest_type_2:
        return GetRandom(1, 100) < 40 ? 3 : 2;
    default:
        return 1;
    }
}

// Higher quality divides the range by more. With b = 20 the caller passes 50 and 175, so quality 1
// draws 1..7, quality 2 draws 0..3 and quality 3 draws 0..1; a drawn 0 is then lifted to 1.
int GiftLevel(int q, int lo, int hi)
{
    int level;
    switch (q) {
    case 1: level = GetRandom(lo / 50, hi / 25); break;
    case 2: level = GetRandom(lo / 100, hi / 50); break;
    case 3: level = GetRandom(lo / 1000, hi / 100); break;
    default: level = 1; break;
    }
    return level < 1 ? 1 : level;
}

// Money of a chest at level b; false for a chest kind without an amount.
bool ChestMoney(int type, int chest, int b, int& amount)
{
    if (type == reward_junka) {
        switch (chest) {
        case chest_type_0: amount = GetRandom(100 * b + 2000, 200 * b + 5000); return true;
        case chest_type_1: amount = GetRandom(200 * b + 5000, 500 * b + 10000); return true;
        case chest_type_2: amount = GetRandom(500 * b + 10000, 1000 * b + 50000); return true;
        default: return false;
        }
    }
    switch (chest) {
    case chest_type_0: amount = GetRandom(b + 2, 2 * (b + 5)); return true;
    case chest_type_1: amount = GetRandom(2 * (b + 5), 4 * b + 50); return true;
    case chest_type_2: amount = GetRandom(5 * b + 100, 10 * b + 500); return true;
    default: return false;
    }
}

// The limits are exclusive: 34% equipment, 20% items, 25% junka, 10% cooza and 11% fragments.
// reward_random is not among the results, which ends the recursion in zvDoReward2Item after one
// step.
int RandomChestType()
{
    const int r = GetRandom(1, 100);
    if (r < 35)
        return reward_equip;
    if (r < 55)
        return reward_item;
    if (r < 80)
        return reward_junka;
    if (r < 90)
        return reward_cooza;
    return reward_suipian;
}

} // namespace

bool zv_getReward2SuiPian(int chest, ZV_RewardBase& reward, const ZV_DB_TankInfo* tanks,
                          const ZV_DB_TankInfo* attachments)
{
    // Attachment ids enter the list times 1000 so that they can share it with tank ids: one
    // fragment of tank 7 ends as 7001, one of attachment 7 as 7000001.
    std::vector<int> candidates;
    bool has = false;
    for (int id = 1; id <= kEntries && tanks; ++id) {
        const int last = LastThreshold(UserTankDataTableManager::GetInstance()->GetDataById(id), has);
        if (has && tanks[id - 1].nStep < last)
            candidates.push_back(id);
    }
    for (int id = 1; id <= kEntries && attachments; ++id) {
        const int last = LastThreshold(UserAttachmentTableManager::GetInstance()->GetDataById(id), has);
        if (has && attachments[id - 1].nStep <= last)
            candidates.push_back(id * kPackUnit);
    }
    if (candidates.empty())
        return false;
    const int c = candidates[size_t(GetRandom(0, int(candidates.size()) - 1))];
    switch (chest) {
    case chest_type_0: reward.value = c * kPackUnit + 1; break;
    case chest_type_1: reward.value = c * kPackUnit + GetRandom(1, 2); break;
    case chest_type_2: reward.value = c * kPackUnit + GetRandom(2, 5); break;
    default: break;
    }
    return true;
}

Table_Building* zvGetRand300ItemTb(int fragments, bool flag)
{
    const BuildingTableManager* table = BuildingTableManager::GetInstance();
    int c;
    if (fragments < 60)
        c = 22;
    else if (fragments < 100)
        c = 18;
    else if (fragments < 250)
        c = 14;
    else if (fragments < 450)
        c = 12;
    else if (fragments < 750)
        c = 8;
    else if (fragments < 1050)
        c = 6;
    else
        c = 4;
    // c is an exclusive limit, so 22 means a 21% chance and 4 means 3%. If row 301 is missing,
    // control falls through to the second draw instead of returning null.
    if (GetRandom(1, 100) < c)
        if (Table_Building* row = table->GetDataById(kDropFirst))
            return row;
    const int r = GetRandom(1, 100);
    int id;
    if (r < 50)
        id = 302;
    else if (r < 70)
        id = 303;
    else if (r < 90)
        id = 304;
    else
        id = flag ? 303 : 305;
    return table->GetDataById(id);
}

int zvGetRand300ItemRewardType(int fragments, bool flag)
{
    const Table_Building* row = zvGetRand300ItemTb(fragments, flag);
    if (row && row->m_nId >= kDropFirst && row->m_nId <= kDropFirst + 5)
        return row->m_nId - (kDropFirst - 1);
    return reward_junka;
}

bool zvDoReward2Item(ZV_RewardBase& reward, int type, int a, int b, int chest, const ZV_DB_TankInfo* tanks,
                     const ZV_DB_TankInfo* attachments)
{
    const int q = ChestQuality(chest);
    const int lo = int(2.5 * b);
    const int hi = 5 * b + 75;
    switch (type) {
    case reward_suipian:
        if (a > 0)
            reward.value = a * kPackUnit + 1;
        else if (!zv_getReward2SuiPian(chest, reward, tanks, attachments))
            return false;
        // The fragment roll sets the value alone, so the type has to be set here.
        reward.type = reward_suipian;
        return true;
    case reward_equip:
        return zv_getReward2Item(q, lo, hi, reward, true, true);
    case reward_item:
        return zv_getReward2MaterialGift(q, GiftLevel(q, lo, hi), reward);
    case reward_junka:
    case reward_cooza: {
        int amount = a;
        if (a <= 0 && !ChestMoney(type, chest, b, amount))
            return false;
        reward.type = type;
        reward.value = amount;
        return true;
    }
    case reward_random:
        // Passing 0 for a keeps a given id or amount from being applied to a type that was drawn.
        // The inner call draws its own quality, and the one drawn above goes unused.
        return zvDoReward2Item(reward, RandomChestType(), 0, b, chest, tanks, attachments);
    default:
        return false;
    }
}
