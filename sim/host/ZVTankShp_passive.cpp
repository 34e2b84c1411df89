/*
 * Runs what a tank's attachment does in battle. CheckAttachmentAtt fires the weapons of a kind 1
 * attachment, ProcessAttachmentPss runs the timed strikes, the automatic attack and the charge
 * build-up, and ProcessEventsPer1s spends stored charges and energy on enemies standing next to
 * the tank. They share nAttachmentReadyTime as one cooldown, nAttachmentHp, and two buff counters:
 * tank_buff_22 holds charges and tank_buff_23 holds energy. An attack can end the battle or take
 * the tank out of it, so the state is tested again after such calls before more of the tank is
 * touched.
 */
#include "sim/host/ZVTankShp.h"

#include "data/TankAttachmentTableManager.h"
#include "data/TankDataTableManager.h"
#include "foundation/zv_clock.h"
#include "foundation/zv_random.h"
#include "sim/host/ZVBattleFeildShp.h"
#include "sim/host/zv_tank_combat.h"
#include "sim/world/ZVBattleMap.h"

#include <algorithm>
#include <cstdint>

using namespace zvtankcombat;

namespace {

// These values are compared with m_nKind of the attachment's table row, so they must stay in step
// with the data.
enum PassiveKind : int {
    kPassiveAirStrike = 0,
    kPassiveMainGun = 1,
    kPassiveAutoAttack = 2,
};
// Attachments with passives of their own: proximity charges (34 holds 2,
// 35 holds 4) and the energy aura (36).
constexpr int kCharge2Attachment = 34;
constexpr int kCharge4Attachment = 35;
constexpr int kEnergyAttachment = 36;
constexpr int kEnergyAuraMin = 4;   // the aura spends energy only above it
constexpr int kEnergyBuildMax = 15; // energy builds up to 16
constexpr int kFollowerCaller = 32; // tank column 3: calls followers when hurt
constexpr int kFollowerType = 658;
constexpr uint64_t kFollowerPeriodMs = 30000;
constexpr int kRapidAttachmentMs = 100;

// Returns 0 for an attachment that holds no charges; callers use that as the test for a charge
// attachment.
int ChargeCap(int attachmentId)
{
    if (attachmentId == kCharge2Attachment)
        return 2;
    if (attachmentId == kCharge4Attachment)
        return 4;
    return 0;
}

// The cells around the footprint as the ring walk visits them: the row
// above, the column on the right, the column on the left, then the row
// below, which starts one cell right of the left edge and whose length
// follows the height.
template <class Visit>
bool WalkRing(const ZVTankShp& tank, Visit&& visit)
{
    // For a 3 by 3 tank at (10,10) the row above covers x 9 to 12 at y 9, the right column y 9 to
    // 12 at x 13, and the left column y 10 to 13 at x 9. The walk ends at the first visit that
    // returns false, and the result is true only when no visit stopped it.
    const int x = tank.m_GameBase.x, y = tank.m_GameBase.y, w = tank.GetWidth(), h = tank.GetHeight();
    for (int cx = x - 1; cx <= x + w - 1; ++cx)
        if (!visit(ZVPoint {cx, y - 1}))
            return false;
    for (int cy = y - 1; cy <= y + h - 1; ++cy)
        if (!visit(ZVPoint {x + w, cy}))
            return false;
    for (int cy = y; cy <= y + h; ++cy)
        if (!visit(ZVPoint {x - 1, cy}))
            return false;
    for (int cx = x + 1; cx <= x + h + 1; ++cx)
        if (!visit(ZVPoint {cx, y + h}))
            return false;
    return true;
}

// The enemy standing on a ring cell, or null.
ZVTankShp* RingEnemy(ZVTankShp& tank, const ZVPoint& cell)
{
    ZVTankShp* other = tank.m_pBattleMap->FindTankByPos(cell, true, true);
    if (!other || other == &tank)
        return nullptr;
    // A tank whose team is 0 or less counts as nobody's enemy, so neither charges nor the aura
    // react to it.
    const int team = other->GetTeamId();
    return team > 0 && team != tank.GetTeamId() ? other : nullptr;
}

} // namespace

