/*
 * Runs the AI tank's thinking: Process passes a row of gates each tick and, once the action time
 * is due, runs one step chosen by m_nAIState. Moving, waiting, deciding and idling each do their
 * work, set the next state and usually a delay before they return. Shots and steps can kill the
 * tank or free the map, so both are tested after them. A step that returns StepEnd::Done skips the
 * summon lifetime check at the end.
 */
#include "sim/host/ZVAITankShp.h"

#include "data/BuildingTableManager.h"
#include "data/TankDataTableManager.h"
#include "data/WeaponTableManager.h"
#include "foundation/zv_clock.h"
#include "foundation/zv_random.h"
#include "sim/world/ZVBattleMap.h"

#include <algorithm>
#include <climits>

namespace {

constexpr int kThinkMs = 500;     // a decision with nothing to do
constexpr int kStopPauseMs = 100; // a blocked step that waits in state 2
constexpr int kStartledMs = 500;
constexpr int8_t kStartledBuff = 15;
constexpr int kWideSight = 13; // above it the tank looks for tail-lock volleys
constexpr int kNoBulletWeapon = 71;
constexpr int kCarrierKind = 4; // building-row kind of transporters
constexpr int kAiClassSummoned = 6;
constexpr int kSkillChance = 75;

bool IsFixedDirectMode(int mode)
{
    return mode >= ZVAITankShp::AIDirect_Mode_Up && mode <= ZVAITankShp::AIDirect_Mode_Left;
}

} // namespace

// The map calls this once per tick for every AI tank in list order.
void ZVAITankShp::Process()
{
    ZVBattleMap* map = m_pBattleMap;
    if (!map || map->IsFree())
        return;
    // The base class step can itself kill the tank or end the battle, hence the second test.
    ZVTankShp::Process();
    if (!IsLive() || map->IsFree())
        return;
    // A locked tank does nothing of its own until the map's active index reaches its number.
    if (m_nLockActiveIdx != 0 && map->m_nActiveIdx < m_nLockActiveIdx)
        return;
    if (m_GameBase.isHaveBuff(tank_buff_4))
        return;
    const uint64_t now = ZVGetTimeTick();
    // This comes before the test for 0 below, so a tank with this buff and no action time set dies
    // at once.
    if (m_GameBase.isHaveBuff(tank_buff_9) && m_nActionTime <= now) {
        map->DoDead(this, nullptr, bt_infantry_death_none, nullptr);
        return;
    }
    // A time of 0 means that no thinking is scheduled. A past time stays due, so a step that sets
    // no delay is followed by another on the next tick.
    if (m_nActionTime == 0 || m_nActionTime > now)
        return;
    if (ZVBtObjectShp* carrier = GetBindBuilding();
        carrier && carrier->m_pBuilding->m_nKind == kCarrierKind && carrier->data3 != 0)
        return;

    ProcessBossSpecSkillByIdle(false);
    m_bJustPlaced = false;
    if (m_nAIMode == AI_Mode_Inert || m_nAIMode == AI_Mode_Hidden)
        return;

    // Forced shots always use slot 0, and one is used up even when that slot has no usable weapon.
    // A wait of more than 100 ms ends the tick; a shorter one lets normal thinking go on.
    if (m_nForcedShots > 0) {
        --m_nForcedShots;
        const Table_Weapon* weapon = SlotWeapon(0);
        if (weapon && weapon->m_nId != kNoBulletWeapon) {
            m_nWeaponSlot = 0;
            FireSlot(0);
            if (!IsLive() || map->IsFree())
                return;
            const int wait = GetDoFireWaitTime();
            if (wait > kStopPauseMs) {
                StopMove(zv_ai_state_decide);
                SetActionDelayTim(wait);
                return;
            }
        }
    }
    // A stored target that can no longer be found or is dead is dropped before the state is
    // chosen, since state 0 branches on having one.
    if (m_pTarget) {
        ZVTankShp* target = GetTarget();
        if (!target || !target->IsLive())
            MissingTarget();
    }
    // Being startled works once: the tank stops, gets the buff and loses 500 ms. Clearing the flag
    // is what lets it think again.
    if (m_bStartled) {
        StopMove(zv_ai_state_decide);
        if (AddBuff(tank_buff_11, kStartledBuff))
            UpdateBuffToClient();
        m_bStartled = false;
        SetActionDelayTim(kStartledMs);
        return;
    }
    StartBossSpecSkill();

    StepEnd end;
    switch (m_nAIState) {
    case zv_ai_state_move:
        end = ProcessMoving();
        break;
    case zv_ai_state_wait:
        end = ProcessWaiting();
        break;
    default:
        end = GetTarget() ? ProcessDecide() : ProcessIdle();
        break;
    }
    if (end == StepEnd::Done || !IsLive() || map->IsFree())
        return;
    CheckSummonLifetime();
}

