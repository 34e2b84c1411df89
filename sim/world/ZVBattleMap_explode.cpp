#include "sim/world/ZVBattleMap.h"

#include "data/BuildingTableManager.h"
#include "data/WeaponTableManager.h"
#include "data/zv_ground_rules.h"
#include "foundation/zv_clock.h"
#include "foundation/zv_random.h"
#include "sim/host/ZVBattleFeildShp.h"
#include "sim/host/ZVUserTankShp.h"
#include "sim/world/ZVBattleMap_walk.h"

#include <algorithm>
#include <cstdint>

// The end of a bullet: the owner's teleport, the sub-weapons and bursts it
// spawns, then its blast area with tiles, ground flames, buildings and tanks;
// and the blast of a weapon at a cell without a flying bullet.

namespace {

constexpr int kNoExplosionKind = 36;
constexpr int kTeleportKind = 55;
constexpr int kFlameKinds[2] = {13, 50};
constexpr int kPickOneSubWeapon = 2; // weapon column 17: one sub-weapon of the group at random
constexpr int kLargeArea = 100;      // cells; a larger blast hits tanks by range only
constexpr int kMaxLargeTargets = 40;
constexpr int kMaxAreaTargets = 20;
constexpr uint8_t kBuildingFloor = 183;
constexpr int kFlameMinSeconds = 6;
constexpr int kFlameMaxSeconds = 24;
constexpr int kBlastFlameMinSeconds = 4;
constexpr int kBlastFlameMaxSeconds = 24;
constexpr int16_t kDiagonalBurstIds[4] = {30, 30, 30, 30};
constexpr int16_t kStraightBurstIds[4] = {2, 2, 2, 2};
constexpr uint8_t kTrailBackFromRight = 12; // one counter-clockwise turn after 2 cells
constexpr uint8_t kTrailBackFromLeft = 112; // one clockwise turn after 2 cells

// Explosions set off explosions (sub-weapons without a step time, explosive
// tiles, armour). A weapon row that names itself would never end, and rows
// that each name several others grow without end in breadth, so a burst
// counted from its top-level explosion stops at kMaxNesting deep and at
// kMaxChainExplosions explosions; the bullets it spawns count in the chain
// of the shot (ZVBulletChains), whose flying sub-weapons count there too.
// Everything runs on the battle host's one thread.
constexpr int kMaxNesting = 64;
int g_nNesting = 0;
int g_nChainExplosions = 0;

// A call from outside any explosion starts a new burst.
void BeginChainAtTop()
{
    if (g_nNesting == 0)
        g_nChainExplosions = 0;
}

struct NestingGuard {
    NestingGuard() { ++g_nNesting; }
    ~NestingGuard() { --g_nNesting; }
    NestingGuard(const NestingGuard&) = delete;
    NestingGuard& operator=(const NestingGuard&) = delete;
};

// A pooled object collected for a later hit, with the id it had then: its
// block may be parked and reused by a death in between.
template <class T>
struct Held {
    T* obj;
    int32_t id;
};

template <class T>
bool Holds(const Held<T>* list, int n, const T* obj)
{
    for (int i = 0; i < n; ++i)
        if (list[i].obj == obj)
            return true;
    return false;
}

// Explosion width (axis 0) or height (axis 1): the raw size plus the blast
// bonus, 0 stays 0.
int ExplodeSpan(const ZVBulletBase& bullet, const Table_Weapon& weapon, int axis)
{
    const int raw = weapon.m_nExplodeSize[axis];
    return raw != 0 ? raw + bullet.nBlastBonus : 0;
}

// s quarter turns clockwise from d, as the clients compute it (a direction
// outside 1..4 gives values outside it as well).
bt_direction_type Turned(int d, int s)
{
    return bt_direction_type((d - 1 + s) % 4 + 1);
}

bool BurnsOnBlast(const Table_Weapon& weapon)
{
    return weapon.m_nKind == kFlameKinds[0] || weapon.m_nKind == kFlameKinds[1];
}

} // namespace

