/*
 * Holds the setup, links and timing rules of a computer-driven tank on the battle host. InitTank
 * places the tank through the base class, then picks its mode, turn preference, first action time
 * and, for path modes, a path through its cell; DoFree undoes this so that the object can be used
 * again. Host and target are kept as a pointer with a battle id and read through getters that
 * reject a stale pair. The map's hard value scales hit points, cooldowns and some move times, with
 * 100 as full strength.
 */
#include "sim/host/ZVAITankShp.h"

#include "data/MapInfoTableManager.h"
#include "data/TankDataTableManager.h"
#include "data/WeaponTableManager.h"
#include "foundation/zv_clock.h"
#include "foundation/zv_random.h"
#include "sim/host/ZVUserTankShp.h"
#include "sim/world/ZVBattleMap.h"

#include <algorithm>
#include <climits>

namespace {

// Tank-row AI kind (column 21) of the tanks that see far.
constexpr int kAiClassFarSight = 8;
constexpr int kAiClassPartHost = 2;
constexpr uint64_t kFirstActionDelayMs = 500;
constexpr int kFullStrength = 100;
// Move times of this band are slowed below full strength.
constexpr int kSlowBandLow = 300;
constexpr int kSlowBandHigh = 399;
constexpr int kTankActivePass = 511;
constexpr uint64_t kActivePassDelayMs = 16000;

// value x hard / 100 in the game's integer form, without overflow.
int ScaleByHard(int value, int hard)
{
    // Subtracting the missing share rounds differently from a plain product: 55 at hard 50 gives
    // 55 - 27 = 28, where 55 x 50 / 100 would give 27. A hard value above 100 makes the share
    // negative and raises the result, so 200 at 150 becomes 300.
    const int64_t v = int64_t(value) - int64_t(value) * (kFullStrength - hard) / kFullStrength;
    return int(std::clamp<int64_t>(v, INT_MIN, INT_MAX));
}

} // namespace

ZVAITankShp* ZVAsAITank(ZVTankShp* tank)
{
    return dynamic_cast<ZVAITankShp*>(tank);
}

ZVUserTankShp* ZVAsUserTank(ZVTankShp* tank)
{
    return dynamic_cast<ZVUserTankShp*>(tank);
}

ZVAITankShp::ZVAITankShp()
{
    m_bCellIndexed = true;
}

ZVAITankShp::~ZVAITankShp() = default;

void ZVAITankShp::InitTank(ZVBattleMap* map, ZVTankGameBase& game, int team, AI_Mode mode, bool announce,
                           ZVTankShp* host, tank_spwan_type spawn)
{
    m_bJustPlaced = true;
    // The announcement names the host, so it is known before the base places the tank.
    SetHost(host);
    ZVTankShp::InitTank(map, game, team, announce, host != nullptr, spawn);
    const Table_TankData* row = game.pTankData;
    if (!row || !map)
        return;
    // The tank keeps its copy; a special unit's record leaves without its
    // experience and levels.
    if (row->m_nKind != 0) {
        game.nExp = 0;
        game.nLevel = 0;
        game.nGeneration = 0;
    }
    // An inert mode from the caller stands for no choice, and the tank row's own mode is used.
    if (mode == AI_Mode_Inert)
        mode = AI_Mode(row->m_nAiMode);
    m_nAIMode = mode;
    m_nDirectMode = AIDirect_Mode(row->m_nDirectMode);
    // Guards draw a turn preference from 5 to 10, others get 4 or -4 with equal chance. PickPath
    // later overwrites it with 1 for a tank that finds a path.
    if (mode == AI_Mode_Guard || mode == AI_Mode_GuardUntilWoken)
        m_nTurnPref = int8_t(GetRandom(5, 10));
    else
        m_nTurnPref = GetRandom(0, 1) ? 4 : -4;

    const uint64_t now = ZVGetTimeTick();
    // The aim starts at the tank's own cell, so it has nowhere to go until its first decision, 500
    // ms from now.
    m_nAimX = m_GameBase.x;
    m_nAimY = m_GameBase.y;
    m_nAIState = zv_ai_state_decide;
    m_nActionTime = now + kFirstActionDelayMs;
    m_nIdleSkillTime = now + kFirstActionDelayMs;
    m_nWeaponSlot = 0;
    m_nBossCount = 0;
    SetTarget(nullptr);
    SetHost(host);
    m_nBossPhase = int8_t(row->m_nHpSegments);
    m_bAsleep = true;
    m_bFirstShotDelay = row->m_nWeaponPic != 0 && row->m_nId < 51;

    if (IsPathMode()) {
        const Table_MapInfo* info = map->GetMapInfo();
        // Without a path list the tank keeps what it has so far.
        if (!info || !info->m_pPathLines)
            return;
        PickPath();
    } else {
        m_pPath = nullptr;
        m_nPathIdx = 0;
    }
    InitBossState();
    ResetSight();
}

