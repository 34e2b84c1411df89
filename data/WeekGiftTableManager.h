#pragma once

// "table/weekgift.txt": the week gifts (ids 1 to 5), each unlocked by a
// number of week points and holding one reward.

#include "data/ZVTableManagerBase.h"

struct Table_WeekGift {
    int m_nId = 0;
    int m_nPoints = 0;     // 1: week points needed
    int m_nReward[2] = {}; // 2: reward {kind, value}
};

class WeekGiftTableManager final : public ZVTableManagerBase<Table_WeekGift> {
    ZV_TABLE_SINGLETON(WeekGiftTableManager)
public:
    static constexpr int kHighestColumn = 2;

    bool SetData(void* record, int column, const char* text) override;
};
