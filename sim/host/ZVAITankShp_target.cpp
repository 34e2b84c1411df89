/*
 * Picks an AI tank's target and decides whether the current weapon can hit it now or the tank must
 * walk first. SelectTarget starts from the current target and GetTargetDirect, scans the weapon
 * slots, and hands its choice back in the result without storing it, so the later checks work on
 * whatever target and m_nWeaponSlot hold when they run. CheckWeapon judges range and line, using
 * one walk over the tiles for the bullet and another for driving. CheckTargetForFire answers
 * whether to shoot or supplies a cell to walk to. Positions are top-left map cells, with y growing
 * downward.
 */
#include "sim/host/ZVAITankShp.h"

#include "data/TankDataTableManager.h"
#include "data/zv_ground_rules.h"
#include "foundation/zv_geometry.h"
#include "foundation/zv_random.h"
#include "sim/host/ZVBattleFeildShp.h"
#include "sim/host/zv_ai_weapon_rules.h"
#include "sim/world/ZVBattleMap.h"

#include <algorithm>

namespace {

constexpr int kWakeRange = 14; // an asleep tank wakes when a player comes this near
constexpr int kMaxNearPlayers = 20;
constexpr int kTankHunter = 636; // a part that does not rouse its host
constexpr uint8_t kAlertMeter = 25;
constexpr int kReachSlot = 1;     // the second weapon fires at its plain reach
constexpr int kFarSlotHard = 70;  // above this hard level slot 1 searches its whole reach
constexpr int kMaxSpread = 4;

// Does [start, start + c) hold the near edge, or (start, start + c] the far
// edge, of a span?
bool SpanInBand(int edge, int far, int start, int c)
{
    // The far edge is exclusive, hence the different bounds in the two halves. A band from 5 with
    // c = 2 holds cells 5 and 6: a span on cells 4 to 5 has edge 4 and far 6 and passes by its far
    // edge, while one on cells 7 to 8 has edge 7 and far 9 and fails both halves.
    return (edge >= start && edge < start + c) || (far > start && far <= start + c);
}

} // namespace

// The direction in which the target lies within the band the current
// weapon covers, or 0.
bt_direction_type ZVAITankShp::GetTargetDirect()
{
    ZVTankShp* target = GetTarget();
    if (!target || m_nWeaponSlot >= kSlots || !m_GameBase.pTankData)
        return bt_direction_none;
    const Table_Weapon* weapon = SlotWeapon(m_nWeaponSlot);
    int c = 2;
    if (weapon) {
        const int s = m_GameBase.GetSize(bt_direction_type(m_GameBase.nWeaponDirect));
        if (zvai::IsDash(weapon)) {
            c = s < 2 ? 2 : s;
        } else {
            const int b = zvai::BulletWidth(weapon);
            // A bullet counts as at least two cells wide, then is cut to the tank's own size, so a
            // bullet of 5 on a tank of size 3 gives a band of 3.
            c = b < 2 ? 2 : std::min(b, s);
        }
    }
    // Centres the band on the tank; an even band puts its spare cell on the higher side. With c =
    // 3, o is 1 and the band runs from cx - 1 to cx + 1; with c = 4, o is also 1 and it runs from
    // cx - 1 to cx + 2.
    const int o = c % 2 != 0 ? c / 2 : c / 2 - 1;
    const ZVTankGameBase& t = target->m_GameBase;
    const int cx = m_GameBase.GetCenterX();
    const int cy = m_GameBase.GetCenterY();

    // Columns are tested before rows, so a target inside both bands yields up or down. Equal
    // centres yield no direction here, and the row test is then not tried.
    if (SpanInBand(t.x, t.x + t.GetWidth(), cx - o, c)) {
        const int ty = t.GetCenterY();
        return cy > ty ? bt_direction_up : cy < ty ? bt_direction_down : bt_direction_none;
    }
    if (SpanInBand(t.y, t.y + t.GetHeight(), cy - o, c)) {
        const int tx = t.GetCenterX();
        return cx > tx ? bt_direction_left : cx < tx ? bt_direction_right : bt_direction_none;
    }
    return bt_direction_none;
}

