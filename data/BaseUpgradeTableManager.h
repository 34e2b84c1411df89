#pragma once

// "table/base_upgrade.txt": the battle-base upgrades (id = bt_BaseUpgradeInfo),
// chained through the id of the upgrade each one follows.

#include "data/ZVTableManagerBase.h"

#include <cstdint>

struct Table_BaseUpgrade {
    int m_nId = 0;
    int m_nNameChatId = 0;   // 2: name text id
    int m_nDescChatId = 0;   // 3: description text id
    int m_nPreId = 0;        // 4: the upgrade this one follows (0 none)
    int m_nNeedLevel = 0;    // 5: required base level
    int m_nIcon = 0;         // 6: icon number
    int m_nCost = 0;         // 7: cost in battle money (row 1: price of one base-repair point)
    int m_nWorkTime = 0;     // 8: build time in ms
    int m_nCoolTime = 0;     // 9: cooling time in ms
    uint8_t m_nDoneMark = 0; // 10: complete mark
    int m_nValue = 0;        // 11: effect value

    // Set by UpdatePreObjs: the upgrade that follows this one and the one it follows.
    Table_BaseUpgrade* m_pNext = nullptr;
    Table_BaseUpgrade* m_pPre = nullptr;
};

class BaseUpgradeTableManager final : public ZVTableManagerBase<Table_BaseUpgrade> {
    ZV_TABLE_SINGLETON(BaseUpgradeTableManager)
public:
    static constexpr int kHighestColumn = 11;

    bool SetData(void* record, int column, const char* text) override;

    // Links every row whose column 4 names an existing row with that row
    // (its following and previous links). Run after loading.
    void UpdatePreObjs();
};
