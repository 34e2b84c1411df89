/*
 * Boss and minion behaviour runs through ProcessBossSpecSkillByIdle, which picks a branch by
 * BossTankId and does nothing for ids it has no case for. The branches share m_nBossPhase, the
 * last phase acted on, m_nIdleSkillTime, the clock value of the next step, and m_nBossCount, a
 * step counter that means one thing on a path and another in hiding. On map 38002 a path boss
 * cycles through WatchFromPath, HideBoss, AmbushFromHiding and EnterPath, while 670 jumps between
 * paths in JumpToArenaPath. Skills, moves and map changes may end the unit or the battle, hence
 * the repeated IsLive and IsFree tests.
 */
#include "sim/host/ZVAITankShp.h"

#include "data/MapInfoTableManager.h"
#include "data/TankDataTableManager.h"
#include "data/WeaponTableManager.h"
#include "foundation/zv_clock.h"
#include "foundation/zv_geometry.h"
#include "foundation/zv_random.h"
#include "sim/host/ZVBattleFeildShp.h"
#include "sim/host/ZVUserTankShp.h"
#include "sim/world/ZVBattleMap.h"

// What bosses and special units do at every decision, by tank id: timed
// skills, phase changes, hiding and reappearing on the paths around the
// player, teleports, the rebuilt arena of boss 670 and its minions.

namespace {

constexpr uint64_t kIdleStepMs = 500;
constexpr uint64_t kHiddenWaitMs = 8'000;
constexpr uint64_t kNoPlayerWaitMs = 5'000;
constexpr uint64_t kReappearWaitMs = 2'000;
constexpr int kHideCell = 9999; // placed here the boss lands on the map's far corner
constexpr int kMaxFound = 20;
constexpr int kMaxBossPhase = 4;
constexpr int kMaxAITanksForHelpers = 16;
constexpr int kNetBombWeapon = 93;
constexpr int kHidingMap = 38001;
constexpr int kAmbushMap = 38002;
constexpr int kArenaRange = 1;
constexpr int kArenaPost = 54;
constexpr int kArenaPosts = 4;
constexpr int kMinion = 669;
constexpr int kMinionOffset = 10;
constexpr int kArenaMusic = 6;

// Zero means that nothing is scheduled, so an unset time is never due although it lies before the
// clock.
bool IsDue(uint64_t t, uint64_t now)
{
    return t != 0 && t <= now;
}

} // namespace

// An index of 0 means no lock. With 3 the unit is locked while the map's active index is below 3;
// without a map it counts as unlocked.
bool ZVAITankShp::IsLockedByStage() const
{
    return m_nLockActiveIdx != 0 && m_pBattleMap && m_pBattleMap->m_nActiveIdx < m_nLockActiveIdx;
}

// The phase falls as health is lost. With 3 segments and 1000 maximum health, 1000 gives 4, 999
// gives 2997 / 1000 + 1 = 3, and 333 gives 1. Without table data or maximum health it is 1. The
// product is taken in 64 bits so that large health values do not overflow.
int ZVAITankShp::BossPhase()
{
    const int64_t maxHp = GetMaxHp();
    const int segments = m_GameBase.pTankData ? m_GameBase.pTankData->m_nHpSegments : 0;
    const int64_t part = maxHp > 0 ? int64_t(m_GameBase.nHp) * segments / maxHp : 0;
    return int(part) + 1;
}

// Callers must store the new phase in m_nBossPhase themselves, or the same change is reported
// again. Full health is excluded because it yields a phase of its own, one above the segment
// count.
bool ZVAITankShp::IsNewBossPhase()
{
    return BossPhase() != m_nBossPhase && m_GameBase.nHp != GetMaxHp();
}

// action 24 event 1: the boss leaves the field for a while.
void ZVAITankShp::HideBoss()
{
    StopMove(zv_ai_state_wait);
    SetAIMode(AI_Mode_Hidden);
    int time = 0;
    SetPos(kHideCell, kHideCell, time, true);
    if (!IsLive() || !m_pBattleMap || m_pBattleMap->IsFree())
        return;
    // The count starts over so that AmbushFromHiding can number its steps from 1.
    m_nBossCount = 0;
    SendTankEvent(1);
    m_nIdleSkillTime = ZVGetTimeTick() + kHiddenWaitMs;
}

