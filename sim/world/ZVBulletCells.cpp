#include "sim/world/ZVBulletCells.h"

#include "sim/host/ZVTankShp.h"
#include "sim/world/ZVBulletBase.h"
#include "sim/world/ZVMapDataInfo.h"

#include <algorithm>
#include <new>

// A step files the bullets it began with and those it makes; as a bullet is
// made only while the map holds fewer than maxLive, twice that is room for a
// full map that renews itself within one step.
ZVBulletCells::ZVBulletCells(int maxLive) : m_nSlotCapacity(size_t(maxLive > 0 ? maxLive : 1) * 2)
{
}

void ZVBulletCells::Begin(const ZVList<ZVBulletBase>& bullets, int width, int height)
{
    m_bOn = false;
    // Only the lists of the last step are emptied, so a step costs its
    // bullets, not the map's cells.
    for (const Slot& slot : m_Slots)
        if (slot.key >= 0)
            m_Head[size_t(slot.key)] = -1;
    m_Slots.clear();
    m_nCurrent = -1;
    m_nFiledTo = 0;
    if (!zv_map_size_is_valid(width, height))
        return;
    try {
        if (m_Head.empty())
            m_Head.assign(size_t(kZVMapMaxCells) * kTeamBuckets, -1);
        // Reserving the count at hand would allocate at every new high
        // mark of a growing battle.
        if (m_Slots.capacity() < m_nSlotCapacity)
            m_Slots.reserve(m_nSlotCapacity);
        if (m_Slots.capacity() < size_t(bullets.count()))
            m_Slots.reserve(size_t(bullets.count()));
        for (ZVBulletBase* bullet : bullets)
            m_Slots.push_back(Slot {bullet, -1, -1, -1});
    } catch (const std::bad_alloc&) {
        m_Slots.clear();
        return;
    }
    m_nWidth = width;
    m_nHeight = height;
    m_nEpoch = s_nTeamEpoch;
    for (int32_t s = 0; s < int32_t(m_Slots.size()); ++s)
        if (m_Slots[size_t(s)].bullet)
            File(s);
    m_nFiledTo = int32_t(m_Slots.size());
    m_bOn = true;
}

void ZVBulletCells::Reach(int order, const ZVBulletBase* bullet)
{
    if (!m_bOn)
        return;
    Settle();
    if (!bullet || order < 0 || order >= int(m_Slots.size()) || m_Slots[size_t(order)].bullet != bullet) {
        m_bOn = false;
        return;
    }
    FilePending();
    Unfile(order);
    m_nCurrent = order;
}

void ZVBulletCells::Made(ZVBulletBase* bullet) noexcept
{
    if (!m_bOn)
        return;
    try {
        m_Slots.push_back(Slot {bullet, -1, -1, -1});
    } catch (const std::bad_alloc&) {
        m_bOn = false;
    }
}

void ZVBulletCells::Removed(int order)
{
    if (!m_bOn || order != m_nCurrent)
        return;
    m_Slots[size_t(order)].bullet = nullptr;
    m_nCurrent = -1;
}

void ZVBulletCells::End()
{
    m_bOn = false;
    m_nCurrent = -1;
}

int ZVBulletCells::BucketOf(int team)
{
    return team >= 0 && team < kTeamBuckets - 1 ? team : kTeamBuckets - 1;
}

// Ended bullets (no weapon, or an owner that is gone for good) are filed
// under none: no look-up takes them.
int ZVBulletCells::KeyOf(const ZVBulletBase& bullet) const
{
    if (bullet.x < 0 || bullet.x >= m_nWidth || bullet.y < 0 || bullet.y >= m_nHeight || !bullet.pWeapon)
        return -1;
    ZVTankShp* owner = bullet.GetOwner();
    if (!owner)
        return -1;
    return (bullet.y * m_nWidth + bullet.x) * kTeamBuckets + BucketOf(owner->GetTeamId());
}

// The walk has left its bullet: filed where it stands now.
void ZVBulletCells::Settle()
{
    if (m_nCurrent < 0)
        return;
    const int32_t order = m_nCurrent;
    m_nCurrent = -1;
    if (m_Slots[size_t(order)].bullet)
        File(order);
}

// The bullets made since the last look-up have their places by now.
void ZVBulletCells::FilePending()
{
    for (; m_nFiledTo < int32_t(m_Slots.size()); ++m_nFiledTo)
        if (m_nFiledTo != m_nCurrent && m_Slots[size_t(m_nFiledTo)].bullet)
            File(m_nFiledTo);
}

void ZVBulletCells::File(int order)
{
    Slot& slot = m_Slots[size_t(order)];
    slot.key = KeyOf(*slot.bullet);
    slot.prev = -1;
    slot.next = -1;
    if (slot.key < 0)
        return;
    int32_t& head = m_Head[size_t(slot.key)];
    slot.next = head;
    if (head >= 0)
        m_Slots[size_t(head)].prev = order;
    head = order;
}

void ZVBulletCells::Unfile(int order)
{
    Slot& slot = m_Slots[size_t(order)];
    if (slot.key < 0)
        return;
    if (slot.prev >= 0)
        m_Slots[size_t(slot.prev)].next = slot.next;
    else
        m_Head[size_t(slot.key)] = slot.next;
    if (slot.next >= 0)
        m_Slots[size_t(slot.next)].prev = slot.prev;
    slot.key = -1;
    slot.prev = -1;
    slot.next = -1;
}
