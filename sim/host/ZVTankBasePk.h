#pragma once

#include "player/zv_player_types.h"

#include <cstddef>
#include <cstdint>
#include <type_traits>

// A tank as the clients receive it (action 0 kind 2 and the world snapshot),
// 392 raw little-endian bytes. Filled by ZVTankShp::GetBaseDataPk into a
// record that starts all zero; every byte not named here stays zero.
struct ZVTankBasePk {
    char szName[33];
    char szHeadIcon[256];
    uint8_t pad289[7];
    uint64_t nGhostGuid;
    int32_t nMapId;
    int32_t nHp;
    int32_t nMaxHp;
    int32_t nAttachmentHp;
    int32_t nAttachmentMaxHp;
    int16_t nTeamId; // low 16 bits of the team
    uint8_t pad326[2];
    int32_t nBattleId;
    int16_t x;
    int16_t y;
    int32_t nTankDataId;
    int32_t nWeaponDirect;
    int16_t nLevel;
    int16_t nGeneration; // picks the tank's body picture
    int32_t nAttachmentId;
    int16_t nAttachmentLevel; // written only together with the attachment id
    int16_t nMoveSpeed;
    int16_t nDirectSpeed;
    uint8_t pad358[2];
    int32_t nHostBattleId; // henchmen only
    int8_t nHenchOffsetX;  // henchmen only
    int8_t nHenchOffsetY;  // henchmen only
    int8_t buffs[tank_buff_max];
    uint8_t pad390[2];
};

static_assert(sizeof(ZVTankBasePk) == 392);
static_assert(std::is_trivially_copyable_v<ZVTankBasePk>);
static_assert(std::is_standard_layout_v<ZVTankBasePk>);
static_assert(offsetof(ZVTankBasePk, szName) == 0);
static_assert(offsetof(ZVTankBasePk, szHeadIcon) == 33);
static_assert(offsetof(ZVTankBasePk, nGhostGuid) == 296);
static_assert(offsetof(ZVTankBasePk, nMapId) == 304);
static_assert(offsetof(ZVTankBasePk, nHp) == 308);
static_assert(offsetof(ZVTankBasePk, nMaxHp) == 312);
static_assert(offsetof(ZVTankBasePk, nAttachmentHp) == 316);
static_assert(offsetof(ZVTankBasePk, nAttachmentMaxHp) == 320);
static_assert(offsetof(ZVTankBasePk, nTeamId) == 324);
static_assert(offsetof(ZVTankBasePk, nBattleId) == 328);
static_assert(offsetof(ZVTankBasePk, x) == 332);
static_assert(offsetof(ZVTankBasePk, y) == 334);
static_assert(offsetof(ZVTankBasePk, nTankDataId) == 336);
static_assert(offsetof(ZVTankBasePk, nWeaponDirect) == 340);
static_assert(offsetof(ZVTankBasePk, nLevel) == 344);
static_assert(offsetof(ZVTankBasePk, nGeneration) == 346);
static_assert(offsetof(ZVTankBasePk, nAttachmentId) == 348);
static_assert(offsetof(ZVTankBasePk, nAttachmentLevel) == 352);
static_assert(offsetof(ZVTankBasePk, nMoveSpeed) == 354);
static_assert(offsetof(ZVTankBasePk, nDirectSpeed) == 356);
static_assert(offsetof(ZVTankBasePk, nHostBattleId) == 360);
static_assert(offsetof(ZVTankBasePk, nHenchOffsetX) == 364);
static_assert(offsetof(ZVTankBasePk, nHenchOffsetY) == 365);
static_assert(offsetof(ZVTankBasePk, buffs) == 366);
