#pragma once

// "table/spwan_ai_rule.txt": alternative AI spawn rules; a rule takes the
// place of the map's AI tank and attachment lists when an AI tank is set up
// with it.

#include "data/ZVTableManagerBase.h"

#include <vector>

struct Table_SpwanAIRule {
    int m_nId = 0;
    std::vector<int> m_vTankIds;       // 1: tank type ids to choose from
    std::vector<int> m_vAttachmentIds; // 2: user attachment ids to choose from
};

class SpwanAIRuleTableManager final : public ZVTableManagerBase<Table_SpwanAIRule> {
    ZV_TABLE_SINGLETON(SpwanAIRuleTableManager)
public:
    static constexpr int kHighestColumn = 2;

    bool SetData(void* record, int column, const char* text) override;
};
