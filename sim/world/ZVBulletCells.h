#pragma once

// The bullets of a map by cell while the map's bullets take their step
// (ZVBattleMap::ProcessBullet), so that a bullet meeting others asks only
// the bullets filed under its cell instead of walking every bullet.
//
// The step walks the bullet list in order; the index numbers the bullets in
// that order: the list as it stood when the step began, then the bullets
// made during the step as they are made (they join the list's end). Each
// bullet is filed under the cell it stood on when the step began or when the
// walk last left it; the bullet the walk is at and those made since it began
// are looked at where they stand now. Bullets are never linked from the
// bullet itself (bullets are copied whole), and a bullet the walk has not
// reached keeps its cell, as only the bullet at hand moves.
//
// Outside a step, or once the walk finds the list not as numbered (a nested
// change of the list), the index is off and the caller walks the list.

#include "foundation/ZVList.h"

#include <cstdint>
#include <vector>

class ZVBulletBase;

class ZVBulletCells {
public:
    static constexpr int kMaxCells = 4096;

    // Files every bullet of the list on a map of the size. The buffers grow
    // to the largest count seen and are kept, so a steady step allocates
    // nothing.
    void Begin(const ZVList<ZVBulletBase>& bullets, int width, int height);
    // The walk reached the bullet of this number; the bullet it was at
    // before is filed where it now stands. A bullet not of that number turns
    // the index off.
    void Reach(int order, const ZVBulletBase* bullet);
    // A bullet made during the step, at the end of the list.
    void Made(ZVBulletBase* bullet);
    // The walk takes its bullet out of the list.
    void Removed(int order);
    void End();

    // On for a map of this size.
    bool IsOn(int width, int height) const { return m_bOn && width == m_nWidth && height == m_nHeight; }

    // Every bullet that may stand on the cell, in list order, with some that
    // no longer do: visit(bullet) returns false to stop.
    template <class Visit>
    void ForEachNear(int x, int y, Visit visit) const;

private:
    struct Slot {
        ZVBulletBase* bullet;
        int32_t cell; // -1: filed under no cell
        int32_t next; // next slot of the same cell, in order; -1 ends
    };

    int CellOf(const ZVBulletBase& bullet) const;
    void File(int order);
    void Unfile(int order);
    void Settle();

    std::vector<Slot> m_Slots;
    std::vector<int32_t> m_Head; // first slot per cell
    int32_t m_nFirstUnfiled = 0; // slots from here on are made during the step and not reached yet
    int32_t m_nCurrent = -1;     // the slot the walk is at
    int32_t m_nWidth = 0;
    int32_t m_nHeight = 0;
    bool m_bOn = false;
};

template <class Visit>
void ZVBulletCells::ForEachNear(int x, int y, Visit visit) const
{
    // The bullet at hand goes in at its number among those filed.
    int32_t current = m_nCurrent >= 0 && m_nCurrent < m_nFirstUnfiled ? m_nCurrent : -1;
    auto offer = [&](int32_t s) { return m_Slots[size_t(s)].bullet == nullptr || visit(m_Slots[size_t(s)].bullet); };
    for (int32_t s = m_Head[size_t(y * m_nWidth + x)]; s >= 0; s = m_Slots[size_t(s)].next) {
        if (current >= 0 && current <= s) {
            if (!offer(current))
                return;
            current = -1;
        }
        if (s != m_nCurrent && !offer(s))
            return;
    }
    if (current >= 0 && !offer(current))
        return;
    for (int32_t s = m_nFirstUnfiled; s < int32_t(m_Slots.size()); ++s)
        if (!offer(s))
            return;
}
