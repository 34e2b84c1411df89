#pragma once

// "table/user_attachment.txt": the attachments a player can own. Their levels
// are the records of "table/tank_attach.txt" that name them (column 3 there).

#include "data/ZVTableManagerBase.h"

#include <cstdint>
#include <vector>

struct Table_TankAttachment;

struct Table_UserAttachment {
    int m_nId = 0;
    int m_nName = 0;                             // 2: name text id
    int m_nTankAttachmentId = 0;                 // 3: one level record of this attachment
    int m_nBattleCost = 0;                       // 4: battle cost per attachment level
    int m_nFragmentPrice = 0;                    // 5
    std::vector<short> m_vSlotKinds;             // 6: item kind per equipment slot
    std::vector<short> m_vSlotGenerations;       // 7: generation that opens each slot
    std::vector<short> m_vWeights;               // 8: weight limit by generation
    std::vector<short> m_vSkills[3];             // 9, 10, 11: skill ids
    std::vector<short> m_vGenerationThresholds;  // 12: fragment counts of the generations
    uint8_t m_nChart[6] = {};                    // 13: shown by the tank info
    int m_nCollectFlags = 0;                     // 14: bit 1 not in collection kind 1, bit 2 not in kind 2
    std::vector<Table_TankAttachment*> m_vLevels; // level records in the order the level table names them

    // The last record of the level chain (the one that names itself); null
    // when column 3 names no level record or the chain is not built.
    Table_TankAttachment* GetMaxLevelTankAttacment() const;
    // A record of the chain drawn with GetRandom(1, chain length).
    Table_TankAttachment* GetRandomLevelTankAttacment() const;
};

class UserAttachmentTableManager final : public ZVListedTableManager<Table_UserAttachment, 49> {
    ZV_TABLE_SINGLETON(UserAttachmentTableManager)
public:
    static constexpr int kHighestColumn = 14;

    bool SetData(void* record, int column, const char* text) override;
};
