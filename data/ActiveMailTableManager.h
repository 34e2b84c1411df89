#pragma once

// "table/active_mail.txt": the mails that the game itself sends (ids below
// 1000), with up to six rewards each.

#include "data/ZVTableManagerBase.h"

#include <cstdint>
#include <string>

struct Table_ActiveMail {
    static constexpr int kRewardCount = 6;

    int m_nId = 0;
    std::string m_szText1; // 1
    std::string m_szText2; // 2
    std::string m_szText3; // 3: also the mail's picture name
    int m_nAdvertId = 0;   // 4: advert id (0 none)
    int m_nData5 = 0;      // 5
    int m_nData6 = 0;      // 6
    int m_nData7 = 0;      // 7
    // 8 .. 13: reward pairs {kind, value}; a missing second value is 0.
    int m_nReward[kRewardCount][2] = {};
    int8_t m_nActive = 0; // 14: 0 deletes a held mail of this id
};

class ActiveMailTableManager final : public ZVTableManagerBase<Table_ActiveMail> {
    ZV_TABLE_SINGLETON(ActiveMailTableManager)
public:
    static constexpr int kHighestColumn = 14;

    bool SetData(void* record, int column, const char* text) override;
};
