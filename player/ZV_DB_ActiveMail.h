#pragma once

#include "player/ZV_RewardBase.h"

#include <cstddef>
#include <cstdint>
#include <type_traits>

// One mail. A mail id below 1000 is a row of the active-mail table (a system
// mail); 1000 and more is a mail between players. An entry is used while both
// its mail id and its other party's guid are non-zero.
struct ZV_DB_ActiveMail {
    static constexpr int kRewards = 6;

    uint64_t nGuid;
    uint64_t nMailId;
    uint64_t nOtherGuid;
    uint8_t nState;
    char szNickName[64];
    char szText[256];
    char szHeadIcon[256];
    uint8_t pad601[7];
    uint64_t nSendTime; // seconds since the epoch
    ZV_RewardBase rewards[kRewards];

    void Init();
    bool AddReward(const ZV_RewardBase& reward);
    int GetRewardNum() const;
    bool IsUsed() const { return nMailId != 0 && nOtherGuid != 0; }
    bool IsSystemMail() const { return nMailId < 1000; }
};

static_assert(sizeof(ZV_DB_ActiveMail) == 664);
static_assert(std::is_trivially_copyable_v<ZV_DB_ActiveMail>);
static_assert(offsetof(ZV_DB_ActiveMail, nGuid) == 0);
static_assert(offsetof(ZV_DB_ActiveMail, nMailId) == 8);
static_assert(offsetof(ZV_DB_ActiveMail, nOtherGuid) == 16);
static_assert(offsetof(ZV_DB_ActiveMail, nState) == 24);
static_assert(offsetof(ZV_DB_ActiveMail, szNickName) == 25);
static_assert(offsetof(ZV_DB_ActiveMail, szText) == 89);
static_assert(offsetof(ZV_DB_ActiveMail, szHeadIcon) == 345);
static_assert(offsetof(ZV_DB_ActiveMail, nSendTime) == 608);
static_assert(offsetof(ZV_DB_ActiveMail, rewards) == 616);

// 50 mails and a changed-mark byte. On the wire that is 33,201 bytes; in
// memory the struct has tail padding after the mark.
struct ZV_DB_MailData {
    static constexpr int kMails = 50;
    static constexpr size_t kWireSize = kMails * sizeof(ZV_DB_ActiveMail) + 1;

    ZV_DB_ActiveMail mails[kMails];
    uint8_t nChanged;

    int GetMailCount() const;
    ZV_DB_ActiveMail* GetMailByGuid(uint64_t guid);
    bool AddMail(const ZV_DB_ActiveMail& mail);
    void DeleteMailForOverdue();
    // Takes a received body of exactly kWireSize bytes.
    bool SetFromBody(const void* body, size_t len);
};

static_assert(std::is_trivially_copyable_v<ZV_DB_MailData>);
static_assert(offsetof(ZV_DB_MailData, nChanged) == 33200);
static_assert(ZV_DB_MailData::kWireSize == 33201);
