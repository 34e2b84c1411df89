#pragma once

// "table/shop.txt": the four shops (ids 1 to 4) and what a refill of each
// takes; the refill itself is a rule of the player record.

#include "data/ZVTableManagerBase.h"

#include <vector>

struct Table_Shop {
    int m_nId = 0;
    std::vector<int> m_vEquipLevel; // 1: equipment level range of a refill (lowest, highest)
    std::vector<int> m_vTankRange;  // 2: lowest and highest tank id of fragment entries
    // 3: entry counts of a refill: [0] most fragment entries, [1] quality-2
    // equipment entries (half to all), [2] most quality-3 equipment entries,
    // [3] material entries (half to all).
    int m_nCount[4] = {};
    int m_nPriceFactor = 0;  // 4: handed to the price rule by the shop screen
    int m_nMapThreshold = 0; // 5
};

class ShopTableManager final : public ZVTableManagerBase<Table_Shop> {
    ZV_TABLE_SINGLETON(ShopTableManager)
public:
    static constexpr int kHighestColumn = 5;

    bool SetData(void* record, int column, const char* text) override;
};
