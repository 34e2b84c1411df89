/*
 * Answers what lies near a point, under a beam or on a cell of the map. The radius searches fill
 * an array of the caller with tanks or buildings closer than a range. The beam searches return the
 * single nearest target, asking CheckLightTerrainPass for each candidate whether the beam reaches
 * it through the terrain. The bullet search uses a per-cell index when it can and walks the whole
 * bullet list otherwise. Building searches also drop entries that have lost their table row, so
 * they can change m_Buildings while they look.
 */
#include "sim/world/ZVBattleMap.h"

#include "data/BuildingTableManager.h"
#include "data/TankDataTableManager.h"
#include "data/WeaponTableManager.h"
#include "data/zv_ground_rules.h"
#include "sim/host/ZVBattleFeildShp.h"
#include "sim/world/ZVBattleMap_walk.h"

#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstdlib>

namespace {

int DistanceToTank(const ZVPoint& centre, const ZVTankShp& t)
{
    return zv_get_distance_from2point(centre.x, centre.y, t.m_GameBase.GetCenterX(), t.m_GameBase.GetCenterY());
}

// Beam and target rectangles that overlap or touch on both axes.
bool Touches(const ZVPoint& aPos, const ZVPoint& aSize, const ZVPoint& bPos, const ZVPoint& bSize)
{
    return aPos.x <= bPos.x + bSize.x && bPos.x <= aPos.x + aSize.x && aPos.y <= bPos.y + bSize.y &&
        bPos.y <= aPos.y + aSize.y;
}

} // namespace

// Tanks of team 0 never count as enemies here, whatever team asks. Hidden tanks are passed over
// unless includeHidden is set. The result is the number of entries written to out, in walk order
// and not sorted by distance.
int ZVBattleMap::FindEnemyTankByRangeCenter(const ZVPoint& centre, int team, int range, ZVTankShp** out, int max,
                                            ZVTankShp* exclude, bool includeHidden)
{
    int n = 0;
    if (max <= 0)
        return 0;
    ForEachTankHere([&](ZVTankShp& t) {
        if (&t == exclude || !t.IsLive() || t.GetTeamId() == 0 || t.GetTeamId() == team || t.IsIgnored())
            return true;
        if (!includeHidden && t.IsHide())
            return true;
        // The comparison is strict: with range 5, a tank at distance 5 is left out. The write
        // comes before the limit test, so max must be positive on entry, and the false returned
        // once n reaches max is what keeps a later tank from being written past the array.
        if (DistanceToTank(centre, t) < range)
            out[n++] = &t;
        return n < max;
    });
    return n;
}

// Finds tanks of the given team itself, and only those whose data row has the wanted AI class.
// There is no hidden test, so hidden tanks are returned too.
int ZVBattleMap::FindTankByRangeCenter(const ZVPoint& centre, int team, int range, ZVTankShp** out, int max,
                                       ZVTankShp* exclude, int aiClass)
{
    int n = 0;
    if (max <= 0)
        return 0;
    ForEachTankHere([&](ZVTankShp& t) {
        if (&t == exclude || !t.IsLive() || t.GetTeamId() != team || t.IsIgnored() ||
            t.m_GameBase.pTankData->m_nAiClass != aiClass)
            return true;
        if (DistanceToTank(centre, t) < range)
            out[n++] = &t;
        return n < max;
    });
    return n;
}

// Appends at out[count] instead of starting at 0, and max limits the total: with count 3 and max
// 5, at most two buildings are added. A buildingId of 0 accepts every building row.
void ZVBattleMap::FindBuidingByRangeCenter(const ZVPoint& centre, int team, int range, ZVBtObjectShp** out,
                                           int& count, int max, int buildingId)
{
    for (auto it = m_Buildings.begin(); it != m_Buildings.end() && count < max;) {
        // The iterator moves on before the building is examined, because remove_obj may take that
        // building out of the list.
        ZVBtObjectShp* b = *it++;
        if (!b->m_pBuilding) {
            m_Buildings.remove_obj(b);
            continue;
        }
        if (b->m_nTeam != team || (buildingId != 0 && b->m_pBuilding->m_nId != buildingId))
            continue;
        if (zv_get_distance_from2point(centre.x, centre.y, b->GetCenterX(), b->GetCenterY()) < range)
            out[count++] = b;
    }
}

