#pragma once

// How the AI tank reads a weapon row: which weapons are skills, repair
// weapons or dashes, and the columns it plans with.

#include "data/WeaponTableManager.h"

namespace zvai {

constexpr int kNoBulletWeapon = 71; // a cast without a bullet
constexpr int kDashKind = 40;
constexpr int kRepairTargetKind = 5; // column 6: fires at friends to repair them

// A skill fires through SelectSkill only; the target search skips it.
inline bool IsSkill(const Table_Weapon* w)
{
    return w && w->m_nKind > 0 && w->m_nMoveKind == 0 && w->m_nDistance > 0;
}

inline bool IsRepair(const Table_Weapon* w)
{
    return w && w->m_nWeaponClass == kRepairTargetKind;
}

inline bool IsDash(const Table_Weapon* w)
{
    return w && w->m_nKind == kDashKind;
}

// Column 11: the bullet flies over walls.
inline bool IsArcing(const Table_Weapon* w)
{
    return w && w->m_nWallMode != 0;
}

// Column 20: a homing bullet that curves after its target.
inline bool HasTailLock(const Table_Weapon* w)
{
    return w && w->m_nRangeBonus != 0;
}

// Column 21: the weapon attacks buildings.
inline bool AttacksBuildings(const Table_Weapon* w)
{
    return w && w->m_nWreckMode != 0;
}

// Column 14: the aim spread; column 15: the width of the band the bullet
// covers.
inline int Spread(const Table_Weapon* w)
{
    return w ? w->m_nBulletSize[0] : 0;
}

inline int BulletWidth(const Table_Weapon* w)
{
    return w ? w->m_nExplodeSize[0] : 0;
}

// Column 16: the wait before the shot leaves; column 19: the cast wait of
// the bulletless weapon.
inline int FireWait(const Table_Weapon* w)
{
    return w ? w->m_nFirstStepDelay : 0;
}

inline int CastWait(const Table_Weapon* w)
{
    return w ? w->m_nStiffTime : 0;
}

} // namespace zvai
