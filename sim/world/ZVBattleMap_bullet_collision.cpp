/*
 * Finds what a bullet meets at its current cells and applies the result. CollisionByBullet gets
 * the cells from GetBulletCollisionRange and at each one tests the ground, the upper layer,
 * buildings and then tanks. Tiles and gates change during this walk, while buildings and tanks are
 * only gathered in BulletHits and attacked after the last cell, so a target under several cells is
 * hit once. CollectTanks leaves out the tanks that IsMissed lets off, and Penetrate can cancel the
 * stop a tank caused. DestroyGrid and DoAttack may end the battle, so IsFree() is tested after
 * each.
 */
#include "sim/world/ZVBattleMap.h"

#include "data/BuildingTableManager.h"
#include "data/TankDataTableManager.h"
#include "data/WeaponTableManager.h"
#include "data/zv_ground_rules.h"
#include "foundation/zv_clock.h"
#include "foundation/zv_random.h"
#include "sim/host/ZVBattleFeildShp.h"
#include "sim/world/ZVCollisionEventPk.h"
#include "sim/world/ZVBattleMap_walk.h"

#include <cstring>

namespace {

constexpr int kMaxCovered = ZVBattleMap::kMaxBulletCells;
// Applies to buildings and tanks separately, so one test can gather eight of each.
constexpr int kMaxCollected = 8;

constexpr uint8_t kBuildingFloor = 183;
constexpr uint8_t kTeleportBlocker = 156;
constexpr int kTeleportShellKind = 55;
constexpr int kCopterKind = 8;
// Mode 1 also skips the search for buildings. Mode 2 flies on through what it breaks, except on
// metal ground or at a main base.
constexpr int kWallModeMetalOnly = 1;
constexpr int kWallModeBreaker = 2;
// Mode 1 leaves tanks out altogether; mode 2 gathers them but is not stopped by them.
constexpr int kTankModeNever = 1;
constexpr int kTankModePierce = 2;
constexpr int kMissFlags = 100;
constexpr uint64_t kGateCooldownMs = 2000;

bool IsBase(int buildingId)
{
    return buildingId == 410 || buildingId == 53 || buildingId == 428;
}

// SwitchGate indexes its direction tables with the tile minus 78, so this range and those tables
// must change together.
bool IsGateTile(int tile)
{
    return tile >= 78 && tile <= 81;
}

// y grows downwards; a direction outside these four leaves the cell where it is.
void StepCell(ZVPoint& p, int direction)
{
    switch (direction) {
    case bt_direction_up: --p.y; break;
    case bt_direction_right: ++p.x; break;
    case bt_direction_down: ++p.y; break;
    case bt_direction_left: --p.x; break;
    default: break;
    }
}

template <class T>
bool Contains(T* const* list, int n, const T* item)
{
    for (int i = 0; i < n; ++i)
        if (list[i] == item)
            return true;
    return false;
}

// What one collision test gathers across the covered cells.
struct BulletHits {
    ZVBtObjectShp* buildings[kMaxCollected] = {};
    int buildingCount = 0;
    ZVTankShp* tanks[kMaxCollected] = {};
    int tankCount = 0;
    bool stop = false;
    // Lets one gate turn per test; a further gate tile under the same bullet goes to DestroyGrid
    // like other ground.
    bool gateSwitched = false;
    // Stays set for the later cells of the test. Infantry alone does not stop a bullet.
    bool nonInfantryHit = false;
};

} // namespace

