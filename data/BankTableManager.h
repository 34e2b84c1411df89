#pragma once

// "table/bnk.txt": the bank's offers: what a row gives and what it costs.

#include "data/ZVTableManagerBase.h"

struct Table_Bank {
    int m_nId = 0;
    int m_nGiveType = 0;  // 1: kind given (4 junka, 5 cooza; 7 shown with chat text 55)
    int m_nGiveValue = 0; // 2: amount given
    int m_nCostType = 0;  // 3: kind paid (4 junka, 5 cooza, 7 real money, handled by the bank panel)
    int m_nCostValue = 0; // 4: price
    int m_nData5 = 0;     // 5: read by the bank panel
    int m_nOnce = 0;      // 6: one-time flag, read by the bank panel
};

class BankTableManager final : public ZVTableManagerBase<Table_Bank> {
    ZV_TABLE_SINGLETON(BankTableManager)
public:
    static constexpr int kHighestColumn = 6;

    bool SetData(void* record, int column, const char* text) override;
};
