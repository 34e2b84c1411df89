#pragma once

#include "sim/host/ZVTankBasePk.h"

#include <cstddef>
#include <cstdint>
#include <type_traits>

// A player's tank as the clients receive it (action 0 kind 1 and the world
// snapshot), 440 raw little-endian bytes: the tank record, the experience in
// the two bytes the tank record leaves zero, and per weapon slot the time
// until it may fire again and its full cooldown.
struct ZVPlayerTankBasePk {
    static constexpr int kWeaponSlots = 6;

    ZVTankBasePk base;
    int32_t nWeaponWaitMs[kWeaponSlots]; // 0 when the slot may fire now
    int32_t nWeaponCoolDownMs[kWeaponSlots];
};

static_assert(sizeof(ZVPlayerTankBasePk) == 440);
static_assert(std::is_trivially_copyable_v<ZVPlayerTankBasePk>);
static_assert(std::is_standard_layout_v<ZVPlayerTankBasePk>);
static_assert(offsetof(ZVPlayerTankBasePk, base) == 0);
static_assert(offsetof(ZVPlayerTankBasePk, nWeaponWaitMs) == 392);
static_assert(offsetof(ZVPlayerTankBasePk, nWeaponCoolDownMs) == 416);
// The experience (low 16 bits) goes to this offset of the tank record.
constexpr size_t kZVPlayerTankExpOffset = offsetof(ZVTankBasePk, pad390);
static_assert(kZVPlayerTankExpOffset == 390);
