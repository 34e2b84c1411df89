#pragma once

// "table/tank_attach.txt": one level of an attachment per row. After loading,
// OnInit chains the levels of each attachment through the next-level column.

#include "data/ZVTableManagerBase.h"

#include <vector>

struct Table_Weapon;
struct Table_UserAttachment;

struct Table_TankAttachment {
    static constexpr int kMaxWeapons = 6;

    int m_nId = 0;
    int m_nName = 0;                                 // 2: name text id
    Table_UserAttachment* m_pUserAttachment = nullptr; // 3: the attachment this level belongs to
    int m_nPicture = 0;                              // 4: frames "attach%d_%d.png" (negative none)
    int m_nNextId = 0;                               // 5: next level; naming itself ends the chain
    int m_nKind = 0;                                 // 6: passive kind
    Table_Weapon* m_pWeapons[kMaxWeapons] = {};      // 7: one entry per positive id (null when absent)
    int m_nWeaponCount = 0;
    int m_nHp = 0;                                   // 8: base hit points of the level
    int m_nParam9 = 0;                               // 9
    int m_nCostPercent = 0;                          // 10: cost in percent of the maximum hit points
    float m_fOffsetX = 0;                            // 11: picture offset on a tank
    float m_fOffsetY = 0;                            // 12
    char m_szSound[32] = {};                         // 13: pick-up sound name

    // Set by OnInit: the next level (null when column 5 names no record),
    // the previous level (the chain's first names itself) and the first.
    Table_TankAttachment* m_pNext = nullptr;
    Table_TankAttachment* m_pPrev = nullptr;
    Table_TankAttachment* m_pFirst = nullptr;
};

class TankAttachmentTableManager final : public ZVTableManagerBase<Table_TankAttachment> {
    ZV_TABLE_SINGLETON(TankAttachmentTableManager)
public:
    static constexpr int kHighestColumn = 13;

    bool SetData(void* record, int column, const char* text) override;
    // Builds the level chains in id order, so any row order works.
    void OnInit() override;

    // The levels of the chain a record belongs to, first to last. Walks stop
    // after as many records as the table holds, so a cycle ends them too.
    std::vector<Table_TankAttachment*> GetChain(const Table_TankAttachment* level) const;
};