// Gathers the paths that pass exactly through the tank's cell, up to kMaxPathChoices, and picks
// one at random together with the point to start from. The map info and its path list must exist;
// InitTank checks both before the call.
void ZVAITankShp::PickPath()
{
    const zvPlPath* choices[kMaxPathChoices] = {};
    int starts[kMaxPathChoices] = {};
    int n = 0;
    const int team = GetTeamId();
    for (const zvPlPath& path : *m_pBattleMap->GetMapInfo()->m_pPathLines) {
        if (n >= kMaxPathChoices)
            break;
        // A path with a team below 1 is open to every team; otherwise the teams must match. With
        // team 2, paths of team 0 and 2 are considered and those of team 1 are skipped.
        if (path.points.empty() || (path.team != team && path.team >= 1))
            continue;
        for (size_t i = 0; i < path.points.size(); ++i) {
            if (path.points[i].x == m_GameBase.x && path.points[i].y == m_GameBase.y) {
                choices[n] = &path;
                starts[n] = int(i);
                ++n;
                // Only the first matching point counts, so a path that crosses the cell twice is
                // still one choice and is joined at the earlier point.
                break;
            }
        }
    }
    // With no path through the cell the tank turns to free mode. That also makes IsPathMode false,
    // so a tank left in a path mode by this method has a path.
    if (n == 0) {
        m_pPath = nullptr;
        m_nAIMode = AI_Mode_Free;
        m_nPathIdx = 0;
        m_nBossCount = 0;
        return;
    }
    const int pick = GetRandom(0, n - 1);
    m_pPath = choices[pick];
    m_nTurnPref = 1;
    m_nPathIdx = starts[pick];
}

void ZVAITankShp::DoFree()
{
    ZVTankShp::DoFree();
    m_nTurnPref = 0;
    m_nAimX = 0;
    m_nAimY = 0;
    m_nAIState = zv_ai_state_decide;
    m_nActionTime = 0;
    m_nIdleSkillTime = 0;
    m_nWeaponSlot = 0;
    m_nBossCount = 0;
    m_nFireDistHint = 0;
    m_nFirstMvSp = 0;
    m_nFirstRtSp = 0;
    m_nHenchOffsetX = 0;
    m_nHenchOffsetY = 0;
    m_bFirstShotDelay = false;
    m_bAsleep = false;
    m_bStartled = false;
    m_nMissionTag = 0;
    m_bAimSettled = false;
    m_bJustPlaced = false;
    SetTarget(nullptr);
    // The host has to drop this tank from its henchmen before the link is cleared, as GetHost
    // finds nothing afterwards.
    if (ZVTankShp* host = GetHost())
        host->ClearHenchman(this);
    SetHost(nullptr);
    m_nSight = kSight;
}

ZVTankShp* ZVAITankShp::GetHost()
{
    // A tank object can be freed and used again under another battle id. The id stored by SetHost
    // shows this: a host linked as 7 that now carries 9 reads as no host.
    return m_pHost && m_pHost->GetBattleId() == m_nHostId ? m_pHost : nullptr;
}

void ZVAITankShp::SetHost(ZVTankShp* host)
{
    m_pHost = host;
    m_nHostId = host ? host->GetBattleId() : 0;
}

ZVTankShp* ZVAITankShp::GetTarget() const
{
    // Follows the same rule as GetHost: a target whose battle id has changed since SetTarget reads
    // as null.
    return m_pTarget && m_pTarget->GetBattleId() == m_nTargetId ? m_pTarget : nullptr;
}

void ZVAITankShp::SetTarget(ZVTankShp* target)
{
    m_pTarget = target;
    m_nTargetId = target ? target->GetBattleId() : 0;
}

void ZVAITankShp::ForgetTank(const ZVTankShp* tank)
{
    if (!tank)
        return;
    // Compares the raw pointers and not the getters' results, so the link is cleared even if the
    // tank's battle id has already changed.
    if (m_pTarget == tank)
        SetTarget(nullptr);
    if (m_pHost == tank)
        SetHost(nullptr);
}

void ZVAITankShp::MissingTarget()
{
    SetTarget(nullptr);
    // Slot -1 means no weapon chosen: SlotWeapon answers null for it and IsSlotReady false.
    m_nWeaponSlot = -1;
    m_nMoveState = 0;
    m_nMoveSpeed = GetMoveSpeed();
}

