/*
 * Turns the AI's decisions into an aim cell, a move state and a weapon direction, and reports each
 * change to the clients. StartMove and StopMove only set the aim and the state; the actual step is
 * VectorMove4AI, one call per step. Turret turns from the random and player choosers go through
 * DoWeaponDirect, which also sets the wait that a turn costs. SetAIMode ties a tank to a map path
 * or releases it, and the Send methods write packets whose declared sizes must match their fields.
 */
#include "sim/host/ZVAITankShp.h"

#include "data/MapInfoTableManager.h"
#include "data/TankDataTableManager.h"
#include "data/WeaponTableManager.h"
#include "foundation/zv_geometry.h"
#include "foundation/zv_random.h"
#include "sim/host/ZVActionCodes.h"
#include "sim/host/ZVBattleFeildShp.h"
#include "sim/host/ZVUserTankShp.h"
#include "sim/world/ZVBattleMap.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstdlib>

namespace {

constexpr int kMaxPathModeChoices = 5;
constexpr int kDashWeaponKind = 40;
constexpr uint8_t kMoveKindDash = 3;
constexpr int kNoTurnTime = -1;
// Centres within this many cells count as level with the host.
constexpr int kHostNear = 2;

// Relies on the four directions being consecutive values from up to left.
bool IsDirection(int d)
{
    return d >= bt_direction_up && d <= bt_direction_left;
}

} // namespace

void ZVAITankShp::StartMove(int x, int y, int time)
{
    m_bAimSettled = false;
    // A time of 0 asks for the tank's own speed. The value is kept in m_nMoveSpeed and used again
    // for every later step to this aim.
    if (time == 0)
        time = GetMoveSpeed();
    // Escort mode ends as soon as the tank moves by itself. With a player tank as host it becomes
    // Follow, otherwise the link is released.
    if (m_nAIMode == AI_Mode_Escort) {
        ZVTankShp* host = GetHost();
        if (ZVAsUserTank(host) && host->m_GameBase.pTankData) {
            m_nAIMode = AI_Mode_Follow;
        } else {
            // The escort lost its player: it goes its own way.
            ReleaseFollow();
        }
    }
    m_nAimX = x;
    m_nAimY = y;
    m_nMoveSpeed = time;
    m_nAIState = zv_ai_state_move;
    SendMoveAimToClient(x, y, time, m_nMoveState == kMoveKindDash ? MovePk::MoveEvent_AIDash : MovePk::MoveEvent_AIMove);
}

void ZVAITankShp::StopMove(zv_ai_state state)
{
    // A hosted tank moves with its host; the clients need no stop.
    if (GetHost()) {
        // The requested state is ignored for a hosted tank: even StopMove with the wait state
        // leaves it deciding. Its aim and move state also stay as they were.
        m_nAIState = zv_ai_state_decide;
        return;
    }
    // Zero lets ProcessMoving search for a target right away on the next move.
    m_nNoTargetSteps = 0;
    // With the aim on its own cell, a waiting tank counts as arrived and does not set off again.
    m_nAimX = m_GameBase.x;
    m_nAimY = m_GameBase.y;
    // Clearing this ends a dash, so the next StartMove is announced as an ordinary move.
    m_nMoveState = 0;
    m_nAIState = state;
    if (state == zv_ai_state_decide && m_nAIMode != AI_Mode_Follow) {
        // A vehicle with a free turret stands for 2 to 5 idle turns before it moves on, and
        // ProcessIdle spends about 500 ms on each.
        const bool turnsWhileIdle = !m_GameBase.isInfantry() && HasFreeTurret();
        m_nIdleWaits = turnsWhileIdle ? int8_t(GetRandom(2, 5)) : 0;
    }
    SendMoveAimToClient(m_GameBase.x, m_GameBase.y, GetMoveSpeed(), MovePk::MoveEvent_AIStop);
}

void ZVAITankShp::DoMove()
{
    // Takes up the move to the stored aim again. Nothing is sent to the clients, unlike in
    // StartMove.
    m_nRandDirHold = 0;
    m_nAIState = zv_ai_state_move;
}

