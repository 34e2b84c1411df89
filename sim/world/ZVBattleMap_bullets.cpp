/*
 * Makes bullets and flies them until they end. CreateBullet turns one shot into one or more
 * bullets through NewBullet, which charges each to the current shot chain. Bullets without a step
 * time or delay are resolved on the spot; the rest wait in m_Bullets until ProcessBullet launches
 * them at their start time and steps them through DoBulletMove. Launch events, moves and
 * explosions can end the map itself, so IsFree() is tested after them and the code returns at once
 * without touching members again.
 */
#include "sim/world/ZVBattleMap.h"

#include "data/WeaponTableManager.h"
#include "foundation/zv_clock.h"
#include "foundation/zv_random.h"
#include "sim/host/ZVBattleFeildShp.h"

#include <algorithm>

namespace {

// Weapon 71 is a placeholder in the tank rows: it never makes a bullet.
constexpr int kNoBulletWeapon = 71;
// Beams refresh instead of stacking; past this many bullets on the map (plus
// the owner's attribute 59) a new beam shot expires the oldest one.
constexpr int kBeamBulletBase = 7;
constexpr int kExtraBulletMinInterval = 400;
constexpr int kWakeUpMinSize = 6;

// A beam is known by its row alone: a positive kind and distance with a move kind of zero.
// CreateBullet refreshes such bullets instead of stacking them.
bool IsBeam(const Table_Weapon& w)
{
    return w.m_nKind > 0 && w.m_nMoveKind == 0 && w.m_nDistance > 0;
}

// o1 turns with the direction as a sideways offset, o2 as a forward one.
void ApplySpawnOffset(const Table_Weapon& w, bt_direction_type dir, int& x, int& y)
{
    // With offsets (1, 3) a shot from (10, 10) starts at (11, 7) going up, (13, 11) right, (9, 13)
    // down and (7, 9) left.
    const int o1 = w.m_nStartOffset[0];
    const int o2 = w.m_nStartOffset[1];
    switch (dir) {
    case bt_direction_up: x += o1; y -= o2; break;
    case bt_direction_right: x += o2; y += o1; break;
    case bt_direction_down: x -= o1; y += o2; break;
    case bt_direction_left: x -= o2; y -= o1; break;
    default: break;
    }
}

} // namespace

void ZVBattleMap::AppendBulletRecord(const ZVBulletBase& bullet)
{
    AppendAction(battle_bullet_move, &bullet.GetPk(), int(sizeof(ZVBulletBasePk)));
}

// Enters the given chain if it is still open. Otherwise it opens a new one, but only when asked to
// and when the current chain is not open either; failing both, m_nChainAt stays as it was. m_nPrev
// holds the chain that was current on entry.
ZVBattleMap::ChainScope::ChainScope(ZVBattleMap& map, uint32_t chain, bool open)
    : m_Map(map), m_nPrev(map.m_nChainAt)
{
    if (map.m_BulletChains.IsOpen(chain))
        map.m_nChainAt = chain;
    else if (open && !map.m_BulletChains.IsOpen(map.m_nChainAt))
        map.m_nChainAt = map.m_BulletChains.Open(map.m_Bullets, map.m_nChainAt);
}

ZVBulletBase* ZVBattleMap::NewBullet(int weaponId)
{
    ChainScope scope(*this, m_nChainAt);
    const uint32_t chain = m_nChainAt;
    if (!scope.HasChain())
        return nullptr;
    // Reaching the cap ends the chain as a whole, not just this one bullet, so a shot that keeps
    // setting off others is cut short.
    if (m_Bullets.count() >= kMaxMapBullets)
        m_BulletChains.End(chain, weaponId, "the map holds the most live bullets it may");
    if (!m_BulletChains.Take(chain, weaponId))
        return nullptr;
    ZVBulletBase* bullet = m_Bullets.create_obj();
    if (!bullet) {
        m_BulletChains.End(chain, weaponId, "no memory for another bullet");
        return nullptr;
    }
    bullet->pMap = this;
    bullet->nChain = chain;
    // A bullet can be made in the middle of ProcessBullet's pass, so the cell index has to hear of
    // it here and not only when the pass begins.
    m_BulletCells.Made(bullet);
    return bullet;
}