bool ZVAITankShp::SelectTarget(ZVAITargetInfoRet& result)
{
    // The current target is the starting answer and slot -1 means no slot has been chosen, so a
    // false return can still leave a target in the result.
    result = ZVAITargetInfoRet {GetTarget(), GetTargetDirect(), -1};
    ZVBattleFeildShp* feild = GetBattleFeild();
    if (!feild || !m_GameBase.pTankData || !feild->GetOnePlayer(m_pBattleMap, nullptr, 1))
        return false;
    if (m_bAsleep) {
        ZVUserTankShp* near[kMaxNearPlayers] = {};
        if (feild->GetNearPlayers(m_pBattleMap, this, kWakeRange, near) == 0) {
            // A sleeping tank also drops the target it came in with, unlike the early return
            // above.
            result = ZVAITargetInfoRet {};
            return false;
        }
        m_bAsleep = false;
    }
    const bool farSlot = IsGhostPlayer() || HardLevel() > kFarSlotHard;
    // Slots run in order, and an accepted candidate from a later slot replaces an earlier one as
    // long as no ready slot has ended the search.
    for (int slot = 0; slot < kSlots; ++slot) {
        Table_Weapon* weapon = SlotWeapon(slot);
        if (!weapon || zvai::IsSkill(weapon) || !IsSlotNearReady(slot))
            continue;
        const bool repair = zvai::IsRepair(weapon);
        const int reach = GetShootDist(weapon, false);
        // Searches at least as far as the tank sees: sight 12 with reach 8 searches 12, with reach
        // 20 it searches 20. The mask keeps the low eight bits of a longer reach; the slot 1 case
        // below takes the reach unmasked, even when it is shorter than sight.
        int range = reach <= m_nSight ? m_nSight : (reach & 0xff);
        if (slot == kReachSlot && !repair && farSlot)
            range = reach;
        const int width = zvai::IsDash(weapon)
            ? m_GameBase.GetSize(bt_direction_type(m_GameBase.nWeaponDirect))
            : std::min(std::max(zvai::BulletWidth(weapon), 2), GetWidth());
        ZVTankShp* candidate = CheckEnemyOnCross(result.nDirect, width, range, GetMinShootDist(weapon),
                                                 zvai::IsArcing(weapon), repair, repair,
                                                 weapon->m_nId == zvai::kNoBulletWeapon);
        if (candidate) {
            const int spread = zvai::IsDash(weapon) ? m_GameBase.GetSize(result.nDirect) : zvai::Spread(weapon);
            // A spread of 0 counts as 2 and larger ones stop at 4. It widens the random bound of
            // the aim test, so a broad shot tolerates a larger offset.
            const int s = spread == 0 ? 2 : std::min(spread, kMaxSpread);
            // Tanks that hang on a host, and those whose body id is below 1, skip the aim test.
            bool accept = GetHost() || m_GameBase.pTankData->m_nBodyId < 1;
            if (!accept) {
                // The aim test: a candidate far off the tank's axis is taken
                // only by luck until the aim has settled once.
                const ZVPoint theirs {candidate->m_GameBase.GetCenterX(), candidate->m_GameBase.GetCenterY()};
                const ZVPoint ours {m_GameBase.GetCenterX(), m_GameBase.GetCenterY()};
                const int e = zv_get_objdist_effset(theirs, ours, result.nDirect);
                // The candidate passes when the roll is no smaller than its offset: at offset 2, a
                // roll of 2 passes and a roll of 1 does not, unless the aim settled earlier.
                const int r = GetRandom(0, zv_get_center(s + candidate->m_GameBase.GetSize(result.nDirect)));
                if (e == 0 || r >= e) {
                    m_bAimSettled = true;
                    accept = true;
                } else if (m_bAimSettled) {
                    accept = true;
                }
            }
            if (accept) {
                result.pTarget = candidate;
                result.nWeaponSlot = slot;
            }
            // A rejected candidate also ends the hiding when the result already holds a target.
            // The second buff is tried only if the first is absent, and clients are told only when
            // something was removed.
            if (accept || result.pTarget) {
                // Taking aim gives the tank's hiding place away.
                const bool removed = m_GameBase.isHaveBuff(tank_buff_1) ? RemoveBuff(tank_buff_1)
                                                                         : RemoveBuff(tank_buff_8);
                if (removed)
                    UpdateBuffToClient();
            }
        }
        // Readiness is tested after the search, so a slot that is only nearly ready can already
        // put its target in the result, but it can't make the method return true.
        if (!IsSlotReady(slot))
            continue;
        // The target may be the one the tank already had, so true can come with the slot still at
        // -1.
        if (result.pTarget)
            return true;
    }
    return false;
}

