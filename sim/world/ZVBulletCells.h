#pragma once

// The bullets of a map by cell and owner team while the map's bullets take
// their step (ZVBattleMap::ProcessBullet), so that a bullet meeting others
// asks only the other teams' bullets filed under its cell instead of walking
// every bullet.
//
// The step walks the bullet list in order; the index numbers the bullets in
// that order: the list as it stood when the step began, then the bullets
// made during the step as they are made (they join the list's end). Each
// bullet is filed under the cell it stood on, and the team its owner had,
// when the step began, when it was made (filed at the next look-up, once it
// has its place) or when the walk last left it; the bullet the walk is at is
// looked at where it stands now. Bullets are never linked from the bullet
// itself (bullets are copied whole), and a bullet the walk has not reached
// keeps its cell, as only the bullet at hand moves. A team that changes
// during the step (NoteTeamChange) makes the look-ups ask every team for the
// rest of the step.
//
// Filing and unfiling take constant time (a list per cell and team, in no
// order); a look-up visits the other teams' bullets of its cell once and
// hands back the first ones in list order.
//
// Outside a step, or once the walk finds the list not as numbered (a nested
// change of the list) or memory runs out, the index is off and the caller
// walks the list.

#include "foundation/ZVList.h"

#include <cstdint>
#include <vector>

class ZVBulletBase;

class ZVBulletCells {
public:
    static constexpr int kMaxCells = 4096;
    // Teams 0..kTeamBuckets - 2 have a list each per cell; the rest share one.
    static constexpr int kTeamBuckets = 4;
    static constexpr int kMaxTaken = 32;

    // For a map holding up to maxLive bullets.
    explicit ZVBulletCells(int maxLive);

    // Files every bullet of the list on a map of the size. The buffers are
    // sized once, at the first step, for a full map and the bullets one step
    // may make, so a battle whose bullet count climbs never allocates; only
    // a step making more than that grows them.
    void Begin(const ZVList<ZVBulletBase>& bullets, int width, int height);
    // The walk reached the bullet of this number; the bullet it was at
    // before is filed where it now stands. A bullet not of that number turns
    // the index off.
    void Reach(int order, const ZVBulletBase* bullet);
    // A bullet made during the step, at the end of the list. Never throws:
    // without memory the index turns off.
    void Made(ZVBulletBase* bullet) noexcept;
    // The walk takes its bullet out of the list.
    void Removed(int order);
    void End();

    // On for a map of this size.
    bool IsOn(int width, int height) const { return m_bOn && width == m_nWidth && height == m_nHeight; }

    // The first (in list order) up to limit (at most kMaxTaken) bullets that
    // may stand on the cell, whose owner was not of the team, that accept
    // takes; written to out in list order, their count returned.
    template <class Accept>
    int Collect(int x, int y, int team, int limit, ZVBulletBase** out, Accept accept);

    // Some tank's team may have changed.
    static void NoteTeamChange() { ++s_nTeamEpoch; }

    // Look-ups and the bullets they visited since the map began.
    int64_t Lookups() const { return m_nLookups; }
    int64_t Visited() const { return m_nVisited; }

private:
    struct Slot {
        ZVBulletBase* bullet;
        int32_t key;  // cell x kTeamBuckets + team bucket; -1: filed under none
        int32_t prev; // -1: first of its list
        int32_t next; // -1: last of its list
    };

    int KeyOf(const ZVBulletBase& bullet) const;
    static int BucketOf(int team);
    void File(int order);
    void Unfile(int order);
    void FilePending();
    void Settle();
    void Offer(int32_t s, int limit, int& n, int32_t* orders, ZVBulletBase** taken);

    std::vector<Slot> m_Slots;
    std::vector<int32_t> m_Head; // first slot per key
    size_t m_nSlotCapacity;      // slots reserved at the first step
    int32_t m_nFiledTo = 0;      // slots from here on are made and not filed yet
    int32_t m_nCurrent = -1;     // the slot the walk is at
    int32_t m_nWidth = 0;
    int32_t m_nHeight = 0;
    uint32_t m_nEpoch = 0;
    int64_t m_nLookups = 0;
    int64_t m_nVisited = 0;
    bool m_bOn = false;

    static inline uint32_t s_nTeamEpoch = 0;
};

// Keeps the smallest orders taken so far, sorted, at most limit of them.
inline void ZVBulletCells::Offer(int32_t s, int limit, int& n, int32_t* orders, ZVBulletBase** taken)
{
    if (n == limit && s > orders[n - 1])
        return;
    int i = n < limit ? n++ : n - 1;
    for (; i > 0 && orders[i - 1] > s; --i) {
        orders[i] = orders[i - 1];
        taken[i] = taken[i - 1];
    }
    orders[i] = s;
    taken[i] = m_Slots[size_t(s)].bullet;
}

template <class Accept>
int ZVBulletCells::Collect(int x, int y, int team, int limit, ZVBulletBase** out, Accept accept)
{
    if (limit > kMaxTaken)
        limit = kMaxTaken;
    if (!m_bOn || limit <= 0 || x < 0 || x >= m_nWidth || y < 0 || y >= m_nHeight)
        return 0;
    ++m_nLookups;
    FilePending();
    int32_t orders[kMaxTaken];
    ZVBulletBase* taken[kMaxTaken];
    int n = 0;
    auto visit = [&](int32_t s) {
        ++m_nVisited;
        ZVBulletBase* b = m_Slots[size_t(s)].bullet;
        if (b && accept(b))
            Offer(s, limit, n, orders, taken);
    };
    const int own = m_nEpoch == s_nTeamEpoch ? BucketOf(team) : -1;
    const int32_t first = (y * m_nWidth + x) * kTeamBuckets;
    for (int bucket = 0; bucket < kTeamBuckets; ++bucket) {
        if (bucket == own && bucket != kTeamBuckets - 1)
            continue;
        for (int32_t s = m_Head[size_t(first + bucket)]; s >= 0; s = m_Slots[size_t(s)].next)
            visit(s);
    }
    if (m_nCurrent >= 0)
        visit(m_nCurrent);
    for (int i = 0; i < n; ++i)
        out[i] = taken[i];
    return n;
}
