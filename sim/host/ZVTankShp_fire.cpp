/*
 * Fires the tank's weapons and works out their cooldowns and ranges. DoFire takes a slot's weapon,
 * lets the attachment or a random combination replace it, creates the bullet, and then handles
 * side shots, cooldowns, the attachment and buffs. Other shots come from attribute rolls when the
 * tank fires or is hit, and from ProcessWeapon for air strikes. The ready times in the tank's
 * state gate both DoFire and ProcessWeapon. Any bullet may end the tank or its battle, so OnField
 * is asked after a shot before the tank is used further.
 */
#include "sim/host/ZVTankShp.h"

#include "data/TankAttachmentTableManager.h"
#include "data/TankDataTableManager.h"
#include "data/WeaponCollectTableManager.h"
#include "data/WeaponMutationTableManager.h"
#include "data/WeaponRandCombaniatioinTableManager.h"
#include "data/WeaponTableManager.h"
#include "foundation/zv_clock.h"
#include "foundation/zv_geometry.h"
#include "foundation/zv_random.h"
#include "sim/host/ZVActionCodes.h"
#include "sim/host/ZVBattleFeildShp.h"
#include "sim/host/zv_tank_combat.h"
#include "sim/world/ZVBattleMap.h"
#include "sim/world/ZVBulletBase.h"

#include <algorithm>
#include <cstdint>

using namespace zvtankcombat;

namespace {

constexpr int kSlots = Table_TankData::kWeaponSlots;
constexpr int kMinCooldownMs = 100;
constexpr int kRapidFireMs = 100;
constexpr int kDoubleShotWeapon = 87;
constexpr uint8_t kDoubleShotLaunchCCW = 112;
constexpr uint8_t kDoubleShotLaunchCW = 12;
// Each of these is rolled for the tank and again for its attachment when a bullet hits.
constexpr int kHitShotAttrs[] = {69, 72, 75};
constexpr int kMagnetRange = 8;

Table_Weapon* WeaponById(int id)
{
    return WeaponTableManager::GetInstance()->GetDataById(id);
}

// A percent cut never brings a weapon that has a cooldown below the floor.
int FloorCooldown(int64_t cd, const Table_Weapon& weapon)
{
    // A cooldown of 300 cut by 80 % would be 60 and is raised to 100; a weapon whose table
    // cooldown is 0 may stay at 0.
    if (cd < kMinCooldownMs && weapon.m_nCoolDown > 0)
        return kMinCooldownMs;
    return int(std::clamp<int64_t>(cd, INT32_MIN, INT32_MAX));
}

// The attachment weapons may turn the fired weapon into another one; true
// when one did.
bool Mutate(const ZVTankGameBase& game, Table_Weapon*& weapon)
{
    if (!game.HasLiveAttachment())
        return false;
    const Table_TankAttachment* row = game.attachment.pRow;
    bool mutated = false;
    for (int i = 0; i < row->m_nWeaponCount && i < Table_TankAttachment::kMaxWeapons; ++i) {
        const Table_Weapon* w = row->m_pWeapons[i];
        if (!w || w->m_nMutationId <= 0)
            continue;
        const Table_WeaponMutation* mutation = WeaponMutationTableManager::GetInstance()->GetDataById(w->m_nMutationId);
        if (!mutation)
            continue;
        // The replacement is what the next attachment weapon's mutation is applied to, so
        // mutations can chain and their order matters.
        if (Table_Weapon* replacement = mutation->GetMutationWeapon(weapon)) {
            weapon = replacement;
            mutated = true;
        }
    }
    return mutated;
}

// A combination id without a row fires the weapon unchanged.
void Combine(Table_Weapon*& weapon)
{
    if (weapon->m_nCombinationId < 1)
        return;
    const Table_WeaponRandCombaniatioin* row =
        WeaponRandCombaniatioinTableManager::GetInstance()->GetDataById(weapon->m_nCombinationId);
    if (!row)
        return;
    if (Table_Weapon* chosen = row->GetRandWeapon())
        weapon = chosen;
}

} // namespace

