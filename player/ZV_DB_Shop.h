#pragma once

#include <cstddef>
#include <cstdint>
#include <type_traits>

// One shop entry. kind: 0 empty, 1 fragments (tank id below 1000, or
// attachment id x 1000), 2 equipment (item id x 1000, +1 unappraised),
// 3 item (item id x 1000 + count).
struct ZVShopItem {
    enum EditT : int {
        edit_zhekou = 1, // discounted
    };

    uint8_t kind;
    uint8_t flags;
    uint8_t pad2[2];
    int32_t value;

    bool IsEdit(int bit) const { return bit >= 0 && bit < 8 && (flags >> bit) & 1u; }
    void SetEdit(int bit, bool on)
    {
        if (bit < 0 || bit >= 8)
            return;
        if (on)
            flags = uint8_t(flags | (1u << bit));
        else
            flags = uint8_t(flags & ~(1u << bit));
    }
    // Marks the entry discounted when GetRandom(1, 100) <= chance.
    void SetZheKou(int chance);
    // Currency of the price: 5 cooza (fragments, quality above 2), 4 junka,
    // 0 for an entry without an item row.
    int GetCostType() const;
    // Price with the shop row's price factor f; 60 % when discounted.
    int GetCost(int f) const;
};

static_assert(sizeof(ZVShopItem) == 8);
static_assert(std::is_trivially_copyable_v<ZVShopItem>);
static_assert(offsetof(ZVShopItem, kind) == 0);
static_assert(offsetof(ZVShopItem, flags) == 1);
static_assert(offsetof(ZVShopItem, value) == 4);

struct ZV_DB_Shop {
    static constexpr int kEntries = 16;
    ZVShopItem items[kEntries];

    // Items first, then equipment from the lowest level, then fragments.
    void Sort();
};

static_assert(sizeof(ZV_DB_Shop) == 128);
static_assert(std::is_trivially_copyable_v<ZV_DB_Shop>);
