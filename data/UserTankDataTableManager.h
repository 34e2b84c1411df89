#pragma once

// "table/user_tank.txt": the player-side data of a tank the player can own,
// linked both ways to the tank type of the same id.

#include "data/ZVTableManagerBase.h"

#include <cstdint>
#include <vector>

struct Table_TankData;

struct Table_UserTankData {
    int m_nId = 0;
    int m_nName = 0;                             // 2: name text id
    std::vector<short> m_vSlotKinds;             // 3: item kind per equipment slot (slot k at k - 1, at most 8)
    std::vector<short> m_vSlotGenerations;       // 4: generation that opens each slot
    std::vector<short> m_vWeights;               // 5: weight limit by generation
    std::vector<short> m_vSkills[3];             // 6, 7, 8: skill ids (skill table keys)
    int m_nBodyClass = 0;                        // 9: shown by the tank info
    int m_nBattleCost = 0;                       // 10: price of deploying it in battle
    int m_nFragmentPrice = 0;                    // 11
    std::vector<short> m_vGenerationThresholds;  // 12: fragment counts of the generations
    uint8_t m_nChart[6] = {};                    // 13: shown by the tank info
    int m_nCollectFlags[2] = {};                 // 14: weapon slots 1, 2: bit 1 not in kind 1, bit 2 not in kind 2
    Table_TankData* m_pTankData = nullptr;       // the tank type of the same id
};

class UserTankDataTableManager final : public ZVListedTableManager<Table_UserTankData, 49> {
    ZV_TABLE_SINGLETON(UserTankDataTableManager)
public:
    static constexpr int kHighestColumn = 14;

    bool SetData(void* record, int column, const char* text) override;
};
