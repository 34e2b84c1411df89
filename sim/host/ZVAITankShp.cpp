#include "sim/host/ZVAITankShp.h"

#include "data/MapInfoTableManager.h"
#include "data/TankDataTableManager.h"
#include "foundation/zv_clock.h"
#include "foundation/zv_random.h"
#include "sim/world/ZVBattleMap.h"

namespace {

// Tank-row AI kind (column 21) of the tanks that see far.
constexpr int kAiClassFarSight = 8;
constexpr uint64_t kFirstActionDelayMs = 500;

bool IsPathMode(ZVAITankShp::AI_Mode mode)
{
    return mode == ZVAITankShp::AI_Mode_PathPatrol || mode == ZVAITankShp::AI_Mode_PathOnce ||
        mode == ZVAITankShp::AI_Mode_PathUntilTarget;
}

} // namespace

ZVAITankShp::ZVAITankShp() = default;

ZVAITankShp::~ZVAITankShp() = default;

void ZVAITankShp::InitTank(ZVBattleMap* map, ZVTankGameBase& game, int team, AI_Mode mode, bool announce,
                           ZVTankShp* host, tank_spwan_type spawn)
{
    m_bJustPlaced = true;
    ZVTankShp::InitTank(map, game, team, announce, host != nullptr, spawn);
    const Table_TankData* row = game.pTankData;
    if (!row || !map)
        return;
    if (mode == AI_Mode_Inert)
        mode = AI_Mode(row->m_nAiMode);
    m_nAIMode = mode;
    m_nDirectMode = AIDirect_Mode(row->m_nDirectMode);
    if (mode == AI_Mode_Guard || mode == AI_Mode_GuardUntilWoken)
        m_nTurnPref = int8_t(GetRandom(5, 10));
    else
        m_nTurnPref = GetRandom(0, 1) ? 4 : -4;

    const uint64_t now = ZVGetTimeTick();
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

    if (IsPathMode(m_nAIMode)) {
        const Table_MapInfo* info = map->GetMapInfo();
        // Without a path list the tank keeps what it has so far.
        if (!info || !info->m_pPathLines)
            return;
        PickPath();
    } else {
        m_pPath = nullptr;
        m_nPathIdx = 0;
    }
    ResetSight();
}

void ZVAITankShp::PickPath()
{
    const zvPlPath* choices[kMaxPathChoices] = {};
    int starts[kMaxPathChoices] = {};
    int n = 0;
    const int team = GetTeamId();
    for (const zvPlPath& path : *m_pBattleMap->GetMapInfo()->m_pPathLines) {
        if (n >= kMaxPathChoices)
            break;
        if (path.points.empty() || (path.team != team && path.team >= 1))
            continue;
        for (size_t i = 0; i < path.points.size(); ++i) {
            if (path.points[i].x == m_GameBase.x && path.points[i].y == m_GameBase.y) {
                choices[n] = &path;
                starts[n] = int(i);
                ++n;
                break;
            }
        }
    }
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
    if (ZVTankShp* host = GetHost())
        host->ClearHenchman(this);
    SetHost(nullptr);
    m_nSight = kSight;
}

ZVTankShp* ZVAITankShp::GetHost()
{
    return m_pHost && m_pHost->GetBattleId() == m_nHostId ? m_pHost : nullptr;
}

void ZVAITankShp::SetHost(ZVTankShp* host)
{
    m_pHost = host;
    m_nHostId = host ? host->GetBattleId() : 0;
}

ZVTankShp* ZVAITankShp::GetTarget() const
{
    return m_pTarget && m_pTarget->GetBattleId() == m_nTargetId ? m_pTarget : nullptr;
}

void ZVAITankShp::SetTarget(ZVTankShp* target)
{
    m_pTarget = target;
    m_nTargetId = target ? target->GetBattleId() : 0;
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
