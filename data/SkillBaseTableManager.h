#pragma once

// "table/skillbase.txt": tank skills. Column 6 gives the attribute value per
// skill level and column 7 the cost of raising each level; the two lists pair
// up, so a row whose lists differ in length fails the load.

#include "data/ZVTableManagerBase.h"

#include <string>
#include <vector>

struct Table_SkillBase {
    int m_nId = 0;
    std::string m_szName;       // 2: skill name
    int m_nIcon = 0;            // 4: "tankskill%d.png"
    int m_nAttrKind = 0;        // 5: attribute kind raised (77 adds to weight limits)
    std::vector<int> m_vValues; // 6: value at level L at entry L - 1; its length is the top level
    std::vector<int> m_vCosts;  // 7: cost of raising from level L at entry L - 1 (junka)
};

class SkillBaseTableManager final : public ZVTableManagerBase<Table_SkillBase> {
    ZV_TABLE_SINGLETON(SkillBaseTableManager)
public:
    static constexpr int kHighestColumn = 7;

    bool SetData(void* record, int column, const char* text) override;
    // Checks the paired lists of every record (a row may leave out either).
    void OnInit() override;
};