bool ZVAITankShp::VectorMove4AI(int x, int y, int& time, uint8_t* blocked)
{
    uint8_t local = 0;
    uint8_t* block = blocked ? blocked : &local;
    *block = 0;
    // Makes one step on a single axis: from (5,5) an aim of (8,5) steps right, while (8,6) is
    // refused. Arrival and a diagonal aim both return false with blocked at 0, which is how the
    // caller tells them from an obstacle.
    const int cx = m_GameBase.x;
    const int cy = m_GameBase.y;
    int dx = 0;
    int dy = 0;
    if (x != cx) {
        if (y != cy)
            return false;
        dx = x < cx ? -1 : 1;
    } else {
        if (y == cy)
            return false;
        dy = y < cy ? -1 : 1;
    }
    // An escort of a player that is not following it leaves items and
    // triggers to the player.
    const bool touch = !(ZVAsUserTank(GetHost()) && m_nAIMode != AI_Mode_Follow);
    const bool moved = VectorMove(dx, dy, time, touch, block);
    // A step that raised the block flag counts as failed even if VectorMove reports movement.
    return moved && *block == 0;
}

bt_direction_type ZVAITankShp::GetAimMoveDirect(int x, int y) const
{
    // The longer distance decides, with y growing downwards: 3 right and 5 up gives up. Equal
    // distances, including the tank's own cell, give none, and callers must handle that.
    const int dx = std::abs(x - m_GameBase.x);
    const int dy = std::abs(y - m_GameBase.y);
    if (dx > dy)
        return x < m_GameBase.x ? bt_direction_left : bt_direction_right;
    if (dy > dx)
        return y < m_GameBase.y ? bt_direction_up : bt_direction_down;
    return bt_direction_none;
}

void ZVAITankShp::SetAIMode(AI_Mode mode)
{
    m_nAIMode = mode;
    // A path mode needs a path that starts or ends exactly on the tank's cell, so the tank must be
    // in position before this call. Without one the mode falls back to Free.
    if (IsPathMode()) {
        const Table_MapInfo* info = m_pBattleMap ? m_pBattleMap->GetMapInfo() : nullptr;
        const zvPlPath* choices[kMaxPathModeChoices] = {};
        int starts[kMaxPathModeChoices] = {};
        int n = 0;
        if (info && info->m_pPathLines) {
            const int team = GetTeamId();
            for (const zvPlPath& path : *info->m_pPathLines) {
                // Only the first five matching paths take part in the draw.
                if (n >= kMaxPathModeChoices)
                    break;
                // A path team below 1 is open to all teams.
                if (path.points.empty() || (path.team >= 1 && path.team != team))
                    continue;
                const ZVPoint cell {m_GameBase.x, m_GameBase.y};
                // The front is tested first, so a path that closes on itself is entered at index
                // 0.
                if (path.points.front() == cell) {
                    choices[n] = &path;
                    starts[n++] = 0;
                } else if (path.points.back() == cell) {
                    choices[n] = &path;
                    starts[n++] = int(path.points.size()) - 1;
                }
            }
        }
        if (n == 0) {
            m_nAIMode = AI_Mode_Free;
            m_nBossCount = 0;
            m_pPath = nullptr;
            m_nPathIdx = 0;
            m_nFirstMvSp = 0;
            m_nFirstRtSp = 0;
            return;
        }
        const int pick = GetRandom(0, n - 1);
        // This points into the map's own path list, so that list must stay unchanged while the
        // tank uses it.
        m_pPath = choices[pick];
        m_nPathIdx = starts[pick];
        // The sign records which end was chosen: index 0 gives 1, and a ten-point path entered at
        // its end gives index 9 and -1. Outside path modes the value is 0.
        m_nBossCount = m_nPathIdx < 1 ? 1 : -1;
        return;
    }
    m_pPath = nullptr;
    m_nPathIdx = 0;
    m_nBossCount = 0;
    // Follow returns before the two first-speed fields are cleared, so they keep their values;
    // other non-path modes reset them.
    if (mode == AI_Mode_Follow) {
        m_bFirstShotDelay = false;
        m_bAsleep = false;
        return;
    }
    m_nFirstMvSp = 0;
    m_nFirstRtSp = 0;
}

