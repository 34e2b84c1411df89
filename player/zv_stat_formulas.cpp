/*
 * Computes tank, attachment and weapon numbers from table rows plus an attribute block. The tank
 * and attachment variants differ in the rows they read and share the same helpers for capacity,
 * damage and cooldown. The damage and cooldown functions first ask the weapon collection for a
 * bonus, hand it to the shared formula and clamp the 64-bit result to int. Where a required row is
 * null, a fixed result is returned instead of a calculation.
 */
#include "player/zv_stat_formulas.h"

#include "data/TankAttachmentTableManager.h"
#include "data/TankDataTableManager.h"
#include "data/UserAttachmentTableManager.h"
#include "data/UserTankDataTableManager.h"
#include "data/WeaponCollectTableManager.h"
#include "data/WeaponTableManager.h"
#include "foundation/zv_types.h"

#include <algorithm>
#include <climits>

namespace zvrules {

namespace {

constexpr int kWeightKind = 77;

int ClampInt(int64_t v)
{
    return int(std::clamp<int64_t>(v, INT_MIN, INT_MAX));
}

// The weapon id x 100 + value kinds are read unsigned.
int Packed(const ZV_OBJ_ATTR& a, int kind)
{
    // The block holds shorts, so weapon 400 with value 20, packed as 40020, is stored as -25516;
    // the cast restores 40020 before callers split it by 100.
    return uint16_t(a.Raw(kind));
}

// A kind indexed by weapon class c (class + offset), 0 outside the block.
int ByClass(const ZV_OBJ_ATTR& a, int c, int offset)
{
    const int64_t kind = int64_t(c) + offset;
    return kind >= 0 && kind < ttt_count ? a.attr[kind] : 0;
}

short* Block(const ZV_OBJ_ATTR& a)
{
    // The collection look-ups only read the block.
    return const_cast<short*>(a.attr);
}

Table_Weapon* Mutable(const Table_Weapon* w)
{
    return const_cast<Table_Weapon*>(w);
}

template <class Row>
int CapacityAt(const Row* row, int i)
{
    return row && i >= 0 && size_t(i) < row->m_vWeights.size() ? row->m_vWeights[size_t(i)] : 0;
}

// CapacityAt gives 0 both for a stored capacity of 0 and for an absent entry. This test separates
// the two, so the maximum-weight functions can withhold the attribute bonus from an absent
// generation.
template <class Row>
bool HasCapacity(const Row* row, int g)
{
    return row && g >= 0 && size_t(g) < row->m_vWeights.size();
}

int Define(const ZV_OBJ_ATTR& a, int kind, int levelHard)
{
    // The defence's own kind and the shared ttt_defence add up before the penalty: 10 and 8 on
    // hell give -12.
    int d = a.Raw(kind) + a.Raw(ttt_defence);
    if (levelHard == bt_map_levelhard_nightmare)
        d -= 15;
    else if (levelHard == bt_map_levelhard_hell)
        d -= 30;
    return d;
}

// collectBonus: the weapon collection's damage bonus for this owner.
int64_t Damage(const Table_Weapon& w, const ZV_OBJ_ATTR& a, int level, int collectBonus)
{
    // p is a percentage for the weapon's own damage; the owner's damage is scaled by
    // m_nAttackPercent instead. The packed special counts for the one weapon it names: 1225 adds
    // 25 for weapon 12.
    int64_t p = 100;
    const int special = Packed(a, ttt_weapon_special);
    if (special / 100 == w.m_nId)
        p += special % 100;
    p += a.Raw(ttt_weapon_damage_pct);
    if (collectBonus > 0)
        p += collectBonus;
    const int c = w.m_nWeaponClass;
    const int64_t steps = int64_t(level) + 1;
    // The division by 4 comes before the multiplication, so remainders are lost at each step: a
    // stored 7 at level 2 gives 3 x 1 = 3, not 5.
    const int64_t lv = ByClass(a, c, 1) + steps * (ByClass(a, c, 94) / 4) + steps * (a.Raw(ttt_damage_lv) / 4);
    p += ByClass(a, c, 81);
    // Each half is truncated separately. Attack percent 50 on damage 40 and lv 10 gives 25; weapon
    // damage 200 with class bonus 20 at p = 130 gives 286; together 311.
    return w.m_nAttackPercent * (a.Raw(ttt_damage) + lv) / 100 + (int64_t(w.m_nDamage) + ByClass(a, c, 121)) * p / 100;
}

// The collection's cut is taken from the table cooldown, not from the already reduced one, so the
// two cuts add up instead of compounding: 2000 less 20% is 1600, and a collection bonus of 10
// takes off another 200, giving 1400.
int64_t CoolDown(const Table_Weapon& w, const ZV_OBJ_ATTR& a, int collectBonus)
{
    int64_t cd = w.m_nCoolDown;
    const int packed = Packed(a, ttt_packed_26);
    if (packed / 100 != 0 && packed / 100 == w.m_nId) {
        const int64_t reduced = cd - cd * (packed % 100) / 100;
        // The floor of 100 depends on a positive table cooldown, so a weapon with cooldown 0 stays
        // at 0. The collection step below keeps the same rule.
        cd = reduced < 100 && cd > 0 ? 100 : reduced;
    }
    if (collectBonus <= 0)
        return cd;
    const int64_t reduced = cd - int64_t(collectBonus) * w.m_nCoolDown / 100;
    return reduced < 100 && w.m_nCoolDown > 0 ? 100 : reduced;
}

} // namespace

int GetMaxTiLi(int level)
{
    return int(std::clamp<int64_t>((int64_t(level) + 49) * 2, 0, INT_MAX));
}

int GetBattleJunka(int level)
{
    return int(std::clamp<int64_t>(int64_t(level) * 25, 0, INT_MAX));
}

int GetMaxHp(const Table_TankData* tank, const ZV_OBJ_ATTR& a)
{
    if (!tank)
        return 0;
    // Widening the first term makes the whole sum 64-bit. The per-level attribute is divided by 4
    // and truncated, so a stored 7 adds 1.
    return ClampInt(int64_t(a.Raw(ttt_hp)) + tank->m_nHp + a.GetBigInt() + a.Raw(ttt_hp_lv) / 4);
}

int GetAttachmentMaxHp(const Table_TankAttachment* level, const ZV_OBJ_ATTR& a)
{
    if (!level)
        return 0;
    return ClampInt(int64_t(a.Raw(ttt_hp)) + level->m_nHp + a.GetBigInt() + a.Raw(ttt_hp_lv) / 4);
}

int GetSpeed(const Table_TankData* tank, const ZV_OBJ_ATTR& a)
{
    if (!tank)
        return 0;
    // The attribute is a percentage cut from the row's time: 25 on a move time of 400 gives 300,
    // while 60 would give 160 and is raised to 175. A negative attribute lengthens the time.
    return ClampInt(std::max<int64_t>(175, (100 - int64_t(a.Raw(ttt_move_speed))) * tank->m_nMoveTime / 100));
}

int GetDirectSpeed(const Table_TankData* tank, const ZV_OBJ_ATTR& a)
{
    if (!tank)
        return 0;
    return ClampInt(std::max<int64_t>(10, (100 - int64_t(a.Raw(ttt_turn_speed))) * tank->m_nTurnTime / 100));
}

int GetTankWeight(const Table_UserTankData* user, const ZV_OBJ_ATTR& a, int i)
{
    return CapacityAt(user, i) + a.Raw(kWeightKind);
}

int GetAttachmentWeight(const Table_UserAttachment* user, const ZV_OBJ_ATTR& a, int i)
{
    return CapacityAt(user, i) + a.Raw(kWeightKind);
}

int GetMaxWeight(const Table_UserTankData* user, const ZV_OBJ_ATTR& a, int g)
{
    return HasCapacity(user, g) ? CapacityAt(user, g) + a.Raw(kWeightKind) : 0;
}

int GetMaxAttachmentWeight(const Table_UserAttachment* user, const ZV_OBJ_ATTR& a, int g)
{
    return HasCapacity(user, g) ? CapacityAt(user, g) + a.Raw(kWeightKind) : 0;
}

int GetTankCrit(const ZV_OBJ_ATTR& a)
{
    return a.Raw(ttt_crit) + 5;
}

int GetTankDodge(const ZV_OBJ_ATTR& a)
{
    return a.Raw(ttt_dodge) + 5;
}

int GetTankRenXing(const ZV_OBJ_ATTR& a)
{
    return a.Raw(ttt_toughness);
}

int GetTankDefine1(const ZV_OBJ_ATTR& a, int levelHard)
{
    return Define(a, 19, levelHard);
}

int GetTankDefine2(const ZV_OBJ_ATTR& a, int levelHard)
{
    return Define(a, 20, levelHard);
}

int GetTankDefine3(const ZV_OBJ_ATTR& a, int levelHard)
{
    return Define(a, 21, levelHard);
}

int GetTankDefine4(const ZV_OBJ_ATTR& a, int levelHard)
{
    return Define(a, 22, levelHard);
}

Table_Weapon* GetChangeWeapon(const ZV_OBJ_ATTR& a)
{
    const int id = a.Raw(ttt_weapon_change);
    return id > 0 ? WeaponTableManager::GetInstance()->GetDataById(id) : nullptr;
}

int GetWeaponDamage(const Table_TankData* tank, const Table_Weapon* weapon, int, const ZV_OBJ_ATTR& a, int level)
{
    if (!tank || !weapon)
        return 0;
    const int bonus = WeaponCollectTableManager::GetInstance()->GetTankAttrValue(
        Block(a), Table_WeaponCollect::addt_damage, Mutable(weapon), tank->m_pUserTankData);
    return ClampInt(Damage(*weapon, a, level, bonus));
}

int GetAttachmentWeaponDamage(const Table_TankAttachment* attachment, const Table_Weapon* weapon, int,
                              const ZV_OBJ_ATTR& a, int level)
{
    if (!attachment || !weapon)
        return 0;
    const int bonus = WeaponCollectTableManager::GetInstance()->GetAttachmentAttrValue(
        Block(a), Table_WeaponCollect::addt_damage, Mutable(weapon), attachment->m_pUserAttachment);
    return ClampInt(Damage(*weapon, a, level, bonus));
}

int GetShootCDTank(const Table_TankData* tank, const Table_Weapon* weapon, const ZV_OBJ_ATTR& a)
{
    if (!weapon)
        return 1000;
    // The cooldown can be computed without a tank row; the collection look-up then gets a null
    // user row.
    const int bonus = WeaponCollectTableManager::GetInstance()->GetTankAttrValue(
        Block(a), Table_WeaponCollect::addt_cooldown, Mutable(weapon), tank ? tank->m_pUserTankData : nullptr);
    return ClampInt(CoolDown(*weapon, a, bonus));
}

int GetShootCDAttachment(const Table_UserAttachment* user, const Table_Weapon* weapon, const ZV_OBJ_ATTR& a)
{
    if (!weapon)
        return 1000;
    const int bonus = WeaponCollectTableManager::GetInstance()->GetAttachmentAttrValue(
        Block(a), Table_WeaponCollect::addt_cooldown, Mutable(weapon), const_cast<Table_UserAttachment*>(user));
    return ClampInt(CoolDown(*weapon, a, bonus));
}

int GetShootDist(const Table_Weapon* weapon, const ZV_OBJ_ATTR& a)
{
    if (!weapon)
        return 0;
    const int packed = Packed(a, ttt_weapon_range_special);
    int bonus = packed % 100;
    // A packed value without a weapon id applies to whichever weapon is asked about: 5 adds 5
    // cells, while 1203 adds 3 for weapon 12 and nothing for others.
    if (packed / 100 != 0 && packed / 100 != weapon->m_nId)
        bonus = 0;
    int rangeOfClass = ByClass(a, weapon->m_nWeaponClass, 8);
    if (weapon->m_nRangeBonus)
        rangeOfClass += a.Raw(ttt_range_bonus);

    int r = weapon->m_nDistance;
    // A weapon of move kind 0 without a distance borrows that of its first existing sub-weapon,
    // searched list by list. The found flag ends the search, not the distance, so a sub-weapon
    // whose own distance is 0 still stops it.
    if (r == 0 && weapon->m_nMoveKind == 0) {
        const WeaponTableManager* table = WeaponTableManager::GetInstance();
        bool found = false;
        for (int list = 0; list < 3 && !found; ++list) {
            for (int k = 0; k < 4 && !found; ++k) {
                if (const Table_Weapon* sub = table->GetDataById(weapon->m_nSubWeapons[list][k])) {
                    r = sub->m_nDistance;
                    found = true;
                }
            }
        }
    }
    return ClampInt(int64_t(a.Raw(ttt_attack_all)) + r + bonus + rangeOfClass);
}

} // namespace zvrules