ZVAITankShp::StepEnd ZVAITankShp::ProcessMoving()
{
    const bool following = IsFollowing();
    if (!GetTarget()) {
        // A tank that finds a building to shoot stops and leaves the shot to the idle step. A
        // follower goes on with its move instead.
        if (WreckBuilding() != bt_direction_none) {
            StopMove(zv_ai_state_decide);
            if (!following) {
                SetActionDelayTim(kThinkMs);
                return StepEnd::Summon;
            }
        }
        ZVAITargetInfoRet seen;
        // The counter holds back the search while the tank moves: at 3 it makes three successful
        // steps before looking for a target.
        if (m_nNoTargetSteps < 1 && SelectTarget(seen)) {
            SetTarget(seen.pTarget);
            m_nWeaponSlot = seen.nWeaponSlot;
            OnVigilance();
        }
        if (!GetTarget()) {
            ProcessBossSpecSkillByMove();
            if (HasFreeTurret()) {
                const DirectChoice choice = ChooseIdleDirect(seen);
                // A free turret turns on the move without any delay, so the step left out here
                // follows on the next tick.
                if (choice.applied && choice.turned && !following)
                    return StepEnd::Summon;
            }
            if (m_nSight > kWideSight)
                SelectTailLockWeapon();
            if (ReadyBossSpecSkillByMove()) {
                MissingTarget();
                StopMove(zv_ai_state_wait);
                if (!following)
                    return StepEnd::Summon;
            }
        } else {
            ProcessBossSpecSkillByMove();
            // A target is only worth stopping for if it has a direction and a weapon suits it.
            // Otherwise it is dropped and the move continues.
            if (seen.nDirect != bt_direction_none && CheckWeapon(seen.nDirect)) {
                StopMove(zv_ai_state_decide);
                int x = m_GameBase.x;
                int y = m_GameBase.y;
                // Without a free turret the tank fires in this same step if it already faces the
                // target. The approach cell written to x and y is not used here.
                if (!HasFreeTurret() && CheckTargetForFire(seen.nDirect, x, y)) {
                    if (DoWeaponDirect(seen.nDirect, true, 0, true))
                        return StepEnd::Done;
                    // No turn was needed, so DoWeaponDirect sent nothing; the clients get the
                    // direction before the shot.
                    SendSetDirectToClient(GetWeaponWorldDirect());
                    FireSlot(m_nWeaponSlot);
                    if (!following)
                        SetActionDelayTim(GetDoFireWaitTime());
                    return StepEnd::Done;
                }
                SetActionDelayTimForce(0);
                // A follower goes on to step below. It can, because StopMove left a hosted tank's
                // aim in place.
                if (!following)
                    return StepEnd::Summon;
            } else {
                MissingTarget();
            }
        }
    }

    int time = m_nMoveSpeed;
    uint8_t blocked = 0;
    // The time goes in by reference and then serves as the delay until the next step.
    if (VectorMove4AI(m_nAimX, m_nAimY, time, &blocked)) {
        if (!IsLive() || !m_pBattleMap || m_pBattleMap->IsFree())
            return StepEnd::Done;
        m_nNoTargetSteps = int8_t(std::max(0, m_nNoTargetSteps - 1));
        SetActionDelayTim(time);
        return StepEnd::Summon;
    }
    if (!IsLive() || !m_pBattleMap || m_pBattleMap->IsFree())
        return StepEnd::Done;
    // A patrol that runs into something turns back.
    if (blocked != 0 && m_pPath && m_nTurnPref != 0)
        m_nTurnPref = m_nTurnPref < 0 ? 1 : -1;
    // Tanks that fire at random pause at each stop. With 3 waits that is 100 ms and then three
    // waits of 500 ms, about 1.6 s.
    if (m_nAutoFireChance > 0)
        m_nStopWaits = uint8_t(GetRandom(2, 4));
    // Reached both on arrival and on being blocked.
    OnStop();
    if (m_nStopWaits < 1) {
        StopMove(zv_ai_state_decide);
        SetActionDelayTimForce(0);
    } else {
        m_nAIState = zv_ai_state_wait;
        SetActionDelayTim(kStopPauseMs);
    }
    return StepEnd::Summon;
}