void ZVAITankShp::OnVigilance()
{
    ResetSight();
    ZVAITankShp* host = ZVAsAITank(GetHost());
    // The id compared is that of the host, not of this tank, whose own sight has been reset by now
    // in either case.
    if (!host || host->m_GameBase.pTankData == nullptr || host->m_GameBase.pTankData->m_nId == kTankHunter)
        return;
    // The count is set only from zero, so repeated alarms don't restart one that is still running.
    if (ZVAITankShp* top = GetTopHostOfPart(); top && top->m_nStopWaits == 0)
        top->m_nStopWaits = kAlertMeter;
}

bool ZVAITankShp::CheckWeapon(bt_direction_type dir)
{
    ZVTankShp* target = GetTarget();
    Table_Weapon* weapon = SlotWeapon(m_nWeaponSlot);
    if (!m_GameBase.pTankData || !target || !weapon || !IsSlotNearReady(m_nWeaponSlot) || zvai::IsSkill(weapon))
        return false;
    const int dist = GetTargetDistn(target->m_GameBase);
    if (dist < 0)
        return false;
    const int minDist = GetMinShootDist(weapon);
    const int reach = GetShootDist(weapon, false);
    auto plainRange = [&] { return minDist <= dist && dist <= reach; };
    auto bulletPath = [&] {
        if (!CheckTargetAimPosThrByBullet(dir, zvai::IsArcing(weapon)))
            return false;
        // Outside free mode and path-until-target mode the tank gets no credit for driving closer;
        // the target must be in range from where it stands.
        if (!IsFreeMode() && m_nAIMode != AI_Mode_PathUntilTarget)
            return plainRange();
        if (dist < minDist)
            return false;
        // A roaming tank may close the distance along the open lines ahead.
        const int k = zvai::IsDash(weapon) ? (GetWidth() + GetHeight()) / 2 : 0;
        const int open = CheckTargetAimPosThrForMove(dir, k);
        // The open lines are subtracted from the distance. With reach 6, distance 10 and k = 0,
        // four open lines leave 6 and pass, while three leave 7 and fail. A dash adds half of
        // width plus height to its reach.
        return k + reach >= dist - open;
    };

    bool ok = false;
    if (zvai::IsRepair(weapon)) {
        if (target->GetTeamId() != GetTeamId() || !target->IsLive())
            return false;
        // A target with full hit points still qualifies for repair if it carries an attachment
        // that is damaged but not destroyed, meaning its points lie from 1 to one below the
        // maximum.
        if (target->m_GameBase.nHp >= target->GetMaxHp()) {
            const int attachmentHp = target->m_GameBase.nAttachmentHp;
            if (target->m_GameBase.attachment.IsFree() || attachmentHp < 1 ||
                attachmentHp >= target->GetAttchmentMaxHp())
                return false;
        }
        ok = bulletPath();
    } else {
        // The second slot, unless it repairs, is judged by distance alone; tiles in between don't
        // matter to it.
        ok = m_nWeaponSlot == kReachSlot ? plainRange() : bulletPath();
    }
    if (!ok)
        return false;
    // The hint is written only after every check has passed; otherwise it keeps its previous
    // value.
    if (weapon->m_nMinDistMargin > 1 && dist >= minDist && dir >= bt_direction_up && dir <= bt_direction_left)
        m_nFireDistHint = int16_t(dist);
    return true;
}

