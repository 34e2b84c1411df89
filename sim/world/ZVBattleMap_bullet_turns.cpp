/*
 * Turns bullets in flight, either towards an enemy tank in the same row or column or along the
 * pattern packed into a trail code. ProcessBullet tries the tracking turn on each pass, whether or
 * not a step is due, while the trail turn is tried inside DoBulletMove right after the bullet has
 * moved. Both change the direction in place and announce it with SendBulletTurn. A tracking turn
 * also clears the trail code, so the pattern ends there.
 */
#include "sim/world/ZVBattleMap.h"

#include "data/TankDataTableManager.h"
#include "data/WeaponTableManager.h"
#include "data/zv_ground_rules.h"
#include "sim/host/ZVBattleFeildShp.h"
#include "sim/world/ZVCollisionEventPk.h"
#include "sim/world/ZVBattleMap_walk.h"

#include <cstdlib>

namespace {

// A tracking bullet flies straight for its first cells before it may turn.
constexpr int kTrackFreeCells = 3;
constexpr int kDefaultTrailStep = 4;

} // namespace

void ZVBattleMap::SendBulletTurn(const ZVBulletBase& bullet)
{
    const ZVCollisionEventPk pk =
        ZVMakeCollisionEvent(GetMapId(), bce_bullet_turn, bullet.x, bullet.y, bullet.nDirect, 0, 0, bullet.nObjId);
    AppendAction(battle_bullet_collision_event, &pk, int(sizeof pk));
}

// Tests only the cells strictly between the two ends, on both tile layers. The ends must share a
// row, a column or an exact diagonal, or the walk steps past the target and does not stop. From
// (5, 5) to (5, 8) it looks at (5, 6) and (5, 7).
bool ZVBattleMap::IsBulletLineOpen(int x, int y, int tx, int ty, int direction, bool metalOnly) const
{
    const int dx = tx > x ? 1 : (tx < x ? -1 : 0);
    const int dy = ty > y ? 1 : (ty < y ? -1 : 0);
    for (int cx = x + dx, cy = y + dy; cx != tx || cy != ty; cx += dx, cy += dy) {
        if (zv_grd_is_block_bullet(GetMapTileId(cx, cy), direction, metalOnly) ||
            zv_grd_is_block_bullet(GetMapTileId2(cx, cy), direction, metalOnly))
            return false;
    }
    return true;
}

bool ZVBattleMap::TransformBulletByTrackLockTank(ZVBulletBase& bullet)
{
    if (!m_pBattleFeild || !bullet.pWeapon)
        return false;
    int reach = bullet.pWeapon->m_nRangeBonus;
    // With 20 cells in total, a bullet with 17 left has flown 3 and may not turn yet; with 16 left
    // it may.
    if (reach == 0 || bullet.nCellsTotal - bullet.nCellsLeft <= kTrackFreeCells)
        return false;
    ZVTankShp* owner = bullet.GetOwner();
    const int ownerTeam = owner ? owner->GetTeamId() : bullet.nTeamId;
    const bool metalOnly = bullet.pWeapon->m_nWallMode != 0;
    int pending = bt_direction_none;

    auto consider = [&](ZVTankShp& t) {
        if (!t.IsLive() || t.IsHide() || t.IsIgnored() || t.m_GameBase.isInfantry() || t.GetTeamId() == ownerTeam)
            return;
        const int tx = t.m_GameBase.x;
        const int ty = t.m_GameBase.y;
        int d;
        int toward;
        // A bullet flies along one axis, so a tank counts only when its x or y equals the
        // bullet's. One at the very same position gives no direction and is passed over.
        if (tx == bullet.x && ty != bullet.y) {
            d = std::abs(ty - bullet.y);
            toward = ty < bullet.y ? bt_direction_up : bt_direction_down;
        } else if (ty == bullet.y && tx != bullet.x) {
            d = std::abs(tx - bullet.x);
            toward = tx < bullet.x ? bt_direction_left : bt_direction_right;
        } else {
            return;
        }
        if (d < 1 || d > reach)
            return;
        // The reach shrinks before the line is tested, so a tank behind a wall still rules out
        // those further away. One at an equal distance is still considered.
        reach = d;
        if (toward == bullet.nDirect)
            return;
        if (d == 1 || IsBulletLineOpen(bullet.x, bullet.y, tx, ty, toward, metalOnly))
            pending = toward;
    };
    ForEachTankHere([&](ZVTankShp& t) {
        consider(t);
        return true;
    });

    if (pending == bt_direction_none)
        return false;
    bullet.nTrailCode = 0;
    bullet.nTrailTurns = 0;
    bullet.nDirect = pending;
    SendBulletTurn(bullet);
    return true;
}

// Trail code T: T / 100 = 1 turns clockwise (else counter-clockwise), the
// tens digit is the number of turns, the units digit the cells between two
// turns (0 = 4).
bool ZVBattleMap::TransformBulletByTrailTank(ZVBulletBase& bullet)
{
    // A bullet whose weapon row is gone has ended: it turns no more.
    if (!m_pBattleFeild || !bullet.pWeapon)
        return false;
    const int code = bullet.nTrailCode;
    const int turns = bullet.nTrailTurns;
    if (code == 0 || turns >= (code % 100) / 10)
        return false;
    const int step = code % 10 != 0 ? code % 10 : kDefaultTrailStep;
    // DoBulletMove lowers nCellsLeft after this call, so the cell just entered is not counted yet.
    // Code 123 turns clockwise twice, 3 cells apart: on the 4th move (3 / 3 = 1) and on the 7th (6
    // / 3 = 2).
    const int s = (bullet.nCellsTotal - bullet.nCellsLeft) / step;
    if (s <= 0 || s <= turns)
        return false;
    bullet.nTrailTurns = uint8_t(turns + 1);
    if (code / 100 == 1)
        bullet.nDirect = bullet.nDirect >= bt_direction_left ? bt_direction_up : bullet.nDirect + 1;
    else
        bullet.nDirect = bullet.nDirect <= bt_direction_up ? bt_direction_left : bullet.nDirect - 1;
    SendBulletTurn(bullet);
    return true;
}