ZVAITankShp::StepEnd ZVAITankShp::ProcessWaiting()
{
    if (m_nSight > kWideSight)
        SelectTailLockWeapon();
    // One wait is spent per pass, and the state stays unchanged until none are left.
    if (m_nStopWaits >= 1) {
        --m_nStopWaits;
        SetActionDelayTim(kThinkMs);
        return StepEnd::Summon;
    }
    const bool onAim = m_GameBase.x == m_nAimX && m_GameBase.y == m_nAimY;
    const bool fixedUnit = m_GameBase.pTankData->m_nBodyId == 0;
    const bool servesHost = GetHost() && !IsFollowing() && m_nAIMode != AI_Mode_Escort;
    // These tanks have nowhere to go, so they decide anew. Others were stopped on the way and set
    // off again to the same aim at the same speed.
    if (onAim || fixedUnit || servesHost)
        m_nAIState = zv_ai_state_decide;
    else
        StartMove(m_nAimX, m_nAimY, m_nMoveSpeed);
    return StepEnd::Summon;
}

// State 0 with a target: fire when it is in reach, else approach it.
ZVAITankShp::StepEnd ZVAITankShp::ProcessDecide()
{
    // Read once on entry: StartMove may turn an escort into a follower, and this pass must still
    // end with the normal delay.
    const bool following = IsFollowing();
    const bt_direction_type dir = GetTargetDirect();
    if (dir == bt_direction_none) {
        MissingTarget();
        if (!following) {
            SetActionDelayTim(kThinkMs);
            return StepEnd::Summon;
        }
    }
    if (!CheckWeapon(dir)) {
        MissingTarget();
        if (!following) {
            SetActionDelayTim(kThinkMs);
            return StepEnd::Summon;
        }
    }
    // Seeing a usable target ends these two modes for good, and random firing stops with them.
    if (m_nAIMode == AI_Mode_PathUntilTarget || m_nAIMode == AI_Mode_GuardUntilWoken) {
        SetAIMode(AI_Mode_Free);
        m_nAutoFireChance = 0;
    }

    // These start as the tank's own cell. When the target is out of reach, they are used further
    // down as the cell to approach.
    int ax = m_GameBase.x;
    int ay = m_GameBase.y;
    if (CheckTargetForFire(dir, ax, ay)) {
        // A turn uses up this pass; the shot comes in a later one, when the turret already faces
        // the target.
        if (!DoWeaponDirect(dir, true, 0, true)) {
            bool cast = false;
            const bool fired = FireSlot(m_nWeaponSlot, &cast);
            if (!IsLive() || !m_pBattleMap || m_pBattleMap->IsFree())
                return StepEnd::Done;
            if (!following) {
                SetActionDelayTim(GetDoFireWaitTime());
                // Passes without a completed cast count the hold down, and on reaching exactly 0 a
                // tank with a fixed turret takes up its move again. DoMove sets the hold to 0, so
                // the next count gives -1 and does not trigger this a second time.
                if (!fired || !cast) {
                    if (m_nRandDirHold > INT8_MIN)
                        --m_nRandDirHold;
                    if (m_nRandDirHold == 0 && m_nAIMode != AI_Mode_Guard && m_nAIMode != AI_Mode_GuardUntilWoken &&
                        IsFixedDirectMode(m_nDirectMode))
                        DoMove();
                }
            }
        }
        if (following)
            StartFollowPlayer();
        return StepEnd::Summon;
    }

    if (ReadyBossSpecSkillByGoaway()) {
        StopMove(zv_ai_state_wait);
        return following ? StepEnd::Done : StepEnd::Summon;
    }
    if (SelectSkill()) {
        // Skills are fired through DoFire alone, so OnCast is not called from here.
        DoFire(m_nWeaponSlot, 0);
        if (!IsLive() || !m_pBattleMap || m_pBattleMap->IsFree())
            return StepEnd::Done;
        if (!following) {
            SetActionDelayTim(kThinkMs);
            return StepEnd::Summon;
        }
    }
    // The target is tested again because a follower may have dropped it above and carried on.
    if (IsFreeMode() && GetTarget()) {
        const bt_direction_type moveDir = GetAimMoveDirect(ax, ay);
        if (moveDir == bt_direction_none) {
            MissingTarget();
            SetActionDelayTim(kThinkMs);
            return StepEnd::Summon;
        }
        const bool keepsTurret = IsFixedDirectMode(m_nDirectMode) || m_nDirectMode == AIDirect_Mode_Player;
        // A tank turns or moves in one pass, not both. If it has to turn, DoWeaponDirect sets the
        // wait and the move starts in a later pass; fixed and player-facing turrets skip the turn.
        if (keepsTurret || !DoWeaponDirect(moveDir, false, 0, true)) {
            int time = GetMoveSpeed();
            // This must come before StartMove, which reads the dash state set here to choose the
            // event it sends.
            ChongChi(moveDir, ax, ay, time);
            StartMove(ax, ay, time);
            if (following)
                StartFollowPlayer();
            else
                SetActionDelayTim(kThinkMs);
        }
        return StepEnd::Summon;
    }
    // Modes that may not leave their place give up a target they cannot reach.
    m_nRandDirHold = 0;
    MissingTarget();
    if (following)
        StartFollowPlayer();
    else
        SetActionDelayTim(kThinkMs);
    return StepEnd::Summon;
}

