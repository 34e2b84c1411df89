#pragma once

#include "player/ZVItem.h"

#include <cstddef>
#include <cstdint>
#include <type_traits>

// One bag slot. nCount is the stack count of stackable items (at most 9,999)
// and the appraisal mark of equipment (1 = not yet appraised).
struct ZV_DB_Item {
    ZVItem item;
    int16_t nCount;
    uint8_t pad14[2];

    static constexpr int kMaxStack = 9999;

    bool IsEmpty() const { return item.nId == 0; }
    void Clear()
    {
        item.Clear();
        nCount = 0;
        pad14[0] = pad14[1] = 0;
    }
    // What the bag pays for one piece; 0 without an item row.
    int GetSellPrice() const;
};

static_assert(sizeof(ZV_DB_Item) == 16);
static_assert(std::is_trivially_copyable_v<ZV_DB_Item>);
static_assert(offsetof(ZV_DB_Item, item) == 0);
static_assert(offsetof(ZV_DB_Item, nCount) == 12);
