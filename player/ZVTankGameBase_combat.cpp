/*
 * Computes movement times, dodge, critical hits, damage taken and damage dealt from the tank's
 * attribute blocks, buffs and weapon rows. The attacker's side uses GetWeaponDamage and
 * GetCritDamage, the target's side GetDodge and ReliefDamage; each takes plain numbers and changes
 * no tank state. SetUpAttributeByHard is the exception: it adds random difficulty bonuses to the
 * tank's own block, which the other methods then read. Products are formed in 64 bits and mostly
 * clamped to int at the end.
 */
#include "player/ZVTankGameBase.h"

#include "data/TankAttachmentTableManager.h"
#include "data/TankDataTableManager.h"
#include "data/UserTankDataTableManager.h"
#include "data/WeaponCollectTableManager.h"
#include "data/WeaponTableManager.h"
#include "foundation/zv_random.h"

#include <algorithm>
#include <climits>

namespace {

int ClampInt(int64_t v)
{
    return int(std::clamp<int64_t>(v, INT_MIN, INT_MAX));
}

// Weapon id x 100 + value kinds: the value when the packed id is this weapon.
int PackedForWeapon(const ZV_OBJ_ATTR& b, int kind, const Table_Weapon* weapon)
{
    // A raw value of 1225 gives 25 for weapon 12 and 0 for other weapons. Id 0 means no weapon is
    // packed, so it never matches.
    const int v = b.Raw(kind);
    const int id = v / 100;
    return weapon && id != 0 && id == weapon->m_nId ? v % 100 : 0;
}

short* BlockPtr(const ZV_OBJ_ATTR& b)
{
    // The collection look-ups only read the block.
    return const_cast<short*>(b.attr);
}

} // namespace

// The result is a time, so smaller is faster. Special tanks get a fixed 750 whatever their buffs,
// and buff 2 takes precedence over buff 7.
int ZVTankGameBase::GetBaseMoveSpeed() const
{
    // The unsigned cast sends negative levels down this branch too.
    if (uint16_t(nLevel) > 7)
        return 750;
    const int rowTime = pTankData ? pTankData->m_nMoveTime : 0;
    if (isHaveBuff(tank_buff_2))
        return rowTime > 350 ? 225 : 175;
    if (isHaveBuff(tank_buff_7))
        return 275;
    // With a row time of 400, a speed attribute of 20 and buff 20 at 5, this is 75 * 400 / 100 =
    // 300. The floor of 175 below also covers a tank without a row.
    const int64_t v = int64_t(100 - (attr.Get(ttt_move_speed) + buffs[tank_buff_20])) * rowTime / 100;
    return ClampInt(std::max<int64_t>(v, 175));
}

int ZVTankGameBase::GetBaseDirectSpeed() const
{
    const int rowTime = pTankData ? pTankData->m_nTurnTime : 0;
    const int v = ClampInt(int64_t(100 - (attr.Get(ttt_turn_speed) + buffs[tank_buff_20])) * rowTime / 100);
    if (v <= 9)
        return 10;
    // The buffs only cap the turn time here: 400 becomes 250, while 120 stays 120.
    if (isHaveBuff(tank_buff_2))
        return std::min(v, 250);
    if (isHaveBuff(tank_buff_7))
        return std::min(v, 300);
    return v;
}

int ZVTankGameBase::GetDodge(int x) const
{
    // Attribute 12 with buff 20 at 3 against x = 8 gives 12 + 5 + 3 - 8 = 12.
    return std::max(0, attr.Get(ttt_dodge) + 5 + buffs[tank_buff_20] - x);
}

