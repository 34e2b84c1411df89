/*
 * Resolves hits on tanks and buildings and chooses the lines for automatic fire. Both tank attacks
 * begin with the same refusals and end alike: a health message, a hit message for anything but
 * infantry, then DoDead at zero health. One runs the amount through critical, percentage and
 * relief steps, while DoAttackFixed takes it as it comes. Buildings keep their health in m_nState.
 * DoAutoAttack asks CheckEnemyLine about eight directions and fires through CreateBullet.
 */
#include "sim/world/ZVBattleMap.h"

#include "data/BuildingTableManager.h"
#include "data/TankAttachmentTableManager.h"
#include "data/TankDataTableManager.h"
#include "data/WeaponTableManager.h"
#include "data/zv_ground_rules.h"
#include "foundation/zv_random.h"
#include "sim/host/ZVBattleFeildShp.h"
#include "sim/world/ZVCollisionEventPk.h"

#include <algorithm>
#include <cstdint>

namespace {

constexpr int kFlagAbsorbed = 1;
// Added to kFlagAbsorbed, so the value sent is 0, 1, 10 or 11.
constexpr int kFlagCritical = 10;
constexpr int kChomperKind = 4; // tank row column 20: only a chomper bites a chomper
constexpr int kMaxLineArea = 10;
constexpr int kAutoWeapons = 6;

// True means the hit is refused. A missing or dead attacker does not count as a chomper, so damage
// without a living source leaves a chomper unharmed.
bool ChomperGuards(const ZVTankShp& target, const ZVTankShp* attacker)
{
    if (target.m_GameBase.pTankData->m_nKind != kChomperKind)
        return false;
    return !(attacker && attacker->IsLive() && attacker->m_GameBase.pTankData->m_nKind == kChomperKind);
}

struct LineShot {
    bt_direction_type dir;
    ZVPoint start;
};

} // namespace

// The order matters: the shield is charged with the plain amount, then the critical and the
// percentages change it, then the attachment takes its share, and relief and spread work on what
// is left for the tank. While tank_buff_0 is up, neither the tank nor its attachment loses health
// here.
void ZVBattleMap::DoAttack(int amount, ZVTankShp& target, ZVTankShp* attacker, bool attachment,
                           bt_infantry_deathtype death)
{
    if (!m_pBattleFeild || !target.IsLive() || target.IsIgnored() || target.IsInTheCollisionTiled(ctt_power_line) ||
        amount < 1)
        return;
    ZVTankGameBase& tg = target.m_GameBase;
    const Table_TankData& trow = *tg.pTankData;
    if (ChomperGuards(target, attacker))
        return;
    const bt_map_levelhard difficulty = m_pBattleFeild->GetLevelHard();
    int t = target.IsGod() ? 0 : amount;

    const bool shielded = tg.isHaveBuff(tank_buff_0);
    if (shielded)
        AbsorbByShield(target, t, 3);
    // Read before LoseAttachment can run, so the health message carries the maximum from before
    // the hit.
    const int maxHp = target.GetMaxHp();
    bool critical = false;
    int w = 0;
    if (attacker) {
        const int d = attacker->GetCritDamage(nullptr, t, attachment, -tg.GetRenXing(), nullptr);
        critical = d != t;
        t = d;
        w = attacker->m_GameBase.buffs[tank_buff_16];
        // Attribute 127 counts only against targets more than 2 cells wide and high that are not
        // of kind 1, 3 or 4: 3 by 3 can qualify, 3 by 2 cannot.
        if (trow.m_nKind != 1 && trow.m_nKind != 3 && trow.m_nKind != 4 && trow.m_nWidth > 2 && trow.m_nHeight > 2)
            w += attacker->m_GameBase.GetAttribute(127, attachment);
    }

    int m = 0;
    int share = 0;
    if (!shielded) {
        // With t = 200, w = 30 and tank_buff_17 at 10 this gives 200 + 200 * 20 / 100 = 240. The
        // product is taken in 64 bits because it can exceed an int.
        int64_t tt = t + int64_t(t) * (w - tg.buffs[tank_buff_17]) / 100;
        const int e = !tg.attachment.IsFree() && tg.attachment.pRow ? tg.attachment.pRow->m_nParam9 : 0;
        if (!tg.attachment.IsFree() && tg.nAttachmentHp > 0 && e > 0) {
            // With tt = 240 and e = 25 the attachment takes 60 and the tank keeps 180. Attribute
            // 27 then scales the attachment's part alone: a value of 50 turns 60 into 90.
            int64_t g = tt * e / 100;
            tt -= g;
            if (attacker)
                g = g * (attacker->m_GameBase.GetAttribute(27, attachment) + 100) / 100;
            const int da =
                tg.ReliefDamage(int(std::clamp<int64_t>(g, INT32_MIN, INT32_MAX)), bt_damage_none, true, difficulty);
            if (da < tg.nAttachmentHp) {
                tg.nAttachmentHp -= da;
                share = da;
            } else {
                // Counts only the health the attachment still had, read before LoseAttachment
                // runs. The excess is not passed on to the tank.
                share = tg.nAttachmentHp;
                LoseAttachment(target);
            }
        }
        // The floor of 0 keeps a large tank_buff_17 from turning damage into healing: t = 100, w =
        // 0 and a buff of 150 give -50, which is taken as 0.
        m = SpreadDamage(tg.ReliefDamage(int(std::clamp<int64_t>(tt, 0, INT32_MAX)), bt_damage_none, false, difficulty));
        if (m >= tg.nHp) {
            m = tg.nHp;
            tg.nHp = 0;
        } else {
            tg.nHp -= m;
        }
        target.m_nHitFlag = 1;
    }

    const int attackerId = attacker ? attacker->GetBattleId() : 0;
    SendTankHp(target, maxHp, attackerId, 0);
    if (!tg.isInfantry())
        SendTankHit(target, attackerId, shielded ? 0 : m + share, 1,
                    (shielded ? kFlagAbsorbed : 0) + (critical ? kFlagCritical : 0), tg.x, tg.y);
    if (tg.nHp <= 0)
        DoDead(&target, attacker, death, nullptr);
}