// The boss comes back at the start of a path and walks it.
void ZVAITankShp::EnterPath(const zvPlPath& path, bt_direction_type facing)
{
    // bt_direction_none keeps the present direction, for a caller that sets it after the landing.
    if (facing != bt_direction_none) {
        m_GameBase.nBodyDirect = facing;
        m_GameBase.nWeaponDirect = facing;
    }
    m_nBossCount = 0;
    // The path must have at least one point; the callers test for that first.
    const ZVPoint start = path.points.front();
    int time = 0;
    SetPos(start.x, start.y, time, true);
    m_nPathIdx = 0;
    // The aim is read back from the tank instead of copied from start, so it agrees with where
    // SetPos really put it.
    m_nAimX = m_GameBase.x;
    m_nAimY = m_GameBase.y;
    // With index 0 and no preference, StartPathMove goes forward to point 1.
    m_nTurnPref = 0;
    // Only the address is kept, so the path has to outlive the boss's use of it.
    m_pPath = &path;
    m_nNoTargetSteps = 0;
    m_nMoveState = 0;
    m_nAIState = zv_ai_state_decide;
}

// The bomb lands at most one cell from the player's top-left cell on each axis, and the next idle
// step is put 8 seconds off. The caller must have a map.
void ZVAITankShp::DropNetBombNear(const ZVTankShp& player)
{
    const int x = player.m_GameBase.x + GetRandom(-1, 1);
    const int y = player.m_GameBase.y + GetRandom(-1, 1);
    m_pBattleMap->ProcessPlaneFightNetBomb(this, WeaponTableManager::GetInstance()->GetDataById(kNetBombWeapon), x, y,
                                           0, false);
    m_nIdleSkillTime = ZVGetTimeTick() + kHiddenWaitMs;
}

void ZVAITankShp::ProcessBossSpecSkillByIdle(bool forced)
{
    ZVBattleMap* map = m_pBattleMap;
    if (!map || map->IsFree() || !IsLive())
        return;
    const uint64_t now = ZVGetTimeTick();
    switch (BossTankId()) {
    case 511:
        // Two timers work together: the idle time lets this branch look every 500 ms at most, and
        // timer 1 keeps the skill 16 seconds apart. While the idle time is 0 nothing happens here.
        if (!IsDue(m_nIdleSkillTime, now))
            return;
        if (IsBossTimerDue(1)) {
            UseSpecialSkill(104);
            SetBossTimer(1, 16'000);
        }
        m_nIdleSkillTime = now + kIdleStepMs;
        return;
    case 655:
        if (!IsLockedByStage() && GetHpPc() < 80 && m_nAIMode != AI_Mode_Hidden && IsBossTimerDue(3)) {
            UseSpecialSkill(120);
            SetBossTimer(3, 30'000);
        }
        return;
    case kMinion:
        ProcessMinionIdle();
        return;
    case 670:
        ProcessArenaBossIdle(forced);
        // The clock is read afresh because the jump and the rebuild came after the first reading.
        if (IsLive() && !map->IsFree())
            m_nIdleSkillTime = ZVGetTimeTick() + kIdleStepMs;
        return;
    case 632:
    case 633:
    case 634:
        ProcessPathBossIdle();
        return;
    default:
        return;
    }
}

// Unit 669 schedules its teleport and volley timers on its first call, then
// jumps near the player and fires once with every 669 of its side.
void ZVAITankShp::ProcessMinionIdle()
{
    ZVBattleMap* map = m_pBattleMap;
    if (!GetBattleFeild())
        return;
    uint64_t now = ZVGetTimeTick();
    // Zero marks a timer not yet set. The random share, giving 20 to 30 seconds here and 15 to 20
    // for the volley, keeps minions that appear together from acting in step.
    if (m_GameBase.nWeaponReadyTime[1] == 0)
        m_GameBase.nWeaponReadyTime[1] = now + 20'000 + uint64_t(GetRandom(0, 10'000));
    if (m_GameBase.nWeaponReadyTime[2] == 0)
        m_GameBase.nWeaponReadyTime[2] = now + 15'000 + uint64_t(GetRandom(0, 5'000));
    if (IsBossTimerDue(1)) {
        // Without a player the timer stays due, so the jump is tried again at the next call.
        if (ZVUserTankShp* player = EnemyPlayer()) {
            int x = player->m_GameBase.GetCenterX() + GetRandom(-10, 10);
            int y = player->m_GameBase.GetCenterY() + GetRandom(-10, 10);
            // An offset of up to 10 cells can point beyond the map's edge, so the point is clamped
            // before the jump.
            map->ClampGrdAmbit(x, y);
            StopMove(zv_ai_state_decide);
            SetFlashFlashPos(x, y);
            if (!IsLive() || map->IsFree())
                return;
            now = ZVGetTimeTick();
            m_nActionTime = now + 1'000;
            m_GameBase.nWeaponReadyTime[1] = now + 20'000 + uint64_t(GetRandom(0, 10'000));
        }
    }
    if (IsBossTimerDue(2)) {
        // At most 20 units are told to fire, and the cast relies on type 669 being used for AI
        // tanks only. Just this unit's timer is set again; the others keep theirs and order
        // volleys of their own.
        ZVTankShp* minions[kMaxFound] = {};
        const int n = map->FindTanksByType(kMinion, GetTeamId(), minions, kMaxFound);
        for (int i = 0; i < n; ++i)
            static_cast<ZVAITankShp*>(minions[i])->m_nForcedShots = 1;
        m_GameBase.nWeaponReadyTime[2] = now + 15'000 + uint64_t(GetRandom(0, 5'000));
    }
}

