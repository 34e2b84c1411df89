/*
 * Works out a map object's footprint from its building row, keeps its flag bits and stores its
 * name. Without a row the size is 0 and the centre is the object's own cell. InitBaseUpgrade sets
 * its flags through SetBaseUpgrade, which ends in SetOtherData, so it has an effect only once the
 * row is set.
 */
#include "sim/world/ZVBtObjectShp.h"

#include "data/BuildingTableManager.h"

#include <cstring>

namespace {

// An even size takes the lower of its two middle cells: origin 10 gives 11 for size 4, and also
// for size 3.
int CenterOf(int origin, int size)
{
    return size % 2 != 0 ? origin + size / 2 : origin + size / 2 - 1;
}

} // namespace

int ZVBtObjectShp::GetWidth() const
{
    return m_pBuilding ? m_pBuilding->m_nWidth : 0;
}

int ZVBtObjectShp::GetHeight() const
{
    return m_pBuilding ? m_pBuilding->m_nHeight : 0;
}

int ZVBtObjectShp::GetCenterX() const
{
    return m_pBuilding ? CenterOf(x, m_pBuilding->m_nWidth) : x;
}

int ZVBtObjectShp::GetCenterY() const
{
    return m_pBuilding ? CenterOf(y, m_pBuilding->m_nHeight) : y;
}

bool ZVBtObjectShp::IsMyHenchman(int battleId) const
{
    for (int32_t id : m_nHenchmen) {
        if (id == battleId)
            return true;
    }
    return false;
}

bool ZVBtObjectShp::CheckOtherData(int n) const
{
    if (n < 0 || n > 63)
        return false;
    return (m_nOtherData >> n) & 1u;
}

void ZVBtObjectShp::SetOtherData(int n, bool on)
{
    if (n < 0 || n > 63)
        return;
    // The 1 is widened before the shift, since n goes up to 63.
    const uint64_t bit = uint64_t(1) << n;
    m_nOtherData = on ? (m_nOtherData | bit) : (m_nOtherData & ~bit);
}

void ZVBtObjectShp::InitBaseUpgrade()
{
    if (!m_pBuilding)
        return;
    if (m_pBuilding->m_nId == 410) {
        SetBaseUpgrade(bt_BaseUpgradeInfo(6), true);
    } else if (m_pBuilding->m_nId == 428) {
        SetBaseUpgrade(bt_BaseUpgradeInfo(6), true);
        SetBaseUpgrade(bt_BaseUpgradeInfo(13), true);
    }
}

void ZVBtObjectShp::SetName(const char* name)
{
    if (!name)
        return;
    // The copy may fill all 32 characters without a terminator, so the last byte is set by hand.
    std::strncpy(m_szName, name, kNameSize - 1);
    m_szName[kNameSize - 1] = 0;
}
