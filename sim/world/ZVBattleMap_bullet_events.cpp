#include "sim/world/ZVBattleMap.h"

#include "data/WeaponTableManager.h"
#include "foundation/zv_clock.h"
#include "foundation/zv_random.h"
#include "sim/host/ZVAITankShp.h"
#include "sim/host/ZVBattleFeildShp.h"

#include <algorithm>

// Weapons that act when launched (beams, reinforcements, an air strike, a
// random hit) and weapons that act on every step of their flight.

namespace {

enum BulletEventKind {
    kBeam = 12,
    kBeamWide = 26,
    kBeamChain = 29,
    kLineFire = 36,
    kReinforce = 42,
    kLaunchOnly = 47,
    kReinforce2 = 51,
    kSquadron = 59,
    kSpitter = 62,
    kRandomHit = 63,
};

constexpr int kNoEventBuff = 9;
constexpr int kChainMax = 10;
constexpr int kRandomHitMax = 20;
constexpr int kReinforceTries = 100;
constexpr int kReinforceWaitMs = 2500;
constexpr int kSquadronPlanes = 6;
constexpr int kSpitWeapon = 277;
constexpr uint64_t kSpitEveryMs = 500;

// An offset of 4 cells or up to half the explosion size to a random side.
int ReinforceOffset(int explode)
{
    if (GetRandom(1, 2) == 1)
        return GetRandom(-4, -(explode / 2));
    return GetRandom(4, explode / 2);
}

} // namespace

bool ZVBattleMap::DoBulletEvent(ZVBulletBase* bullet, bool* stop)
{
    if (!bullet || !bullet->pWeapon || !m_pBattleFeild || bullet->IsFree() || !bullet->pOwner)
        return false;
    if (bullet->pOwner->m_GameBase.isHaveBuff(kNoEventBuff))
        return false;
    return RunBulletEvent(bullet, stop);
}