// The array must hold kMaxBulletCells points. Without a weapon the width is 0, which gives no cell
// for a straight bullet and its own cell for a diagonal one.
void ZVBattleMap::GetBulletCollisionRange(const ZVBulletBase& bullet, ZVPoint* points, int& count) const
{
    count = 0;
    const int w = bullet.pWeapon ? bullet.pWeapon->m_nBulletSize[0] : 0;
    // Cells before the bullet's own one. Width 3 gives 1, so x - 1 to x + 1 are covered; width 4
    // also gives 1, so the extra cell falls on the far side, x - 1 to x + 2.
    const int c = w % 2 != 0 ? w / 2 : w / 2 - 1;
    if (bullet.nDiagonal) {
        points[count++] = {bullet.x, bullet.y};
        if (w < 4)
            return;
        // A wide diagonal bullet also covers the cells across its heading,
        // alternating sides from its own cell.
        const int sx = bullet.nDirect == bt_direction_up || bullet.nDirect == bt_direction_down ? 1 : -1;
        // Width 4 heading up from (10, 10) gives (10, 10), (11, 9), (9, 11) and (12, 8).
        for (int k = 1; count < w && count < kMaxCovered; ++k) {
            points[count++] = {bullet.x + sx * k, bullet.y - k};
            if (count < w && count < kMaxCovered)
                points[count++] = {bullet.x - sx * k, bullet.y + k};
        }
        return;
    }
    switch (bullet.nDirect) {
    case bt_direction_up:
    case bt_direction_down:
        for (int i = 0; i < w && count < kMaxCovered; ++i)
            points[count++] = {bullet.x - c + i, bullet.y};
        break;
    case bt_direction_right:
    case bt_direction_left:
        for (int i = 0; i < w && count < kMaxCovered; ++i)
            points[count++] = {bullet.x, bullet.y - c + i};
        break;
    default:
        points[count++] = {bullet.x, bullet.y};
        break;
    }
}

// True means the bullet is stopped or the battle has ended, so a caller has to test IsFree() to
// tell the two apart.
bool ZVBattleMap::CollisionByBullet(ZVBulletBase& bullet)
{
    if (!m_pBattleFeild || !bullet.pWeapon)
        return false;
    Table_Weapon& weapon = *bullet.pWeapon;
    ZVTankShp* owner = bullet.GetOwner();
    const int ownerTeam = owner ? owner->GetTeamId() : 0;
    const int damageType = weapon.m_nWeaponClass;
    const int wallMode = weapon.m_nWallMode;

    ZVPoint cells[kMaxCovered];
    int cellCount = 0;
    GetBulletCollisionRange(bullet, cells, cellCount);
    // One step per test. After Penetrate sets 2, the next test runs at 1 and tanks cannot stop the
    // bullet; the one after runs at 0 and they can again.
    if (bullet.nPierce != 0)
        --bullet.nPierce;

    BulletHits hits;
    for (int ci = 0; ci < cellCount; ++ci) {
        ZVPoint p = cells[ci];
        // The map edge or a power line stops the bullet, but its other cells are still tested and
        // may add hits.
        if (ClampGrdAmbit(p.x, p.y) || GetCollisionTiled(ctt_power_line, p)) {
            hits.stop = true;
            continue;
        }
        const uint8_t g = GetMapTileId(p);
        const uint8_t u = GetMapTileId2(p);
        // Weapons with move kind 0 skip tiles and buildings and test tanks only.
        if (weapon.m_nMoveKind != 0) {
            // Lets a burning weapon act on burnable ground even where that ground would not block
            // the bullet.
            const bool burn = damageType == bt_damage_burn && zv_grd_is_canBurn(g);
            if (g == kTeleportBlocker && weapon.m_nKind == kTeleportShellKind) {
                hits.stop = true;
                continue;
            }
            if (g != 0 && (zv_grd_is_block_bullet(g, bullet.nDirect, wallMode == kWallModeMetalOnly) || burn)) {
                // The bullet stops here even if the gate is still cooling down and SwitchGate
                // changes nothing.
                if (IsGateTile(g) && !hits.gateSwitched) {
                    SwitchGate(bullet, p, g);
                    hits.gateSwitched = true;
                    hits.stop = true;
                    continue;
                }
                const int changes = DestroyGrid(bullet.Get_grd_destroy_damage(p), p, 1, owner,
                                                bt_damage_type(damageType));
                if (IsFree())
                    return true;
                if (changes >= 2 && bullet.GetOwner())
                    bullet.GetOwner()->UpdateAxe();
                // Burning never stops the bullet in this branch. Either way the rest of the cell
                // is skipped, so a tank behind blocking ground is not reached.
                if (!burn && (wallMode != kWallModeBreaker || zv_grd_is_metal(g)))
                    hits.stop = true;
                continue;
            }
            if (u != 0 && u != kBuildingFloor &&
                zv_grd_is_block_bullet(u, bullet.nDirect, wallMode == kWallModeMetalOnly)) {
                // Such weapons stop at the upper tile without damaging it.
                if ((weapon.m_nBulletSize[0] >= 1 && weapon.m_nBulletSize[1] >= 1) || weapon.m_nWreckMode == 0) {
                    hits.stop = true;
                    continue;
                }
                const int changes = DestroyGrid(bullet.Get_grd_destroy_damage(p), p, 2, owner,
                                                bt_damage_type(damageType));
                if (IsFree())
                    return true;
                if (changes >= 2 && bullet.GetOwner())
                    bullet.GetOwner()->UpdateAxe();
                // No continue follows, so buildings and tanks on this cell are still tested after
                // an upper-layer hit.
                if (wallMode != kWallModeBreaker || zv_grd_is_metal(g))
                    hits.stop = true;
            }
            if (wallMode != kWallModeMetalOnly && g == kBuildingFloor)
                CollectBuildings(p, ownerTeam, owner != nullptr, hits.buildings, hits.buildingCount, hits.stop,
                                 wallMode == kWallModeBreaker);
        }
        // A metal tile on the upper layer shields the tanks on its cell.
        if (weapon.m_nTankMode != kTankModeNever &&
            (GetCollisionTiled(ctt_tank, p) || GetCollisionTiled(ctt_copter, p)) && !zv_grd_is_metal(u)) {
            const int before = hits.tankCount;
            CollectTanks(bullet, p, hits.tanks, hits.tankCount, hits.nonInfantryHit);
            // A tank stops the bullet only if this cell added one, a non-infantry tank has been
            // met and no pierce steps remain. Penetrate is rolled only then.
            if (hits.tankCount > before && weapon.m_nTankMode != kTankModePierce && hits.nonInfantryHit &&
                bullet.nPierce == 0) {
                hits.stop = true;
                if (Penetrate(bullet))
                    hits.stop = false;
            }
        }
    }

    // Exploding weapons deal no direct damage here; the gathered targets are dropped and only the
    // stop is reported.
    if (weapon.m_nExplodeSize[0] >= 1 && weapon.m_nExplodeSize[1] >= 1)
        return hits.stop;

    for (int i = 0; i < hits.buildingCount; ++i) {
        DoAttack(bullet, *hits.buildings[i]);
        if (IsFree())
            return true;
    }
    for (int i = 0; i < hits.tankCount; ++i) {
        DoAttack(bullet, *hits.tanks[i]);
        if (IsFree())
            return true;
    }
    // Comes after the attacks, so the tanks just hit took the full damage; a bullet of 100 carries
    // 75 onwards.
    if (hits.tankCount >= 2)
        bullet.nDamage -= bullet.nDamage / 4;
    return hits.stop;
}

