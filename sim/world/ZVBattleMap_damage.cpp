/*
 * Applies one bullet's hit to one tank, from raw damage to hit points, buffs and death. DoAttack
 * first scales the damage by level, buffs and weapon class, lets a shield or an attachment charge
 * absorb it, and rolls the weapon's side effect. It then adds critical and percentage bonuses,
 * splits the result between attachment and body, and reports hit points before the hit itself.
 * Calls that can set off further damage may end the map, so IsFree() is tested after them; the
 * death call comes last because the target may not outlive it.
 */
#include "sim/world/ZVBattleMap.h"

#include "data/BuildingTableManager.h"
#include "data/TankAttachmentTableManager.h"
#include "data/TankDataTableManager.h"
#include "data/WeaponTableManager.h"
#include "foundation/zv_clock.h"
#include "foundation/zv_random.h"
#include "sim/host/ZVBattleFeildShp.h"
#include "sim/world/ZVCollisionEventPk.h"

#include <algorithm>
#include <cstdlib>

namespace {

// Result flags of the hit record (action 9 kind 3).
constexpr int kFlagAbsorbed = 1;
// The flags are added together, so a hit that is both absorbed and critical carries 11.
constexpr int kFlagCritical = 10;

constexpr int kNeverKillsKind = 47;
constexpr int kArmouredClass = 8; // tank row column 21: takes 70 % under buff 3
constexpr uint64_t kShockMs = 3000;
constexpr uint64_t kStunWaitMs = 3000;
// Without a bonus a shield runs 12 seconds, and at 20 ms a point 600 points of damage use all of
// it up.
constexpr uint64_t kShieldBaseMs = 12000;
constexpr int kShieldMsPerPoint = 20;

bool IsBeamKind(int kind)
{
    return kind == 12 || kind == 26 || kind == 29 || kind == 63;
}

bool HasAttachment(const ZVTankShp& t)
{
    return !t.m_GameBase.attachment.IsFree();
}

// A share of an attacker's bonus P scaled by a fraction f held at 1.
int FractionBonus(int t, int p, int64_t num, int64_t den)
{
    // The scaled percentage is cut to a whole number first: t = 200, p = 30 and a fraction of 1/2
    // give 15 %, so 30. A negative numerator counts as 0, and one above the denominator as the
    // full bonus.
    if (den <= 0 || p == 0)
        return 0;
    const double f = std::min(1.0, double(std::max<int64_t>(num, 0)) / double(den));
    return int(int64_t(t) * int64_t(p * f) / 100);
}

ZVAITankShp* AsAI(ZVTankShp& t)
{
    return t.IsAI() ? dynamic_cast<ZVAITankShp*>(&t) : nullptr;
}

} // namespace

int ZVBattleMap::SpreadDamage(int m)
{
    // A hit of 100 becomes 85 to 115. The share is cut towards zero, so hits below 7 do not change
    // at all.
    if (m <= 2)
        return m;
    return int(m + int64_t(m) * GetRandom(-15, 15) / 100);
}

void ZVBattleMap::SendTankHit(ZVTankShp& target, int attackerId, int shown, int type, int flags, int x, int y)
{
    const ZVCollisionEventPk pk =
        ZVMakeCollisionEvent(GetMapId(), bce_tank_hit, target.GetBattleId(), attackerId, shown, type, flags, x, y);
    AppendAction(battle_bullet_collision_event, &pk, int(sizeof pk));
}

void ZVBattleMap::SendTankHp(ZVTankShp& target, int maxHp, int attackerId, int weaponId)
{
    const ZVCollisionEventPk pk =
        ZVMakeCollisionEvent(GetMapId(), bce_tank_hp, target.GetBattleId(), target.m_GameBase.nHp, maxHp,
                             target.GetAttchmentHp(), target.GetAttchmentMaxHp(), attackerId, weaponId);
    AppendAction(battle_bullet_collision_event, &pk, int(sizeof pk));
}

// int32 battle id; int32 attachment id 0; int32 level 0; int32 hp 0; int32 max hp 0
void ZVBattleMap::LoseAttachment(ZVTankShp& target)
{
    ZVTankGameBase& g = target.m_GameBase;
    g.attachment.pRow = nullptr;
    g.attachment.nLevel = 0;
    g.attachment.attr.Clear();
    g.nAttachmentHp = 0;
    g.nAttachmentCharge = 0;
    g.nAttachmentReadyTime = 0;
    const int32_t record[5] = {target.GetBattleId(), 0, 0, 0, 0};
    AppendAction(battle_tank_attachment, record, int(sizeof record));
}

