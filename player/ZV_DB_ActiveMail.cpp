/*
 * Builds mails and keeps them in a fixed box of 50 entries. Init stamps a mail, AddReward fills
 * its reward slots, and AddMail copies the finished mail into the box. Lookups return pointers
 * into the box, so a later expiry or received body changes what they point to.
 */
#include "player/ZV_DB_ActiveMail.h"

#include "data/ActiveMailTableManager.h"
#include "foundation/zv_clock.h"

#include <atomic>
#include <cstring>

namespace {

std::atomic<uint64_t> g_mailCounter{0};

constexpr uint64_t kPlayerMailLife = 604800; // 7 days

} // namespace

void ZV_DB_ActiveMail::Init()
{
    const uint64_t now = ZVGetDateTime();
    const uint64_t c = g_mailCounter.fetch_add(1);
    // Seconds fill the upper digits and the counter the last two, so 100 mails in a row within one
    // second get different guids. At second 1700000000 with counter 205 the guid is 5118906105.
    nGuid = now * 100 + c % 100 - 164881093900ull;
    nSendTime = now;
}

bool ZV_DB_ActiveMail::AddReward(const ZV_RewardBase& reward)
{
    for (ZV_RewardBase& slot : rewards) {
        // A type of 0 or less marks a free slot; with all six taken the mail stays unchanged.
        if (slot.type <= 0) {
            slot = reward;
            return true;
        }
    }
    return false;
}

int ZV_DB_ActiveMail::GetRewardNum() const
{
    int n = 0;
    for (const ZV_RewardBase& r : rewards)
        if (r.type > 0)
            ++n;
    return n;
}

int ZV_DB_MailData::GetMailCount() const
{
    int n = 0;
    for (const ZV_DB_ActiveMail& m : mails)
        if (m.IsUsed())
            ++n;
    return n;
}

ZV_DB_ActiveMail* ZV_DB_MailData::GetMailByGuid(uint64_t guid)
{
    for (ZV_DB_ActiveMail& m : mails)
        if (m.nGuid == guid)
            return &m;
    return nullptr;
}

bool ZV_DB_MailData::AddMail(const ZV_DB_ActiveMail& mail)
{
    ZV_DB_ActiveMail* target = nullptr;
    // A system mail overwrites the entry with the same mail id, so sending it again takes no
    // second slot. A player mail goes straight to the search for a free one.
    if (mail.IsSystemMail()) {
        for (ZV_DB_ActiveMail& m : mails) {
            if (m.IsUsed() && m.nMailId == mail.nMailId) {
                target = &m;
                break;
            }
        }
    }
    for (int i = 0; !target && i < kMails; ++i)
        if (!mails[i].IsUsed())
            target = &mails[i];
    if (!target)
        return false;
    std::memcpy(target, &mail, sizeof *target);
    nChanged = 1;
    return true;
}

void ZV_DB_MailData::DeleteMailForOverdue()
{
    const uint64_t now = ZVGetDateTime();
    const ActiveMailTableManager* table = ActiveMailTableManager::GetInstance();
    for (ZV_DB_ActiveMail& m : mails) {
        if (!m.IsUsed())
            continue;
        bool drop;
        if (!m.IsSystemMail()) {
            // An age of exactly 604800 seconds is still kept.
            drop = ZVAgeSeconds(m.nSendTime, now) > kPlayerMailLife;
        } else {
            // A system mail lives while its table row keeps it active.
            const Table_ActiveMail* row = table->GetDataById(int(m.nMailId));
            // A system mail whose row is missing from the table stays; only a row marked inactive
            // drops it.
            drop = row && row->m_nActive == 0;
        }
        if (drop)
            std::memset(&m, 0, sizeof m);
    }
}

bool ZV_DB_MailData::SetFromBody(const void* body, size_t len)
{
    if (!body || len != kWireSize)
        return false;
    // The mails and the mark are copied separately because the struct is longer than the body; one
    // copy of the struct's full size would read past the body's end.
    std::memcpy(mails, body, sizeof mails);
    std::memcpy(&nChanged, static_cast<const uint8_t*>(body) + sizeof mails, 1);
    return true;
}