bool ZVAITankShp::IsFreeMode() const
{
    // AI_Mode_GuardUntilWoken counts as free here, although InitTank gives it a guard's turn
    // preference.
    return m_nAIMode == AI_Mode_Free || m_nAIMode == AI_Mode_Free2 || m_nAIMode == AI_Mode_GuardUntilWoken ||
        m_nAIMode == AI_Mode_Escort;
}

bool ZVAITankShp::IsPathMode() const
{
    return m_nAIMode == AI_Mode_PathPatrol || m_nAIMode == AI_Mode_PathOnce || m_nAIMode == AI_Mode_PathUntilTarget;
}

void ZVAITankShp::SetActionDelay(uint64_t ms)
{
    m_nActionTime = ZVGetTimeTick() + ms;
}

// Can only push the next action later. With the action time at 5000 and the clock at 4000, a delay
// of 500 gives 4500 and is refused, while 1500 moves it to 5500 and returns true. Negative delays
// count as 0.
bool ZVAITankShp::SetActionDelayTim(int ms)
{
    const uint64_t t = ZVGetTimeTick() + uint64_t(std::max(ms, 0));
    if (t <= m_nActionTime)
        return false;
    m_nActionTime = t;
    return true;
}

void ZVAITankShp::SetActionDelayTimForce(int ms)
{
    // Unlike SetActionDelayTim this may also bring the action forward; 0 or a negative delay makes
    // it due at once.
    m_nActionTime = ZVGetTimeTick() + uint64_t(std::max(ms, 0));
}

int ZVAITankShp::GetLockActiveIdx()
{
    return m_nLockActiveIdx;
}

int ZVAITankShp::GetSightLevel()
{
    return m_nSight;
}

void ZVAITankShp::ResetSight()
{
    const Table_TankData* row = m_GameBase.pTankData;
    m_nSight = row && row->m_nAiClass == kAiClassFarSight ? kFarSight : kSight;
}

void ZVAITankShp::SetWakeUp()
{
    // Waking changes the mode only of a tank that was guarding until woken; others keep theirs and
    // lose just the sleep and first-shot delay.
    if (m_nAIMode == AI_Mode_GuardUntilWoken)
        SetAIMode(AI_Mode_Free);
    m_bFirstShotDelay = false;
    m_bAsleep = false;
    m_nStopWaits = 0;
    ResetSight();
}

void ZVAITankShp::InitByActivePass()
{
    const Table_TankData* row = m_GameBase.pTankData;
    // Holds back weapon slot 1 of this one tank for 16 seconds, counted from the call and not from
    // the tank's placing.
    if (row && row->m_nId == kTankActivePass)
        m_GameBase.nWeaponReadyTime[1] = ZVGetTimeTick() + kActivePassDelayMs;
}

void ZVAITankShp::CloneInfo(ZVAITankShp* other)
{
    if (!other)
        return;
    // The path points into the map's own list, so both tanks share it and neither frees it. Mode,
    // host and target are not taken over.
    m_pPath = other->m_pPath;
    m_nPathIdx = other->m_nPathIdx;
    m_nSpawnerMade = other->m_nSpawnerMade;
    m_nMissionTag = other->m_nMissionTag;
    data1 = other->data1;
    data2 = other->data2;
    data3 = other->data3;
    data4 = other->data4;
}

void ZVAITankShp::SetZhaoHuanWuFree()
{
    SetHost(nullptr);
}

int ZVAITankShp::HardLevel() const
{
    return m_pBattleMap ? m_pBattleMap->m_nHardValue : kFullStrength;
}

int ZVAITankShp::GetHardLevelCD(int t) const
{
    // The extra time for a hard value below 100: at 60, a time of 4000 gives 40 x 4000 / 100 =
    // 1600. From 100 upwards it is 0, so a harder map never shortens a cooldown through this
    // method.
    const int64_t extra = int64_t(kFullStrength - std::min(HardLevel(), kFullStrength)) * t / kFullStrength;
    return int(std::clamp<int64_t>(extra, INT_MIN, INT_MAX));
}

bool ZVAITankShp::HasFreeTurret() const
{
    return m_GameBase.pTankData && m_GameBase.pTankData->m_nWeaponPic != 0;
}

Table_Weapon* ZVAITankShp::SlotWeapon(int slot) const
{
    const Table_TankData* row = m_GameBase.pTankData;
    if (!row || slot < 0 || slot >= kSlots)
        return nullptr;
    return row->m_pWeapons[slot];
}

