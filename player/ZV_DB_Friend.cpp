/*
 * Keeps friends and open requests together in one fixed array, where the accepted mark tells them
 * apart. Add uses the guid lookup to refuse duplicates, then takes the first free entry. Removal
 * leaves a gap that a later Add fills, so entries are not packed or ordered.
 */
#include "player/ZV_DB_Friend.h"

#include "foundation/zv_clock.h"

#include <cstring>

int ZV_DB_FriendData::GetCount() const
{
    int n = 0;
    for (const ZV_DB_Friend& f : friends)
        if (f.nGuid != 0)
            ++n;
    return n;
}

bool ZV_DB_FriendData::Add(const ZV_DB_Friend& f)
{
    // An entry without a guid would look free and could never be found again.
    if (f.nGuid == 0 || GetFriendByGuid(f.nGuid))
        return false;
    for (ZV_DB_Friend& slot : friends) {
        if (slot.nGuid != 0)
            continue;
        std::memcpy(&slot, &f, sizeof slot);
        nChanged = 1;
        return true;
    }
    return false;
}

ZV_DB_Friend* ZV_DB_FriendData::GetFriendByGuid(uint64_t guid)
{
    // Without this test, guid 0 would match the first free entry.
    if (guid == 0)
        return nullptr;
    for (ZV_DB_Friend& f : friends)
        if (f.nGuid == guid)
            return &f;
    return nullptr;
}

void ZV_DB_FriendData::DeleteFriendActForOverdue()
{
    // Unanswered requests lapse after three days.
    const uint64_t now = ZVGetDateTime();
    for (ZV_DB_Friend& f : friends) {
        // Accepted friends are skipped, so they do not lapse however old the request is.
        if (f.nGuid == 0 || f.nAccepted != 0)
            continue;
        if (ZVAgeSeconds(f.nRequestTime, now) >= 259200)
            std::memset(&f, 0, sizeof f);
    }
}

bool ZV_DB_FriendData::SetFromBody(const void* body, size_t len)
{
    // A body of the wrong size is refused before anything is overwritten.
    if (!body || len != kWireSize)
        return false;
    std::memcpy(friends, body, sizeof friends);
    std::memcpy(&nChanged, static_cast<const uint8_t*>(body) + sizeof friends, 1);
    return true;
}
