#pragma once

// The numbers the screens show and the join message carries, computed from
// table rows and an attribute block: hit points, move and turn times, weight
// capacity, critical and dodge chances, toughness, defences, weapon damage,
// cooldown and range. They read nothing else, so the data store, the
// battle host and tests share them.

#include "player/ZV_OBJ_ATTR.h"

struct Table_TankAttachment;
struct Table_TankData;
struct Table_UserAttachment;
struct Table_UserTankData;
struct Table_Weapon;

namespace zvrules {

// Stamina cap of a player level, (level + 49) x 2, and the battle money of
// a level, level x 25. The level comes from records as received, so both
// are computed wide and held to 0..INT_MAX.
int GetMaxTiLi(int level);
int GetBattleJunka(int level);

int GetMaxHp(const Table_TankData* tank, const ZV_OBJ_ATTR& a);
int GetAttachmentMaxHp(const Table_TankAttachment* level, const ZV_OBJ_ATTR& a);
// Move time per cell (at least 175 ms) and turn time (at least 10 ms).
int GetSpeed(const Table_TankData* tank, const ZV_OBJ_ATTR& a);
int GetDirectSpeed(const Table_TankData* tank, const ZV_OBJ_ATTR& a);

// Weight capacity of entry i of the row's list (0 past its end) + A[77].
int GetTankWeight(const Table_UserTankData* user, const ZV_OBJ_ATTR& a, int i);
int GetAttachmentWeight(const Table_UserAttachment* user, const ZV_OBJ_ATTR& a, int i);
// The same at generation g, but 0 when g is outside the list.
int GetMaxWeight(const Table_UserTankData* user, const ZV_OBJ_ATTR& a, int g);
int GetMaxAttachmentWeight(const Table_UserAttachment* user, const ZV_OBJ_ATTR& a, int g);

int GetTankCrit(const ZV_OBJ_ATTR& a);
int GetTankDodge(const ZV_OBJ_ATTR& a);
int GetTankRenXing(const ZV_OBJ_ATTR& a);
// Defences 1..4, lowered at nightmare and hell (levelHard: the player's
// chosen difficulty); they may be negative.
int GetTankDefine1(const ZV_OBJ_ATTR& a, int levelHard);
int GetTankDefine2(const ZV_OBJ_ATTR& a, int levelHard);
int GetTankDefine3(const ZV_OBJ_ATTR& a, int levelHard);
int GetTankDefine4(const ZV_OBJ_ATTR& a, int levelHard);

// The replacement weapon named by A[78]; null when none.
Table_Weapon* GetChangeWeapon(const ZV_OBJ_ATTR& a);

// Damage of a weapon at merge level L (per-level attributes count L + 1
// times); the generation is not used.
int GetWeaponDamage(const Table_TankData* tank, const Table_Weapon* weapon, int generation, const ZV_OBJ_ATTR& a,
                    int level);
int GetAttachmentWeaponDamage(const Table_TankAttachment* attachment, const Table_Weapon* weapon, int generation,
                              const ZV_OBJ_ATTR& a, int level);
// Cooldown in ms (at least 100 once reduced; 1000 without a weapon).
int GetShootCDTank(const Table_TankData* tank, const Table_Weapon* weapon, const ZV_OBJ_ATTR& a);
int GetShootCDAttachment(const Table_UserAttachment* user, const Table_Weapon* weapon, const ZV_OBJ_ATTR& a);
// Range in cells.
int GetShootDist(const Table_Weapon* weapon, const ZV_OBJ_ATTR& a);

} // namespace zvrules