// The result reports the roll alone: weapon is null when the won id has no row.
bool zvtankcombat::RollTrigger(int value, Table_Weapon*& weapon)
{
    const TriggerShot shot = UnpackTrigger(value);
    // A chance of 30 wins on rolls 0 to 29. A value whose low 16 bits are 0 means no trigger and
    // skips the roll.
    if (uint16_t(value) == 0 || GetRandom(0, 100) >= shot.chance)
        return false;
    weapon = WeaponById(shot.weaponId);
    return true;
}

Table_Weapon* ZVTankShp::GetWeapon(int slot)
{
    const Table_TankData* row = m_GameBase.pTankData;
    if (!row || slot < 0 || slot >= kSlots)
        return nullptr;
    if (slot == 1 && m_GameBase.attr.Get(ttt_weapon_change) > 0)
        return WeaponById(m_GameBase.attr.Get(ttt_weapon_change));
    return row->m_pWeapons[slot];
}

int ZVTankShp::GetShootCD(Table_Weapon* weapon, bool attachment)
{
    if (!weapon)
        return 1000;
    int cd = weapon->m_nCoolDown;
    // Without a live attachment there are no attachment attributes to apply, so the table value
    // stands.
    if (attachment && !m_GameBase.HasLiveAttachment())
        return cd;
    ZV_OBJ_ATTR& block = attachment ? m_GameBase.attachment.attr : m_GameBase.attr;

    // The value holds weapon id x 100 + percent: 1520 cuts weapon 15 by 20 %, so 1000 becomes 800,
    // and leaves other weapons alone.
    const int packed = uint16_t(block.Raw(ttt_packed_26));
    if (packed / 100 != 0 && packed / 100 == weapon->m_nId)
        cd = FloorCooldown(int64_t(cd) - int64_t(cd) * (packed % 100) / 100, *weapon);

    const WeaponCollectTableManager* collect = WeaponCollectTableManager::GetInstance();
    int cut = 0;
    if (attachment)
        cut = collect->GetAttachmentAttrValue(block.attr, Table_WeaponCollect::addt_cooldown, weapon,
                                              m_GameBase.attachment.pRow->m_pUserAttachment);
    else
        cut = collect->GetTankAttrValue(block.attr, Table_WeaponCollect::addt_cooldown, weapon,
                                        m_GameBase.pTankData ? m_GameBase.pTankData->m_pUserTankData : nullptr);
    // The collection's cut is taken from the table cooldown, not from the
    // value after the attribute cut.
    if (cut > 0)
        cd = FloorCooldown(int64_t(cd) - int64_t(cut) * weapon->m_nCoolDown / 100, *weapon);
    return cd;
}

int ZVTankShp::GetShootDist(Table_Weapon* weapon, bool attachment)
{
    if (!weapon)
        return 0;
    if (weapon->m_nKind == kMagnetKind)
        return 1;

    int64_t bonus = 0;
    if (!attachment || m_GameBase.HasLiveAttachment()) {
        const ZV_OBJ_ATTR& block = attachment ? m_GameBase.attachment.attr : m_GameBase.attr;
        const int packed = uint16_t(block.Raw(ttt_weapon_range_special));
        // Unlike the cooldown attribute, an id of 0 applies to any weapon: 3 adds 3 cells to all
        // of them, 1503 adds 3 to weapon 15 only.
        const int part = packed / 100 == 0 || packed / 100 == weapon->m_nId ? packed % 100 : 0;
        // The class range attribute; an index outside the block counts 0.
        const int64_t classKind = int64_t(weapon->m_nWeaponClass) + 8;
        const int classRange = classKind >= 0 && classKind <= 127 ? block.Raw(int(classKind)) : 0;
        bonus = int64_t(block.Raw(ttt_attack_all)) + part + classRange;
        if (weapon->m_nRangeBonus)
            bonus += block.Raw(ttt_range_bonus);
    }

    int range = weapon->m_nDistance;
    // A weapon with neither a distance nor a move kind takes the distance of the first sub-weapon
    // that has a row, searched group by group.
    if (range == 0 && !weapon->m_nMoveKind) {
        bool found = false;
        for (int group = 0; group < 3 && !found; ++group) {
            for (int k = 0; k < 4 && !found; ++k) {
                if (const Table_Weapon* sub = WeaponById(weapon->m_nSubWeapons[group][k])) {
                    range = sub->m_nDistance;
                    found = true;
                }
            }
        }
    }
    // Weapons of 60 % attack or less get half the bonus, rounded down: 5 becomes 2. A bonus of 1
    // is kept whole, and a negative one is not halved.
    if (bonus > 1 && weapon->m_nAttackPercent <= 60)
        bonus >>= 1;
    return int(std::clamp<int64_t>(range + bonus, INT32_MIN, INT32_MAX));
}