// An instant bullet (no step time) does its work where it is made: its
// launch event, its explosion, and it is gone.
bool ZVBattleMap::ResolveInstantBullet(ZVBulletBase& bullet, bool* stop)
{
    bullet.nStartTime = 0;
    DoBulletEvent(&bullet, stop);
    if (IsFree())
        return false;
    DoExplode(bullet);
    if (IsFree())
        return false;
    // The bullet is only marked here. It stays in m_Bullets until ProcessBullet reaches it and
    // removes it, so the list is not changed under a running loop.
    bullet.SetFree();
    return true;
}

ZVBulletBase* ZVBattleMap::CreateBullet(Table_Weapon* weapon, ZVTankShp* owner, bool attachment, int x, int y,
                                        bt_direction_type direction, bool diagonal, int targetDistance,
                                        int extraDelayMs, uint8_t trailCode, uint8_t inherited)
{
    if (!m_pBattleFeild || !owner || !weapon || weapon->m_nId == kNoBulletWeapon)
        return nullptr;
    // A shot from outside any chain opens its own: everything it sets off
    // counts there.
    ChainScope chain(*this, m_nChainAt);
    const uint64_t now = ZVGetTimeTick();
    ApplySpawnOffset(*weapon, direction, x, y);

    if (IsBeam(*weapon)) {
        // The spawn offset is already applied, so positions compare directly. A beam of the same
        // owner, weapon and cell gets its full cell count back, its record is sent again, and it
        // is returned in place of a new bullet.
        for (ZVBulletBase* b : m_Bullets) {
            if (b->IsFree() || b->pOwner != owner || b->nWeaponId != weapon->m_nId || !b->pWeapon ||
                b->pWeapon->m_nMoveKind != 0 || b->x != x || b->y != y)
                continue;
            b->nCellsLeft = b->nCellsTotal;
            b->nStartTime = 0;
            b->nNextStepTime = now + uint64_t(std::max(weapon->m_nStepTime, 0));
            AppendBulletRecord(*b);
            return b;
        }
        // With attribute 59 at 0 this starts at 8 listed bullets. The front one is expired whoever
        // owns it: with no cells left and its step due, DoBulletMove ends it on a later pass.
        if (m_Bullets.count() > kBeamBulletBase + owner->GetAttrValueByTankIdAndType(tank_technique_base_type(59), 0)) {
            ZVBulletBase* oldest = m_Bullets.front();
            if (oldest && !oldest->IsFree()) {
                oldest->nCellsLeft = 0;
                oldest->nStartTime = 0;
                oldest->nNextStepTime = now;
            }
        }
    }

    // The row's count is taken as read: a huge one would make a shot that
    // never ends (and overflow the extra bullet below).
    int count = std::min(weapon->m_nShotCount[0], kMaxShotBullets);
    int interval = weapon->m_nShotCount[1];
    // Attribute 34 is a percentage: at 30, rolls of 1 to 30 add a bullet. The wider interval then
    // spaces all the bullets of the shot, not just the added one.
    if (int16_t(owner->m_GameBase.GetAttribute(34, attachment)) >= GetRandom(1, 100)) {
        ++count;
        if (interval < kExtraBulletMinInterval)
            interval = kExtraBulletMinInterval;
    }
    if (count == 0)
        count = 1;
    if (count < 0)
        return nullptr;

    const int range = BulletRange(*weapon, *owner, attachment, targetDistance);
    const uint64_t stepTime = uint64_t(std::max(weapon->m_nStepTime, 0));
    const bool marks = weapon->m_nNoStartMark == 0;
    ZVBulletBase* first = nullptr;
    int64_t delay = 0;
    for (int i = 0; i < count; ++i, delay += interval) {
        ZVBulletBase* b = NewBullet(weapon->m_nId);
        // The bullets made before the refusal stay and fly; the shot is merely shorter.
        if (!b)
            break;
        b->pOwner = owner;
        b->nMapId = GetMapId();
        b->nObjId = m_pBattleFeild->CreateClientObjIdx();
        b->nOwnerId = owner->GetBattleId();
        b->nTeamId = owner->GetTeamId();
        b->nWeaponId = weapon->m_nId;
        b->x = x;
        b->y = y;
        b->nDirect = direction;
        b->pWeapon = weapon;
        b->nBlastBonus = uint8_t(owner->GetAttrValueByTankIdAndType(tank_technique_base_type(58), weapon->m_nId));
        b->nInherited = inherited;
        // With an interval of 400 the bullets start at 0, 400 and 800 ms, plus the weapon's and
        // the caller's delays. The floor of 1 matters because ProcessBullet reads a start time of
        // 0 as already launched.
        b->nStartTime = uint64_t(std::max<int64_t>(
            int64_t(now) + delay + weapon->m_nFirstStepDelay + extraDelayMs, 1));
        if (marks)
            SetCollisionTiled(ctt_bullet, x, y, true);
        b->nAttachment = attachment ? 1 : 0;
        b->nCellsLeft = b->nCellsTotal = range;
        b->nTrailCode = trailCode;
        b->nDamage = owner->m_GameBase.GetWeaponDamage(weapon, attachment);
        b->nDiagonal = diagonal ? 1 : 0;
        b->nNextStepTime = now + stepTime;
        if (!first)
            first = b;

        if (!diagonal && weapon->m_nDoubleShot == 1 && range > 0) {
            // The twin is copied once the fields are filled in, so it shares start time, damage
            // and range. It needs its own client id and lies one cell to the side of the flight
            // line. It is charged to the chain as a bullet of its own.
            if (ZVBulletBase* twin = NewBullet(weapon->m_nId)) {
                *twin = *b;
                twin->nObjId = m_pBattleFeild->CreateClientObjIdx();
                if (direction == bt_direction_up || direction == bt_direction_down)
                    twin->x += 1;
                else if (direction == bt_direction_right || direction == bt_direction_left)
                    twin->y += 1;
                if (marks)
                    SetCollisionTiled(ctt_bullet, twin->x, twin->y, true);
                if (stepTime == 0) {
                    ResolveInstantBullet(*twin, nullptr);
                    if (IsFree())
                        return nullptr;
                }
            }
        }

        // Only an undelayed instant bullet is resolved here; a delayed one waits for
        // ProcessBullet. A beam that finds nothing sets stop, which drops the remaining bullets of
        // the shot.
        if (stepTime == 0 && b->nStartTime <= now) {
            bool stop = false;
            ResolveInstantBullet(*b, &stop);
            if (IsFree() || stop)
                return nullptr;
        }
    }
    return first;
}