bool ZVAITankShp::CheckTargetForFire(bt_direction_type dir, int& x, int& y)
{
    if (dir == bt_direction_none || !m_pTarget)
        return false;
    ZVTankShp* target = GetTarget();
    if (!target || !target->IsLive()) {
        // Reached when a target is set but no longer resolves or has died. x and y haven't been
        // written on this path, so a caller can't use them.
        MissingTarget();
        return false;
    }
    ZVBattleMap* map = m_pBattleMap;
    const int tx = m_GameBase.x;
    const int ty = m_GameBase.y;
    // From here on, x and y name the tank's own cell unless the walk below finds a better one, so
    // "stay put" is the default.
    x = tx;
    y = ty;
    if (!map || m_nWeaponSlot < 0 || m_nWeaponSlot >= kSlots)
        return false;
    Table_Weapon* weapon = SlotWeapon(m_nWeaponSlot);
    if (m_nWeaponSlot == kReachSlot && weapon && !zvai::IsRepair(weapon))
        return true;
    int d = GetShootDist(weapon, false);
    if (d < 1)
        return false;
    // One more than the reach, so the strict comparisons below accept a target whose nearest line
    // is exactly at full reach. With reach 5, the tank at y = 16 and the target's bottom row at
    // 11, the gap of 5 is less than 6 and it fires.
    d += 1;

    const int w = GetWidth();
    const int h = GetHeight();
    const ZVTankGameBase& t = target->m_GameBase;
    const int gx = t.x;
    const int gy = t.y;
    const int gw = t.GetWidth();
    const int gh = t.GetHeight();
    switch (dir) {
    case bt_direction_up:
        if (ty - (gy + gh - 1) < d)
            return true;
        break;
    case bt_direction_right:
        if (gx - (tx + w) + 1 < d)
            return true;
        break;
    case bt_direction_down:
        if (gy - (ty + h) + 1 < d)
            return true;
        break;
    case bt_direction_left:
        if (tx - (gx + gw - 1) < d)
            return true;
        break;
    default:
        return false;
    }

    // Out of reach: walk toward the target to the cell from which it is.
    const bool dash = zvai::IsDash(weapon);
    const bool copter = IsCopter();
    // Helicopters are stopped only by power lines. A dash passes over other tanks, but tiles still
    // stop it.
    auto blocks = [&](int cx, int cy) {
        if (!copter) {
            if (zv_grd_is_block_move(map->GetMapTileId2(cx, cy), dir, false) ||
                zv_grd_is_block_move(map->GetMapTileId(cx, cy), dir, false))
                return true;
            if (!dash && map->GetCollisionTiled(ctt_tank, cx, cy))
                return true;
        }
        return map->GetCollisionTiled(ctt_power_line, cx, cy);
    };
    auto rowBlocked = [&](int r) {
        for (int i = 0; i < w; ++i)
            if (blocks(tx + i, r))
                return true;
        return false;
    };
    auto columnBlocked = [&](int c) {
        for (int i = 0; i < h; ++i)
            if (blocks(c, ty + i))
                return true;
        return false;
    };
    const int mapW = map->GetWidth();
    const int mapH = map->GetHeight();
    switch (dir) {
    case bt_direction_up: {
        const int k = dash ? (w + h) / 2 : gh;
        const int limit = gy + gh - 1 + d + gh - 1;
        // Walks row by row from the tank's leading edge. With the target's bottom row at 11,
        // height 2 and reach 5, limit is 11 + 6 + 1 = 18 and k is 2, so the walk ends at row 15
        // and y becomes 16, exactly at full reach.
        for (int r = ty - 1; r >= 0; --r) {
            if (r < limit - k) {
                y = r + 1;
                break;
            }
            if (rowBlocked(r)) {
                if (r < limit + gh)
                    y = r + 1;
                break;
            }
        }
        break;
    }
    case bt_direction_right: {
        const int k = dash ? (w + h) / 2 : gw;
        const int limit = gx - d;
        for (int c = tx + w; c < mapW; ++c) {
            if (c > limit + k) {
                x = c - w;
                break;
            }
            if (columnBlocked(c)) {
                // A block beyond the limit lets the tank drive up to it; one at or before the
                // limit leaves x unchanged. With gx = 30 and reach 5, limit is 24: for a tank two
                // wide, a block in column 26 gives x = 24, while one in column 20 gives no move.
                if (c > limit)
                    x = c - w;
                break;
            }
        }
        break;
    }
    case bt_direction_down: {
        const int k = dash ? (w + h) / 2 : gh;
        const int limit = gy - d;
        for (int r = ty + h; r < mapH; ++r) {
            if (r > limit + k) {
                y = r - h;
                break;
            }
            if (rowBlocked(r)) {
                if (r > limit)
                    y = r - h;
                break;
            }
        }
        break;
    }
    default: {
        const int k = dash ? (w + h) / 2 : gw;
        const int limit = gx + gw - 1 + d + gw - 1;
        for (int c = tx - 1; c >= 0; --c) {
            if (c < limit - k) {
                x = c + 1;
                break;
            }
            if (columnBlocked(c)) {
                if (c < limit + gw)
                    x = c + 1;
                break;
            }
        }
        break;
    }
    }
    // False covers both "walk to x, y" and "nothing to do"; the caller tells them apart by
    // comparing x and y with the tank's position.
    return false;
}

