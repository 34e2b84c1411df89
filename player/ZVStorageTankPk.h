/*
 * Defines the fixed 64-byte record that ZVTankGameBase::get fills from a tank's state. Tank fields
 * come first, then the attachment's, then the buff bytes. The assertions pin each offset, so a
 * field that is moved or resized stops the build instead of shifting the data.
 */
#pragma once

#include <cstddef>
#include <cstdint>
#include <type_traits>

// A tank or attachment kept in a battle base's storage, as the host sends it.
struct ZVStorageTankPk {
    int32_t nBattleId;
    int32_t nTankId;
    // The export caps this at nMaxHp, and nAttachmentHp at nAttachmentMaxHp.
    int32_t nHp;
    int32_t nMaxHp;
    int32_t nExp;
    int16_t nLevel;
    int16_t nGeneration;
    int32_t nTankAttachmentId;
    int16_t nAttachmentLevel;
    // Fills the gap that keeps nAttachmentHp on a 4-byte boundary at offset 32.
    uint8_t reserved30[2]; // never written by the state export
    int32_t nAttachmentHp;
    int32_t nAttachmentMaxHp;
    int8_t buffs[24];
};

static_assert(sizeof(ZVStorageTankPk) == 64);
static_assert(std::is_trivially_copyable_v<ZVStorageTankPk>);
static_assert(offsetof(ZVStorageTankPk, nBattleId) == 0);
static_assert(offsetof(ZVStorageTankPk, nTankId) == 4);
static_assert(offsetof(ZVStorageTankPk, nHp) == 8);
static_assert(offsetof(ZVStorageTankPk, nMaxHp) == 12);
static_assert(offsetof(ZVStorageTankPk, nExp) == 16);
static_assert(offsetof(ZVStorageTankPk, nLevel) == 20);
static_assert(offsetof(ZVStorageTankPk, nGeneration) == 22);
static_assert(offsetof(ZVStorageTankPk, nTankAttachmentId) == 24);
static_assert(offsetof(ZVStorageTankPk, nAttachmentLevel) == 28);
static_assert(offsetof(ZVStorageTankPk, reserved30) == 30);
static_assert(offsetof(ZVStorageTankPk, nAttachmentHp) == 32);
static_assert(offsetof(ZVStorageTankPk, nAttachmentMaxHp) == 36);
static_assert(offsetof(ZVStorageTankPk, buffs) == 40);
