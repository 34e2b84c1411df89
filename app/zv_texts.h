#pragma once

#include "data/BaseChatTableManager.h"
#include "data/ChatTableManager.h"

#include <string>

// A text of the chat table, empty when the id has none.
inline std::string ZVChatText(int id)
{
    const Table_Chat* row = ChatTableManager::GetInstance()->GetDataById(id);
    return row ? row->m_szText : std::string();
}

// A text of the base table, the one the screens before the update read.
inline std::string ZVBaseText(int id)
{
    const Table_BaseChat* row = BaseChatTableManager::GetInstance()->GetDataById(id);
    return row ? row->m_szText : std::string();
}