int ZVTankGameBase::GetCritDamage(const Table_Weapon* weapon, int damage, bool withAttachment, int extra,
                                  int* chanceOut) const
{
    const ZV_OBJ_ATTR* b = LiveBlock(withAttachment);
    if (!b)
        return damage;
    const int chance = extra + b->Raw(ttt_crit) + buffs[tank_buff_20] + PackedForWeapon(*b, ttt_crit_special, weapon);
    // Reported before the roll, so the caller gets the chance whether or not the hit is critical.
    // It is not written when the attachment is asked for but not live.
    if (chanceOut)
        *chanceOut = chance;
    if (chance < GetRandom(1, 100))
        return damage;
    // Critical hits add at least the base 50 percent unless attributes lower it. With crit damage
    // 30 and a per-level value of 8 at nLevel 4, pct is 30 + 50 + 2 * 5 = 90, so 200 damage
    // becomes 380.
    const int64_t pct = int64_t(b->Raw(ttt_crit_damage)) + 50 + int64_t(b->Raw(ttt_crit_damage_lv) / 4) * (nLevel + 1);
    return ClampInt(damage + int64_t(damage) * pct / 100);
}

int ZVTankGameBase::ReliefDamage(int damage, bt_damage_type type, bool withAttachment, bt_map_levelhard hard) const
{
    const ZV_OBJ_ATTR* b = LiveBlock(withAttachment);
    if (!b)
        return damage;
    // General defence plus the one for this damage type, whose kind is found by its distance from
    // ttt_defence; the enum order must match.
    int defence = b->Raw(ttt_defence) + b->Raw(ttt_defence + int(type));
    if (hard == bt_map_levelhard_nightmare)
        defence -= 15;
    else if (hard == bt_map_levelhard_hell)
        defence -= 30;
    // The floor keeps the difficulty penalty from raising damage above its input. Defence 35 on
    // hell leaves 5, so 200 damage becomes 190; defence above 100 ends at 0.
    defence = std::max(0, defence);
    return ClampInt(std::max<int64_t>(0, damage - int64_t(damage) * defence / 100));
}

int ZVTankGameBase::GetBtObjDamage(const Table_Weapon* weapon, bool withAttachment) const
{
    if (!weapon)
        return 0;
    return weapon->m_nWreckMode + GetAttribute(ttt_building_damage, withAttachment);
}

int ZVTankGameBase::GetWeaponDamage(const Table_Weapon* weapon, bool withAttachment) const
{
    if (!weapon || !pTankData)
        return 0;
    Table_Weapon* w = const_cast<Table_Weapon*>(weapon);
    // The weapon class is an offset into several runs of attribute kinds, at k + 1, k + 81, k + 94
    // and k + 121, so those runs must keep one order.
    const int k = weapon->m_nWeaponClass;
    const int64_t damage = weapon->m_nDamage;
    const int64_t scale = weapon->m_nAttackPercent;
    const WeaponCollectTableManager* collect = WeaponCollectTableManager::GetInstance();

    // Without a live attachment only flat damage counts, with no percentages or level parts.
    // Weapon damage 100, class bonus 10, ttt_damage 20 and scale 50 give 110 + 10 = 120.
    if (withAttachment && !HasLiveAttachment()) {
        const ZV_OBJ_ATTR& b = attachment.attr;
        return ClampInt((b.Raw(k + 121) + damage) + int64_t(b.Raw(ttt_damage)) * scale / 100);
    }

    const ZV_OBJ_ATTR& b = withAttachment ? attachment.attr : attr;
    int64_t pct = 100 + b.Raw(ttt_weapon_damage_pct) + PackedForWeapon(b, ttt_weapon_special, weapon);
    int bonus;
    if (withAttachment) {
        // pRow cannot be null here, since HasLiveAttachment() has already passed.
        Table_UserAttachment* user = attachment.pRow->m_pUserAttachment;
        bonus = collect->GetAttachmentAttrValue(BlockPtr(b), Table_WeaponCollect::addt_damage, w, user);
    } else {
        bonus = collect->GetTankAttrValue(BlockPtr(b), Table_WeaponCollect::addt_damage, w, pTankData->m_pUserTankData);
    }
    if (bonus > 0)
        pct += bonus;
    pct += b.Raw(k + 81);
    // The tank's own bonus for its attachment applies only while the tank still has hit points.
    if (withAttachment && isTank())
        pct += attr.Raw(ttt_attachment_damage);

    const int64_t steps = nLevel + 1;
    const int64_t h = b.Raw(k + 1) + int64_t(b.Raw(k + 94) / 4) * steps + int64_t(b.Raw(ttt_damage_lv) / 4) * steps;
    // pct scales the weapon's base and scale the flat attributes, each cut to a whole number
    // separately. Base 110 at 150 percent plus flat 50 at scale 50 gives 165 + 25 = 190.
    return ClampInt((b.Raw(k + 121) + damage) * pct / 100 + (b.Raw(ttt_damage) + h) * scale / 100);
}