void ZVAITankShp::ChongChi(bt_direction_type dir, int& x, int& y, int& time)
{
    // Without a target or a dash weapon in the current slot, the aim and time stay as the caller
    // set them.
    const Table_Weapon* weapon = SlotWeapon(m_nWeaponSlot);
    if (!GetTarget() || !weapon || weapon->m_nKind != kDashWeaponKind)
        return;
    // The weapon's step time replaces the normal move time for the dash. A body of 3 by 3 has its
    // aim moved 2 cells further up or left, or 1 cell further down or right.
    time = weapon->m_nStepTime;
    m_nMoveState = kMoveKindDash;
    // The dash carries the body on past the approach cell.
    switch (dir) {
    case bt_direction_up:
        y += 1 - GetHeight();
        break;
    case bt_direction_right:
        x += GetWidth() - 2;
        break;
    case bt_direction_down:
        y += GetHeight() - 2;
        break;
    case bt_direction_left:
        x += 1 - GetWidth();
        break;
    default:
        break;
    }
    if (m_pBattleMap)
        m_pBattleMap->ClampGrdAmbit(x, y);
}

bool ZVAITankShp::DoWeaponDirect(bt_direction_type dir, bool weaponCheck, int, bool send, uint8_t* cwOut,
                                 int* timeOut)
{
    const bt_direction_type current = bt_direction_type(m_GameBase.nWeaponDirect);
    // The result is true only when a turn has begun. Callers read false as leave to fire or move
    // at once, whether the turret already faces that way or cannot turn.
    if (dir == bt_direction_none || dir == current)
        return false;
    const int turns = zv_getdirectroun_forturnning(current, dir);
    if (turns <= 0)
        return false;
    // A turn made for a shot needs a weapon with some reach, or the tank would spend the wait for
    // nothing.
    if (weaponCheck) {
        Table_Weapon* weapon = SlotWeapon(m_nWeaponSlot);
        if (!weapon || GetShootDist(weapon, false) == 0)
            return false;
    }
    const uint8_t cw = uint8_t(GetDirectCW(dir));
    // Tanks without a turn time use their move time per turn. On a path a positive m_nFirstRtSp
    // overrides both.
    int time = GetDirectSpeed();
    if (time == kNoTurnTime)
        time = GetMoveSpeed();
    if (IsPathMode() && m_nFirstRtSp > 0)
        time = m_nFirstRtSp;

    // A follower only changes state and gets no delay here. For others two turns at 300 ms cost
    // 600 ms, or 1100 ms plus the GetHardLevelCD part when the turn is for a shot.
    if (IsFollowing()) {
        m_nAIState = zv_ai_state_wait;
    } else if (!(m_nAIState == zv_ai_state_move && HasFreeTurret())) {
        // Only a free-turning turret turns on the move without stopping.
        m_nAIState = zv_ai_state_wait;
        // The turn time comes from the tank row as read.
        SetActionDelayTim(int(std::clamp<int64_t>(
            int64_t(turns) * time + (weaponCheck ? 500 + GetHardLevelCD(750) : 0), 0, INT_MAX)));
    }
    // The new direction holds at once in the simulation; the delay above stands for the turning.
    // Henchmen are updated with it.
    m_GameBase.nWeaponDirect = dir;
    HenchmanDirect(dir);
    if (cwOut)
        *cwOut = cw;
    if (timeOut)
        *timeOut = time;
    if (send)
        SendWeaponDirectToClient(GetWeaponWorldDirect(), cw, time);
    return true;
}