bool ZVAITankShp::IsSlotReady(int slot) const
{
    if (slot < 0 || slot >= kSlots)
        return false;
    const uint64_t t = m_GameBase.nWeaponReadyTime[slot];
    // A ready time of 0 means the slot is not waiting at all.
    return t == 0 || t <= ZVGetTimeTick();
}

bool ZVAITankShp::IsSlotNearReady(int slot) const
{
    if (slot < 0 || slot >= kSlots)
        return false;
    const uint64_t t = m_GameBase.nWeaponReadyTime[slot];
    // The look-ahead grows as cooldowns do: 4000 ms at full strength, 5600 ms at hard 60.
    const uint64_t ahead = uint64_t(4000 + std::max(GetHardLevelCD(4000), 0));
    return t == 0 || t <= ZVGetTimeTick() + ahead;
}

ZVAITankShp* ZVAITankShp::GetTopHostOfPart()
{
    // Climbs two host links: the direct host must be a live AI tank of kind 3, and its own host a
    // live AI tank of the part-host class. If either step fails the answer is null, so a part
    // fixed directly to the top tank gets none.
    ZVAITankShp* host = ZVAsAITank(GetHost());
    if (!host || !host->IsLive() || host->m_GameBase.pTankData->m_nKind != 3)
        return nullptr;
    ZVAITankShp* top = ZVAsAITank(host->GetHost());
    if (!top || !top->IsLive() || top->m_GameBase.pTankData->m_nAiClass != kAiClassPartHost)
        return nullptr;
    return top;
}

int ZVAITankShp::GetMoveSpeed()
{
    const int t = ZVTankShp::GetMoveSpeed();
    // The value is a time, so adding to it slows the tank. A time of 320 becomes 370 at hard 75
    // and 345 at hard 76 to 99; times outside 300 to 399 and ghost players are left alone.
    if (IsGhostPlayer() || t < kSlowBandLow || t > kSlowBandHigh)
        return t;
    const int hard = HardLevel();
    if (hard < 76)
        return t + 50;
    if (hard < kFullStrength)
        return t + 25;
    return t;
}

int ZVAITankShp::GetMaxHp()
{
    const Table_TankData* row = m_GameBase.pTankData;
    if (!row)
        return 0;
    const int base = ZVTankShp::GetMaxHp();
    if (!m_pBattleMap || IsGhostPlayer())
        return base;
    const int v = ScaleByHard(base, HardLevel());
    ZVTankShp* host = GetHost();
    // A part without a hull of a big host carries much of its bulk.
    if (v > 0 && row->m_nBodyId == 0 && host && host->IsLive() && host->IsBigBody()) {
        // The bonus comes after the hard scaling: a scaled value of 1000 gives 1000 + 800 + 10000
        // = 11800. The sum is made in 64 bits and capped at the int range.
        const int64_t big = int64_t(v) + int64_t(v) * 80 / 100 + 10000;
        return int(std::min<int64_t>(big, INT_MAX));
    }
    return v;
}

int ZVAITankShp::GetAttchmentMaxHp()
{
    const int base = ZVTankShp::GetAttchmentMaxHp();
    if (!m_pBattleMap || IsGhostPlayer())
        return base;
    return ScaleByHard(base, HardLevel());
}

int ZVAITankShp::GetShootCD(Table_Weapon* weapon, bool attachment)
{
    const int c = ZVTankShp::GetShootCD(weapon, attachment);
    // Weaker maps make the tank fire less often: a cooldown of 2000 at hard 60 becomes 2800.
    return c + GetHardLevelCD(c);
}

bool ZVAITankShp::IsIgnored()
{
    // A tank locked to an active index is ignored until the map reaches it: with a lock of 3 it is
    // left out at 2, and from 3 on the base rule decides. A lock of 0 means none.
    if (m_nLockActiveIdx != 0 && m_pBattleMap && m_pBattleMap->m_nActiveIdx < m_nLockActiveIdx)
        return true;
    return ZVTankShp::IsIgnored();
}

bool ZVAITankShp::IsGod()
{
    // The protection time ends by itself as the clock passes it, so nothing has to reset it.
    return ZVTankShp::IsGod() || ZVGetTimeTick() < m_nProtectTime;
}

bool ZVAITankShp::IsUnimped()
{
    const Table_TankData* row = m_GameBase.pTankData;
    // A part host has this only while it is in a path mode; a following tank has it whatever its
    // class.
    if (row && row->m_nAiClass == kAiClassPartHost && IsPathMode())
        return true;
    return m_nAIMode == AI_Mode_Follow;
}