void ZVBattleMap::DoExplode(ZVBulletBase& bullet)
{
    if (!m_pBattleFeild || !bullet.pWeapon)
        return;
    Table_Weapon& weapon = *bullet.pWeapon;
    BeginChainAtTop();
    if (weapon.m_nKind == kNoExplosionKind || g_nNesting >= kMaxNesting ||
        g_nChainExplosions >= kMaxChainExplosions)
        return;
    ++g_nChainExplosions;
    NestingGuard nesting;
    ChainScope chain(*this, bullet.nChain);
    const bt_direction_type dir = bt_direction_type(bullet.nDirect);
    const bool byAttachment = bullet.nAttachment != 0;

    if (ZVTankShp* owner = bullet.GetOwner(); owner && weapon.m_nKind == kTeleportKind) {
        int x = bullet.x;
        int y = bullet.y;
        owner->SetPosRemedy(x, y, dir);
        owner->SetFlashPos(x, y);
        if (IsFree())
            return;
        bullet.x = x;
        bullet.y = y;
    }

    // Group 1: every sub-weapon in order, or one of its leading ids.
    WeaponTableManager* weapons = WeaponTableManager::GetInstance();
    const int16_t* group = weapon.m_nSubWeapons[0];
    auto spawn = [&](int i) {
        // Ids of 0 and below fill the unused places of a list.
        Table_Weapon* sub = group[i] > 0 ? weapons->GetDataById(group[i]) : nullptr;
        if (!sub)
            return;
        int x = bullet.x;
        int y = bullet.y;
        if (sub->m_nMoveKind != 0) {
            const ZVPoint p = zv_get_bulletpushpos(dir, x, y, weapon.m_nBulletSize[0], weapon.m_nBulletSize[1], false);
            x = p.x;
            y = p.y;
        } else if (sub->m_nKind >= 1 && sub->m_nDistance >= 1) {
            const int v = Turned(bullet.nDirect, i);
            if (v == bt_direction_right) {
                --x;
            } else if (v == bt_direction_down) {
                if (bullet.nDiagonal)
                    --x;
                --y;
            } else if (v == bt_direction_left && bullet.nDiagonal) {
                --y;
            }
        }
        CreateBullet(sub, bullet.GetOwner(), byAttachment, x, y, dir, false, 0, 0, 0, bullet.nInherited);
    };
    if (weapon.m_nDoubleShot == kPickOneSubWeapon) {
        int n = 0;
        while (n < 4 && group[n] > 0)
            ++n;
        if (n > 0)
            spawn(GetRandom(0, n - 1));
        if (IsFree())
            return;
    } else {
        for (int i = 0; i < 4; ++i) {
            spawn(i);
            if (IsFree())
                return;
        }
    }

    DoBurst(bullet, weapon.m_nSubWeapons[1]);
    if (IsFree())
        return;
    DoBurstL(bullet, weapon.m_nSubWeapons[2]);
    if (IsFree())
        return;

    if (weapon.m_nExplodeSize[0] < 1 || weapon.m_nExplodeSize[1] < 1)
        return;

    if (weapon.m_nExplodeSize[0] != 1 && weapon.m_nExplodeSize[1] != 1 && weapon.m_nDamage >= 1) {
        if (ZVTankShp* owner = bullet.GetOwner()) {
            const int chance = owner->m_GameBase.GetAttribute(35, byAttachment);
            if (chance >= 1 && chance >= GetRandom(1, 100)) {
                DoBurstL(bullet, kDiagonalBurstIds);
                if (IsFree())
                    return;
            }
        }
        if (ZVTankShp* owner = bullet.GetOwner()) {
            const int chance = owner->m_GameBase.GetAttribute(36, byAttachment);
            if (chance >= 1 && chance >= GetRandom(1, 100)) {
                DoBurst(bullet, kStraightBurstIds);
                if (IsFree())
                    return;
            }
        }
    }

    const int ew = ExplodeSpan(bullet, weapon, 0);
    const int eh = ExplodeSpan(bullet, weapon, 1);
    const bool moving = weapon.m_nMoveKind != 0;
    const int k = (ew % 2 != 0 || (moving && dir == bt_direction_right)) ? ew / 2 : ew / 2 - 1;
    const int j = (eh % 2 != 0 || (moving && dir == bt_direction_down)) ? eh / 2 : eh / 2 - 1;

    if (int64_t(ew) * eh > kLargeArea) {
        ZVTankShp* owner = bullet.GetOwner();
        if (!owner)
            return;
        ZVPoint centre {bullet.x, bullet.y};
        if (dir == bt_direction_up || dir == bt_direction_down)
            centre = {bullet.x - k, bullet.y - j};
        else if (dir == bt_direction_right || dir == bt_direction_left)
            centre = {bullet.x - j, bullet.y - k};
        ZVTankShp* found[kMaxLargeTargets] = {};
        const int n = FindEnemyTankByRangeCenter(centre, owner->GetTeamId(), ew, found, kMaxLargeTargets, nullptr, true);
        Held<ZVTankShp> targets[kMaxLargeTargets];
        for (int i = 0; i < n; ++i)
            targets[i] = {found[i], found[i]->GetBattleId()};
        for (int i = 0; i < n; ++i) {
            if (targets[i].obj->GetBattleId() != targets[i].id)
                continue;
            DoAttack(bullet, *targets[i].obj);
            if (IsFree())
                return;
        }
        return;
    }

    ZVTankShp* const owner = bullet.GetOwner();
    const int ownerTeam = owner ? owner->GetTeamId() : 0;
    const int ownerId = owner ? owner->GetBattleId() : 0;
    const bt_damage_type type = bt_damage_type(weapon.m_nWeaponClass);
    const bool flames = owner && moving && (owner->m_GameBase.isHaveExplodeGroundFlame() || BurnsOnBlast(weapon));
    int burn = bullet.nDamage / 40 + 10;
    if (owner)
        burn += int(int64_t(burn) * owner->m_GameBase.GetAttribute(60, byAttachment) / 100);

    Held<ZVBtObjectShp> buildings[kMaxAreaTargets];
    int buildingCount = 0;
    Held<ZVTankShp> tanks[kMaxAreaTargets];
    int tankCount = 0;
    auto collectTank = [&](ZVTankShp& t, const ZVPoint& p) {
        if (!t.IsLive() || (owner && t.GetTeamId() == ownerTeam) || Holds(tanks, tankCount, &t) ||
            !CollisionToTank(p, t))
            return true;
        if (tankCount >= kMaxAreaTargets)
            return false;
        tanks[tankCount++] = {&t, t.GetBattleId()};
        return true;
    };

    int parity = GetRandom(0, 1);
    for (int row = 0; row < eh; ++row, parity ^= 1) {
        for (int col = 0; col < ew; ++col, parity ^= 1) {
            const ZVPoint p {bullet.x - k + col, bullet.y - j + row};
            if (CheckGrdAmbit(p.x, p.y) || GetCollisionTiled(ctt_power_line, p))
                continue;
            const uint8_t g = GetMapTileId(p);
            const uint8_t u = GetMapTileId2(p);
            if (g != 0) {
                const int changes = DestroyGrid(bullet.Get_grd_destroy_damage(p), p, 1, bullet.GetOwner(), type);
                if (IsFree())
                    return;
                if (changes >= 2)
                    if (ZVTankShp* breaker = bullet.GetOwner())
                        breaker->UpdateAxe();
            }
            if (u != 0 && zv_grd_is_block_bullet(u, dir, false)) {
                const int changes = DestroyGrid(bullet.Get_grd_destroy_damage(p), p, 2, bullet.GetOwner(), type);
                if (IsFree())
                    return;
                if (changes >= 2)
                    if (ZVTankShp* breaker = bullet.GetOwner())
                        breaker->UpdateAxe();
            }
            if (parity == 1 && flames && g == 0 && u == 0)
                CreateGroundFlame(p.x, p.y, ownerId, burn, GetRandom(kFlameMinSeconds, kFlameMaxSeconds) * 1000);

            if (g == kBuildingFloor) {
                for (auto it = m_Buildings.begin(); it != m_Buildings.end();) {
                    ZVBtObjectShp* b = *it++;
                    if (!b->m_pBuilding) {
                        m_Buildings.remove_obj(b);
                        continue;
                    }
                    if (b->m_pBuilding->m_bBulletPass || (owner && b->m_nTeam == ownerTeam) ||
                        Holds(buildings, buildingCount, b) || !CollisionToBuilding(p, *b))
                        continue;
                    if (buildingCount >= kMaxAreaTargets)
                        break;
                    buildings[buildingCount++] = {b, b->m_nClientObjId};
                }
            }

            if (GetCollisionTiled(ctt_tank, p) || GetCollisionTiled(ctt_copter, p))
                ForEachTankCovering(p, [&](ZVTankShp& t) { return collectTank(t, p); });
        }
    }

    for (int i = 0; i < buildingCount; ++i) {
        ZVBtObjectShp* b = buildings[i].obj;
        if (!b->m_pBuilding || b->m_nClientObjId != buildings[i].id)
            continue;
        DoAttack(bullet, *b);
        if (IsFree())
            return;
    }
    for (int i = 0; i < tankCount; ++i) {
        if (tanks[i].obj->GetBattleId() != tanks[i].id)
            continue;
        DoAttack(bullet, *tanks[i].obj);
        if (IsFree())
            return;
    }
    CheckRemoveHouse();
}

