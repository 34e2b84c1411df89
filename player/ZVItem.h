#pragma once

#include <cstddef>
#include <cstdint>
#include <type_traits>

// One item instance: an item-table row id, its gem word and its random seed.
// Gem word: slot count x 100,000,000 + two decimal digits per gem slot, slot 0
// in the lowest pair; a pair holds a gem's item id 1..99, 00 = empty.
struct ZVItem {
    uint16_t nId;
    uint8_t pad2[2];
    uint32_t nGemWord;
    uint32_t nRandSeed;

    static constexpr uint32_t kSlotUnit = 100000000u;

    int GetFillisterNum() const { return int(nGemWord / kSlotUnit); }
    // Gem item id in slot k, 0 for an empty slot or a slot the item lacks.
    int GetGemId(int k) const
    {
        if (k < 0 || k >= GetFillisterNum())
            return 0;
        uint32_t digits = nGemWord % kSlotUnit;
        for (int i = 0; i < k; ++i)
            digits /= 100;
        return int(digits % 100);
    }

    // A new instance of item id: fresh seed, gem slots rolled for equipment.
    void Init(int id);
    void Clear()
    {
        nId = 0;
        pad2[0] = pad2[1] = 0;
        nGemWord = 0;
        nRandSeed = 0;
    }
};

static_assert(sizeof(ZVItem) == 12);
static_assert(std::is_trivially_copyable_v<ZVItem>);
static_assert(offsetof(ZVItem, nId) == 0);
static_assert(offsetof(ZVItem, nGemWord) == 4);
static_assert(offsetof(ZVItem, nRandSeed) == 8);
