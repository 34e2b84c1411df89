#pragma once

// "table/equipsuit.txt": equipment suits (id = the items' suit id). Each
// stage lists attribute kinds and values that apply while enough items of
// the suit are worn; a stage adds, for each position whose kind is 1 to
// 127, that kind with the value at the same position, as long as both
// lists have entries.

#include "data/ZVTableManagerBase.h"

#include <string>
#include <vector>

struct Table_EquipSuit {
    // Stage s applies from s + 2 worn items (2 to 6).
    static constexpr int kStageCount = 5;
    static constexpr int kFirstStageItems = 2;

    int m_nId = 0;
    std::string m_szName; // 1
    // 3 and 4, 5 and 6, 7 and 8, 9 and 10, 11 and 12: kinds and values of stages 0..4.
    std::vector<int> m_vAttrType[kStageCount];
    std::vector<int> m_vAttrValue[kStageCount];
};

class EquipSuitTableManager final : public ZVTableManagerBase<Table_EquipSuit> {
    ZV_TABLE_SINGLETON(EquipSuitTableManager)
public:
    static constexpr int kHighestColumn = 12;

    bool SetData(void* record, int column, const char* text) override;
};