// A forced call skips the timed skill and goes on to the jump. Otherwise the jump needs a new
// phase or a fresh placement.
void ZVAITankShp::ProcessArenaBossIdle(bool forced)
{
    ZVBattleMap* map = m_pBattleMap;
    if (!forced && IsBossTimerDue(3)) {
        SetBossTimer(3, SkillPeriod(UseSpecialSkill(124)));
        if (!IsLive() || map->IsFree())
            return;
    }
    if (!GetBattleFeild() || m_GameBase.nHp <= 0 || GetMaxHp() <= 0)
        return;
    if (!IsNewBossPhase() && !forced && !m_bJustPlaced)
        return;
    // The phase is stored before the player is looked up, so a change that finds no player is used
    // up and causes no jump by itself later.
    m_nBossPhase = int8_t(BossPhase());
    if (ZVUserTankShp* player = EnemyPlayer())
        JumpToArenaPath(*player);
}

// Boss 670 changes phase: it jumps onto another path facing the player, the
// arena is rebuilt at random and, the first time, two minions join it.
void ZVAITankShp::JumpToArenaPath(ZVUserTankShp& player)
{
    ZVBattleMap* map = m_pBattleMap;
    Table_MapInfo* info = map->GetMapInfo();
    // Taken before anything moves, so the minion step at the end goes by the state at entry.
    const bool firstTime = m_bJustPlaced;
    if (info && info->m_pPathLines) {
        // Paths with a data1 of 0 or less are never chosen, so 0 can stand for no current path. On
        // path 2 of 1, 2 and 3 the draw is between 1 and 3.
        const int current = m_pPath ? m_pPath->data1 : 0;
        const zvPlPath* choices[kMaxFound] = {};
        int n = 0;
        for (const zvPlPath& path : *info->m_pPathLines) {
            if (n >= kMaxFound)
                break;
            if (path.data1 > 0 && path.data1 != current)
                choices[n++] = &path;
        }
        const zvPlPath* next = n > 0 ? choices[GetRandom(0, n - 1)] : nullptr;
        if (next && !next->points.empty()) {
            m_bSkillArmed = false;
            // No facing is passed because it depends on where the boss lands; it is worked out
            // below from both centres.
            EnterPath(*next, bt_direction_none);
            if (!IsLive() || map->IsFree())
                return;
            const bt_direction_type facing =
                zv_get_direct_by_move(m_GameBase.GetCenterX(), m_GameBase.GetCenterY(),
                                      player.m_GameBase.GetCenterX(), player.m_GameBase.GetCenterY());
            if (facing != bt_direction_none) {
                m_GameBase.nBodyDirect = facing;
                m_GameBase.nWeaponDirect = facing;
            }
            SendSetDirectToClient(bt_direction_type(m_GameBase.nBodyDirect));
            SetFlashFlashPos(m_GameBase.x, m_GameBase.y);
            if (!IsLive() || map->IsFree())
                return;
            SetAIMode(AI_Mode_PathPatrol);
            StopMove(zv_ai_state_decide);
            SetActionDelay(3'000);
        }
    }
    // The rebuild does not depend on the jump and also happens when there is no other path to go
    // to.
    if (info)
        RebuildArena(*info);
    if (map->IsFree() || !firstTime)
        return;
    map->SendBgm(kArenaMusic);
    for (const int dx : {-kMinionOffset, kMinionOffset}) {
        const int x = player.m_GameBase.GetCenterX() + dx;
        const int y = player.m_GameBase.GetCenterY();
        if (map->SpawnAITank(x, y, GetTeamId(), kMinion, AI_Mode_Free, tank_spwan_none))
            SendTankEventAt(8, x, y);
        if (map->IsFree())
            return;
    }
}

// The arena's range (id 1) is strewn with random tiles in 2 x 2 blocks,
// except under tanks and items, and its posts are taken down.
void ZVAITankShp::RebuildArena(Table_MapInfo& info)
{
    ZVBattleMap* map = m_pBattleMap;
    PlRangeList* ranges[Table_MapInfo::kLookupLimit] = {};
    // Only the first range with this id counts; a map without one keeps its tiles and posts.
    if (info.GetRangesById(kArenaRange, ranges) < 1)
        return;
    const PlRangeList& arena = *ranges[0];
    for (int i = 1; i <= kArenaPosts; ++i) {
        if (ZVBtObjectShp* post = map->GetBuildingByDataType(kArenaPost, i, GetTeamId(), -1))
            map->DoFreeBtObject(post);
        if (map->IsFree())
            return;
    }
    for (int row = 0; row < arena.height; row += 2) {
        for (int col = 0; col < arena.width; col += 2) {
            // One draw serves the whole block: half of the blocks stay empty, and tiles 1, 2 and 3
            // get about a sixth each.
            const uint8_t v = GetRandom(1, 2) == 1 ? uint8_t(GetRandom(1, 3)) : 0;
            for (int dy = 0; dy < 2; ++dy) {
                for (int dx = 0; dx < 2; ++dx) {
                    const int x = arena.x + col + dx;
                    const int y = arena.y + row + dy;
                    // Tested per cell, not per block, so a tank on one corner clears just the
                    // cells it covers, in both layers.
                    const bool occupied = map->GetCollisionTiled(ctt_tank, x, y) || map->GetCollisionTiled(ctt_item, x, y);
                    map->SetMapTileId(x, y, occupied ? 0 : v);
                    map->SetMapTileId2(x, y, occupied ? 0 : v);
                }
            }
        }
    }
    // This runs once, after all tiles are written, and the map data is sent last so that clients
    // get the final state.
    map->UpdateMapTerrain(true);
    if (map->IsFree())
        return;
    map->UpdateMapEvents();
    map->SendResetMapData();
}

// Bosses 632 to 634: timed skills, and on their own maps hiding when their
// phase changes or they pass the player, then bombing from hiding and
// reappearing on a path around the player.
void ZVAITankShp::ProcessPathBossIdle()
{
    ZVBattleMap* map = m_pBattleMap;
    const int id = BossTankId();
    // This skill comes before the stage lock and the hidden test, so a locked or hidden boss uses
    // it too.
    if (IsBossTimerDue(2)) {
        SetBossTimer(2, SkillPeriod(UseSpecialSkill(id == 633 ? 109 : 111)));
        if (!IsLive() || map->IsFree())
            return;
    }
    if (IsLockedByStage())
        return;
    // This goes by the stored phase, not the present one. With three segments a stored 4 stands
    // for full health and holds the skill back.
    if (m_nBossPhase < kMaxBossPhase && m_nAIMode != AI_Mode_Hidden && IsBossTimerDue(3)) {
        UseSpecialSkill(114);
        SetBossTimer(3, 60'000);
        if (!IsLive() || map->IsFree())
            return;
    }
    const int mapId = map->GetMapId();
    if (mapId == kHidingMap) {
        const int segments = m_GameBase.pTankData->m_nHpSegments;
        // A boss with a single segment never hides on this map.
        if (segments > 1 && IsNewBossPhase()) {
            m_nBossPhase = int8_t(BossPhase());
            HideBoss();
        }
        return;
    }
    if (mapId != kAmbushMap || !IsDue(m_nIdleSkillTime, ZVGetTimeTick()) || m_GameBase.nHp <= 0 || GetMaxHp() <= 0)
        return;
    if (m_nAIMode != AI_Mode_Hidden)
        WatchFromPath();
    else
        AmbushFromHiding();
}

void ZVAITankShp::WatchFromPath()
{
    if (IsNewBossPhase()) {
        m_nBossPhase = int8_t(BossPhase());
        HideBoss();
        return;
    }
    ZVUserTankShp* player = EnemyPlayer();
    // The due time stays as it is, so the player is looked for again at the next decision.
    if (!player)
        return;
    const ZVTankGameBase& p = player->m_GameBase;
    const ZVTankGameBase& b = m_GameBase;
    PlRangeList* ranges[Table_MapInfo::kLookupLimit] = {};
    const int n = m_pBattleMap->GetMapInfo()->FindInRangelist(p.x, p.y, ranges);
    bool onPath = false;
    // A range belongs to a path when its id equals the path's data1.
    for (int i = 0; i < n && !onPath; ++i)
        onPath = m_pPath && ranges[i]->id == m_pPath->data1;
    // Counts checks in a row with the player outside the range of the boss's path. At 500 ms each,
    // the 21st makes the boss hide after about 10 seconds.
    m_nBossCount = onPath ? 0 : int16_t(m_nBossCount + 1);
    bool passed = false;
    // Only the axis the boss faces along is compared, and touching counts as passing. Facing up,
    // with the player at y 30 and 2 cells high, the boss has passed once its y is 32 or less.
    switch (b.nBodyDirect) {
    case bt_direction_up: passed = b.y <= p.y + player->GetHeight(); break;
    case bt_direction_right: passed = p.x <= b.x + GetWidth(); break;
    case bt_direction_down: passed = p.y <= b.y + GetHeight(); break;
    case bt_direction_left: passed = b.x <= p.x + player->GetWidth(); break;
    default: break;
    }
    if (passed || (!onPath && m_nBossCount > 20))
        HideBoss();
    else
        m_nIdleSkillTime = ZVGetTimeTick() + kIdleStepMs;
}

void ZVAITankShp::AmbushFromHiding()
{
    ZVBattleMap* map = m_pBattleMap;
    ZVUserTankShp* player = EnemyPlayer();
    if (!player) {
        m_nIdleSkillTime = ZVGetTimeTick() + kNoPlayerWaitMs;
        return;
    }
    // With 8 seconds between steps, step 1 drops a bomb, step 2 a bomb or skill 112, and from step
    // 3 on the boss tries to return, about 24 seconds after hiding. Steps without a player are not
    // counted.
    ++m_nBossCount;
    if (m_nBossCount < 3) {
        if (m_nBossCount == 2 && BossTankId() == 632 && m_nBossPhase >= 1 && m_nBossPhase <= 2 &&
            map->GetOtherCount() < kMaxAITanksForHelpers) {
            UseSpecialSkill(112);
            m_nIdleSkillTime = ZVGetTimeTick() + kHiddenWaitMs;
        } else {
            DropNetBombNear(*player);
        }
        return;
    }
    Table_MapInfo* info = map->GetMapInfo();
    PlRangeList* ranges[Table_MapInfo::kLookupLimit] = {};
    const int n = info->FindInRangelist(player->m_GameBase.x, player->m_GameBase.y, ranges);
    const zvPlPath* path = nullptr;
    const PlRangeList* range = nullptr;
    if (n > 0 && info->m_pPathLines) {
        // Where ranges overlap one is drawn at random, and the first path whose data1 equals its
        // id is taken.
        range = ranges[GetRandom(0, n - 1)];
        for (const zvPlPath& candidate : *info->m_pPathLines) {
            if (candidate.data1 == range->id) {
                path = &candidate;
                break;
            }
        }
    }
    // With no path to return on the boss bombs again. The count stays above 2, so each later step
    // tries the return once more.
    if (!path || path->points.empty()) {
        DropNetBombNear(*player);
        return;
    }
    EnterPath(*path, bt_direction_type(range->direct));
    if (!IsLive() || map->IsFree())
        return;
    SetAIMode(AI_Mode_PathPatrol);
    SendTankEvent(2);
    const uint64_t now = ZVGetTimeTick();
    // Both times move 2 seconds ahead so that the test for passing the player does not send the
    // boss back into hiding the moment it lands.
    m_nIdleSkillTime = now + kReappearWaitMs;
    m_nActionTime = now + kReappearWaitMs;
}