int ZVBattleMap::BulletRange(Table_Weapon& weapon, ZVTankShp& owner, bool attachment, int targetDistance)
{
    if (attachment)
        return owner.GetShootDist(&weapon, true);
    const int r = owner.GetShootDist(&weapon, false);
    const int m = owner.GetMinShootDist(&weapon);
    // With a range of 20 and a minimum of 5, a target at 12 gives 12, one at 3 gives 5, and one at
    // 30 leaves the full 20.
    if (targetDistance > 0 && weapon.m_nMinDistMargin > 1 && r >= targetDistance)
        return std::max(m, targetDistance);
    return r;
}

// The map's part of a battle tick: its AI tanks decide first, then its
// bullets fly.
void ZVBattleMap::Process()
{
    if (!m_pBattleFeild)
        return;
    ProcessAITanks();
    if (IsFree())
        return;
    ProcessBullet();
}

void ZVBattleMap::ProcessBullet()
{
    if (!m_pBattleFeild)
        return;
    // The bullets by cell for the bullet-against-bullet tests of the step.
    struct CellsScope {
        // Ends the cell index on whichever return leaves the pass, including those taken when the
        // map has ended.
        ZVBulletCells& cells;
        ~CellsScope() { cells.End(); }
    } scope {m_BulletCells};
    m_BulletCells.Begin(m_Bullets, m_nWidth, m_nHeight);
    int order = 0;
    for (auto it = m_Bullets.begin(); it != m_Bullets.end(); ++order) {
        auto at = it++;
        ZVBulletBase* b = *at;
        m_BulletCells.Reach(order, b);
        // What the bullet sets off belongs to its shot.
        ChainScope chain(*this, b->nChain, false);
        // The loop has already moved its iterator on, so removing this entry does not disturb it.
        if (b->IsFree()) {
            // Its owner died or it ended: its mark goes with it.
            b->SetFree();
            m_BulletCells.Removed(order);
            m_Bullets.remove_at(at);
            continue;
        }
        const uint64_t now = ZVGetTimeTick();
        if (b->nStartTime != 0) {
            if (b->nStartTime >= now)
                continue;
            // True means the launch event was all the bullet had to do: it explodes and ends
            // without flying. Otherwise its record goes out and a zero start time marks it as
            // launched.
            const bool done = DoBulletEvent(b, nullptr);
            if (IsFree())
                return;
            if (done) {
                DoExplode(*b);
                if (IsFree())
                    return;
                b->SetFree();
                continue;
            }
            AppendBulletRecord(*b);
            b->nStartTime = 0;
        }

        TransformBulletByTrackLockTank(*b);

        if (b->nNextStepTime != 0 && b->nNextStepTime < now && b->pWeapon) {
            // The next step is counted from now and not from the missed due time, so a late tick
            // makes one step and does not catch up.
            b->nNextStepTime = now + uint64_t(std::max(b->pWeapon->m_nStepTime, 0));
            const bool flies = DoBulletMove(b);
            if (IsFree())
                return;
            if (!flies) {
                DoExplode(*b);
                if (IsFree())
                    return;
                // A blast of 5 wakes tanks within 9, a blast of 1 within the minimum of 6. The
                // weapon is tested again because the explosion may have cleared it.
                const int size = b->pWeapon ? std::max(b->pWeapon->m_nExplodeSize[0] + 4, kWakeUpMinSize)
                                            : kWakeUpMinSize;
                DoWakeUpOthers(b->GetCenterX(), b->GetCenterY(), size, 0);
                if (IsFree())
                    return;
                b->SetFree();
            }
        }
    }
}

bool ZVBattleMap::DoBulletMove(ZVBulletBase* bullet)
{
    if (!m_pBattleFeild)
        return false;
    // True tells ProcessBullet that the bullet still flies, so one without a weapon is not
    // exploded here.
    if (!bullet || bullet->IsFree() || !bullet->pWeapon)
        return true;
    if (bullet->pWeapon->m_nKind == 0 || bullet->nCellsLeft == 0) {
        SendBulletDestroy(bullet->nObjId, true);
        return false;
    }
    DoBulletRunEvent(bullet);
    if (IsFree())
        return false;
    if (!bullet->DoMove()) {
        SendBulletDestroy(bullet->nObjId, true);
        return false;
    }
    TransformBulletByTrailTank(*bullet);
    // The last cell is flown and ended in the same step: a range of 10 gives ten moves, and the
    // bullet explodes on the tenth.
    const int left = bullet->nCellsLeft - 1;
    if (left <= 0) {
        bullet->nCellsLeft = 0;
        SendBulletDestroy(bullet->nObjId, true);
        return false;
    }
    bullet->nCellsLeft = left;
    return true;
}
