#pragma once

// The chains of a map's bullets. A top-level shot (a tank's fire, a blast
// that no bullet set off) opens a chain; every bullet it makes, and every
// bullet those make when they explode, drop or fire while they fly, belongs
// to it. A chain makes at most kMaxChainBullets bullets: past that, or once
// a bullet of it was refused for any reason (the map's live cap, memory),
// the chain is ended and makes no more. Each chain is logged once when it is
// ended.
//
// A bullet carries its chain as a handle (slot and generation). The records
// are kept in one array reserved at the first chain, so a steady battle
// allocates nothing; a full array is swept of the chains that no bullet of
// the map still names. Everything runs on the battle host's one thread.

#include "data/WeaponTableManager.h"
#include "foundation/ZVList.h"

#include <cstdint>
#include <vector>

class ZVBulletBase;

class ZVBulletChains {
public:
    static constexpr int kMaxChainBullets = WeaponTableManager::kMaxChainBullets;

    // Handles of a map holding up to maxLive bullets; 0 is no chain.
    explicit ZVBulletChains(int maxLive);

    // A new chain, or 0 when none can be had (no memory); bullets names the
    // chains in use. Logged once when it fails.
    uint32_t Open(const ZVList<ZVBulletBase>& bullets, uint32_t inUse);
    // The chain still stands for the handle.
    bool IsOpen(uint32_t chain) const;
    // One more bullet of the chain: false when the chain is unknown, ended or
    // full (then ended and logged once).
    bool Take(uint32_t chain, int weaponId);
    // The chain makes nothing more; why is logged the first time.
    void End(uint32_t chain, int weaponId, const char* why);
    // Bullets the chain has made so far (0 for an unknown one).
    int Made(uint32_t chain) const;
    // Every chain goes (the map is freed).
    void Clear();

    // Chains ended since the map began, and bullets refused for them.
    int64_t EndedChains() const { return m_nEnded; }
    int64_t RefusedBullets() const { return m_nRefused; }

private:
    struct Record {
        uint32_t handle; // 0: free slot
        int32_t made;
        bool ended;
    };

    Record* Find(uint32_t chain);
    const Record* Find(uint32_t chain) const;
    bool Sweep(const ZVList<ZVBulletBase>& bullets, uint32_t inUse);

    std::vector<Record> m_Records;
    std::vector<uint16_t> m_Free;
    std::vector<uint8_t> m_Marks;
    size_t m_nCapacity;
    uint16_t m_nGeneration = 0;
    int64_t m_nEnded = 0;
    int64_t m_nRefused = 0;
    bool m_bOpenFailLogged = false;
};