// Fires every weapon of the attachment in the weapon's direction and then sets one common
// cooldown. Returns false when the attachment cannot act now, and otherwise true unless the tank
// left the field during the volley before a bullet was made.
bool ZVTankShp::CheckAttachmentAtt()
{
    ZVBattleMap* map = m_pBattleMap;
    const uint64_t now = ZVGetTimeTick();
    const Table_TankAttachment* row = m_GameBase.attachment.pRow;
    // The order matters: row is dereferenced only after IsFree() has ruled out an empty
    // attachment.
    if (!map || !GetBattleFeild() || m_GameBase.attachment.IsFree() || m_GameBase.nAttachmentHp <= 0
        || row->m_nKind != kPassiveMainGun || now < m_GameBase.nAttachmentReadyTime)
        return false;

    const bt_direction_type dir = bt_direction_type(m_GameBase.nWeaponDirect);
    // This start cell, taken without a weapon, stands in when no weapon row is found; otherwise
    // start ends up as the cell of the last weapon tried.
    ZVPoint start = ShotStartCell(*this, nullptr, dir);
    bool fired = false;
    int delay = 0;
    for (int i = 0; i < row->m_nWeaponCount && i < Table_TankAttachment::kMaxWeapons; ++i) {
        Table_Weapon* weapon = row->m_pWeapons[i];
        if (!weapon)
            continue;
        start = ShotStartCell(*this, weapon, dir);
        fired |= map->CreateBullet(weapon, this, true, start.x, start.y, dir, false, 0, 0, 0, 0) != nullptr;
        if (!OnField(*this))
            return fired;
        // The slowest weapon sets the pace: cooldowns of 400 and 900 make the whole attachment
        // wait 900.
        delay = std::max(delay, GetShootCD(weapon, true));
    }

    // A rapid-fire roll makes the next attachment shots follow 100 ms apart.
    int8_t& charge = m_GameBase.nAttachmentCharge;
    // A new roll is made only when the last burst is used up, and the chance for 5 is tried only
    // after the one for 3 has failed. The roll comes before the delay is set, so the volley that
    // wins it is already followed by the short delay.
    if (charge == 0) {
        const int rapid3 = m_GameBase.GetAttributeCom(79, 2);
        if (rapid3 > 0 && rapid3 > GetRandom(0, 100)) {
            charge = 3;
        } else {
            const int rapid5 = m_GameBase.GetAttributeCom(80, 2);
            if (rapid5 > 0 && rapid5 > GetRandom(0, 100))
                charge = 5;
        }
    }
    if (charge > 0)
        delay = kRapidAttachmentMs;
    m_GameBase.nAttachmentReadyTime = now + uint64_t(std::max(delay, 0));
    charge = DropCharge(charge);
    if (fired)
        return true;

    if (m_GameBase.attachment.IsFree() || m_GameBase.nAttachmentHp <= 0)
        return true;
    for (int kind : kFireShotAttrs) {
        Table_Weapon* weapon = nullptr;
        if (!RollTrigger(m_GameBase.attachment.attr.Get(kind), weapon))
            continue;
        m_nTriggerCoolTime = now + 1000;
        map->CreateBullet(weapon, this, false, start.x, start.y, dir, false, 0, 0, 0, 0);
        if (!OnField(*this))
            return true;
    }
    if (row->m_nCostPercent > 0) {
        // The cost is a share of the maximum, cut to a whole number: 5 percent of 250 is 12.5, so
        // 12 is taken. The floor of 1 keeps the cost from using up the attachment.
        const int cost = int(GetAttchmentMaxHp() * row->m_nCostPercent / 100.0);
        m_GameBase.nAttachmentHp = std::max(m_GameBase.nAttachmentHp - cost, 1);
        SendAttachment(*this);
    }
    return true;
}