void ZVBattleMap::DoAttackFixed(int amount, ZVTankShp& target, ZVTankShp* attacker, bt_damage_type type,
                                bt_infantry_deathtype death)
{
    if (!m_pBattleFeild || !target.IsLive() || target.IsIgnored() || target.IsInTheCollisionTiled(ctt_power_line) ||
        amount < 1)
        return;
    ZVTankGameBase& tg = target.m_GameBase;
    if (ChomperGuards(target, attacker))
        return;
    if (target.IsGod())
        amount = 0;
    const int maxHp = target.GetMaxHp();
    const bool shielded = tg.isHaveBuff(tank_buff_0);
    if (shielded)
        AbsorbByShield(target, amount, 3);
    else
        tg.nHp = std::max(0, tg.nHp - amount);

    const int attackerId = attacker ? attacker->GetBattleId() : 0;
    SendTankHp(target, maxHp, attackerId, 0);
    if (!tg.isInfantry())
        SendTankHit(target, attackerId, shielded ? 0 : amount, type, shielded ? kFlagAbsorbed : 0, tg.x, tg.y);
    if (tg.nHp <= 0)
        DoDead(&target, attacker, death, nullptr);
}

void ZVBattleMap::DoAttack(ZVBulletBase& bullet, ZVBtObjectShp& building)
{
    ZVTankShp* owner = bullet.GetOwner();
    if (!m_pBattleFeild || !owner || !building.m_pBuilding || !bullet.pWeapon || bullet.pWeapon->m_nWreckMode == 0)
        return;
    Table_Weapon& weapon = *bullet.pWeapon;
    // A state of 10, damage of 3, a distance of 5 and a 3 by 3 blast leave 10 - 3 - 1 - 1 = 5. The
    // distance is measured from the owner's tank, not from the bullet.
    int64_t hp = int64_t(building.m_nState) - owner->m_GameBase.GetBtObjDamage(&weapon, bullet.nAttachment != 0);
    if (owner->IsGod())
        hp -= 5;
    const int dist = zv_get_distance_from2point(building.x, building.y, owner->m_GameBase.x, owner->m_GameBase.y);
    if (dist <= 2)
        hp -= 2;
    else if (dist <= 7)
        hp -= 1;
    if (const Table_Weapon* row = WeaponTableManager::GetInstance()->GetDataById(bullet.nWeaponId);
        row && row->m_nExplodeSize[0] > 2 && row->m_nExplodeSize[1] > 2)
        hp -= 1;
    building.m_nState = int(std::clamp<int64_t>(hp, INT32_MIN, INT32_MAX));

    // These calls run after the new state is stored. Either may detach the map or clear
    // m_pBuilding, which the event below reads.
    if (building.m_pBuilding->m_nClass == 2) {
        m_pBattleFeild->OnBaseUnderAttack(this, building.m_nTeam);
        if (IsFree())
            return;
        OnBaseUnderAttack(building.m_nTeam);
        if (IsFree() || !building.m_pBuilding)
            return;
    }
    if (building.m_nState < 1) {
        // The two god objects can wear a building down to 1 but not destroy it. For other owners a
        // negative state is lifted to 0, because the test before DoDead asks for exactly 0.
        if (owner == &m_GodObj1 || owner == &m_GodObj2)
            building.m_nState = 1;
        else if (building.m_nState < 0)
            building.m_nState = 0;
    }
    building.m_nDirect = 1;
    const ZVCollisionEventPk pk = ZVMakeCollisionEvent(GetMapId(), bce_building_hp, building.m_nClientObjId,
                                                       building.m_nState, building.m_pBuilding->m_nId,
                                                       building.m_nTeam, 0, bullet.nObjId, 0);
    AppendAction(battle_bullet_collision_event, &pk, int(sizeof pk));
    if (building.m_nState == 0)
        DoDead(&building, owner, &weapon);
}

