#pragma once

#include <cstddef>
#include <cstdint>
#include <type_traits>

// One friend or friend request, laid out like the head of the player record.
// Bytes the client does not read are kept as received.
struct ZV_DB_Friend {
    uint64_t nGuid; // 0 = unused entry
    char szNickName[32];
    uint8_t nServerByte;
    char szHeadIcon[256];
    uint8_t kept297[7];
    int32_t nLevel;
    uint8_t nOnline;   // 2 = online
    uint8_t nAccepted; // non-zero once the friendship is accepted
    uint8_t pad310[2];
    uint64_t nRequestTime; // seconds since the epoch
};

static_assert(sizeof(ZV_DB_Friend) == 320);
static_assert(std::is_trivially_copyable_v<ZV_DB_Friend>);
static_assert(offsetof(ZV_DB_Friend, nGuid) == 0);
static_assert(offsetof(ZV_DB_Friend, szNickName) == 8);
static_assert(offsetof(ZV_DB_Friend, szHeadIcon) == 41);
static_assert(offsetof(ZV_DB_Friend, nLevel) == 304);
static_assert(offsetof(ZV_DB_Friend, nOnline) == 308);
static_assert(offsetof(ZV_DB_Friend, nAccepted) == 309);
static_assert(offsetof(ZV_DB_Friend, nRequestTime) == 312);

// 100 friends and a changed-mark byte: 32,001 bytes on the wire.
struct ZV_DB_FriendData {
    static constexpr int kFriends = 100;
    static constexpr size_t kWireSize = kFriends * sizeof(ZV_DB_Friend) + 1;

    ZV_DB_Friend friends[kFriends];
    uint8_t nChanged;

    int GetCount() const;
    bool Add(const ZV_DB_Friend& f);
    ZV_DB_Friend* GetFriendByGuid(uint64_t guid);
    void DeleteFriendActForOverdue();
    bool SetFromBody(const void* body, size_t len);
};

static_assert(std::is_trivially_copyable_v<ZV_DB_FriendData>);
static_assert(offsetof(ZV_DB_FriendData, nChanged) == 32000);
static_assert(ZV_DB_FriendData::kWireSize == 32001);
