#pragma once

// "table/building.txt": every building and map object type (bases, doors,
// items, chests, transporters, plates).

#include "data/ZVTableManagerBase.h"

struct Table_Building {
    int m_nId = 0;            // 0: building type (301, 303..305 drop items; 410 and 428 bases with turrets)
    int m_nPicture = 0;       // 2: picture number ("build_%d_1.png"); for items the item kind (200..209, 301..306)
    int m_nWidth = 0;         // 3: width in cells
    int m_nHeight = 0;        // 4: height in cells
    int m_nZOrder = 0;        // 5: read by the building view
    int m_nMaxHp = 0;         // 6: maximum hit points
    bool m_bCollision = false; // 7: has a collision footprint
    bool m_bBulletPass = false; // 8: bullets pass unless the building is shielded
    int m_nClass = 0;         // 9: 1 house removed once its state is 0 or below; 2 and 3 repaired every 3 s
    // 10: behaviour kind: with column 7, 1 marks the building collision
    // layer, 3 and 4 use further footprints; only kind 2 becomes an item
    // object; 4 moving buildings (cross water); 5 chest producer; 6 fixed picture.
    int m_nKind = 0;
    int m_nData11 = 0;        // 11: chest direction 1..4 of a producer; income of row 52
    int m_nData12 = 0;        // 12: producer period in ms; restore percentage or junka of an item
    int m_nData1 = 0;         // 13: default data1 of an item object and of the turned form
    int m_nData2 = 0;         // 14: default data2 (the tank attachment id of an item)
    char m_szAnim[32] = {};   // 15: animation name ("bd_%s_"); empty, "?" or "*" means none
    int m_nFrameCount = 0;    // 16: frame count of the animated part
};

class BuildingTableManager final : public ZVTableManagerBase<Table_Building> {
    ZV_TABLE_SINGLETON(BuildingTableManager)
public:
    static constexpr int kHighestColumn = 16;

    bool SetData(void* record, int column, const char* text) override;
};