bool ZVBattleMap::RunBulletEvent(ZVBulletBase* bullet, bool* stop)
{
    if (!bullet || !bullet->pWeapon || !bullet->pOwner || !m_pBattleFeild)
        return false;
    ZVBulletBase& b = *bullet;
    Table_Weapon& weapon = *b.pWeapon;
    ZVTankShp& owner = *b.pOwner;
    const int kind = weapon.m_nKind;

    switch (kind) {
    case kBeam:
    case kBeamWide:
    case kBeamChain: {
        const int X = owner.m_GameBase.x;
        const int Y = owner.m_GameBase.y;
        const int W = owner.GetWidth();
        const int H = owner.GetHeight();
        const int L = b.nCellsTotal;
        b.x = X;
        b.y = Y;
        ZVPoint pos {0, 0}, size {0, 0};
        switch (b.nDirect) {
        case bt_direction_up: pos = {X - 2, Y - L}; size = {W + 4, L}; break;
        case bt_direction_right: pos = {X + W - 1, Y - 2}; size = {L, H + 4}; break;
        case bt_direction_down: pos = {X - 2, Y + H - 1}; size = {W + 4, L}; break;
        case bt_direction_left: pos = {X - L, Y - 2}; size = {L, H + 4}; break;
        default: break;
        }
        ZVTankShp* target = GetBulletLightRangeToAllTank(b, pos, size);
        if (target && weapon.m_nTankMode == 2) {
            b.nObjId = target->GetBattleId();
            b.nStartTime = 0;
            if (kind != kBeamChain && !target->m_GameBase.isInfantry()) {
                AppendBulletRecord(b);
                DoAttack(b, *target);
                return true;
            }
            ZVTankShp* targets[3] = {target, nullptr, nullptr};
            ZVTankShp* found[kChainMax] = {};
            const ZVPoint centre {target->m_GameBase.GetCenterX(), target->m_GameBase.GetCenterY()};
            const int n = FindEnemyTankByRangeCenter(centre, owner.GetTeamId(), (2 * L) / 3, found, kChainMax,
                                                     target, false);
            b.nCellsLeft = 0;
            b.nCellsTotal = 0;
            if (n >= 1) {
                const int i = GetRandom(0, n - 1);
                targets[1] = found[i];
                b.nCellsLeft = targets[1]->GetBattleId();
                if (kind == kBeamChain && n >= 2) {
                    targets[2] = found[i == 0 ? 1 : i - 1];
                    b.nCellsTotal = targets[2]->GetBattleId();
                }
            }
            AppendBulletRecord(b);
            for (int t = 0; t < 3 && targets[t]; ++t) {
                if (t > 0)
                    b.nDamage /= 2;
                DoAttack(b, *targets[t]);
                if (IsFree())
                    break;
            }
            return true;
        }
        if (weapon.m_nWallMode == 2) {
            if (ZVBtObjectShp* building = GetBulletLightRangeToAllBtObj(b, pos, size)) {
                b.nObjId = building->m_nClientObjId;
                AppendBulletRecord(b);
                b.nStartTime = 0;
                DoAttack(b, *building);
                return true;
            }
        }
        if (stop)
            *stop = true;
        return true;
    }
    case kReinforce:
    case kReinforce2: {
        const int team = owner.GetTeamId();
        int n = weapon.m_nDamage;
        for (int tries = 0; tries < kReinforceTries && n > 0; ++tries) {
            const int x = b.x + ReinforceOffset(weapon.m_nExplodeSize[0]);
            const int y = b.y + ReinforceOffset(weapon.m_nExplodeSize[1]);
            if (CheckGrdAmbit(x, y) || GetMapTileId(x, y) != 0 || IsFree())
                continue;
            --n;
            if (ZVAITankShp* tank = SpawnAITankByRandomId(x, y, team, ZVAITankShp::AI_Mode_Free, nullptr,
                                                          tank_spwan_appear))
                tank->SetActionDelayTim(kReinforceWaitMs);
        }
        return true;
    }
    case kLaunchOnly:
        b.nStartTime = 0;
        AppendBulletRecord(b);
        return true;
    case kSquadron:
        ProcessPlanesFight(&owner, &weapon, owner.m_GameBase.x, owner.m_GameBase.y, kSquadronPlanes, false);
        return true;
    case kRandomHit: {
        const int f = weapon.m_nBulletSize[0];
        const ZVPoint centre {b.x + f / 2 - 1, b.y + f / 2 - 1};
        ZVTankShp* found[kRandomHitMax] = {};
        const int n = FindEnemyTankByRangeCenter(centre, owner.GetTeamId(), weapon.m_nDistance, found, kRandomHitMax,
                                                 nullptr, false);
        if (n <= 0)
            return false;
        ZVTankShp* target = found[GetRandom(0, std::min(n, kRandomHitMax) - 1)];
        b.nObjId = target->GetBattleId();
        b.nStartTime = 0;
        b.nCellsLeft = 0;
        b.nCellsTotal = 0;
        AppendBulletRecord(b);
        DoAttack(b, *target);
        // Launched once more by the caller, it ends at its next step.
        return IsFree();
    }
    default:
        return false;
    }
}

void ZVBattleMap::DoBulletRunEvent(ZVBulletBase* bullet)
{
    if (!bullet || !bullet->pWeapon || !m_pBattleFeild || bullet->IsFree())
        return;
    ZVBulletBase& b = *bullet;
    const Table_Weapon& weapon = *b.pWeapon;
    const uint64_t now = ZVGetTimeTick();
    WeaponTableManager& table = *WeaponTableManager::GetInstance();
    if (weapon.m_nKind == kLineFire) {
        Table_Weapon* const weapons[6] = {table.GetDataById(weapon.m_nSubWeapons[1][0]),
                                          table.GetDataById(weapon.m_nSubWeapons[1][1]), nullptr, nullptr, nullptr,
                                          nullptr};
        if (b.pOwner)
            DoAutoAttack(weapons, b.x, b.y, weapon.m_nBulletSize[0], weapon.m_nBulletSize[1], *b.pOwner,
                         b.nAttachment != 0);
        // It waits a step and is launched again, so it sends its record
        // once per step.
        b.nStartTime = now + uint64_t(std::max(weapon.m_nStepTime, 0));
    } else if (weapon.m_nKind == kSpitter) {
        if (b.nNextEventTime > now)
            return;
        b.nNextEventTime = now + kSpitEveryMs;
        if (Table_Weapon* spit = table.GetDataById(kSpitWeapon))
            CreateBullet(spit, b.pOwner, false, b.GetCenterX(), b.y, bt_direction_type(b.nDirect), false, 0, 0, 0, 0);
    }
}