bt_direction_type ZVAITankShp::GetDirectCW(bt_direction_type dir)
{
    ZVTankShp* host = GetHost();
    if (!host)
        return bt_direction_type(1);
    // The sense is 0 or 1, carried in a direction type. The longer axis between the centres
    // decides, with ties going to the vertical one. At a gap of -5, turning from 2 to 1 gives 1;
    // at +5 the same turn gives 0.
    const int dx = m_GameBase.GetCenterX() - host->m_GameBase.GetCenterX();
    const int dy = m_GameBase.GetCenterY() - host->m_GameBase.GetCenterY();
    const int gap = std::abs(dx) > std::abs(dy) ? dx : dy;
    if (gap >= -kHostNear && gap <= kHostNear)
        return bt_direction_type(1);
    const int weapon = m_GameBase.nWeaponDirect;
    return bt_direction_type(gap < 0 ? weapon >= dir : dir >= weapon);
}

bt_direction_type ZVAITankShp::GetWeaponWorldDirect()
{
    // A body that doesn't rotate is reported as none, so the clients get no facing for it.
    if (IsNotRotBody())
        return bt_direction_none;
    const bt_direction_type weapon = bt_direction_type(m_GameBase.nWeaponDirect);
    ZVTankShp* host = GetHost();
    if (!host || IsCenterHench() || !host->m_GameBase.pTankData ||
        host->m_GameBase.pTankData->m_nTurnTime == kNoTurnTime)
        return weapon;
    // A henchman off its host's centre turns with the host's body.
    return zv_add_direct(weapon, 1 - host->m_GameBase.nWeaponDirect);
}

bool ZVAITankShp::IsCenterHench()
{
    ZVTankShp* host = GetHost();
    if (!host)
        return false;
    // Half the host's size is rounded down, so hosts 4 and 5 cells wide both need a horizontal
    // offset of 1.
    return m_nHenchOffsetX + 1 == host->GetWidth() / 2 && m_nHenchOffsetY + 1 == host->GetHeight() / 2;
}

void ZVAITankShp::SelectRandomDirect()
{
    const int8_t was = m_nRandDirHold;
    // The hold drops by one per call and a new direction is drawn once it was below 2. After
    // drawing 8, seven calls keep the direction and the eighth draws again. The lower limit
    // prevents a wrap to a positive value.
    m_nRandDirHold = int8_t(was - (was > INT8_MIN ? 1 : 0));
    if (was >= 2)
        return;
    m_nRandDirHold = int8_t(GetRandom(8, 10));
    bt_direction_type dir = bt_direction_none;
    ZVTankShp* host = GetHost();
    if (!host) {
        dir = bt_direction_type(GetRandom(1, 4));
    } else {
        // Look away from the host, never back across it.
        const int dx = m_GameBase.GetCenterX() - host->m_GameBase.GetCenterX();
        const int dy = m_GameBase.GetCenterY() - host->m_GameBase.GetCenterY();
        static const bt_direction_type kLeftOf[] = {bt_direction_up, bt_direction_down, bt_direction_left};
        static const bt_direction_type kRightOf[] = {bt_direction_up, bt_direction_down, bt_direction_right};
        static const bt_direction_type kAbove[] = {bt_direction_up, bt_direction_right, bt_direction_left};
        static const bt_direction_type kBelow[] = {bt_direction_left, bt_direction_down, bt_direction_right};
        const bt_direction_type* set = nullptr;
        // A henchman left of its host may look up, down or left but not right. Within 2 cells of
        // the host's centre no set applies and all four directions are possible.
        if (std::abs(dx) > std::abs(dy)) {
            if (dx < -kHostNear)
                set = kLeftOf;
            else if (dx > kHostNear)
                set = kRightOf;
        } else {
            if (dy < -kHostNear)
                set = kAbove;
            else if (dy > kHostNear)
                set = kBelow;
        }
        dir = set ? set[GetRandom(0, 2)] : bt_direction_type(GetRandom(1, 4));
    }
    // Fixed and player-facing turrets are not turned here, though the hold has been renewed.
    const bool keepsTurret = IsDirection(m_nDirectMode) || m_nDirectMode == AIDirect_Mode_Player;
    if (!keepsTurret)
        DoWeaponDirect(dir, false, 0, true);
    if (m_nRandDirHold < 0)
        m_nRandDirHold = 0;
}

