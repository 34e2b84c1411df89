#pragma once

#include "data/ZVTableManagerBase.h"

#include <string>

// One text of the base text table ("base/basechat.txt"): the texts of the
// screens shown before the update finished, read first at start-up.
struct Table_BaseChat {
    int m_nId = 0;
    std::string m_szText; // column 1
};

class BaseChatTableManager final : public ZVTableManagerBase<Table_BaseChat> {
    ZV_TABLE_SINGLETON(BaseChatTableManager)
public:
    static constexpr int kHighestColumn = 1;

    bool SetData(void* record, int column, const char* text) override;
};
