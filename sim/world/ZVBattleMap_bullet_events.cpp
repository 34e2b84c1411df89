#include "sim/world/ZVBattleMap.h"

#include "data/TankDataTableManager.h"
#include "data/WeaponTableManager.h"
#include "foundation/zv_clock.h"
#include "foundation/zv_random.h"
#include "sim/host/ZVBattleFeildShp.h"

#include <algorithm>

// The work some weapons do when their bullet is launched (beams, calls for
// reinforcements, an air strike, a random hit) or on every step of its
// flight, chosen by the weapon's bullet kind.

namespace {

constexpr int kBeamKind1 = 12;
constexpr int kBeamKind2 = 26;
constexpr int kChainBeamKind = 29;
constexpr int kReinforcementKind1 = 42;
constexpr int kReinforcementKind2 = 51;
constexpr int kStandKind = 47;
constexpr int kSquadronKind = 59;
constexpr int kRandomHitKind = 63;
constexpr int kAutoFireKind = 36;
constexpr int kDropperKind = 62;

constexpr uint8_t kLocksOnTanks = 2;
constexpr uint8_t kStopsAtBuildings = 2;
constexpr int kChainTargets = 10;
constexpr int kReinforcementTries = 100;
constexpr int kReinforcementWaitMs = 2500;
constexpr int kRandomHitTargets = 20;
constexpr int kDropperWeapon = 277;
constexpr uint64_t kDropperPeriodMs = 500;

// The beam of a tank of w x h cells at (x, y) in a straight direction: from
// the tank's own last column or row to the right and down, from just outside
// it up and to the left.
void BeamRect(int x, int y, int w, int h, int length, int direction, ZVPoint& pos, ZVPoint& size)
{
    switch (direction) {
    case bt_direction_up: pos = {x - 2, y - length}; size = {w + 4, length}; break;
    case bt_direction_right: pos = {x + w - 1, y - 2}; size = {length, h + 4}; break;
    case bt_direction_down: pos = {x - 2, y + h - 1}; size = {w + 4, length}; break;
    case bt_direction_left: pos = {x - length, y - 2}; size = {length, h + 4}; break;
    default: pos = {0, 0}; size = {0, 0}; break;
    }
}

// Away from the bullet by at least half the blast, on a side chosen first.
int ReinforcementOffset(int blast)
{
    const bool negative = GetRandom(1, 2) == 1;
    return negative ? GetRandom(-4, -(blast / 2)) : GetRandom(4, blast / 2);
}

} // namespace

bool ZVBattleMap::DoBulletEvent(ZVBulletBase* bullet, bool* stop)
{
    if (!bullet || !bullet->pWeapon || !m_pBattleFeild || bullet->IsFree())
        return false;
    if (bullet->GetOwner()->m_GameBase.isHaveBuff(tank_buff_9))
        return false;
    return RunBulletEvent(bullet, stop);
}

bool ZVBattleMap::RunBulletEvent(ZVBulletBase* bullet, bool* stop)
{
    if (!bullet || !bullet->pWeapon || !m_pBattleFeild)
        return false;
    ZVTankShp* owner = bullet->GetOwner();
    if (!owner)
        return false;
    switch (bullet->pWeapon->m_nKind) {
    case kBeamKind1:
    case kBeamKind2:
    case kChainBeamKind:
        RunBeamEvent(*bullet, *owner, stop);
        return true;
    case kReinforcementKind1:
    case kReinforcementKind2:
        RunReinforcementEvent(*bullet, *owner);
        return true;
    case kStandKind:
        bullet->nStartTime = 0;
        AppendBulletRecord(*bullet);
        return true;
    case kSquadronKind:
        ProcessPlanesFight(owner, bullet->pWeapon, owner->m_GameBase.x, owner->m_GameBase.y, 6, false);
        return true;
    case kRandomHitKind:
        return RunRandomHitEvent(*bullet, *owner);
    default:
        return false;
    }
}