int ZVTankShp::GetMinShootDist(const Table_Weapon* weapon) const
{
    if (!weapon || weapon->m_nMinDistMargin == 0)
        return 0;
    // A distance of 10 with a margin of 3 gives a minimum of 7. The range bonuses of GetShootDist
    // do not move it.
    return std::max(0, weapon->m_nDistance - int(weapon->m_nMinDistMargin));
}

bool ZVTankShp::DoFire(int slot, int maxDistance, unsigned char launch)
{
    ZVBattleMap* map = m_pBattleMap;
    ZVBattleFeildShp* feild = GetBattleFeild();
    const uint64_t now = ZVGetTimeTick();
    // A ready time equal to now already allows the shot. Nothing has been sent or changed when
    // this test fails.
    if (!map || !feild || !m_GameBase.pTankData || m_GameBase.nBattleId == 0 || m_GameBase.nHp <= 0 || slot < 0
        || slot >= kSlots || now < m_GameBase.nWeaponReadyTime[slot])
        return false;

    const bt_direction_type dir = bt_direction_type(m_GameBase.nWeaponDirect);
    // int32 battle id; int32 slot; int8 weapon direction; int8 turn
    // direction. Sent even when the slot then has no weapon.
    const int8_t worldDir = int8_t(GetWeaponWorldDirect());
    const int8_t turn = int8_t(GetDirectCW(dir));
    if (ZuvaPacket* batch = feild->BeginAction(battle_tank_onfire, 10)) {
        batch->set_int(m_GameBase.nBattleId);
        batch->set_int(slot);
        batch->set_int8(worldDir);
        batch->set_int8(turn);
    }

    Table_Weapon* weapon = GetWeapon(slot);
    if (!weapon)
        return false;
    // A mutated shot skips both the random combination here and the attachment's own shot further
    // down.
    const bool mutated = Mutate(m_GameBase, weapon);
    if (!mutated)
        Combine(weapon);

    const ZVPoint start = ShotStartCell(*this, weapon, dir);
    // Read before the shot, because buffs 1 and 8 are removed later in this method.
    const bool hideCrit = m_GameBase.isHaveHide2CritBuff()
        && (m_GameBase.isHaveBuff(tank_buff_1) || m_GameBase.isHaveBuff(tank_buff_8));
    map->CreateBullet(weapon, this, false, start.x, start.y, dir, false, maxDistance, 0, launch, hideCrit ? 1 : 0);
    // The shot has left, so the answer is true even though the tank can no longer be used.
    if (!OnField(*this))
        return true;

    // After side shots have gone off, the next two shots only count the pause down and the third
    // may trigger again.
    if (m_nFireTriggerPause > 0) {
        --m_nFireTriggerPause;
    } else {
        const bool fired = DoFireTriggleByAttr(start.x, start.y);
        if (!OnField(*this))
            return true;
        if (fired)
            m_nFireTriggerPause = 2;
    }

    // The row's own weapons decide the cooldowns, through the virtual table
    // so that the AI's scaling applies.
    int cd[kSlots];
    for (int i = 0; i < kSlots; ++i)
        cd[i] = GetShootCD(m_GameBase.pTankData->m_pWeapons[i], false);
    bool buffChanged = false;
    int other = cd[0];
    // The slot after the fired one also has to wait; after the last slot that is slot 0.
    int follower = slot == kSlots - 1 ? 0 : slot + 1;
    if (slot == 0 && m_GameBase.isHaveBuff(tank_buff_10)) {
        cd[0] = kRapidFireMs;
        // The buff loses as many charges as the weapon fires shots, at least one, kept within what
        // an int8 holds.
        const int uses = std::clamp(weapon->m_nShotCount[0], 1, 127);
        buffChanged |= m_GameBase.subBuff(tank_buff_10, int8_t(uses));
        other = kRapidFireMs;
    }
    m_GameBase.nWeaponReadyTime[slot] = now + uint64_t(std::max(cd[slot], 0));
    const uint64_t followerReady = now + uint64_t(std::max(std::min(other, cd[1]), 0));
    // The maximum keeps a longer wait that is already running. With cooldowns of 1000 and 400 for
    // slots 0 and 1, firing slot 0 readies it at now + 1000 and slot 1 no earlier than now + 400.
    m_GameBase.nWeaponReadyTime[follower] = std::max(m_GameBase.nWeaponReadyTime[follower], followerReady);

    if (!mutated) {
        CheckAttachmentAtt();
        if (!OnField(*this))
            return true;
    }

    // Rolled after the cooldowns are set, so the rapid fire starts with a later shot. Attribute 80
    // and its 4 charges are tried only when attribute 79 gave no buff.
    if (slot == 0 && !m_GameBase.isHaveBuff(tank_buff_10)) {
        const int fast3 = m_GameBase.GetAttributeCom(79, 1);
        if (fast3 > 0 && fast3 > GetRandom(0, 100) && AddBuff(tank_buff_10, 3)) {
            buffChanged = true;
        } else {
            const int fast4 = m_GameBase.GetAttributeCom(80, 1);
            if (fast4 > 0 && fast4 > GetRandom(0, 100) && AddBuff(tank_buff_10, 4))
                buffChanged = true;
        }
    }

    m_GameBase.buffs[tank_buff_21] = 3;
    // The operator does not short-circuit, so both removals run even when a change is already
    // noted.
    buffChanged |= RemoveBuff(tank_buff_1);
    buffChanged |= RemoveBuff(tank_buff_8);

    // The charged shot: the attachment's second weapon at an enemy on the
    // line, flying exactly that enemy's distance.
    const Table_TankAttachment* attachment = m_GameBase.attachment.pRow;
    Table_Weapon* charged = AttachmentWeapon(attachment, 1);
    if (!m_GameBase.attachment.IsFree() && m_GameBase.buffs[tank_buff_22] > 0 && charged) {
        // The minimum of 1 leaves out an enemy in the cell touching the tank, and the range uses
        // the tank's attributes rather than the attachment's.
        if (ZVTankShp* enemy = CheckEnemyOnCrossLine(dir, GetWidth(), GetShootDist(charged, false), 1,
                                                     charged->m_nWallMode != 0, false, false)) {
            map->CreateBullet(charged, this, false, start.x, start.y, dir, false, GetTargetDistn(enemy->m_GameBase),
                              0, 0, 0);
            if (!OnField(*this))
                return true;
            // The charge is taken only once the bullet is made and the tank is still on the field.
            --m_GameBase.buffs[tank_buff_22];
            if (Table_Weapon* first = AttachmentWeapon(attachment, 0)) {
                m_GameBase.nAttachmentReadyTime = now + uint64_t(CooldownOr500(GetShootCD(first, true)));
                m_GameBase.nAttachmentCharge = DropCharge(m_GameBase.nAttachmentCharge);
            }
            buffChanged = true;
        }
    }

    // Pushes the return of automatic hiding in ProcessBuff back with every completed shot.
    m_nQuietTime = now + kQuietMs;
    if (buffChanged)
        UpdateBuffToClient();
    // Pulling crates can end the tank or the battle, so it comes after the cooldown, buff and
    // quiet-time changes. A cooldown of 1000 gives a speed argument of 900.
    if (weapon->m_nKind == kMagnetKind)
        DoChiLi(dir, kMagnetRange, weapon->m_nCoolDown * 90 / 100);
    OnFire();
    return true;
}

