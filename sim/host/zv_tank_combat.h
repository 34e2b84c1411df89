#pragma once

// Small pieces shared by the tank's weapon, experience and attachment files.

#include "data/TankAttachmentTableManager.h"
#include "data/WeaponTableManager.h"
#include "foundation/zv_geometry.h"
#include "sim/host/ZVTankShp.h"
#include "sim/world/ZVBattleMap.h"

#include <cstdint>

namespace zvtankcombat {

// Plane strikes; 48 is the net bomb.
inline bool IsPlaneStrikeKind(int kind)
{
    return kind == 28 || kind == 30 || kind == 42 || kind == 57;
}
constexpr int kNetBombKind = 48;
constexpr int kMagnetKind = 67;

// Attributes that fire a weapon when the tank (or its attachment) fires.
inline constexpr int kFireShotAttrs[] = {68, 71, 74};

// A trigger attribute packs chance x 1000 + weapon id, read unsigned.
struct TriggerShot {
    int chance;
    int weaponId;
};
inline TriggerShot UnpackTrigger(int value)
{
    const int v = uint16_t(value);
    return {v / 1000, v % 1000};
}

// Rolls a trigger attribute: false without a value, else GetRandom(0, 100)
// below the chance.
bool RollTrigger(int value, Table_Weapon*& weapon);

// The map is in use and the tank is still live: every step that can kill a
// tank or free the map is followed by this test.
inline bool OnField(const ZVTankShp& tank)
{
    return tank.m_pBattleMap && !tank.m_pBattleMap->IsFree() && tank.IsLive();
}

// Where a shot of the weapon leaves: the footprint centre, or the cell just
// beyond the front edge for weapons whose bullets start there (column 22).
inline ZVPoint ShotStartCell(const ZVTankShp& tank, const Table_Weapon* weapon, bt_direction_type dir)
{
    const int cx = tank.m_GameBase.GetCenterX();
    const int cy = tank.m_GameBase.GetCenterY();
    if (weapon && weapon->m_nMoveKind)
        return zv_get_bulletpushpos(dir, cx, cy, tank.GetWidth(), tank.GetHeight(), false);
    return {cx, cy};
}

// Attachment timers fall back to 500 ms when the weapon gives no cooldown.
inline int CooldownOr500(int cd)
{
    return cd > 0 ? cd : 500;
}

inline int8_t DropCharge(int8_t charge)
{
    return charge > 0 ? int8_t(charge - 1) : int8_t(0);
}

// The weapon at a position of the attachment row's list, or null.
inline Table_Weapon* AttachmentWeapon(const Table_TankAttachment* row, int index)
{
    if (!row || index < 0 || index >= row->m_nWeaponCount || index >= Table_TankAttachment::kMaxWeapons)
        return nullptr;
    return row->m_pWeapons[index];
}

// Action 17: int32 battle id; int32 attachment id (0 when none); int32
// level; int32 hp; int32 max hp.
void SendAttachment(ZVTankShp& tank);

// Action 16: int32 battle id; int32 level.
void SendLevel(ZVTankShp& tank);

// A player tank that reaches level 3 counts mission kind 4.
void CountLevelMission(ZVTankShp& tank);

} // namespace zvtankcombat
