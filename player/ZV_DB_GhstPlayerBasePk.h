/*
 * Describes a player profile as one fixed block of 15448 bytes that can be copied as raw memory.
 * The stored fields come first in a set order, and the methods work out further values from them
 * without changing the profile. The checks at the end stop the build when a field moves.
 */
#pragma once

#include "player/ZV_DB_Achieve.h"
#include "player/ZV_DB_TankInfo.h"

#include <cstddef>
#include <cstdint>
#include <type_traits>

// Another player's public profile, fought as a ghost player. Note that
// stamina, experience and level sit in another order than in the player
// record (432, 436, 440 here; 448, 436, 432 there).
struct ZV_DB_GhstPlayerBasePk {
    static constexpr int kTanks = 50;

    uint64_t nGuid;
    char szNickName[32];
    uint8_t nServerByte;
    char szHeadIcon[256];
    char szSignature[129];
    // The signature ends at 297 + 129 = 426, and two bytes bring the next int32 to 428.
    uint8_t pad426[2];
    int32_t nServerValue;
    int32_t nTiLi;
    int32_t nExp;
    // Selects the level-up row for GetMaxExp and is the input for GetMaxTiLi.
    int32_t nLevel;
    int32_t nDearTank;
    int32_t nDearAttachment;
    int32_t nProfileValue47;
    int32_t nProfileValue48;
    int32_t nDianZhan;
    // Entry k belongs to user tank id k + 1; the attachments below follow the same rule.
    ZV_DB_TankInfo tanks[kTanks];
    ZV_DB_TankInfo attachments[kTanks];
    ZV_DB_AchieveData achieve;
    // The achievements end at 15264 + 180 = 15444; four bytes round the size up to the multiple of
    // 8 that nGuid needs.
    uint8_t pad15444[4];

    // Takes an index 0..49, not an id, and returns -1 outside that range.
    int GetGeneration(int k) const;
    int GetAttachmentGeneration(int k) const;
    int GetMaxTiLi() const;
    // Returns 9999999 when the level has no row.
    int GetMaxExp() const;
    int GetDearAttachmentId() const;
};

static_assert(sizeof(ZV_DB_GhstPlayerBasePk) == 15448);
// A member such as std::string would break this and make raw copies invalid.
static_assert(std::is_trivially_copyable_v<ZV_DB_GhstPlayerBasePk>);
static_assert(offsetof(ZV_DB_GhstPlayerBasePk, nGuid) == 0);
static_assert(offsetof(ZV_DB_GhstPlayerBasePk, szNickName) == 8);
static_assert(offsetof(ZV_DB_GhstPlayerBasePk, nServerByte) == 40);
static_assert(offsetof(ZV_DB_GhstPlayerBasePk, szHeadIcon) == 41);
static_assert(offsetof(ZV_DB_GhstPlayerBasePk, szSignature) == 297);
static_assert(offsetof(ZV_DB_GhstPlayerBasePk, nServerValue) == 428);
static_assert(offsetof(ZV_DB_GhstPlayerBasePk, nTiLi) == 432);
static_assert(offsetof(ZV_DB_GhstPlayerBasePk, nExp) == 436);
static_assert(offsetof(ZV_DB_GhstPlayerBasePk, nLevel) == 440);
static_assert(offsetof(ZV_DB_GhstPlayerBasePk, nDearTank) == 444);
static_assert(offsetof(ZV_DB_GhstPlayerBasePk, nDearAttachment) == 448);
static_assert(offsetof(ZV_DB_GhstPlayerBasePk, nProfileValue47) == 452);
static_assert(offsetof(ZV_DB_GhstPlayerBasePk, nProfileValue48) == 456);
static_assert(offsetof(ZV_DB_GhstPlayerBasePk, nDianZhan) == 460);
static_assert(offsetof(ZV_DB_GhstPlayerBasePk, tanks) == 464);
static_assert(offsetof(ZV_DB_GhstPlayerBasePk, attachments) == 7864);
static_assert(offsetof(ZV_DB_GhstPlayerBasePk, achieve) == 15264);