// Four sub-weapons, one a quarter turn further each, from the bullet's cell
// or (moving ones) pushed out of a w x h body; a small burst turns its side
// shells back after two cells when they carry a range bonus.
static void FanOut(ZVBattleMap& map, ZVBulletBase& bullet, const int16_t ids[4], int w, int h, bool large)
{
    WeaponTableManager* weapons = WeaponTableManager::GetInstance();
    for (int s = 0; s < 4; ++s) {
        Table_Weapon* sub = ids[s] > 0 ? weapons->GetDataById(ids[s]) : nullptr;
        if (!sub)
            continue;
        const bt_direction_type dir = Turned(bullet.nDirect, s);
        ZVPoint start {bullet.x, bullet.y};
        if (sub->m_nMoveKind != 0)
            start = zv_get_bulletpushpos(dir, bullet.x, bullet.y, w, h, large);
        uint8_t trail = 0;
        if (!large && sub->m_nRangeBonus != 0)
            trail = s == 1 ? kTrailBackFromRight : (s == 3 ? kTrailBackFromLeft : 0);
        map.CreateBullet(sub, bullet.GetOwner(), bullet.nAttachment != 0, start.x, start.y, dir, large, 0, 0, trail,
                         bullet.nInherited);
        if (map.IsFree())
            return;
    }
}