void ZVBattleMap::RunBeamEvent(ZVBulletBase& bullet, ZVTankShp& owner, bool* stop)
{
    const Table_Weapon& weapon = *bullet.pWeapon;
    const Table_TankData* row = owner.m_GameBase.pTankData;
    bullet.x = owner.m_GameBase.x;
    bullet.y = owner.m_GameBase.y;
    ZVPoint pos;
    ZVPoint size;
    BeamRect(bullet.x, bullet.y, row ? row->m_nWidth : 0, row ? row->m_nHeight : 0, bullet.nCellsTotal,
             bullet.nDirect, pos, size);

    ZVTankShp* first = GetBulletLightRangeToAllTank(bullet, pos, size);
    if (first && weapon.m_nTankMode == kLocksOnTanks) {
        bullet.nObjId = first->GetBattleId();
        bullet.nStartTime = 0;
        if (weapon.m_nKind != kChainBeamKind && !first->m_GameBase.isInfantry()) {
            AppendBulletRecord(bullet);
            DoAttack(bullet, *first);
            return;
        }
        // A chain beam jumps on to tanks around its first target; the record
        // names up to three targets in its object id and cell counts.
        const int length = bullet.nCellsTotal;
        ZVTankShp* found[kChainTargets] = {};
        const ZVPoint centre {first->m_GameBase.GetCenterX(), first->m_GameBase.GetCenterY()};
        const int n = FindEnemyTankByRangeCenter(centre, owner.GetTeamId(), 2 * length / 3, found, kChainTargets,
                                                 first, false);
        ZVTankShp* chain[3] = {first, nullptr, nullptr};
        bullet.nCellsLeft = 0;
        bullet.nCellsTotal = 0;
        if (n >= 1) {
            const int i = GetRandom(0, n - 1);
            chain[1] = found[i];
            bullet.nCellsLeft = chain[1]->GetBattleId();
            if (weapon.m_nKind == kChainBeamKind && n >= 2) {
                chain[2] = found[i == 0 ? 1 : i - 1];
                bullet.nCellsTotal = chain[2]->GetBattleId();
            }
        }
        AppendBulletRecord(bullet);
        // A hit may kill a target and its block may be reused by the next
        // death's spawn: a target is hit only while it keeps its battle id.
        const int ids[3] = {chain[0]->GetBattleId(), chain[1] ? chain[1]->GetBattleId() : 0,
                            chain[2] ? chain[2]->GetBattleId() : 0};
        const int last = chain[2] ? 2 : chain[1] ? 1 : 0;
        for (int k = 0; k <= last; ++k) {
            if (chain[k]->GetBattleId() == ids[k])
                DoAttack(bullet, *chain[k]);
            if (IsFree() || !bullet.pWeapon)
                return;
            if (k < last)
                bullet.nDamage /= 2;
        }
        return;
    }

    if (weapon.m_nWallMode == kStopsAtBuildings) {
        if (ZVBtObjectShp* building = GetBulletLightRangeToAllBtObj(bullet, pos, size)) {
            bullet.nObjId = building->m_nClientObjId;
            AppendBulletRecord(bullet);
            bullet.nStartTime = 0;
            DoAttack(bullet, *building);
            return;
        }
    }
    // Nothing in reach: the rest of the shot is not made.
    if (stop)
        *stop = true;
}

void ZVBattleMap::RunReinforcementEvent(ZVBulletBase& bullet, ZVTankShp& owner)
{
    const Table_Weapon& weapon = *bullet.pWeapon;
    const int team = owner.GetTeamId();
    int left = weapon.m_nDamage;
    for (int tries = 0; tries < kReinforcementTries && left > 0; ++tries) {
        const int x = bullet.x + ReinforcementOffset(weapon.m_nExplodeSize[0]);
        const int y = bullet.y + ReinforcementOffset(weapon.m_nExplodeSize[1]);
        if (CheckGrdAmbit(x, y) || GetMapTileId(x, y) != 0 || IsFree())
            continue;
        --left;
        ZVAITankShp* tank = SpawnAITankByRandomId(x, y, team, ZVAITankShp::AI_Mode_Free, nullptr, tank_spwan_appear);
        if (IsFree())
            return;
        if (tank)
            tank->SetActionDelayTim(kReinforcementWaitMs);
    }
}

bool ZVBattleMap::RunRandomHitEvent(ZVBulletBase& bullet, ZVTankShp& owner)
{
    const Table_Weapon& weapon = *bullet.pWeapon;
    const int f = weapon.m_nBulletSize[0];
    const ZVPoint centre {bullet.x + f / 2 - 1, bullet.y + f / 2 - 1};
    ZVTankShp* found[kRandomHitTargets] = {};
    const int n =
        FindEnemyTankByRangeCenter(centre, owner.GetTeamId(), weapon.m_nDistance, found, kRandomHitTargets, nullptr,
                                   false);
    if (n == 0)
        return false;
    ZVTankShp* target = found[GetRandom(0, std::min(n, kRandomHitTargets) - 1)];
    bullet.nObjId = target->GetBattleId();
    bullet.nStartTime = 0;
    bullet.nCellsLeft = 0;
    bullet.nCellsTotal = 0;
    AppendBulletRecord(bullet);
    DoAttack(bullet, *target);
    return IsFree();
}

void ZVBattleMap::DoBulletRunEvent(ZVBulletBase* bullet)
{
    if (!bullet || !bullet->pWeapon || !m_pBattleFeild || bullet->IsFree())
        return;
    Table_Weapon& weapon = *bullet->pWeapon;
    const uint64_t now = ZVGetTimeTick();
    if (weapon.m_nKind == kAutoFireKind) {
        WeaponTableManager* weapons = WeaponTableManager::GetInstance();
        Table_Weapon* const fired[6] = {weapons->GetDataById(weapon.m_nSubWeapons[1][0]),
                                        weapons->GetDataById(weapon.m_nSubWeapons[1][1]), nullptr, nullptr, nullptr,
                                        nullptr};
        if (ZVTankShp* owner = bullet->GetOwner())
            DoAutoAttack(fired, bullet->x, bullet->y, weapon.m_nBulletSize[0], weapon.m_nBulletSize[1], *owner,
                         bullet->nAttachment != 0);
        if (IsFree() || !bullet->pWeapon)
            return;
        // Launched again after one step time, so its record goes out once a
        // step.
        bullet->nStartTime = now + uint64_t(std::max(bullet->pWeapon->m_nStepTime, 0));
    } else if (weapon.m_nKind == kDropperKind) {
        if (bullet->nNextEventTime > now)
            return;
        bullet->nNextEventTime = now + kDropperPeriodMs;
        if (Table_Weapon* drop = WeaponTableManager::GetInstance()->GetDataById(kDropperWeapon))
            CreateBullet(drop, bullet->GetOwner(), false, bullet->GetCenterX(), bullet->y,
                         bt_direction_type(bullet->nDirect), false, 0, 0, 0, 0);
    }
}