// State 0 without a target: look, shoot at buildings, turn, then move on.
ZVAITankShp::StepEnd ZVAITankShp::ProcessIdle()
{
    const bool following = IsFollowing();
    bool handled = false;
    ZVAITargetInfoRet seen;
    if (SelectTarget(seen)) {
        // CheckWeapon receives only the direction, so the target and slot are stored before it is
        // asked.
        SetTarget(seen.pTarget);
        m_nWeaponSlot = seen.nWeaponSlot;
        OnVigilance();
        if (seen.nDirect == bt_direction_none || !CheckWeapon(seen.nDirect)) {
            MissingTarget();
        } else if (!following) {
            // Decide again on the next tick.
            SetActionDelayTim(0);
            return StepEnd::Summon;
        }
    } else {
        const bt_direction_type wreck = WreckBuilding();
        if (wreck != bt_direction_none) {
            // As with tanks, the turret turns first and the building is shot at once it faces that
            // way.
            if (!DoWeaponDirect(wreck, true, 0, true)) {
                FireSlot(m_nWeaponSlot);
                if (!IsLive() || !m_pBattleMap || m_pBattleMap->IsFree())
                    return StepEnd::Done;
                if (!following)
                    SetActionDelayTim(GetDoFireWaitTime());
            }
            if (!following)
                return StepEnd::Summon;
        }
        // At a hard level of 40 the roll must be below 20, a chance of 19 in 100. A ghost player
        // always looks for these volleys.
        if (m_nSight > kWideSight && (GetRandom(1, 100) < HardLevel() / 2 || IsGhostPlayer()))
            SelectTailLockWeapon();
        if (HasFreeTurret()) {
            const DirectChoice choice = ChooseIdleDirect(seen);
            if (choice.applied) {
                if (choice.turned && !following)
                    return StepEnd::Summon;
                // Tells the move chosen at the end that the weapon direction has already been
                // dealt with.
                handled = true;
            }
        }
        // The comparison is strict, so a chance of 30 fires in 29 of 100 passes and a chance of 1
        // never does.
        if (m_nAutoFireChance != 0 && GetRandom(1, 100) < m_nAutoFireChance) {
            if (DoFire())
                OnCast(m_nWeaponSlot);
            if (!IsLive() || !m_pBattleMap || m_pBattleMap->IsFree())
                return StepEnd::Done;
            // Without a live target after the shot, the tank waits out its firing time instead of
            // moving on.
            ZVTankShp* target = GetTarget();
            if (!target || !target->IsLive()) {
                MissingTarget();
                if (!following) {
                    SetActionDelayTim(GetDoFireWaitTime());
                    return StepEnd::Summon;
                }
            }
        }
    }

    // Guards end here each time and never reach the moves below. Others leave once their idle
    // waits have run down, at 500 ms each.
    if (m_nAIMode == AI_Mode_Guard || m_nAIMode == AI_Mode_GuardUntilWoken || m_nIdleWaits > 0) {
        m_nIdleWaits = int8_t(std::max(0, m_nIdleWaits - 1));
        SetActionDelayTim(kThinkMs);
        return StepEnd::Summon;
    }
    // The skill is selected before the roll, so SelectSkill runs even when the roll then fails.
    // The roll passes 74 times in 100.
    if (SelectSkill() && GetRandom(1, 100) < kSkillChance) {
        DoFire(m_nWeaponSlot, 0);
        if (!IsLive() || !m_pBattleMap || m_pBattleMap->IsFree())
            return StepEnd::Done;
        if (!following) {
            SetActionDelayTim(kThinkMs);
            return StepEnd::Summon;
        }
    }
    // A tank that can hide stays put about half the time, for 20 to 60 waits or 10 to 30 seconds.
    // One on a single path run is left out so that it keeps going.
    if (m_GameBase.isHaveAutoHideBuff() && !following && m_nAIMode != AI_Mode_PathOnce && GetRandom(0, 1)) {
        m_nIdleWaits = int8_t(GetRandom(20, 60));
        SetActionDelayTim(kThinkMs);
        return StepEnd::Summon;
    }
    // The mode is tested here rather than IsFollowing, so a tank in Follow mode without a player
    // to follow also waits.
    if (m_nAIMode == AI_Mode_Follow)
        StartFollowPlayer();
    else if (m_pPath)
        StartPathMove(handled);
    else if (IsFreeMode())
        StartFreeCWMove(handled);
    else
        SetActionDelayTim(kThinkMs);
    return StepEnd::Summon;
}

