#include "sim/world/ZVBulletCells.h"

#include "sim/world/ZVBulletBase.h"
#include "sim/world/ZVMapDataInfo.h"

#include <algorithm>

void ZVBulletCells::Begin(const ZVList<ZVBulletBase>& bullets, int width, int height)
{
    m_bOn = false;
    m_Slots.clear();
    m_nCurrent = -1;
    m_nFirstUnfiled = 0;
    if (!zv_map_size_is_valid(width, height))
        return;
    m_nWidth = width;
    m_nHeight = height;
    m_Head.resize(size_t(kZVMapMaxCells));
    std::fill_n(m_Head.begin(), width * height, -1);
    for (ZVBulletBase* bullet : bullets)
        m_Slots.push_back(Slot {bullet, -1, -1});
    // Filed from the last, so each cell's chain runs in list order.
    for (int32_t s = int32_t(m_Slots.size()) - 1; s >= 0; --s) {
        Slot& slot = m_Slots[size_t(s)];
        if (!slot.bullet)
            continue;
        slot.cell = CellOf(*slot.bullet);
        if (slot.cell < 0)
            continue;
        slot.next = m_Head[size_t(slot.cell)];
        m_Head[size_t(slot.cell)] = s;
    }
    m_nFirstUnfiled = int32_t(m_Slots.size());
    m_bOn = true;
}

void ZVBulletCells::Reach(int order, const ZVBulletBase* bullet)
{
    if (!m_bOn)
        return;
    Settle();
    if (!bullet || order < 0 || order >= int(m_Slots.size()) || m_Slots[size_t(order)].bullet != bullet ||
        (order >= m_nFirstUnfiled && order != m_nFirstUnfiled)) {
        m_bOn = false;
        return;
    }
    m_nCurrent = order;
}

void ZVBulletCells::Made(ZVBulletBase* bullet)
{
    if (m_bOn)
        m_Slots.push_back(Slot {bullet, -1, -1});
}

void ZVBulletCells::Removed(int order)
{
    if (!m_bOn || order != m_nCurrent)
        return;
    Unfile(order);
    m_Slots[size_t(order)].bullet = nullptr;
    if (order == m_nFirstUnfiled)
        ++m_nFirstUnfiled;
    m_nCurrent = -1;
}

void ZVBulletCells::End()
{
    m_bOn = false;
    m_nCurrent = -1;
}

int ZVBulletCells::CellOf(const ZVBulletBase& bullet) const
{
    if (bullet.x < 0 || bullet.x >= m_nWidth || bullet.y < 0 || bullet.y >= m_nHeight)
        return -1;
    return bullet.y * m_nWidth + bullet.x;
}

// The walk has left its bullet: filed under the cell it stands on now.
void ZVBulletCells::Settle()
{
    if (m_nCurrent < 0)
        return;
    const int32_t order = m_nCurrent;
    m_nCurrent = -1;
    Slot& slot = m_Slots[size_t(order)];
    if (order == m_nFirstUnfiled)
        ++m_nFirstUnfiled;
    else if (slot.cell == CellOf(*slot.bullet))
        return;
    Unfile(order);
    File(order);
}

void ZVBulletCells::File(int order)
{
    Slot& slot = m_Slots[size_t(order)];
    slot.cell = CellOf(*slot.bullet);
    slot.next = -1;
    if (slot.cell < 0)
        return;
    int32_t* link = &m_Head[size_t(slot.cell)];
    while (*link >= 0 && *link < order)
        link = &m_Slots[size_t(*link)].next;
    slot.next = *link;
    *link = order;
}

void ZVBulletCells::Unfile(int order)
{
    Slot& slot = m_Slots[size_t(order)];
    if (slot.cell < 0)
        return;
    int32_t* link = &m_Head[size_t(slot.cell)];
    while (*link >= 0 && *link != order)
        link = &m_Slots[size_t(*link)].next;
    if (*link == order)
        *link = slot.next;
    slot.cell = -1;
    slot.next = -1;
}