void ZVBattleMap::AbsorbByShield(ZVTankShp& target, int damage, int attributeMode)
{
    ZVTankGameBase& g = target.m_GameBase;
    const uint64_t now = ZVGetTimeTick();
    // An end time of 0 means the shield's clock has not started, so the first hit starts it. A
    // bonus of 50 in attribute 31 gives 150 % of 12000, which is 18000 ms.
    if (g.nBuff0EndTime == 0)
        g.nBuff0EndTime = now + uint64_t(std::max<int64_t>(
            0, int64_t(g.GetAttributeCom(31, attributeMode) + 100) * int64_t(kShieldBaseMs) / 100));
    // Each point of the hit wears the shield down; it never wraps below the
    // clock's start, and a worn-out shield is ended by the buff timers.
    const uint64_t wear = uint64_t(std::max(damage, 0)) * kShieldMsPerPoint;
    // The floor is 1 and not 0, because 0 would be read as a shield not yet started and the next
    // hit would give it its full time again.
    g.nBuff0EndTime = g.nBuff0EndTime > wear ? g.nBuff0EndTime - wear : 1;
}

void ZVBattleMap::DoAttack(ZVBulletBase& bullet, ZVTankShp& target)
{
    if (!m_pBattleFeild || !bullet.pWeapon || !target.IsLive() || target.IsIgnored() ||
        !target.IsFireToChomper(bt_direction_type(bullet.nDirect)) || target.IsInTheCollisionTiled(ctt_power_line) ||
        bullet.nDamage < 1)
        return;
    Table_Weapon& weapon = *bullet.pWeapon;
    const int type = weapon.m_nWeaponClass;
    const bool heal = type == bt_damage_heal;
    const bool byAttachment = bullet.nAttachment != 0;
    const bt_map_levelhard difficulty = m_pBattleFeild->GetLevelHard();
    ZVTankGameBase& tg = target.m_GameBase;
    const Table_TankData& trow = *tg.pTankData;
    const uint64_t now = ZVGetTimeTick();

    // A god tank takes no damage from the bullet itself, but the hit still runs on through buffs,
    // effects and records.
    int t = target.IsGod() ? 0 : bullet.nDamage;
    if (weapon.m_nKind != kNeverKillsKind) {
        target.OnDamage(bullet);
        if (IsFree())
            return;
    }

    ZVTankShp* owner = bullet.GetOwner();
    bool ownerBuffEnded = false;
    if (owner && owner->IsLive() && !heal) {
        ZVTankGameBase& og = owner->m_GameBase;
        int t1 = t;
        if (owner->IsNormalTank() && target.IsNormalTank()) {
            // The level gap counts up to 3. A 100 point hit from five levels above becomes 160,
            // and from five levels below 55.
            const int d = og.nLevel - tg.nLevel;
            if (d > 0)
                t1 = int(t + int64_t(std::min(d, 3)) * 20 * t / 100);
            else if (d < 0)
                t1 = int(std::max<int64_t>(0, t - int64_t(15) * std::min(-d, 3) * t / 100));
        }
        // One charge of buff 3 is spent per hit. The doubling starts from t, so it replaces the
        // level adjustment instead of adding to it. The client update waits until the hit is
        // finished.
        if (og.nBuffTimer3 > 0) {
            --og.nBuffTimer3;
            t1 = 2 * t;
            if (og.nBuffTimer3 == 0) {
                owner->RemoveBuff(tank_buff_3);
                ownerBuffEnded = true;
            }
        }
        if (tg.GetAttribute(61, false) > 0 && tg.isHaveBuff(tank_buff_4))
            t1 = int(std::max<int64_t>(0, t1 - int64_t(t) * og.GetAttribute(61, byAttachment) / 100));
        switch (type) {
        case bt_damage_burn:
            if (!byAttachment)
                t1 += FractionBonus(t, og.GetAttribute(89, false), int64_t(og.GetAttribute(89, false)) * og.nHp,
                                    og.GetBaseHp());
            else if (og.HasLiveAttachment())
                t1 += FractionBonus(t, og.GetAttribute(89, true),
                                    int64_t(og.GetAttribute(89, true)) * og.nAttachmentHp, og.GetBaseAttchmentMaxHp());
            break;
        // Grows with the time since the owner's m_nQuietTime and is full after 5000 ms.
        case 4:
            t1 += FractionBonus(t, og.GetAttribute(90, byAttachment),
                                int64_t(now) - int64_t(owner->m_nQuietTime), 5000);
            break;
        // Strongest at the start of the flight: with attribute 91 at 50 and 15 of 20 cells left, a
        // 100 point hit gains 37.
        case 1:
            t1 += FractionBonus(t, og.GetAttribute(91, byAttachment), bullet.nCellsLeft, bullet.nCellsTotal);
            break;
        // The reverse of class 1: the bonus grows with the cells already flown.
        case 2:
            t1 += FractionBonus(t, og.GetAttribute(92, byAttachment), bullet.nCellsTotal - bullet.nCellsLeft,
                                bullet.nCellsTotal);
            break;
        default:
            break;
        }
        t = t1;
    }
    if (trow.m_nAiClass == kArmouredClass && tg.isHaveBuff(tank_buff_3))
        t = t * 70 / 100;

    bool absorbed = false;
    bool buffsChanged = false;
    // The shield is worn by the damage as it stands here, before critical hits and relief. An
    // absorbed hit skips the hit point changes below but still rolls side effects and sends its
    // records.
    if (tg.isHaveBuff(tank_buff_0) && !heal) {
        AbsorbByShield(target, t, 1);
        absorbed = true;
    }
    if (HasAttachment(target) && tg.attachment.pRow) {
        const Table_TankAttachment& arow = *tg.attachment.pRow;
        const int charges22 = tg.buffs[tank_buff_22];
        const int charges23 = tg.buffs[tank_buff_23];
        if (type == 1 && charges22 > 0 && arow.m_nWeaponCount >= 1) {
            // Each charge of buff 22 gives 6 %, so 5 charges stop a class 1 hit 30 % of the time.
            // A success uses one up and sets off the attachment's first weapon at the bullet's
            // position.
            if (GetRandom(1, 100) <= 6 * charges22) {
                tg.buffs[tank_buff_22] = int8_t(charges22 - 1);
                buffsChanged = true;
                absorbed = true;
                if (const Table_Weapon* armour = arow.m_pWeapons[0]) {
                    TouchExplodeObjEvent(armour->m_nId, bullet.x, bullet.y, &target, false);
                    if (IsFree())
                        return;
                }
            }
        } else if (type == bt_damage_burn && charges23 > 4 && arow.m_nWeaponCount >= 3) {
            // At least 5 charges are needed, and each gives 2 %, so burn hits are stopped 10 % of
            // the time or more.
            if (GetRandom(1, 100) <= 2 * charges23) {
                tg.buffs[tank_buff_23] = int8_t(charges23 - 1);
                buffsChanged = true;
                absorbed = true;
            }
        }
    }
    // Buffs 1 and 8 end on any hit that gets this far, heals and absorbed ones included. Changes
    // are gathered in buffsChanged so that the client gets one update.
    if (target.RemoveBuff(tank_buff_1))
        buffsChanged = true;
    if (target.RemoveBuff(tank_buff_8))
        buffsChanged = true;

    const int effect = weapon.m_nAiCheck[0];
    if (effect > 0 && !heal && trow.m_nWidth <= 2 && trow.m_nHeight <= 2 && trow.m_nKind == 0) {
        int chance = weapon.m_nAiCheck[1];
        if (owner)
            chance += owner->m_GameBase.GetAttribute(32, byAttachment) - tg.GetAttribute(52, false);
        // A row chance of 20 with 15 from the owner's attribute 32 and 10 off for the target's
        // attribute 52 gives 25. The clamp keeps large attributes inside the roll's range.
        chance = std::clamp(chance, 0, 100);
        if (GetRandom(0, 100) < chance) {
            if (effect == tank_buff_4) {
                // A tank already under buff 4 is left alone, so repeated hits do not extend its 3
                // seconds.
                if (!tg.isUnValidElecBuff() && !tg.isHaveBuff(tank_buff_4)) {
                    buffsChanged |= target.AddBuff(tank_buff_4, 1);
                    tg.nBuff4EndTime = now + kShockMs;
                    if (ZVAITankShp* ai = AsAI(target); ai && !ai->GetHost())
                        ai->StopMove(ZVAITankShp::zv_ai_state_decide);
                }
            } else if (effect == tank_buff_5) {
                if (!tg.isUnValidFrameBuff()) {
                    tg.nBurnAttacker = owner ? owner->GetBattleId() : 0;
                    // Based on the damage before any critical: 100 gives 20, and attribute 60 at
                    // 50 raises that to 30. Hits below 5 leave no burn damage.
                    tg.nBurnDamage = t / 5 + (t / 5) * tg.GetAttribute(60, false) / 100;
                    buffsChanged |= target.AddBuff(tank_buff_5, 10);
                }
            } else {
                buffsChanged |= target.AddBuff(tank_buff_type(effect), 1);
            }
        }
    }

    const int maxHp = target.GetMaxHp();
    bool critical = false;
    int w = 0;
    if (owner) {
        // A critical is recognised only by the amount having changed.
        const int d = owner->GetCritDamage(&weapon, t, byAttachment, -tg.GetRenXing(), nullptr);
        critical = d != t;
        const int reflect = tg.buffs[tank_buff_19];
        if (d > 0 && reflect > 0) {
            // With 200 damage and buff 19 at 15, the owner takes 30 back. This happens before the
            // target loses hit points and can end the map.
            DoAttack(int(int64_t(d) * reflect / 100), *owner, &target, false, bt_infantry_death_crushed);
            if (IsFree())
                return;
        }
        w = owner->m_GameBase.buffs[tank_buff_16];
        // Attribute 127 adds its percentage only against targets more than 2 cells both wide and
        // high, and not against kinds 1, 3 and 4.
        if (trow.m_nKind != 1 && trow.m_nKind != 3 && trow.m_nKind != 4 && trow.m_nWidth > 2 && trow.m_nHeight > 2)
            w += owner->m_GameBase.GetAttribute(127, byAttachment);
        t = d;
    }
    // Bonuses and the target's buff 17 are netted before they are applied: 30 against 10 turns 100
    // into 120.
    int64_t t3 = t + int64_t(t) * (w - tg.buffs[tank_buff_17]) / 100;
    // Half the gap between m_nHardValue and 100 is applied when an AI tank hits a player: at 60 a
    // 100 point hit becomes 80, and at 100 it is unchanged.
    if (!heal && !target.IsAI() && owner && owner->IsAI())
        t3 = int64_t(double(t3) - (double(t3) * (100 - m_nHardValue) / 100.0) * 0.5);

    int shownShare = 0;
    int m = 0;
    if (!absorbed) {
        int64_t c = std::max<int64_t>(t3, 0);
        bool mainDropped = false;
        if (HasAttachment(target) && tg.nAttachmentHp > 0 && tg.attachment.pRow) {
            // e is the percentage of the hit that the attachment takes. It starts from the
            // attachment's row; the direction of the hit relative to the body, the weapon class
            // and the attachment's kind can force it to 0 or 100.
            int e = tg.attachment.pRow->m_nParam9;
            switch (zv_get_direct_location(bt_direction_type(tg.nBodyDirect), bt_direction_type(bullet.nDirect))) {
            case 2:
                e = 0;
                break;
            case 1:
                if (type == 1)
                    e = (std::rand() & 1) ? 100 : 0;
                break;
            default:
                if (type == 1 && tg.attachment.pRow->m_nKind == 3)
                    e = 100;
                break;
            }
            // With c = 200 and e = 30, the attachment gets 60 and the body 140. Attribute 27 then
            // scales only the attachment's part, so the body's share stays at 140.
            int64_t g = c * e / 100;
            c -= g;
            if (owner && g != 0)
                g = g * (owner->m_GameBase.GetAttribute(27, byAttachment) + 100) / 100;
            int da = tg.ReliefDamage(int(std::clamp<int64_t>(g, INT32_MIN, INT32_MAX)), bt_damage_type(type), true,
                                     difficulty);
            if (heal) {
                tg.nAttachmentHp = int(std::min<int64_t>(int64_t(tg.nAttachmentHp) + da, target.GetAttchmentMaxHp()));
                da = 0;
            } else if (da < tg.nAttachmentHp) {
                tg.nAttachmentHp -= da;
            } else {
                // Damage beyond the attachment's last hit points is lost and not passed on to the
                // body. Attribute 45 is the percentage chance that losing it also refills the body
                // and cancels the body's share of this hit.
                da = tg.nAttachmentHp;
                if (tg.GetAttributeCom(45, 3) >= GetRandom(1, 100)) {
                    target.SetHp(target.GetMaxHp());
                    mainDropped = true;
                }
                LoseAttachment(target);
            }
            shownShare = da;
        }

        m = tg.ReliefDamage(int(std::clamp<int64_t>(c, 0, INT32_MAX)), bt_damage_type(type), false, difficulty);
        // Under buff 11 infantry takes half from kinds 31 to 34 and 53, a tenth from other
        // weapons, and the full amount from burn and class 4.
        if (tg.isInfantry() && tg.isHaveBuff(tank_buff_11)) {
            const int kind = weapon.m_nKind;
            if ((kind >= 31 && kind <= 34) || kind == 53)
                m /= 2;
            else if (type != bt_damage_burn && type != 4)
                m /= 10;
        }
        // The spread comes after relief, so its 15 % applies to the final amount.
        m = SpreadDamage(m);

        if (heal) {
            // A heal that fills the tank also ends buff 9 and lets an AI tank act again at once.
            // The sum is made in 64 bits so that a large heal cannot overflow.
            if (int64_t(tg.nHp) + m >= maxHp) {
                tg.nHp = maxHp;
                target.RemoveBuff(tank_buff_9);
                if (ZVAITankShp* ai = AsAI(target))
                    ai->SetActionDelayTimForce(0);
            } else {
                tg.nHp += m;
            }
            m = 0;
        } else if (mainDropped) {
            m = 0;
        } else if (m >= tg.nHp) {
            // Cut to what the tank had left, so the number shown is never more than it lost.
            m = tg.nHp;
            tg.nHp = 0;
        } else {
            tg.nHp -= m;
        }

        if (tg.nHp > 0) {
            // Thresholds of a quarter and a half of the maximum, exact.
            const bool quarter = int64_t(tg.nHp) * 4 <= maxHp;
            const bool half = int64_t(tg.nHp) * 2 <= maxHp;
            // The roll stands first in these conditions, so it is made even when the threshold is
            // not met; reordering them would change which numbers later rolls get. A granted
            // shield starts with end time 0, so its clock waits for the next hit.
            if (tg.GetAttributeCom(40, 3) >= GetRandom(1, 100) && quarter && !tg.isHaveBuff(tank_buff_0)) {
                tg.nBuff0EndTime = 0;
                buffsChanged |= target.AddBuff(tank_buff_0, 1);
            }
            if (tg.GetAttributeCom(41, 3) >= GetRandom(1, 100) && half && !tg.isHaveBuff(tank_buff_3))
                buffsChanged |= target.AddBuff(tank_buff_3, 1);
            if (tg.GetAttributeCom(54, 3) >= GetRandom(1, 100) && !tg.isHaveBuff(tank_buff_2)) {
                buffsChanged |= target.AddBuff(tank_buff_2, 1);
                target.UpdateSpeedToClient();
            }
            if (tg.GetAttributeCom(53, 3) >= GetRandom(1, 100) && half && !tg.isHaveBuff(tank_buff_1))
                buffsChanged |= target.AddBuff(tank_buff_1, 1);
            target.m_nHitFlag = 1;
        }

        if (weapon.m_nKind == kNeverKillsKind && tg.nHp < 1)
            tg.nHp = 1;
        if (tg.nHp <= 0) {
            ZVAITankShp* ai = AsAI(target);
            const int q = maxHp / 10;
            const int am = std::abs(m);
            const int kind = weapon.m_nKind;
            // A killing hit can leave an AI tank stunned at 1 hit point. With a maximum of 500, q
            // is 50: if it had 100 left, rolls of 1 to 49 out of 100 save it, and with 150 or more
            // left none do.
            if (ai && trow.m_nKind == 0 && trow.m_nAiClass == 0 && trow.m_nBodyId > 0 && trow.m_nWeaponPic > 0 &&
                !tg.isHaveBuff(tank_buff_9) && kind != 12 && kind != 26 && kind != 63 && (type == 1 || type == 4) &&
                am < 3 * q && GetRandom(1, am) < q) {
                buffsChanged |= ai->AddBuff(tank_buff_9, 1);
                tg.nHp = 1;
                ai->StopMove(ZVAITankShp::zv_ai_state_decide);
                ai->SetActionDelayTim(int(kStunWaitMs));
            }
        }
    }

    if (buffsChanged)
        target.UpdateBuffToClient();
    if (ownerBuffEnded && owner)
        owner->UpdateBuffToClient();
    SendTankHp(target, maxHp, bullet.nOwnerId, bullet.nWeaponId);
    // These kinds strike without flying to the target; RunBeamEvent even sets the bullet's
    // position to the owner's. The hit is therefore shown at the target's centre.
    const bool atCentre = IsBeamKind(weapon.m_nKind);
    const int flags = (absorbed ? kFlagAbsorbed : 0) + (critical ? kFlagCritical : 0);
    SendTankHit(target, bullet.nOwnerId, absorbed ? 0 : m + shownShare, type, flags,
                atCentre ? tg.GetCenterX() : bullet.x, atCentre ? tg.GetCenterY() : bullet.y);

    if (tg.nHp <= 0) {
        bt_infantry_deathtype death = bt_infantry_death_none;
        if (tg.isInfantry() && type == bt_damage_burn)
            death = bt_infantry_death_1;
        else if (tg.isInfantry() && type == 4)
            death = bt_infantry_death_2;
        DoDead(&target, owner, death, &weapon);
    }
}