void ZVBattleMap::DoBurst(ZVBulletBase& bullet, const int16_t ids[4])
{
    if (!m_pBattleFeild || !bullet.pWeapon || !ids)
        return;
    BeginChainAtTop();
    ChainScope chain(*this, bullet.nChain);
    const Table_Weapon& weapon = *bullet.pWeapon;
    FanOut(*this, bullet, ids, weapon.m_nBulletSize[0], weapon.m_nBulletSize[1], false);
}

void ZVBattleMap::DoBurstL(ZVBulletBase& bullet, const int16_t ids[4])
{
    if (!m_pBattleFeild || !bullet.pWeapon || !ids)
        return;
    BeginChainAtTop();
    ChainScope chain(*this, bullet.nChain);
    const Table_Weapon& weapon = *bullet.pWeapon;
    FanOut(*this, bullet, ids, ExplodeSpan(bullet, weapon, 0), ExplodeSpan(bullet, weapon, 1), true);
}

void ZVBattleMap::TouchExplodeObjEvent(int weaponId, int x, int y, ZVTankShp* owner, bool flames)
{
    Table_Weapon* weapon = WeaponTableManager::GetInstance()->GetDataById(weaponId);
    if (!m_pBattleFeild || !weapon)
        return;
    ZVBulletBase blast {};
    blast.pMap = this;
    blast.nMapId = GetMapId();
    blast.nObjId = m_pBattleFeild->CreateClientObjIdx();
    blast.pOwner = owner;
    blast.nOwnerId = owner ? owner->GetBattleId() : 0;
    blast.nTeamId = owner ? owner->GetTeamId() : 0;
    blast.nWeaponId = weapon->m_nId;
    blast.pWeapon = weapon;
    blast.x = x;
    blast.y = y;
    blast.nDirect = GetRandom(1, 4);
    blast.nCellsLeft = 1;
    blast.nCellsTotal = 1;
    blast.nDamage = int(std::clamp<int64_t>(int64_t(weapon->m_nDamage) * int(m_pBattleFeild->GetLevelHard()),
                                            INT32_MIN, INT32_MAX));
    blast.nNextStepTime = ZVGetTimeTick();
    DoExplode(blast);
    if (IsFree())
        return;
    if (flames) {
        const int c0 = weapon->m_nExplodeSize[0];
        const int c1 = weapon->m_nExplodeSize[1];
        CreateGroundFlameByTankBody(x - c0 / 2, y - c1 / 2, c0, c1, blast.nOwnerId, blast.nDamage / 20, true,
                                    kBlastFlameMinSeconds, kBlastFlameMaxSeconds);
    }
    AppendBulletRecord(blast);
}