void ZVBattleMap::CollectBuildings(const ZVPoint& p, int ownerTeam, bool hasOwner, ZVBtObjectShp** out, int& count,
                                   bool& stop, bool breaker)
{
    bool full = false;
    for (auto it = m_Buildings.begin(); it != m_Buildings.end() && !full;) {
        ZVBtObjectShp* b = *it++;
        // Objects that lost their row are dropped from the pool on the way, which is why the
        // iterator has already moved on.
        if (!b->m_pBuilding) {
            m_Buildings.remove_obj(b);
            continue;
        }
        // A bullet without an owner has no friendly side, so buildings of every team can be hit.
        if (b->m_pBuilding->m_bBulletPass || (hasOwner && b->m_nTeam == ownerTeam) || Contains(out, count, b))
            continue;
        if (!CollisionToBuilding(p, *b))
            continue;
        if (count >= kMaxCollected) {
            full = true;
            break;
        }
        out[count++] = b;
    }
    if (count == 0)
        return;
    if (!breaker) {
        stop = true;
        return;
    }
    // A breaker bullet passes ordinary buildings, which still take its damage, and stops once a
    // main base is among those gathered.
    for (int i = 0; i < count; ++i)
        if (IsBase(out[i]->m_pBuilding->m_nId))
            stop = true;
}