// True when the beam a touches the target b and no fully blocked line of cells lies between the
// beam's starting edge and the target's near edge.
bool ZVBattleMap::CheckLightTerrainPass(const ZVPoint& aPos, const ZVPoint& aSize, const ZVPoint& bPos,
                                        const ZVPoint& bSize, int direction, int wallMode)
{
    if (!Touches(aPos, aSize, bPos, bSize))
        return false;
    const bool metalOnly = wallMode != 0;
    // The longer side gives the beam's axis; a square beam counts as horizontal. When the
    // direction runs across that axis, touching is enough and the terrain is not tested.
    const bool alongY = aSize.y > aSize.x;
    if (alongY && direction != bt_direction_up && direction != bt_direction_down)
        return true;
    if (!alongY && direction != bt_direction_right && direction != bt_direction_left)
        return true;

    // Rows (or columns) from the beam's edge toward the target; each needs
    // one open cell across the beam's width.
    auto rowOpen = [&](int line) {
        const int from = alongY ? aPos.x : aPos.y;
        const int span = alongY ? aSize.x : aSize.y;
        for (int i = 0; i < span; ++i) {
            const int cx = alongY ? from + i : line;
            const int cy = alongY ? line : from + i;
            // A cell is open only if neither of its two tile layers blocks the bullet. One open
            // cell opens the whole line.
            if (!zv_grd_is_block_bullet(GetMapTileId(cx, cy), direction, metalOnly) &&
                !zv_grd_is_block_bullet(GetMapTileId2(cx, cy), direction, metalOnly))
                return true;
        }
        return false;
    };
    switch (direction) {
    case bt_direction_up:
        // Going up, the walk starts at the beam's bottom row and stops below the target. A beam at
        // y 2 with height 8 and a target at y 3 with height 2 test rows 9 down to 5. If the target
        // already covers the starting edge, no row is tested and the beam passes.
        for (int line = aPos.y + aSize.y - 1; line >= bPos.y + bSize.y; --line)
            if (!rowOpen(line))
                return false;
        return true;
    case bt_direction_down:
        for (int line = aPos.y; line < bPos.y; ++line)
            if (!rowOpen(line))
                return false;
        return true;
    case bt_direction_left:
        for (int line = aPos.x + aSize.x - 1; line >= bPos.x + bSize.x; --line)
            if (!rowOpen(line))
                return false;
        return true;
    default:
        for (int line = aPos.x; line < bPos.x; ++line)
            if (!rowOpen(line))
                return false;
        return true;
    }
}

ZVTankShp* ZVBattleMap::GetBulletLightRangeToAllTank(ZVBulletBase& bullet, const ZVPoint& beamPos,
                                                      const ZVPoint& beamSize)
{
    ZVTankShp* owner = bullet.GetOwner();
    // The owner's present team decides who is hostile; the team stored in the bullet serves only
    // when there is no owner.
    const int ownerTeam = owner ? owner->GetTeamId() : bullet.nTeamId;
    const int wallMode = bullet.pWeapon ? bullet.pWeapon->m_nWallMode : 0;
    ZVTankShp* best = nullptr;
    int bestDist = INT_MAX;
    ForEachTankHere([&](ZVTankShp& t) {
        if (!t.IsLive() || t.GetTeamId() == ownerTeam || t.IsHide() || t.IsIgnored())
            return true;
        const ZVPoint pos {t.m_GameBase.x, t.m_GameBase.y};
        const ZVPoint size {t.GetWidth(), t.GetHeight()};
        if (!CheckLightTerrainPass(beamPos, beamSize, pos, size, bullet.nDirect, wallMode))
            return true;
        // Distance runs from the bullet to the tank's x and y, not to its centre as in the radius
        // searches. On a tie the tank visited first stays the best.
        const int d = zv_get_distance_from2point(bullet.x, bullet.y, pos.x, pos.y);
        if (d < bestDist) {
            bestDist = d;
            best = &t;
        }
        return true;
    });
    return best;
}

