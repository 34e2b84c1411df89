#pragma once

#include <cstddef>
#include <cstdint>
#include <type_traits>

// One ranking row as the account server sends it (reply 61 carries 20, in
// rank order). A row with player id 0 is empty.
struct ZV_DB_TopPlayer {
    static constexpr int kRowsPerPage = 20;

    char szNickName[33];
    char szHeadIcon[263]; // URL of the head picture; empty when none
    uint64_t nGuid;
    int32_t nScore;
    uint8_t unused308[4];
};

static_assert(sizeof(ZV_DB_TopPlayer) == 312);
static_assert(std::is_trivially_copyable_v<ZV_DB_TopPlayer>);
static_assert(offsetof(ZV_DB_TopPlayer, szHeadIcon) == 33);
static_assert(offsetof(ZV_DB_TopPlayer, nGuid) == 296);
static_assert(offsetof(ZV_DB_TopPlayer, nScore) == 304);
