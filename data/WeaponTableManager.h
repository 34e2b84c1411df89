#pragma once

// "table/weapon.txt": every weapon of the game (tank guns, attachment
// weapons, boss skills, air strikes). Column 0 is the id, column 1 unused.

#include "data/ZVTableManagerBase.h"

#include <cstdint>

struct Table_Weapon {
    int16_t m_nId = 0;                 // 0; weapon 71 creates no bullet
    int m_nName = 0;                   // 2: name text id
    int16_t m_nKind = 0;               // 3: bullet kind, key of the bullet effect table; 67 shoots 1 cell
    int m_nDamage = 0;                 // 4: not positive: a sub-weapon deals the damage
    int16_t m_nAttackPercent = 0;      // 5: share of the tank's attack added to the damage
    int m_nWeaponClass = 0;            // 6: selects the class-specific attributes
    int m_nStepTime = 0;               // 7: ms between two bullet moves; 0 acts at once
    int m_nCoolDown = 0;               // 8: ms before attribute bonuses
    int m_nShotCost = 0;               // 9: cost of one shot of an attachment weapon
    int m_nDistance = 0;               // 10: shooting distance in cells
    uint8_t m_nWallMode = 0;           // 11: how bullets treat buildings (2: beam stops at a building)
    uint8_t m_nTankMode = 0;           // 12: how bullets treat tanks (2: beam locks on a tank)
    uint8_t m_nNoStartMark = 0;        // 13: 0 marks the start cell in the bullet layer
    int16_t m_nBulletSize[2] = {};     // 14: footprint width, height in cells
    int16_t m_nExplodeSize[2] = {};    // 15: explosion width, height in cells
    int m_nFirstStepDelay = 0;         // 16: ms before the first step
    int m_nDoubleShot = 0;             // 17: 1 adds a second bullet one cell aside
    int m_nShotCount[2] = {};          // 18: bullets per shot (0 = 1), ms between them
    int m_nStiffTime = 0;              // 19
    uint8_t m_nRangeBonus = 0;         // 20: range attribute 13 applies too
    uint8_t m_nWreckMode = 0;          // 21: building wrecking and damage
    uint8_t m_nMoveKind = 0;           // 22: bullet movement kind
    uint8_t m_nMinDistMargin = 0;      // 23: minimum distance = distance - margin
    int16_t m_nSubWeapons[3][4] = {};  // 24, 25, 26: sub-weapon id groups
    int16_t m_nMutationId = 0;         // 27: weapon mutation table key (0 none)
    int16_t m_nCombinationId = 0;      // 28: combination table key (0 none)
    int16_t m_nAiCheck[2] = {};        // 29: the AI's target check
    int16_t m_nStartOffset[3] = {};    // 30: start cell right of / ahead of the shooter; view z-order
    char m_szText[32] = {};            // 31: sound name (no NUL when it fills 32 bytes)
    int m_nFireEffect[4] = {};         // 32: fire effect of the views
    int m_nSmoke[5] = {};              // 33: smoke trail of the views

    // The weapon whose damage applies: itself with a positive damage, else
    // the first positive sub-weapon id (null when that weapon is absent),
    // else itself. One level only.
    Table_Weapon* GetDamageWeapon();
};

class WeaponTableManager final : public ZVTableManagerBase<Table_Weapon> {
    ZV_TABLE_SINGLETON(WeaponTableManager)
public:
    static constexpr int kHighestColumn = 33;
    // Bullets one shot makes whatever its row's count, and bullets one shot
    // makes in all with everything its sub-weapons spawn (the battle holds
    // every shot to both).
    static constexpr int kMaxShotBullets = 64;
    static constexpr int kMaxChainBullets = 1024;

    bool SetData(void* record, int column, const char* text) override;
    // A row that can reach itself through its sub-weapon lists (ids above 0
    // that name a row) is a data error: its explosions would never end. So
    // is a row whose shot would make more than kMaxChainBullets bullets
    // through its lists (counted from the rows alone: the shooter's extra
    // bullets and bursts are left to the battle's bound).
    void OnInit() override;
};