ZVBtObjectShp* ZVBattleMap::GetBulletLightRangeToAllBtObj(ZVBulletBase& bullet, const ZVPoint& beamPos,
                                                           const ZVPoint& beamSize)
{
    const int wallMode = bullet.pWeapon ? bullet.pWeapon->m_nWallMode : 0;
    ZVBtObjectShp* best = nullptr;
    int bestDist = INT_MAX;
    for (auto it = m_Buildings.begin(); it != m_Buildings.end();) {
        ZVBtObjectShp* b = *it++;
        if (!b->m_pBuilding) {
            m_Buildings.remove_obj(b);
            continue;
        }
        const Table_Building& row = *b->m_pBuilding;
        // Only standing buildings of kind 0 that have hit points and belong to another team than
        // the bullet can be hit.
        if (row.m_nMaxHp <= 0 || row.m_nKind != 0 || b->m_nState <= 0 || b->m_nTeam == bullet.nTeamId)
            continue;
        const ZVPoint pos {b->x, b->y};
        const ZVPoint size {row.m_nHeight, row.m_nWidth};
        if (!CheckLightTerrainPass(beamPos, beamSize, pos, size, bullet.nDirect, wallMode))
            continue;
        const int d = zv_get_distance_from2point(bullet.x, bullet.y, pos.x, pos.y);
        if (d < bestDist) {
            bestDist = d;
            best = b;
        }
    }
    return best;
}

void ZVBattleMap::FindAllBulletFromTankGrpByPos(int x, int y, ZVBulletBase** out, int& count, int team)
{
    // The limit covers what the caller already holds in out, not just the bullets found by this
    // call.
    if (count >= kMaxBulletsOnCell)
        return;
    // The position is in the bullet itself; only bullets on the cell go on
    // to the tests that read the owner tank.
    auto accept = [&](const ZVBulletBase* b) {
        if (b->x != x || b->y != y || !b->pWeapon || b->IsFree())
            return false;
        if (b->pWeapon->m_nTankMode == 1 && b->pWeapon->m_nNoStartMark == 1)
            return false;
        return b->GetOwner()->GetTeamId() != team;
    };
    auto walk = [&](ZVBulletBase** into, int& n) {
        for (ZVBulletBase* b : m_Bullets) {
            if (n >= kMaxBulletsOnCell)
                return;
            if (accept(b))
                into[n++] = b;
        }
    };
    // The index is used only when it is on for the current map size and the position passes
    // CheckGrdAmbit; otherwise every bullet is walked.
    if (!m_BulletCells.IsOn(m_nWidth, m_nHeight) || CheckGrdAmbit(x, y)) {
        walk(out, count);
        return;
    }
    const int first = count;
    // Collect gets the space that is left and writes behind the existing entries, so those stay
    // untouched.
    count += m_BulletCells.Collect(x, y, team, kMaxBulletsOnCell - count, out + count, accept);
#ifndef NDEBUG
    // The cells must give exactly what the walk of every bullet gives. The
    // walk costs every bullet of the map, so only one look-up in
    // kCheckEvery is checked.
    constexpr int64_t kCheckEvery = 64;
    if (m_BulletCells.Lookups() % kCheckEvery == 1) {
        // The check starts at the same index as the real look-up, so both meet the limit at the
        // same point. Order is compared as well as content.
        ZVBulletBase* walked[kMaxBulletsOnCell + 1] = {};
        int n = first;
        walk(walked, n);
        if (n != count || !std::equal(walked + first, walked + n, out + first)) {
            std::fprintf(stderr, "bullet cells: %d bullets on (%d, %d), the walk finds %d\n", count - first, x, y,
                         n - first);
            std::abort();
        }
    }
#else
    (void)first;
#endif
}
