#pragma once

#include "player/zv_player_types.h"

#include <cstddef>
#include <cstdint>
#include <type_traits>

struct Table_ItemBase;

// One item instance: an item-table row id, its gem word and its random seed.
// Gem word: slot count x 100,000,000 + two decimal digits per gem slot, slot 0
// in the lowest pair; a pair holds a gem's item id 1..99, 00 = empty.
struct ZVItem {
    uint16_t nId;
    uint8_t pad2[2];
    uint32_t nGemWord;
    uint32_t nRandSeed;

    static constexpr uint32_t kSlotUnit = 100000000u;
    // Eight digits hold four pairs; a larger count read from a damaged word
    // would put a gem into the count digits.
    static constexpr int kMaxGemSlots = 4;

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
    int GetEmptyFillisterNum() const;
    // Puts gem g (1..99) into the first empty slot; false when g is out of
    // range or no slot is empty.
    bool AddGem(int g);

    // A new instance of item id: fresh seed, gem slots rolled for equipment.
    void Init(int id);
    void Clear()
    {
        nId = 0;
        pad2[0] = pad2[1] = 0;
        nGemWord = 0;
        nRandSeed = 0;
    }

    // Rolls on the seed; the same seed always gives the same numbers.
    int GetRandPos(int i) const;             // -7..8
    int GetDoubleRandPos(int i) const;       // -7..8
    int GetThrdRandPos(int i) const;         // -7..8
    int GetThrdRandPos16(int i) const;       // 0..15
    int GetDoubleRandPos0_255(int i) const;  // 0..255
    int GetThrdRandPos0_255(int i) const;    // 0..255

    // The random attribute of an entry of kind 126 whose value (in *value)
    // is the random attribute's quality. *kind always receives the rolled
    // kind; the result is that kind, or 0 when it (or its exclusive partner)
    // is already in rolled (20 kinds; null counts as empty). *counter is read,
    // not advanced.
    int GetRandPrt(const Table_ItemBase* row, tank_technique_base_type* kind, int* value, const int* counter,
                   const tank_technique_base_type* rolled) const;
    // Sum of this item's entries of one kind (spread by the seed) and of its
    // gems' entries of that kind.
    int GetAttrByType(int kind) const;
};

static_assert(sizeof(ZVItem) == 12);
static_assert(std::is_trivially_copyable_v<ZVItem>);
static_assert(offsetof(ZVItem, nId) == 0);
static_assert(offsetof(ZVItem, nGemWord) == 4);
static_assert(offsetof(ZVItem, nRandSeed) == 8);

// Weight of one piece of equipment by its row (kinds 1..3; others weigh 0).
int zv_get_item_weight(const Table_ItemBase* row);
