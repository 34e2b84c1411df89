#pragma once

// "table/achieve.txt": achievements, chained into lines through the id of
// the previous achievement of the line.

#include "data/ZVTableManagerBase.h"

struct Table_Achieve {
    int m_nId = 0;
    int m_nNameChatId = 0; // 1: name text id
    int m_nPreId = 0;      // 2: previous achievement of the line (its own id when none)
    int m_nType = 0;       // 3: kind (13 and 14 are done by a flag instead of a count)
    int m_nGoal = 0;       // 4: progress is capped at it
    int m_nPrize = 0;      // 5: prize amount
    int m_nNextId = 0;     // next achievement of the line (UpdatePreObjs), 0 at the line's end
};

class AchieveTableManager final : public ZVTableManagerBase<Table_Achieve> {
    ZV_TABLE_SINGLETON(AchieveTableManager)
public:
    static constexpr int kHighestColumn = 5;

    bool SetData(void* record, int column, const char* text) override;

    // Stores every record's id as the next id of the record its column 2
    // names (when that is another, existing record). Run after loading.
    void UpdatePreObjs();
};
