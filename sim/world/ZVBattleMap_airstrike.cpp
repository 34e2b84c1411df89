/*
 * Builds air-strike bullets at their point of impact. ProcessPlaneFight hits one random enemy,
 * ProcessPlanesFight sends a group, and ProcessPlaneFightNetBomb adds a timed grid of further
 * bombs; all three get their main bullets from CreateStrikeBullet. They check the battle, owner
 * and weapon first, since CreateStrikeBullet relies on them unchecked. The single and net strikes
 * write the weapon's fire delay into the bullet after it has been created; the squadron's bullets
 * get none.
 */
#include "sim/world/ZVBattleMap.h"

#include "data/WeaponTableManager.h"
#include "foundation/zv_clock.h"
#include "foundation/zv_random.h"
#include "sim/host/ZVBattleFeildShp.h"

#include <algorithm>

// Air strikes: bullets placed straight onto their targets with one cell to
// go, so their first step ends them and they explode where they fell.

namespace {

constexpr int kSquadronWeapon = 33;
constexpr int kNetWeapon = 94;
constexpr int kMaxTargets = 10;
constexpr int kNetRowDelayMs = 750;

} // namespace

// Here row describes the bullet and weapon the shot behind it. They differ only for the squadron,
// whose bullets carry the id and blast of kSquadronWeapon but the damage of weapon.
ZVBulletBase* ZVBattleMap::CreateStrikeBullet(Table_Weapon& row, ZVTankShp& owner, Table_Weapon& weapon, int x, int y,
                                              bool attachment, bool clamp)
{
    ZVBulletBase* b = NewBullet();
    if (!b)
        return nullptr;
    const uint64_t now = ZVGetTimeTick();
    b->pOwner = &owner;
    b->nMapId = GetMapId();
    // Drawn only once a bullet exists, so a failed NewBullet uses up no object id.
    b->nObjId = m_pBattleFeild->CreateClientObjIdx();
    b->nOwnerId = owner.GetBattleId();
    b->nTeamId = owner.GetTeamId();
    b->nWeaponId = row.m_nId;
    b->pWeapon = &row;
    b->nAttachment = attachment ? 1 : 0;
    b->nBlastBonus = uint8_t(owner.GetAttrValueByTankIdAndType(tank_technique_base_type(58), weapon.m_nId));
    // An odd blast spreads its middle over two cells: the strike falls on
    // either of them.
    const int dx = (row.m_nExplodeSize[0] + b->nBlastBonus) % 2 != 0 ? GetRandom(0, 1) : 0;
    const int dy = (row.m_nExplodeSize[1] + b->nBlastBonus) % 2 != 0 ? GetRandom(0, 1) : 0;
    x += dx;
    y += dy;
    // The clamp follows the jitter because the shift can add a cell. The net strike turns it off
    // and keeps the cell as computed.
    if (clamp)
        ClampGrdAmbit(x, y);
    b->x = x;
    b->y = y;
    b->nDirect = bt_direction_type(GetRandom(1, 4));
    b->nCellsLeft = b->nCellsTotal = 1;
    b->nDamage = owner.m_GameBase.GetWeaponDamage(&weapon, attachment);
    // Without the floor at 0, a negative step time would put the next step before now.
    b->nNextStepTime = now + uint64_t(std::max(weapon.m_nStepTime, 0));
    b->nStartTime = 0;
    AppendBulletRecord(*b);
    return b;
}

bool ZVBattleMap::ProcessPlaneFight(ZVTankShp* owner, Table_Weapon* weapon, int x, int y, int, bool attachment)
{
    if (!m_pBattleFeild || !owner || !weapon)
        return false;
    ZVTankShp* found[kMaxTargets] = {};
    const int n = FindEnemyTankByRangeCenter(ZVPoint {x, y}, owner->GetTeamId(), weapon->m_nDistance, found,
                                             kMaxTargets, nullptr, false);
    if (n <= 0)
        return false;
    ZVTankShp* target = found[GetRandom(0, n - 1)];
    ZVBulletBase* b = CreateStrikeBullet(*weapon, *owner, *weapon, target->m_GameBase.GetCenterX(),
                                         target->m_GameBase.GetCenterY(), attachment, true);
    if (b && weapon->m_nFirstStepDelay > 0)
        b->nStartTime = ZVGetTimeTick() + uint64_t(weapon->m_nFirstStepDelay);
    return true;
}

