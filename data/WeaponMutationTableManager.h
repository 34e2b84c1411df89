#pragma once

// "table/weapon_mutation.txt": a fired weapon found at a position of the
// first list turns into the weapon at the same position of the second list.

#include "data/ZVTableManagerBase.h"

struct Table_Weapon;

struct Table_WeaponMutation {
    static constexpr int kMaxWeapons = 5;

    int m_nId = 0;
    Table_Weapon* m_pSrcWeapons[kMaxWeapons] = {}; // 1: ids the weapon table holds, in list order
    int m_nSrcCount = 0;
    Table_Weapon* m_pDstWeapons[kMaxWeapons] = {}; // 2: their replacements, paired by position
    int m_nDstCount = 0;

    // The replacement of a weapon: the second list's weapon at the position
    // where the first list holds it; null when it is not listed or the
    // second list has no weapon at that position.
    Table_Weapon* GetMutationWeapon(const Table_Weapon* weapon) const;
};

class WeaponMutationTableManager final : public ZVTableManagerBase<Table_WeaponMutation> {
    ZV_TABLE_SINGLETON(WeaponMutationTableManager)
public:
    static constexpr int kHighestColumn = 2;

    bool SetData(void* record, int column, const char* text) override;
};