// Empty here; DoFire calls it last, through the virtual table, so a derived tank can add its own
// step.
void ZVTankShp::OnFire()
{
}

bool ZVTankShp::DoFireTriggleByAttr(int x, int y)
{
    ZVBattleMap* map = m_pBattleMap;
    if (!map || map->IsFree())
        return false;
    bool fired = false;
    const bt_direction_type dir = bt_direction_type(m_GameBase.nWeaponDirect);

    // The double shot has its own roll and ignores the one-second wait below; DoFire's pause is
    // what spaces it out.
    if (GetRandom(0, 100) < m_GameBase.GetAttributeCom(67, 1)) {
        if (Table_Weapon* twin = WeaponById(kDoubleShotWeapon)) {
            const struct {
                bt_direction_type dir;
                uint8_t launch;
            } sides[] = {{zv_add_direct(dir, 3), kDoubleShotLaunchCCW}, {zv_add_direct(dir, 1), kDoubleShotLaunchCW}};
            for (const auto& side : sides) {
                const ZVPoint start = ShotStartCell(*this, twin, side.dir);
                fired |= map->CreateBullet(twin, this, false, start.x, start.y, side.dir, false, 0, 0, side.launch, 0)
                    != nullptr;
                if (!OnField(*this))
                    return fired;
            }
        }
    }

    const uint64_t now = ZVGetTimeTick();
    if (now <= m_nTriggerCoolTime)
        return fired;
    for (int kind : kFireShotAttrs) {
        Table_Weapon* weapon = nullptr;
        if (!RollTrigger(m_GameBase.GetAttribute(kind, false), weapon))
            continue;
        // The wait is tested once before the loop, so several attributes can still fire in the
        // same call; it then holds back later calls for a second.
        m_nTriggerCoolTime = now + 1000;
        fired |= map->CreateBullet(weapon, this, false, x, y, dir, false, 0, 0, 0, 0) != nullptr;
        if (!OnField(*this))
            return fired;
    }
    return fired;
}

