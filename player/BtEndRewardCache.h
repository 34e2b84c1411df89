#pragma once

#include "player/ZVStorageTankPk.h"
#include "player/ZV_RewardBase.h"

#include <cstddef>
#include <cstdint>
#include <type_traits>

// The rewards and results of the last battle end, filled by the battle-end
// handlers of the battle client and the account-server client and read by the
// battle-end panel and the city screen's level-up and new-tank boxes. The data
// store only clears it when a battle is selected.
struct BtEndRewardCache {
    static constexpr int kStorage = 100;
    static constexpr int kRewards = 12;
    static constexpr int kExtraMissions = 3;

    int32_t nScore;
    int32_t nNewLevel;  // level reached by this battle's experience, 0 = none
    int32_t nNewTankId; // tank id 1..50 or attachment id x 1000 completed from fragments, 0 = none
    uint8_t reserved12[4];
    // battle junka, mission time in ms, kills, deaths, buildings destroyed,
    // hostages rescued
    int32_t nValues[6];
    ZVStorageTankPk storage[kStorage]; // the player's own tank first
    ZV_RewardBase rewards1[kRewards];  // main mission
    ZV_RewardBase missionRewards[kExtraMissions][kRewards];
    ZV_RewardBase rewards5[kRewards]; // discoveries
    // 1 where the reward of that slot could not be applied (a full bag, or a
    // LAN host's reward outside the tables), so the panel does not claim it:
    // row 0 list 1, rows 1..3 the extra missions, row 4 the discoveries.
    uint8_t notApplied[2 + kExtraMissions][kRewards];
};

static_assert(sizeof(BtEndRewardCache) == 6980);
static_assert(std::is_trivially_copyable_v<BtEndRewardCache>);
static_assert(offsetof(BtEndRewardCache, nNewLevel) == 4);
static_assert(offsetof(BtEndRewardCache, nNewTankId) == 8);
static_assert(offsetof(BtEndRewardCache, nValues) == 16);
static_assert(offsetof(BtEndRewardCache, storage) == 40);
static_assert(offsetof(BtEndRewardCache, rewards1) == 6440);
static_assert(offsetof(BtEndRewardCache, missionRewards) == 6536);
static_assert(offsetof(BtEndRewardCache, rewards5) == 6824);
static_assert(offsetof(BtEndRewardCache, notApplied) == 6920);