// The tanks a bullet meets at one cell; copters close to the shooter and
// dodging tanks are missed (a miss record each) and not collected.
void ZVBattleMap::CollectTanks(ZVBulletBase& bullet, const ZVPoint& p, ZVTankShp** out, int& count,
                               bool& nonInfantryHit)
{
    const Table_Weapon& weapon = *bullet.pWeapon;
    ZVTankShp* owner = bullet.GetOwner();
    const bool healing = weapon.m_nWeaponClass == bt_damage_heal;
    // Only a bullet with an owner, wall mode 0 and no range bonus can miss; others hit whatever
    // they cover.
    const bool rollsMiss = owner && weapon.m_nWallMode == 0 && weapon.m_nRangeBonus == 0;
    bool full = false;

    auto consider = [&](ZVTankShp& t) {
        if (full || !t.IsLive() || Contains(out, count, &t))
            return;
        // Healing reverses the team test: it reaches the owner's team, while other damage reaches
        // the rest.
        if (owner && (healing ? t.GetTeamId() != owner->GetTeamId() : t.GetTeamId() == owner->GetTeamId()))
            return;
        const Table_TankData* row = t.m_GameBase.pTankData;
        if ((row->m_nBodyId == 0 && row->m_nWeaponPic == 0) || !CollisionToTank(p, t))
            return;
        if (rollsMiss && IsMissed(bullet, *owner, t)) {
            const ZVCollisionEventPk miss = ZVMakeCollisionEvent(GetMapId(), bce_tank_hit, t.GetBattleId(),
                                                                 bullet.nOwnerId, 0, 0, kMissFlags, bullet.x, bullet.y);
            AppendAction(battle_bullet_collision_event, &miss, int(sizeof miss));
            return;
        }
        if (count >= kMaxCollected) {
            full = true;
            return;
        }
        out[count++] = &t;
        if (!t.m_GameBase.isInfantry())
            nonInfantryHit = true;
    };
    ForEachTankCovering(p, [&](ZVTankShp& t) {
        consider(t);
        return true;
    });
}

bool ZVBattleMap::IsMissed(ZVBulletBase& bullet, ZVTankShp& owner, ZVTankShp& target)
{
    if (target.m_GameBase.pTankData->m_nKind == kCopterKind) {
        const int d = zv_get_distance_from2point(owner.m_GameBase.GetCenterX(), owner.m_GameBase.GetCenterY(),
                                                 target.m_GameBase.GetCenterX(), target.m_GameBase.GetCenterY());
        // Up to distance 3 a copter is missed outright. At 5 the limit is 52, so rolls of 53 to
        // 100 miss; from 10 on it is at least 102 and this test no longer misses.
        if (d <= 3 || GetRandom(0, 100) > 10 * d + 2)
            return true;
    }
    Table_Weapon* row = WeaponTableManager::GetInstance()->GetDataById(bullet.nWeaponId);
    if (!row)
        return false;
    int chance = 0;
    // Called for the critical chance alone; the damage it works out is not used. Half of that
    // chance goes into the target's dodge.
    owner.GetCritDamage(row, row->m_nDamage, bullet.nAttachment != 0, 0, &chance);
    // A dodge of 20 is a miss on rolls 0 to 19.
    return target.m_GameBase.GetDodge(chance / 2) > GetRandom(0, 100);
}

// The owner's attribute 33 lets the bullet fly on through a tank: the clients
// get a fresh bullet one cell on and lose the old one, and the bullet takes
// the fresh id so that its later records name the bullet they know.
bool ZVBattleMap::Penetrate(ZVBulletBase& bullet)
{
    ZVTankShp* owner = bullet.GetOwner();
    if (!owner)
        return false;
    const int chance = owner->m_GameBase.GetAttribute(33, bullet.nAttachment != 0);
    // A chance of 25 passes on rolls 1 to 25.
    if (chance < 1 || chance < GetRandom(1, 100))
        return false;
    bullet.nPierce = 2;
    ZVBulletBasePk copy = bullet.GetPk();
    copy.nObjId = m_pBattleFeild->CreateClientObjIdx();
    // Only the copy sent to clients moves one cell on; the bullet's own position is left as it is.
    ZVPoint cell {copy.x, copy.y};
    StepCell(cell, copy.nDirect);
    copy.x = cell.x;
    copy.y = cell.y;
    AppendAction(battle_bullet_move, &copy, int(sizeof copy));
    SendBulletDestroy(bullet.nObjId, true);
    bullet.nObjId = copy.nObjId;
    return true;
}

