#pragma once

// Reward rolls: equipment and materials weighted by the item table's
// quality lists, fragments of tanks and attachments not yet at their last
// generation, the kind of a random drop, and the gift-chest roll. Every roll
// draws from GetRandom, so a seeded generator repeats it.

#include "player/ZV_RewardBase.h"

#include <cstdint>
#include <vector>

struct Table_Building;
struct ZV_DB_TankInfo;

// Item quality (item column 7).
enum itembase_pinzi : int32_t {
    itembase_pinzi_none = 0,
    itembase_pinzi_1 = 1,
    itembase_pinzi_2 = 2,
    itembase_pinzi_3 = 3,
};

// Gift chests: the kind sets how many fragments and how much money they give.
enum chest_type : int32_t {
    chest_type_0 = 0,
    chest_type_1 = 1,
    chest_type_2 = 2,
};

// Equipment of quality q with a level in lo..hi: type 2, value item id x 1000
// (+1 unappraised when mark is set and the quality is above 1). missionGroup
// draws from all equipment of the quality, otherwise from the equipment of
// no suit. False when nothing can be drawn.
bool zv_getReward2Item(int q, int lo, int hi, ZV_RewardBase& reward, bool mark, bool missionGroup);
// A material (kind 5) or a material gift (kind 5 or 6) of quality q and a
// count by level: type 3, value item id x 1000 + count.
bool zv_getReward2Material(int q, int level, ZV_RewardBase& reward);
bool zv_getReward2MaterialGift(int q, int level, ZV_RewardBase& reward);
// Fragments from a gift chest over the record's 50 tank and 50 attachment
// entries; sets the value only (code x 1000 + count).
bool zv_getReward2SuiPian(int chest, ZV_RewardBase& reward, const ZV_DB_TankInfo* tanks,
                          const ZV_DB_TankInfo* attachments);

// The drop building (301..305) a random drop becomes for a player with this
// many fragments; null when its row is missing.
Table_Building* zvGetRand300ItemTb(int fragments, bool flag);
// The reward type 1..6 of that building (building id - 300), else 4.
int zvGetRand300ItemRewardType(int fragments, bool flag);

// A gift chest's reward of a type (6: a random one) at level b; a is a
// given tank id (type 1) or amount (types 4 and 5) when positive.
bool zvDoReward2Item(ZV_RewardBase& reward, int type, int a, int b, int chest, const ZV_DB_TankInfo* tanks,
                     const ZV_DB_TankInfo* attachments);

// Weighted pick: r = GetRandom(1, sum of weights), the index of the first
// weight whose running sum reaches r; -1 when the weights sum to 0 or less.
int zv_weighted_pick(const std::vector<int>& weights);