namespace {

// Starts the cooldown and uses up one step of the rapid-fire charge together, so the passives
// below treat both alike.
void ArmAttachment(ZVTankShp& tank, uint64_t now, int cd)
{
    tank.m_GameBase.nAttachmentReadyTime = now + uint64_t(cd);
    tank.m_GameBase.nAttachmentCharge = DropCharge(tank.m_GameBase.nAttachmentCharge);
}

// Passive kind 0: timed plane strikes or net bombs by the first weapon.
void AirStrikePassive(ZVTankShp& tank, Table_Weapon* first, uint64_t now)
{
    const bool plane = IsPlaneStrikeKind(first->m_nKind);
    if (!plane && first->m_nKind != kNetBombKind)
        return;
    // The cooldown starts before the cost is checked, so a strike the tank cannot pay for is not
    // tried again until the next cooldown. The cost itself is taken only after a launch that
    // leaves the tank on the field.
    ArmAttachment(tank, now, CooldownOr500(tank.GetShootCD(first, true)));
    if (!tank.CheckProcessAttachmentPssCost(first))
        return;
    ZVBattleMap* map = tank.m_pBattleMap;
    const int x = tank.m_GameBase.x, y = tank.m_GameBase.y, level = tank.m_GameBase.nLevel;
    const bool launched = plane ? map->ProcessPlaneFight(&tank, first, x, y, level, true)
                                : map->ProcessPlaneFightNetBomb(&tank, first, x, y, level, true);
    if (launched && OnField(tank))
        tank.ProcessAttachmentPssCost(first);
}

// Passive kind 2: the automatic attack from the cell ahead of the tank's
// top-left cell. Attachment 36 pays with its third weapon and spends energy;
// without energy it attacks at half the pace until the energy is back.
void AutoAttackPassive(ZVTankShp& tank, const Table_TankAttachment& row, uint64_t now)
{
    Table_Weapon* first = AttachmentWeapon(&row, 0);
    const int wd = tank.m_GameBase.nWeaponDirect;
    // The start cell goes clockwise round a 2 by 2 block. For a tank at (10,10) it is (10,10)
    // facing up, (11,10) right, (11,11) down and (10,11) left.
    const int cx = tank.m_GameBase.x + (wd == bt_direction_right || wd == bt_direction_down ? 1 : 0);
    const int cy = tank.m_GameBase.y + (wd == bt_direction_down || wd == bt_direction_left ? 1 : 0);
    const bool energyKind = row.m_nId == kEnergyAttachment && row.m_nWeaponCount > 2;
    Table_Weapon* list[Table_TankAttachment::kMaxWeapons] = {};
    // With the energy attachment the third weapon serves only as the price, so it is kept out of
    // the attack list.
    for (int i = 0; i < (energyKind ? 2 : Table_TankAttachment::kMaxWeapons); ++i)
        list[i] = AttachmentWeapon(&row, i);
    Table_Weapon* price = energyKind ? AttachmentWeapon(&row, 2) : first;
    int8_t& energy = tank.m_GameBase.buffs[tank_buff_23];
    const int8_t before = energy;

    if (tank.CheckProcessAttachmentPssCost(price)) {
        const bool attacked = tank.m_pBattleMap->DoAutoAttack(list, cx, cy, 1, 1, tank, true);
        if (!OnField(tank))
            return;
        if (attacked) {
            tank.ProcessAttachmentPssCost(price);
            if (energyKind && energy > 0)
                energy = int8_t(std::max(energy - 2, 0));
        }
    }
    int delay = CooldownOr500(tank.GetShootCD(first, true));
    // Energy grows by 1 on each pass, attack or not, so an attack costs 1 net: 10 drops to 8 and
    // comes back to 9. From 2 it drops to 0, which doubles the delay and leaves 1. At 16 without
    // an attack it stays put.
    if (energyKind) {
        if (energy <= 0) {
            delay *= 2;
            ++energy;
        } else if (energy <= kEnergyBuildMax) {
            ++energy;
        }
    }
    ArmAttachment(tank, now, delay);
    // Clients are told only when the value really differs; 1 spent to 0 and rebuilt to 1 sends
    // nothing.
    if (energy != before)
        tank.UpdateBuffToClient();
}

// Attachments 34 and 35 gain a charge per cooldown up to their cap.
void ChargePassive(ZVTankShp& tank, const Table_TankAttachment& row, uint64_t now)
{
    const int cap = ChargeCap(row.m_nId);
    // The ready time is tested again because a passive run just before in the same call may have
    // moved it forward; then no charge is gained this time.
    if (cap == 0 || now < tank.m_GameBase.nAttachmentReadyTime)
        return;
    if (tank.m_GameBase.buffs[tank_buff_22] < cap) {
        ++tank.m_GameBase.buffs[tank_buff_22];
        tank.UpdateBuffToClient();
    }
    if (Table_Weapon* first = AttachmentWeapon(&row, 0))
        ArmAttachment(tank, now, CooldownOr500(tank.GetShootCD(first, true)));
}

} // namespace