void ZVAITankShp::SelectPlayerDirect()
{
    ZVBattleFeildShp* feild = GetBattleFeild();
    ZVUserTankShp* player = feild ? feild->GetOnePlayer(m_pBattleMap, nullptr, 1) : nullptr;
    if (!player || !player->IsLive())
        return;
    const ZVTankGameBase& p = player->m_GameBase;
    if (ZVAITankShp* top = GetTopHostOfPart(); top && top->GetWidth() != top->GetHeight()) {
        // A part of a long unit faces the player across the unit's long side.
        const ZVTankGameBase& t = top->m_GameBase;
        // Touching edges count as outside: a player at y 7 and 3 high is above a unit at y 10,
        // since 7 + 3 <= 10. If the bodies overlap on both axes no side matches and the turret
        // stays.
        const bool above = p.y + p.GetHeight() <= t.y;
        const bool below = p.y >= t.y + t.GetHeight();
        const bool left = p.x + p.GetWidth() <= t.x;
        const bool right = p.x >= t.x + t.GetWidth();
        bt_direction_type dir = bt_direction_none;
        // The order of the tests settles corners: for a wide unit a player up and to the left
        // counts as above, for a tall one as left.
        if (top->GetWidth() > top->GetHeight())
            dir = above ? bt_direction_up : below ? bt_direction_down : left ? bt_direction_left : right ? bt_direction_right : bt_direction_none;
        else
            dir = left ? bt_direction_left : right ? bt_direction_right : above ? bt_direction_up : below ? bt_direction_down : bt_direction_none;
        if (dir != bt_direction_none && dir != m_GameBase.nWeaponDirect)
            DoWeaponDirect(dir, false, 0, true);
        return;
    }
    const bt_direction_type dir =
        zv_get_direct_by_move(m_GameBase.GetCenterX(), m_GameBase.GetCenterY(), p.GetCenterX(), p.GetCenterY());
    if (dir != bt_direction_none)
        DoWeaponDirect(dir, false, 0, true);
}

// int32 battle id; MovePk {int32 x; int32 y; int32 event; int32 move time per cell}
void ZVAITankShp::SendMoveAimToClient(int x, int y, int time, MovePk::MoveEvent event)
{
    ZVBattleFeildShp* feild = GetBattleFeild();
    if (!feild)
        return;
    // The size is the battle id plus the MovePk block, so the writes below must follow that
    // struct's layout.
    if (ZuvaPacket* batch = feild->BeginAction(battle_tank_move_aim, 4 + int(sizeof(MovePk)))) {
        batch->set_int(m_GameBase.nBattleId);
        batch->set_int(x);
        batch->set_int(y);
        batch->set_int(event);
        batch->set_int(time);
    }
}

// int32 battle id; int8 weapon direction; int8 turn sense; int32 turn time
void ZVAITankShp::SendWeaponDirectToClient(bt_direction_type dir, uint8_t cw, int time)
{
    ZVBattleFeildShp* feild = GetBattleFeild();
    if (!feild)
        return;
    // Two int32 and two int8 values make 10 bytes.
    if (ZuvaPacket* batch = feild->BeginAction(battle_tank_fire_direct, 10)) {
        batch->set_int(m_GameBase.nBattleId);
        batch->set_int8(int8_t(dir));
        batch->set_int8(int8_t(cw));
        batch->set_int(time);
    }
}

// int32 battle id; int8 direction
void ZVAITankShp::SendSetDirectToClient(bt_direction_type dir)
{
    ZVBattleFeildShp* feild = GetBattleFeild();
    if (!feild)
        return;
    if (ZuvaPacket* batch = feild->BeginAction(battle_tank_set_direct, 5)) {
        batch->set_int(m_GameBase.nBattleId);
        batch->set_int8(int8_t(dir));
    }
}
