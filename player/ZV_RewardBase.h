#pragma once

#include "player/zv_player_types.h"

#include <cstddef>
#include <cstdint>
#include <type_traits>

// A reward as records and messages carry it. Value packing by type:
// 1 fragments: tank id x 1000 + count, attachment id x 1,000,000 + count;
// 2 equipment: item id x 1000 + appraisal mark; 3 item: below 1000 one piece
// of that id, else item id x 1000 + count; 4 junka and 5 cooza: the amount.
struct ZV_RewardBase {
    int32_t type;
    int32_t value;
};

static_assert(sizeof(ZV_RewardBase) == 8);
static_assert(std::is_trivially_copyable_v<ZV_RewardBase>);
static_assert(offsetof(ZV_RewardBase, type) == 0);
static_assert(offsetof(ZV_RewardBase, value) == 4);