void ZVTankShp::OnDamage(ZVBulletBase& bullet)
{
    ZVBattleMap* map = m_pBattleMap;
    if (!map || map->IsFree() || m_GameBase.isInfantry())
        return;
    // The bullet's flight direction reversed, so the counter-shots go back the way it came.
    const bt_direction_type back = zv_get_opposite_direct(bt_direction_type(bullet.nDirect));
    for (int kind : kHitShotAttrs) {
        // Each pair of attribute and source rolls on its own, so one hit can set off up to six
        // shots. The one-second wait of the firing triggers does not apply.
        for (bool attachment : {false, true}) {
            Table_Weapon* weapon = nullptr;
            if (!RollTrigger(m_GameBase.GetAttribute(kind, attachment), weapon))
                continue;
            map->CreateBullet(weapon, this, false, m_GameBase.x, m_GameBase.y, back, false, 0, 0, 0, 0);
            if (!OnField(*this))
                return;
        }
    }
}

void ZVTankShp::ProcessWeapon()
{
    ZVBattleMap* map = m_pBattleMap;
    const Table_TankData* row = m_GameBase.pTankData;
    if (!row || !map)
        return;
    const uint64_t now = ZVGetTimeTick();
    for (int slot = 0; slot < kSlots; ++slot) {
        Table_Weapon* weapon = row->m_pWeapons[slot];
        // A reference, so the assignment below stores the new time in the tank itself.
        uint64_t& ready = m_GameBase.nWeaponReadyTime[slot];
        if (!weapon || (ready != 0 && now < ready))
            continue;
        const bool plane = IsPlaneStrikeKind(weapon->m_nKind);
        if (!plane && weapon->m_nKind != kNetBombKind)
            continue;
        int cd = GetShootCD(weapon, false);
        // A plane cooldown of 20000 becomes 20000 to 25000, while one of 10000 or less is used
        // exactly.
        if (plane && cd > 10000)
            cd += GetRandom(0, cd / 4);
        // Net bombs get up to 3 s extra whatever their cooldown.
        if (!plane)
            cd += GetRandom(0, 3000);
        // A first visit only arms the timer; the later slots wait for the
        // next tick.
        const bool arming = ready == 0;
        // Set before the strike, because the strike may leave the tank off the field.
        ready = now + uint64_t(std::max(cd, 0));
        if (arming)
            return;
        if (plane)
            map->ProcessPlaneFight(this, weapon, m_GameBase.x, m_GameBase.y, m_GameBase.nLevel, false);
        else
            map->ProcessPlaneFightNetBomb(this, weapon, m_GameBase.x, m_GameBase.y, m_GameBase.nLevel, false);
        if (!OnField(*this))
            return;
    }
}
