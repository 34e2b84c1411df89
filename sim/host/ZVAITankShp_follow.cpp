#include "sim/host/ZVAITankShp.h"

#include "data/TankDataTableManager.h"
#include "sim/host/ZVUserTankShp.h"
#include "sim/world/ZVBattleMap.h"

// AI tanks that follow a player: each idle decision takes one step of a
// fresh path toward the follower's cell behind the player, and a follower
// that lost its player or its way leaves the group.

namespace {

constexpr int kAiClassSummoned = 6;
constexpr int kCopterKind = 8;
constexpr int kFollowWaitMs = 500;
// The player's trail holds the cells it left, newest first; follower p heads
// for the cell the player stood on p steps ago.
constexpr int kMaxGuided = ZVUserTankShp::kTrailCells - 1;

bool IsSummoned(const ZVTankGameBase& game)
{
    return game.pTankData && game.pTankData->m_nAiClass == kAiClassSummoned;
}

// A path search writes its goal first; the first step is the last entry.
ZVPoint* PathBuffer()
{
    thread_local ZVPoint path[ZVBattleMap::kMaxCells];
    return path;
}

bool IsPathFound(int n)
{
    return n > 0 && n < ZVBattleMap::kMaxCells;
}

} // namespace

bool ZVAITankShp::IsFollowing()
{
    if (m_nAIMode != AI_Mode_Follow || IsSummoned(m_GameBase))
        return false;
    ZVUserTankShp* player = ZVAsUserTank(GetHost());
    return player && player->m_nFollowControlType == 0;
}

void ZVAITankShp::ReleaseFollow()
{
    SetHost(nullptr);
    SetAIMode(AI_Mode_Free);
    m_nDirectMode = AIDirect_Mode_None;
    SetActionDelayTim(kFollowWaitMs);
    m_nAutoFireChance = 0;
    if (RemoveBuff(tank_buff_12))
        UpdateBuffToClient();
}

// A follower that cannot go on: a summoned unit fights on by itself until its
// time is up; any other leaves the player, who is told.
void ZVAITankShp::LeaveHost(ZVUserTankShp* player)
{
    if (IsSummoned(m_GameBase)) {
        SetZhaoHuanWuFree();
        return;
    }
    if (player)
        player->SendLeavelAIFollow(GetBattleId());
    ReleaseFollow();
}

int ZVAITankShp::StartFollowPlayer()
{
    ZVBattleMap* map = m_pBattleMap;
    ZVTankShp* host = GetHost();
    if (!map || !host)
        return kFollowWaitMs;
    ZVUserTankShp* player = ZVAsUserTank(host);
    if (host->m_GameBase.nHp < 1 || !host->m_GameBase.pTankData || host->GetBattleId() == 0) {
        LeaveHost(player);
        return kFollowWaitMs;
    }

    ZVPoint* path = PathBuffer();
    const ZVPoint here {m_GameBase.x, m_GameBase.y};
    if (m_GameBase.pTankData->m_nKind == kCopterKind) {
        ZVPoint side {0, 0};
        if (host->GetSideRand(side, false)) {
            const int n = map->GetAStarPath(here, side, path);
            if (IsPathFound(n)) {
                StartMove(path[n - 1].x, path[n - 1].y, host->GetMoveSpeed());
                return kFollowWaitMs;
            }
            if (n == 0) {
                SetActionDelayTim(kFollowWaitMs);
                return kFollowWaitMs;
            }
        }
    }

    if (!player)
        return kFollowWaitMs;
    int position = 0;
    for (ZVAITankShp* tank : map->GetAITanks()) {
        if (tank->GetHost() == host)
            ++position;
        if (tank == this)
            break;
    }
    if (position < 1 || position > kMaxGuided)
        return kFollowWaitMs;
    const ZVPoint goal {player->m_Trail[position].x, player->m_Trail[position].y};
    const int n = map->GetAStarPath(here, goal, path);
    if (IsPathFound(n)) {
        const ZVPoint step = path[n - 1];
        if (step.x != 0 || step.y != 0)
            StartMove(step.x, step.y, player->GetMoveSpeed());
    } else if (n == 0) {
        SetActionDelayTim(kFollowWaitMs);
    } else {
        LeaveHost(player);
    }
    return kFollowWaitMs;
}