// The weapon direction of an idle tank with a free-turning turret.
ZVAITankShp::DirectChoice ZVAITankShp::ChooseIdleDirect(const ZVAITargetInfoRet& seen)
{
    // The result tells the caller two things: whether a direction was settled here and whether a
    // turn began. The random and player choosers do their own turning, so they return it unset.
    DirectChoice choice;
    const bool sawTarget = seen.pTarget && seen.nDirect != bt_direction_none;
    bt_direction_type dir = seen.nDirect;
    switch (m_nDirectMode) {
    case AIDirect_Mode_Random:
        if (!sawTarget) {
            SelectRandomDirect();
            return choice;
        }
        break;
    case AIDirect_Mode_Player:
        if (!sawTarget) {
            SelectPlayerDirect();
            return choice;
        }
        break;
    case AIDirect_Mode_Up:
    case AIDirect_Mode_Right:
    case AIDirect_Mode_Down:
    case AIDirect_Mode_Left:
        // A turret that already points its fixed way keeps the direction of the seen target, if
        // any, and may turn to it.
        if (m_GameBase.nWeaponDirect != m_nDirectMode)
            dir = bt_direction_type(m_nDirectMode);
        break;
    default:
        break;
    }
    if (dir == bt_direction_none)
        return choice;
    choice.applied = true;
    choice.turned = DoWeaponDirect(dir, false, 0, true);
    return choice;
}

bool ZVAITankShp::FireSlot(int slot, bool* cast)
{
    // OnCast follows only a successful DoFire, so cast can be false while the shot itself is
    // reported as fired.
    const bool fired = DoFire(slot, 0);
    const bool didCast = fired && OnCast(slot);
    if (cast)
        *cast = didCast;
    return fired;
}

// A summoned unit leaves once its time is up; an unset end counts as up.
void ZVAITankShp::CheckSummonLifetime()
{
    if (!IsLive() || m_GameBase.pTankData->m_nAiClass != kAiClassSummoned)
        return;
    if (m_nSummonEndTime > ZVGetTimeTick())
        return;
    m_nSummonEndTime = 0;
    // The clients are told before the unit is cleared from the map and its hit points go to 0.
    // DoDead is not called here, so leaving this way does not go through it as a kill would.
    SendActionDestroy(bt_tank_destroy_summon_end, bt_infantry_death_none);
    // The map only frees it; its footprint and the aims at it go now.
    ClearFromMap();
    m_GameBase.nHp = 0;
}