// Kind 1 has no branch here, since CheckAttachmentAtt fires it. Charges are handled last and for
// any kind, because they depend on the attachment's id.
void ZVTankShp::ProcessAttachmentPss()
{
    const uint64_t now = ZVGetTimeTick();
    if (!m_pBattleMap || !GetBattleFeild() || m_GameBase.attachment.IsFree() || m_GameBase.nAttachmentHp <= 0
        || !IsLive() || m_GameBase.isHaveBuff(tank_buff_9) || now < m_GameBase.nAttachmentReadyTime)
        return;
    const Table_TankAttachment& row = *m_GameBase.attachment.pRow;
    Table_Weapon* first = AttachmentWeapon(&row, 0);
    if (row.m_nKind == kPassiveAirStrike && first)
        AirStrikePassive(*this, first, now);
    else if (row.m_nKind == kPassiveAutoAttack && first && AttachmentWeapon(&row, 1))
        AutoAttackPassive(*this, row, now);
    if (OnField(*this))
        ChargePassive(*this, row, now);
}

void ZVTankShp::ProcessEventsPer1s()
{
    ZVBattleMap* map = m_pBattleMap;
    if (!map)
        return;
    // Counts down even for a dead tank, as it stands before the IsLive() test.
    if (m_GameBase.buffs[tank_buff_21] > 0)
        --m_GameBase.buffs[tank_buff_21];
    if (!IsLive() || map->IsFree())
        return;
    const uint64_t now = ZVGetTimeTick();

    // A tank that calls followers does so every 30 s while it is hurt; the
    // timer of weapon slot 5 serves it.
    if (m_GameBase.pTankData->m_nWeaponPic == kFollowerCaller && m_GameBase.nHp < GetMaxHp()
        && now >= m_GameBase.nWeaponReadyTime[5]) {
        // The timer is set before the follower is made, because the tank may be off the field
        // afterwards.
        m_GameBase.nWeaponReadyTime[5] = now + kFollowerPeriodMs;
        CreateFollower(kFollowerType, kFollowerPeriodMs);
        if (!OnField(*this))
            return;
    }
    if (m_GameBase.attachment.IsFree())
        return;

    const Table_TankAttachment* row = m_GameBase.attachment.pRow;
    Table_Weapon* first = AttachmentWeapon(row, 0);
    int8_t& charges = m_GameBase.buffs[tank_buff_22];
    int8_t& energy = m_GameBase.buffs[tank_buff_23];
    bool buffChanged = false;

    if (charges > 0 && ChargeCap(row->m_nId) > 0 && first) {
        ZVPoint target {};
        bool found = false;
        // The first enemy in walk order is enough: one call spends at most one charge, on the ring
        // cell where that enemy stands.
        WalkRing(*this, [&](const ZVPoint& cell) {
            if (!RingEnemy(*this, cell))
                return true;
            target = cell;
            found = true;
            return false;
        });
        if (found) {
            map->TouchExplodeObjEvent(first->m_nId, target.x, target.y, this, false);
            if (map->IsFree())
                return;
            --charges;
            // Restarting the cooldown here makes the spent charge take a full wait to come back.
            m_GameBase.nAttachmentReadyTime = now + uint64_t(CooldownOr500(GetShootCD(first, true)));
            m_GameBase.nAttachmentCharge = DropCharge(m_GameBase.nAttachmentCharge);
            buffChanged = true;
            if (energy < 1) {
                UpdateBuffToClient();
                return;
            }
        }
    }

    Table_Weapon* aura = AttachmentWeapon(row, 2);
    if (energy >= 1 && row->m_nId == kEnergyAttachment && aura) {
        const int damage = m_GameBase.GetWeaponDamage(aura, true);
        const bool whole = WalkRing(*this, [&](const ZVPoint& cell) {
            // Returning true when energy is down to 4 lets the walk finish, so whole stays true
            // and the new value is still sent. Enemies are looked up per cell, so one that covers
            // two ring cells is hit twice: energy 6 pays for both hits and ends at 4.
            if (energy <= kEnergyAuraMin)
                return true;
            ZVTankShp* enemy = RingEnemy(*this, cell);
            if (!enemy)
                return true;
            --energy;
            buffChanged = true;
            map->DoAttack(damage, *enemy, this, true, bt_infantry_death_crushed);
            // Stops once the attack has ended the battle or killed this tank; the method then
            // leaves without sending buffs.
            return !map->IsFree() && IsLive();
        });
        if (!whole)
            return;
    }
    if (buffChanged)
        UpdateBuffToClient();
}
