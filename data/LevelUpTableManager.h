#pragma once

// "table/levelup.txt": one row per player level (the id).

#include "data/ZVTableManagerBase.h"

struct Table_LevelUp {
    int m_nId = 0;
    int m_nExp = 0;         // 1: cumulative experience at which the level ends
    int m_nCost = 0;        // 2: battle cost budget (starting battle junka of a mission)
    int m_nFollowerMax = 0; // 3: AI tanks that may follow the player
};

class LevelUpTableManager final : public ZVTableManagerBase<Table_LevelUp> {
    ZV_TABLE_SINGLETON(LevelUpTableManager)
public:
    static constexpr int kHighestColumn = 3;

    bool SetData(void* record, int column, const char* text) override;
};