bool ZVAITankShp::CheckTargetAimPosThrByBullet(bt_direction_type dir, bool arcing)
{
    ZVBattleMap* map = m_pBattleMap;
    ZVTankShp* target = GetTarget();
    if (!map || !m_GameBase.pTankData || !target || !target->IsLive())
        return false;
    const ZVTankGameBase& t = target->m_GameBase;
    const int x = m_GameBase.x;
    const int y = m_GameBase.y;
    const int w = GetWidth();
    const int h = GetHeight();
    // A tile in either map layer is enough to stop the shot, and each line is tested across the
    // tank's full side, not just the bullet's width.
    auto blocks = [&](int cx, int cy) {
        return zv_grd_is_block_bullet(map->GetMapTileId(cx, cy), dir, arcing) ||
            zv_grd_is_block_bullet(map->GetMapTileId2(cx, cy), dir, arcing);
    };
    switch (dir) {
    case bt_direction_up:
        for (int r = y - 1;; --r) {
            // Arrival is tested before the map edge and the tiles, so an adjacent target is hit at
            // once and tiles under the target don't count. Only the coordinate along dir is
            // compared, so dir must already point at a target that lines up with the tank.
            if (r <= t.y + t.GetHeight() - 1)
                return true;
            if (r < 0)
                return false;
            for (int i = 0; i < w; ++i)
                if (blocks(x + i, r))
                    return false;
        }
    case bt_direction_right:
        for (int c = x + w;; ++c) {
            if (c >= t.x)
                return true;
            if (c >= map->GetWidth())
                return false;
            for (int i = 0; i < h; ++i)
                if (blocks(c, y + i))
                    return false;
        }
    case bt_direction_down:
        for (int r = y + h;; ++r) {
            if (r >= t.y)
                return true;
            if (r >= map->GetHeight())
                return false;
            for (int i = 0; i < w; ++i)
                if (blocks(x + i, r))
                    return false;
        }
    case bt_direction_left:
        for (int c = x - 1;; --c) {
            if (c <= t.x + t.GetWidth() - 1)
                return true;
            if (c < 0)
                return false;
            for (int i = 0; i < h; ++i)
                if (blocks(c, y + i))
                    return false;
        }
    default:
        return false;
    }
}

// The lines the tank could still drive toward its target.
int ZVAITankShp::CheckTargetAimPosThrForMove(bt_direction_type dir, int k)
{
    ZVBattleMap* map = m_pBattleMap;
    ZVTankShp* target = GetTarget();
    if (!map || !m_GameBase.pTankData || !target)
        return 0;
    const ZVTankGameBase& t = target->m_GameBase;
    const int x = m_GameBase.x;
    const int y = m_GameBase.y;
    const int w = GetWidth();
    const int h = GetHeight();
    const bool copter = IsCopter();
    auto blocks = [&](int cx, int cy) {
        const uint8_t g = map->GetMapTileId(cx, cy);
        const uint8_t u = map->GetMapTileId2(cx, cy);
        // A helicopter needs both layers to be flyable, while a ground tank needs neither to block
        // free AI movement. Tanks in the way aren't considered here.
        if (copter)
            return !zv_grd_is_copter_move(g) || !zv_grd_is_copter_move(u);
        return zv_grd_is_block_move_ai_free(g) || zv_grd_is_block_move_ai_free(u);
    };
    int n = 0;
    switch (dir) {
    case bt_direction_up: {
        const int limit = t.y + t.GetHeight() - k;
        for (int r = y - 1; r > limit && r >= 0; --r, ++n)
            for (int i = 0; i < w; ++i)
                if (blocks(x + i, r))
                    return n;
        break;
    }
    case bt_direction_right: {
        // A positive k lets the count run past the target's near edge. With the leading edge at
        // column 12, t.x = 20 and k = 0, columns 12 to 19 give 8; with k = 3 the count can reach
        // 11.
        const int limit = t.x + k;
        for (int c = x + w; c < limit && c < map->GetWidth(); ++c, ++n)
            for (int i = 0; i < h; ++i)
                if (blocks(c, y + i))
                    return n;
        break;
    }
    case bt_direction_down: {
        const int limit = t.y + k;
        for (int r = y + h; r < limit && r < map->GetHeight(); ++r, ++n)
            for (int i = 0; i < w; ++i)
                if (blocks(x + i, r))
                    return n;
        break;
    }
    case bt_direction_left: {
        const int limit = t.x + t.GetWidth() - k;
        for (int c = x - 1; c > limit && c >= 0; --c, ++n)
            for (int i = 0; i < h; ++i)
                if (blocks(c, y + i))
                    return n;
        break;
    }
    default:
        break;
    }
    return n;
}