bool ZVBattleMap::ProcessPlanesFight(ZVTankShp* owner, Table_Weapon* weapon, int x, int y, int planes,
                                     bool attachment)
{
    Table_Weapon* row = WeaponTableManager::GetInstance()->GetDataById(kSquadronWeapon);
    if (!m_pBattleFeild || !owner || !weapon || !row)
        return false;
    const int r = owner->GetShootDist(weapon, attachment);
    ZVTankShp* found[kMaxTargets] = {};
    const int n = FindEnemyTankByRangeCenter(ZVPoint {x, y}, owner->GetTeamId(), r, found, kMaxTargets, nullptr,
                                             false);
    bool made = false;
    for (int i = 0; i < planes; ++i) {
        int cx = 0, cy = 0;
        if (i < n) {
            cx = found[i]->m_GameBase.GetCenterX();
            cy = found[i]->m_GameBase.GetCenterY();
        } else {
            // Planes beyond the enemies found scatter around the owner, not around the passed
            // cell; r = 6 gives offsets from -6 to 6 on each axis.
            cx = owner->m_GameBase.GetCenterX() + GetRandom(-r, r);
            cy = owner->m_GameBase.GetCenterY() + GetRandom(-r, r);
            ClampGrdAmbit(cx, cy);
        }
        // One failed bullet ends the salvo, but the result is still true if an earlier one was
        // made.
        if (!CreateStrikeBullet(*row, *owner, *weapon, cx, cy, attachment, true))
            break;
        made = true;
    }
    return made;
}

// Goes for the first enemy in search order that is not an AI tank and returns false if there is
// none. Once a target is found the result is true, even when the bullet or the net's table row
// cannot be had.
bool ZVBattleMap::ProcessPlaneFightNetBomb(ZVTankShp* owner, Table_Weapon* weapon, int x, int y, int, bool)
{
    if (!m_pBattleFeild || !owner || !weapon)
        return false;
    ZVTankShp* found[kMaxTargets] = {};
    const int n = FindEnemyTankByRangeCenter(ZVPoint {x, y}, owner->GetTeamId(), weapon->m_nDistance, found,
                                             kMaxTargets, nullptr, false);
    ZVTankShp* target = nullptr;
    for (int i = 0; i < n && !target; ++i)
        if (!found[i]->IsAI())
            target = found[i];
    if (!target)
        return false;
    ZVBulletBase* strike = CreateStrikeBullet(*weapon, *owner, *weapon, target->m_GameBase.GetCenterX(),
                                              target->m_GameBase.GetCenterY(), false, false);
    if (!strike)
        return true;
    if (weapon->m_nFirstStepDelay > 0)
        strike->nStartTime = ZVGetTimeTick() + uint64_t(weapon->m_nFirstStepDelay);

    Table_Weapon* net = WeaponTableManager::GetInstance()->GetDataById(kNetWeapon);
    if (!net)
        return true;
    const int t = net->m_nExplodeSize[0];
    const int u = net->m_nExplodeSize[1];
    const int cols = t != 0 ? weapon->m_nExplodeSize[0] / t : 0;
    const int rows = u != 0 ? weapon->m_nExplodeSize[1] / u : 0;
    // An even count lies off centre: a strike 12 wide over bombs 3 wide gives cols = 4 and v = 6,
    // so the columns sit at -6, -3, 0 and +3.
    const int v = t * (cols / 2);
    const int w = u * (rows / 2);
    const int X = strike->x;
    const int Y = strike->y;
    const bt_direction_type d = bt_direction_type(strike->nDirect);
    // Vertical strikes lay the net row by row, horizontal ones column by
    // column; each line falls 750 ms after the one before.
    const bool byRows = d == bt_direction_up || d == bt_direction_down;
    const int outer = byRows ? rows : cols;
    const int inner = byRows ? cols : rows;
    int parity = GetRandom(0, 1);
    for (int i = 0; i < outer; ++i, parity ^= 1) {
        for (int k = 0; k < inner; ++k) {
            if ((k & 1) != parity)
                continue;
            int cx = 0, cy = 0, delay = 0;
            switch (d) {
            case bt_direction_up: cx = X + k * t - v; cy = Y + w - i * u; delay = i * kNetRowDelayMs; break;
            case bt_direction_down: cx = X + k * t - v; cy = Y + i * u - w; delay = i * kNetRowDelayMs; break;
            case bt_direction_right: cx = X + v - k * t; cy = Y + i * u - w; delay = k * kNetRowDelayMs; break;
            default: cx = X + k * t - v; cy = Y + i * u - w; delay = k * kNetRowDelayMs; break;
            }
            CreateBullet(net, owner, false, cx, cy, d, false, 0, delay, 0, 0);
            // CreateBullet may leave the map detached, so this is tested before the next bomb is
            // laid.
            if (IsFree())
                return true;
        }
    }
    return true;
}