int ZVTankGameBase::GetWeaponDamage(int slot, bool withAttachment) const
{
    if (!pTankData || slot < 0 || slot >= Table_TankData::kWeaponSlots)
        return 0;
    return GetWeaponDamage(pTankData->m_pWeapons[slot], withAttachment);
}

// Adds to the attributes already present, so a second call stacks, and loading blocks afterwards
// replaces the bonuses. nHp is not changed here. A difficulty out of range skips the extra bonus
// as well.
void ZVTankGameBase::SetUpAttributeByHard(bt_map_levelhard hard, int bonus)
{
    if (!pTankData || hard < bt_map_levelhard_normal || hard > bt_map_levelhard_hell)
        return;
    const int g = nGeneration;
    auto add = [this](int kind, int64_t n) { attr.Add(kind, int(n)); };
    // Rolls whose chance (out of 100) passes add a random amount.
    auto maybe = [&](int chance, int kind, int hi) {
        if (GetRandom(1, 100) <= chance)
            add(kind, GetRandom(0, hi));
    };

    if (hard == bt_map_levelhard_normal) {
        add(ttt_crit, GetRandom(0, 5));
        // One roll is multiplied by the generation, so generation 2 gets an even number from 30 to
        // 60.
        if (g > 0)
            add(ttt_weapon_damage_pct, int64_t(GetRandom(15, 30)) * g);
    } else {
        const int d = hard - 1;
        // Kind 2 and AI class 8 get the weight 3 whatever their generation; others get 1 to 3 by
        // generation.
        const int c = pTankData->m_nKind == 2 || pTankData->m_nAiClass == 8 ? 3 : g + 1;
        const int64_t rowHp = pTankData->m_nHp;
        add(ttt_crit, int64_t(d) * GetRandom(5, 15));
        add(ttt_toughness, int64_t(d) * GetRandom(5, 15));
        // With row hit points 1000, d = 1 and c = 2 this adds 250 + 2 * 300 = 850.
        add(ttt_big_hp, d * (rowHp / 4) + c * (rowHp / 5 + 100));
        add(ttt_weapon_damage_pct, int64_t(d) * 50 + int64_t(c) * GetRandom(15, 30));
        if (g == 1) {
            add(ttt_crit, GetRandom(1, 5));
            add(ttt_toughness, GetRandom(1, 5));
            maybe(4, 33, 25);
            maybe(4, 34, 25);
            maybe(4, 35, 25);
            maybe(4, 36, 25);
            maybe(9, 40, 25);
            maybe(9, 41, 25);
        } else if (g >= 2) {
            add(ttt_crit, GetRandom(5, 10));
            add(ttt_toughness, GetRandom(5, 10));
            maybe(14, 33, 25);
            maybe(14, 34, 25);
            maybe(14, 35, 25);
            maybe(14, 36, 25);
            maybe(24, 40, 40);
            maybe(14, 79, 15);
            maybe(9, 80, 10);
        }
    }
    // Applies at every accepted difficulty, normal included: a bonus of 5 adds 100.
    if (bonus > 0)
        add(ttt_big_hp, int64_t(bonus) * 20);
}
