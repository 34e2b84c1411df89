#pragma once

#include "data/ZVTableManagerBase.h"
#include "foundation/zv_types.h"

#include <string>

// One text of the chat table ("table/chat.txt"): every UI and game text
// shown after the update, used exactly as written in the file.
struct Table_Chat {
    int m_nId = 0;
    std::string m_szText; // column 1
};

class ChatTableManager final : public ZVTableManagerBase<Table_Chat> {
    ZV_TABLE_SINGLETON(ChatTableManager)
public:
    static constexpr int kHighestColumn = 1;

    bool SetData(void* record, int column, const char* text) override;

    // The name of a difficulty: texts 58, 59 and 60 for normal, nightmare
    // and hell; empty for any other value or an absent text.
    std::string GetMapLevelString(bt_map_levelhard levelHard) const;
};
