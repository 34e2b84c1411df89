/*
 * Puts bullets directly onto cells instead of flying them there from the owner. Each of the three
 * entry points returns false unless the map has a battle and both owner and weapon are given, then
 * gathers enemies around the passed cell. The single and net strikes go through StrikeTarget,
 * while the squadron calls LaunchStrikeBullet itself with another table row for the bullet. The
 * net strike then lays further bombs around the cell where its first bullet was put.
 */
#include "sim/world/ZVBattleMap.h"

#include "data/WeaponTableManager.h"
#include "foundation/zv_clock.h"
#include "foundation/zv_random.h"
#include "sim/host/ZVBattleFeildShp.h"

#include <algorithm>

// Air strikes: bullets dropped from the sky straight onto enemy tanks near a
// cell. A strike bullet has one cell to go, so its first step ends it and it
// explodes where it was put.

namespace {

constexpr int kMaxTargets = 10;
constexpr int kSquadronWeapon = 33;
constexpr int kNetWeapon = 94;
constexpr int kNetRowDelayMs = 750;

// The jitter of a strike cell: an odd blast lands on one of the two middle
// cells.
int OddOffset(int size)
{
    return size % 2 != 0 ? GetRandom(0, 1) : 0;
}

} // namespace

// Takes two table rows: row gives the bullet its id and blast size, while weapon gives the damage,
// the blast bonus and the step time. m_pBattleFeild is used unchecked, so callers must have tested
// it. Returns null when there is no bullet to be had.
ZVBulletBase* ZVBattleMap::LaunchStrikeBullet(ZVTankShp& owner, Table_Weapon& weapon, Table_Weapon& row,
                                              const ZVPoint& centre, bool attachment, bool attachmentFlag, bool clamp)
{
    ZVBulletBase* b = NewBullet(row.m_nId);
    if (!b)
        return nullptr;
    const uint64_t now = ZVGetTimeTick();
    b->pOwner = &owner;
    b->nMapId = GetMapId();
    b->nObjId = m_pBattleFeild->CreateClientObjIdx();
    b->nOwnerId = owner.GetBattleId();
    b->nTeamId = owner.GetTeamId();
    b->nWeaponId = row.m_nId;
    b->pWeapon = &row;
    b->nAttachment = attachmentFlag ? 1 : 0;
    b->nBlastBonus = uint8_t(owner.GetAttrValueByTankIdAndType(tank_technique_base_type(58), weapon.m_nId));
    // The bonus has to be known first, because it can change the parity: a size of 3 with bonus 0
    // may shift by one cell, but with bonus 1 the sum is 4 and the cell stays put.
    const int dx = OddOffset(row.m_nExplodeSize[0] + b->nBlastBonus);
    const int dy = OddOffset(row.m_nExplodeSize[1] + b->nBlastBonus);
    int x = centre.x + dx;
    int y = centre.y + dy;
    if (clamp)
        ClampGrdAmbit(x, y);
    b->x = x;
    b->y = y;
    b->nDirect = GetRandom(1, 4);
    b->nCellsLeft = 1;
    b->nCellsTotal = 1;
    b->nDamage = owner.m_GameBase.GetWeaponDamage(&weapon, attachment);
    b->nNextStepTime = now + uint64_t(std::max(weapon.m_nStepTime, 0));
    AppendBulletRecord(*b);
    return b;
}

// The plane of the weapon itself on a target; the weapon's fire delay holds
// the bomb back.
ZVBulletBase* ZVBattleMap::StrikeTarget(ZVTankShp& owner, Table_Weapon& weapon, ZVTankShp& target, bool attachment,
                                        bool attachmentFlag, bool clamp)
{
    const ZVPoint centre {target.m_GameBase.GetCenterX(), target.m_GameBase.GetCenterY()};
    ZVBulletBase* b = LaunchStrikeBullet(owner, weapon, weapon, centre, attachment, attachmentFlag, clamp);
    if (b && weapon.m_nFirstStepDelay > 0)
        b->nStartTime = ZVGetTimeTick() + uint64_t(weapon.m_nFirstStepDelay);
    return b;
}

// Picks one of the enemies found at random. True means that a target was found, even if
// StrikeTarget got no bullet.
bool ZVBattleMap::ProcessPlaneFight(ZVTankShp* owner, Table_Weapon* weapon, int x, int y, int, bool attachment)
{
    if (!m_pBattleFeild || !owner || !weapon)
        return false;
    ZVTankShp* targets[kMaxTargets] = {};
    const int n =
        FindEnemyTankByRangeCenter({x, y}, owner->GetTeamId(), weapon->m_nDistance, targets, kMaxTargets, nullptr, false);
    if (n == 0)
        return false;
    StrikeTarget(*owner, *weapon, *targets[GetRandom(0, n - 1)], attachment, attachment, true);
    return true;
}

