#pragma once

#include <cstddef>
#include <cstdint>
#include <type_traits>

// One achievement entry of the player record: id 0 = unused entry.
struct ZV_DB_Achieve {
    uint16_t nId;
    uint16_t nValue;   // progress
    uint16_t nGetFlag; // collected

    bool IsCanGetGiftPrize() const;
};

static_assert(sizeof(ZV_DB_Achieve) == 6);
static_assert(std::is_trivially_copyable_v<ZV_DB_Achieve>);
static_assert(offsetof(ZV_DB_Achieve, nId) == 0);
static_assert(offsetof(ZV_DB_Achieve, nValue) == 2);
static_assert(offsetof(ZV_DB_Achieve, nGetFlag) == 4);

struct ZV_DB_AchieveData {
    static constexpr int kEntries = 30;
    ZV_DB_Achieve items[kEntries];

    ZV_DB_Achieve* GetAchieveById(int id);
    // Raises every unfinished entry of the kind by n, capped at its goal.
    bool AddAchieveValue(int kind, uint16_t n);
    // Marks done (progress 1) the entries of the kind whose goal is value.
    bool CheckAchieveValue(int kind, uint16_t value);
    bool CheckGive() const;
};

static_assert(sizeof(ZV_DB_AchieveData) == 180);
static_assert(std::is_trivially_copyable_v<ZV_DB_AchieveData>);
