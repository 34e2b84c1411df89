#pragma once

// "table/tank.txt": the battle characteristics of every tank type. Ids up to
// 50 are the tank types a player can own (linked to "table/user_tank.txt").

#include "data/ZVTableManagerBase.h"

#include <cstdint>

struct Table_Weapon;
struct Table_UserTankData;

struct Table_TankData {
    static constexpr int kWeaponSlots = 6;

    int m_nId = 0;
    int m_nBodyId = 0;                            // 2: hull sprite frames
    int m_nWeaponPic = 0;                         // 3: turret frames "weapon%d_%d.png" (0 none); also the unit type
    Table_Weapon* m_pWeapons[kWeaponSlots] = {};  // 4, 5: slots 1 and 2; slots 3 to 6 stay empty
    int m_nHp = 0;                                // 6: base hit points
    uint8_t m_nHpSegments = 0;                    // 7: HP segments (boss phases)
    int m_nMoveTime = 0;                          // 8: ms per cell before bonuses
    int m_nTurnTime = 0;                          // 9: turn time before bonuses
    uint8_t m_nAiMode = 0;                        // 10: default AI mode
    uint8_t m_nDirectMode = 0;                    // 11: default direction mode
    int16_t m_nExp = 0;                           // 12: experience of a kill
    int16_t m_nParam13 = 0;                       // 13
    int m_nConfigAttr[3] = {};                    // 14-16: amount x 1000 + attribute kind
    int m_nPush = 0;                              // 17
    int m_nWidth = 0;                             // 18: cells
    int m_nHeight = 0;                            // 19: cells
    int m_nKind = 0;                              // 20: 1 ignored, 2 crosses water, 4 directional hits, 7 infantry, 8 helicopter
    int m_nAiClass = 0;                           // 21: 1 invulnerable, 2/7 ignored, 6 summoned, 8 armoured under buff 3
    int16_t m_nBodyOffsets[6] = {};               // 22: hull and turret drawing offsets
    int16_t m_nEffect[5] = {};                    // 23: for the tank views
    int16_t m_nMuzzle[2] = {};                    // 24: for the tank views
    char m_szMoveSound[32] = {};                  // 25: move sound name
    char m_szPickSound[32] = {};                  // 26: pick-up sound name
    Table_UserTankData* m_pUserTankData = nullptr; // the user tank of the same id, when the player can own it

    // Adds the three configuration attributes (kind = value % 1000, amount =
    // value / 1000, non-positive values empty) into a 128-entry block.
    void SetConfigAttr(short* attributes) const;
};

class TankDataTableManager final : public ZVListedTableManager<Table_TankData, 50> {
    ZV_TABLE_SINGLETON(TankDataTableManager)
public:
    static constexpr int kHighestColumn = 26;

    bool SetData(void* record, int column, const char* text) override;
};
