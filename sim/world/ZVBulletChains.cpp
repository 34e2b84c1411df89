/*
 * Caps how many bullets one shot can lead to. Open hands out a handle, Take counts each bullet
 * against it, and End shuts the chain but keeps its record, so later requests are still refused.
 * Outside Clear, a slot is given up only when Sweep finds no bullet in the list naming it, and the
 * generation in the handle then tells the old chain from the new one.
 */
#include "sim/world/ZVBulletChains.h"

#include "sim/world/ZVBulletBase.h"

#include <algorithm>
#include <cstdio>
#include <new>

namespace {

// Generation 3 in slot 5 makes the handle 3 * 65536 + 5 = 196613.
constexpr uint32_t kSlotBits = 16;
constexpr uint32_t kSlotMask = (1u << kSlotBits) - 1;

uint32_t SlotOf(uint32_t chain)
{
    return chain & kSlotMask;
}

} // namespace

// Every chain in use has a bullet in the map (or is the one being worked
// on), so twice the live cap leaves half the array free after a sweep.
ZVBulletChains::ZVBulletChains(int maxLive)
    : m_nCapacity(std::min<size_t>(size_t(maxLive > 0 ? maxLive : 1) * 2 + 2, kSlotMask))
{
}

uint32_t ZVBulletChains::Open(const ZVList<ZVBulletBase>& bullets, uint32_t inUse)
{
    try {
        if (m_Records.capacity() < m_nCapacity) {
            m_Records.reserve(m_nCapacity);
            m_Free.reserve(m_nCapacity);
            m_Marks.reserve(m_nCapacity);
        }
    } catch (const std::bad_alloc&) {
        if (!m_bOpenFailLogged)
            std::fprintf(stderr, "error! bullets: no memory for the chains of a map; shots make no bullets\n");
        m_bOpenFailLogged = true;
        return 0;
    }
    uint32_t slot;
    // A sweep walks every bullet, so it waits until both freed and unused slots have run out.
    if (!m_Free.empty()) {
        slot = m_Free.back();
        m_Free.pop_back();
    } else if (m_Records.size() < m_nCapacity) {
        slot = uint32_t(m_Records.size());
        m_Records.push_back(Record {0, 0, false});
    } else if (Sweep(bullets, inUse)) {
        slot = m_Free.back();
        m_Free.pop_back();
    } else {
        return 0;
    }
    // Generation 0 would make slot 0's handle 0, which names no chain.
    if (++m_nGeneration == 0)
        m_nGeneration = 1;
    const uint32_t handle = (uint32_t(m_nGeneration) << kSlotBits) | slot;
    m_Records[slot] = Record {handle, 0, false};
    return handle;
}

bool ZVBulletChains::IsOpen(uint32_t chain) const
{
    return Find(chain) != nullptr;
}

bool ZVBulletChains::Take(uint32_t chain, int weaponId)
{
    Record* r = Find(chain);
    if (!r) {
        ++m_nRefused;
        return false;
    }
    // The request after the last allowed bullet ends the chain, then falls through to the refusal
    // below.
    if (!r->ended && r->made >= kMaxChainBullets)
        End(chain, weaponId, "it made the most bullets one shot may make");
    if (r->ended) {
        ++m_nRefused;
        return false;
    }
    ++r->made;
    return true;
}

void ZVBulletChains::End(uint32_t chain, int weaponId, const char* why)
{
    Record* r = Find(chain);
    if (!r || r->ended)
        return;
    r->ended = true;
    ++m_nEnded;
    std::fprintf(stderr, "error! bullets: a shot ends at weapon %d after %d bullets: %s\n", weaponId, r->made, why);
}

int ZVBulletChains::Made(uint32_t chain) const
{
    const Record* r = Find(chain);
    return r ? r->made : 0;
}

void ZVBulletChains::Clear()
{
    // m_nGeneration is kept, so a handle from before the clear does not match the next chain in
    // its slot.
    m_Records.clear();
    m_Free.clear();
}

ZVBulletChains::Record* ZVBulletChains::Find(uint32_t chain)
{
    const uint32_t slot = SlotOf(chain);
    // Free slots hold handle 0, so without the first test chain 0 would match a free slot 0.
    if (chain == 0 || slot >= m_Records.size() || m_Records[slot].handle != chain)
        return nullptr;
    return &m_Records[slot];
}

const ZVBulletChains::Record* ZVBulletChains::Find(uint32_t chain) const
{
    return const_cast<ZVBulletChains*>(this)->Find(chain);
}

// The slots no bullet of the map names go free; false when none does.
bool ZVBulletChains::Sweep(const ZVList<ZVBulletBase>& bullets, uint32_t inUse)
{
    m_Marks.assign(m_Records.size(), 0);
    auto mark = [&](uint32_t chain) {
        // An outdated handle must not keep a slot taken or index past the marks.
        if (Find(chain))
            m_Marks[SlotOf(chain)] = 1;
    };
    for (const ZVBulletBase* b : bullets)
        if (b)
            mark(b->nChain);
    // The chain being worked on may have no bullet in the list.
    mark(inUse);
    for (size_t s = 0; s < m_Records.size(); ++s) {
        // Relies on m_Free being empty on entry, as it is in Open; a slot already listed would be
        // added twice and go to two chains.
        if (!m_Marks[s]) {
            m_Records[s].handle = 0;
            m_Free.push_back(uint16_t(s));
        }
    }
    return !m_Free.empty();
}