// A gate tile turns by the hit's direction and draws its barrier line; the
// gate's event object holds its tile and a 2-second cooldown.
void ZVBattleMap::SwitchGate(ZVBulletBase& bullet, const ZVPoint& p, uint8_t g)
{
    ZVEventObjectShp* ev = GetEventObjectByPosition(p.x, p.y, obj_map_event_none, 0);
    const uint64_t now = ZVGetTimeTick();
    // Without an event object the gate cannot turn, since both its cooldown and its current tile
    // are kept there.
    if (!ev || ev->timer >= now)
        return;
    // Set before the turn is worked out, so a hit from a direction that does not turn the gate
    // starts the cooldown too.
    ev->timer = now + kGateCooldownMs;
    const int n = zv_grd_get_destroy_change(g, bullet.nDirect);
    if (n == g)
        return;
    ev->id = n;
    SetMapTileIdToClient(p.x, p.y, 1, uint8_t(n), true, bt_damage_none);

    // Both ends start at the gate, so a line with no cells is reported as the gate's own cell.
    ZVPoint fillEnd = p;
    ZVPoint clearEnd = p;
    int line = 83;
    if (IsGateTile(n)) {
        // Indexed by the new tile: 78 draws to the left and clears to the right, 80 draws upwards
        // and clears downwards.
        static const int kFill[4] = {bt_direction_left, bt_direction_right, bt_direction_up, bt_direction_down};
        static const int kClear[4] = {bt_direction_right, bt_direction_left, bt_direction_down, bt_direction_up};
        line = n <= 79 ? 83 : 82;
        const int fill = kFill[n - 78];
        const int clear = kClear[n - 78];
        ZVPoint q = p;
        for (int k = 1; k < m_nWidth; ++k) {
            StepCell(q, fill);
            if (CheckGrdAmbit(q.x, q.y))
                break;
            const uint8_t qg = GetMapTileId(q);
            const uint8_t qu = GetMapTileId2(q);
            // The line ends before the first cell where either layer blocks movement.
            if (zv_grd_is_block_move(qg, 0, true) || zv_grd_is_block_move(qu, 0, true))
                break;
            // The line needs the upper layer, so water lying there over separating ground moves
            // down first, as in the flood of OnBuildingChangeEvent.
            if (zv_grd_is_water(qu) && zv_grd_is_separate(qg))
                SetMapTileId(q.x, q.y, 71);
            SetMapTileId2(q.x, q.y, uint8_t(line));
            fillEnd = q;
        }
        q = p;
        for (int j = 1; j < m_nWidth; ++j) {
            StepCell(q, clear);
            // Clears just the unbroken run of this line's tile, up to the first cell holding
            // anything else.
            if (CheckGrdAmbit(q.x, q.y) || GetMapTileId2(q) != line)
                break;
            const uint8_t qg = GetMapTileId(q);
            // Water that lay under the line goes back to the upper layer, and the ground it had
            // replaced becomes tile 150.
            if (zv_grd_is_water(qg)) {
                SetMapTileId(q.x, q.y, 150);
                SetMapTileId2(q.x, q.y, qg);
            } else {
                SetMapTileId2(q.x, q.y, 0);
            }
            clearEnd = q;
        }
    }
    // The line's cells were set on the map alone; clients learn of them from two records, the
    // drawn stretch with its tile and the cleared one with 0.
    const ZVCollisionEventPk drawn =
        ZVMakeCollisionEvent(GetMapId(), bce_barrier_line, p.x, p.y, fillEnd.x, fillEnd.y, line);
    AppendAction(battle_bullet_collision_event, &drawn, int(sizeof drawn));
    const ZVCollisionEventPk cleared =
        ZVMakeCollisionEvent(GetMapId(), bce_barrier_line, p.x, p.y, clearEnd.x, clearEnd.y, 0);
    AppendAction(battle_bullet_collision_event, &cleared, int(sizeof cleared));
}
