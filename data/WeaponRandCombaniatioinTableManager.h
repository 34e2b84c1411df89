#pragma once

// "table/weapon_combination.txt": a fired weapon whose combination column
// names a row is replaced by a weighted choice among the row's weapons.

#include "data/ZVTableManagerBase.h"

#include <vector>

struct Table_Weapon;

struct Table_WeaponRandCombaniatioin {
    int m_nId = 0;
    std::vector<Table_Weapon*> m_vWeapons; // 1: the listed weapons that exist
    std::vector<short> m_vWeights;         // 2: running sums of the weights
    int m_nTotal = 0;                      // sum of all weights

    // With a positive total and as many weights as weapons: r = rand() mod
    // total, the first weapon whose running sum exceeds r; otherwise the
    // first weapon (null for an empty list).
    Table_Weapon* GetRandWeapon() const;
};

class WeaponRandCombaniatioinTableManager final : public ZVTableManagerBase<Table_WeaponRandCombaniatioin> {
    ZV_TABLE_SINGLETON(WeaponRandCombaniatioinTableManager)
public:
    static constexpr int kHighestColumn = 2;

    bool SetData(void* record, int column, const char* text) override;
};