// Gives the first n planes one enemy each and scatters the rest: with 5 planes and 2 enemies,
// planes 0 and 1 go for tanks and planes 2 to 4 fall on random cells. True if at least one bullet
// was made.
bool ZVBattleMap::ProcessPlanesFight(ZVTankShp* owner, Table_Weapon* weapon, int x, int y, int planes, bool attachment)
{
    Table_Weapon* row = WeaponTableManager::GetInstance()->GetDataById(kSquadronWeapon);
    if (!m_pBattleFeild || !owner || !weapon || !row)
        return false;
    const int r = owner->GetShootDist(weapon, attachment);
    ZVTankShp* targets[kMaxTargets] = {};
    const int n = FindEnemyTankByRangeCenter({x, y}, owner->GetTeamId(), r, targets, kMaxTargets, nullptr, false);
    bool launched = false;
    for (int i = 0; i < planes; ++i) {
        ZVPoint centre;
        if (i < n) {
            centre = {targets[i]->m_GameBase.GetCenterX(), targets[i]->m_GameBase.GetCenterY()};
        } else {
            centre.x = owner->m_GameBase.GetCenterX() + GetRandom(-r, r);
            centre.y = owner->m_GameBase.GetCenterY() + GetRandom(-r, r);
            ClampGrdAmbit(centre.x, centre.y);
        }
        // The call stands left of the || so that it runs for each plane; the other way round, the
        // first success would skip the later launches.
        launched = LaunchStrikeBullet(*owner, *weapon, *row, centre, attachment, attachment, true) || launched;
    }
    return launched;
}

bool ZVBattleMap::ProcessPlaneFightNetBomb(ZVTankShp* owner, Table_Weapon* weapon, int x, int y, int, bool attachment)
{
    if (!m_pBattleFeild || !owner || !weapon)
        return false;
    ZVTankShp* targets[kMaxTargets] = {};
    const int n =
        FindEnemyTankByRangeCenter({x, y}, owner->GetTeamId(), weapon->m_nDistance, targets, kMaxTargets, nullptr, false);
    ZVTankShp* target = nullptr;
    for (int i = 0; i < n && !target; ++i)
        if (!targets[i]->IsAI())
            target = targets[i];
    if (!target)
        return false;
    // The attachment still counts for the damage, but the bullet itself is marked as not coming
    // from one.
    const ZVBulletBase* strike = StrikeTarget(*owner, *weapon, *target, attachment, false, false);
    if (!strike)
        return true;

    Table_Weapon* net = WeaponTableManager::GetInstance()->GetDataById(kNetWeapon);
    if (!net)
        return true;
    // The net bomb's blast is the pitch of the grid. A 9 by 9 strike with 3 by 3 bombs gives cols
    // = rows = 3 and v = w = 3, so centres lie at -3, 0 and +3 from the strike. A zero size gives
    // an empty grid instead of a division by zero.
    const int t = net->m_nExplodeSize[0];
    const int u = net->m_nExplodeSize[1];
    const int cols = t != 0 ? weapon->m_nExplodeSize[0] / t : 0;
    const int rows = u != 0 ? weapon->m_nExplodeSize[1] / u : 0;
    const int v = t * (cols / 2);
    const int w = u * (rows / 2);
    const int X = strike->x;
    const int Y = strike->y;
    const auto d = bt_direction_type(strike->nDirect);
    // A checkerboard around the strike: every other cell of a line takes a
    // bomb, shifted by one from line to line, in waves 750 ms apart.
    const bool vertical = d == bt_direction_up || d == bt_direction_down;
    const int outer = vertical ? rows : cols;
    const int inner = vertical ? cols : rows;
    // On a 3 by 3 grid, parity 0 gives 2 + 1 + 2 = 5 bombs and parity 1 gives 1 + 2 + 1 = 4.
    int parity = GetRandom(0, 1);
    for (int i = 0; i < outer; ++i, parity ^= 1) {
        for (int k = 0; k < inner; ++k) {
            if (k % 2 != parity)
                continue;
            int cx = X + k * t - v;
            int cy = Y + i * u - w;
            int delay = i * kNetRowDelayMs;
            switch (d) {
            case bt_direction_up: cy = Y + w - i * u; break;
            case bt_direction_right: cx = X + v - k * t; delay = k * kNetRowDelayMs; break;
            case bt_direction_left: delay = k * kNetRowDelayMs; break;
            default: break;
            }
            CreateBullet(net, owner, false, cx, cy, d, false, 0, delay, 0, 0);
            if (IsFree())
                return true;
        }
    }
    return true;
}