// Straight lines fire weapons[0] and diagonal ones weapons[1], so both must be set. The other
// entries only raise the number of shots: 2 weapons give 1 shot, 3 give 2 and 6 give 3.
bool ZVBattleMap::DoAutoAttack(Table_Weapon* const weapons[6], int x, int y, int w, int h, ZVTankShp& shooter,
                               bool attachment)
{
    if (!m_pBattleFeild || !weapons || !weapons[0] || !weapons[1])
        return false;
    const int range = shooter.GetShootDist(weapons[0], attachment);
    int armed = 0;
    for (int i = 0; i < kAutoWeapons; ++i)
        armed += weapons[i] ? 1 : 0;
    const int shots = (armed + 1) / 2;
    const bool pushed = weapons[1]->m_nMoveKind != 0;
    const int team = shooter.GetTeamId();

    LineShot straight[4];
    LineShot diagonal[4];
    int ns = 0;
    int nd = 0;
    for (int d = bt_direction_up; d <= bt_direction_left; ++d) {
        const bt_direction_type dir = bt_direction_type(d);
        const ZVPoint s = pushed ? zv_get_bulletpushpos(dir, x, y, w, h, false) : ZVPoint {x, y};
        // All lines are tested before the first shot, so a later shot may go down a line whose
        // enemy is already gone.
        if (CheckEnemyLine(w, h, team, dir, s.x, s.y, range, false, false))
            straight[ns++] = {dir, s};
        const ZVPoint dg = pushed ? zv_get_bulletpushpos(dir, x, y, w, h, true) : ZVPoint {x, y};
        if (CheckEnemyLine(w, h, team, dir, dg.x, dg.y, range, true, false))
            diagonal[nd++] = {dir, dg};
    }

    bool fired = false;
    for (int shot = 0; shot < shots; ++shot) {
        bool useStraight;
        if (ns > 0 && nd > 0)
            useStraight = GetRandom(0, 1) == 1;
        else if (ns > 0 || nd > 0)
            useStraight = ns > 0;
        else
            continue;
        LineShot* list = useStraight ? straight : diagonal;
        int& n = useStraight ? ns : nd;
        const int pick = GetRandom(0, n - 1);
        const LineShot chosen = list[pick];
        // The last entry fills the gap, so a line is fired at most once per call. As n refers to
        // ns or nd, shrinking it also steers the next choice between the lists.
        list[pick] = list[n - 1];
        --n;
        fired = true;
        CreateBullet(useStraight ? weapons[0] : weapons[1], &shooter, attachment, chosen.start.x, chosen.start.y,
                     chosen.dir, !useStraight, 0, 0, 0, 0);
        if (IsFree())
            return true;
    }
    return fired;
}

// Walks outward one cell at a time and returns the first enemy met, or null once a tile blocks the
// bullet. Tiles are tested before tanks, so an enemy standing on a blocking cell is not found.
ZVTankShp* ZVBattleMap::CheckEnemyLine(int w, int h, int team, bt_direction_type direction, int x, int y, int range,
                                       bool diagonal, bool metalOnly)
{
    if (range < 1)
        return nullptr;
    w = std::min(w, kMaxLineArea);
    h = std::min(h, kMaxLineArea);
    ZVPoint cells[kMaxLineArea];
    for (int i = 1; i <= range; ++i) {
        int n = 0;
        // A diagonal is named by the direction clockwise of it: up means up-left, right up-right,
        // down down-right and left down-left. It is a single ray from x, y, whatever w and h are.
        if (diagonal) {
            switch (direction) {
            case bt_direction_up: cells[n++] = {x - i, y - i}; break;
            case bt_direction_right: cells[n++] = {x + i, y - i}; break;
            case bt_direction_down: cells[n++] = {x + i, y + i}; break;
            case bt_direction_left: cells[n++] = {x - i, y + i}; break;
            default: return nullptr;
            }
        } else {
            switch (direction) {
            case bt_direction_up: for (int m = 0; m < w; ++m) cells[n++] = {x + m, y - i}; break;
            // Starts just past the right edge: x = 10 and w = 3 give column 13 at i = 1.
            case bt_direction_right: for (int m = 0; m < h; ++m) cells[n++] = {x + w - 1 + i, y + m}; break;
            case bt_direction_down: for (int m = 0; m < w; ++m) cells[n++] = {x + m, y + h - 1 + i}; break;
            case bt_direction_left: for (int m = 0; m < h; ++m) cells[n++] = {x - i, y + m}; break;
            default: return nullptr;
            }
        }
        for (int k = 0; k < n; ++k) {
            const ZVPoint& c = cells[k];
            if (zv_grd_is_block_bullet(GetMapTileId(c), direction, metalOnly) ||
                zv_grd_is_block_bullet(GetMapTileId2(c), direction, metalOnly))
                return nullptr;
            if (ZVTankShp* enemy = FindEnmyTankByCollision(c, team, false, false, false))
                return enemy;
        }
    }
    return nullptr;
}
