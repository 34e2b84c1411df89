#pragma once

#include <cstdint>
#include <type_traits>

struct ZV_DB_PlayerBasePk;

// Week-gift counters: element 0 is the week's points, elements 1..15 the
// counters of the week-gift missions of row index 1..15.
struct ZV_DB_WeekGiftMission {
    static constexpr int kCounters = 16;
    uint16_t data[kCounters];

    bool AddData(int kind, int n);
    bool CheckGive(const ZV_DB_PlayerBasePk* record) const;
};

static_assert(sizeof(ZV_DB_WeekGiftMission) == 32);
static_assert(std::is_trivially_copyable_v<ZV_DB_WeekGiftMission>);
