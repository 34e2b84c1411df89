#include "sim/host/ZVAITankShp.h"

#include "data/TankDataTableManager.h"
#include "sim/host/ZVUserTankShp.h"
#include "sim/world/ZVBattleMap.h"

// A follower keeps up with its player one path step per decision; a
// summoned unit that loses its summoner fights on alone.

namespace {

constexpr int kAiClassSummoned = 6;
constexpr int kFollowWaitMs = 500;
constexpr int kMaxGuided = 7;

} // namespace

bool ZVAITankShp::IsFollowing()
{
    if (m_nAIMode != AI_Mode_Follow || !m_GameBase.pTankData || m_GameBase.pTankData->m_nAiClass == kAiClassSummoned)
        return false;
    ZVUserTankShp* player = ZVAsUserTank(GetHost());
    return player && player->GetAIFollowControlType() == 0;
}

void ZVAITankShp::ReleaseFollow()
{
    SetHost(nullptr);
    SetAIMode(AI_Mode_Free);
    m_nDirectMode = AIDirect_Mode_None;
    SetActionDelay(kFollowWaitMs);
    m_nAutoFireChance = 0;
    if (RemoveBuff(tank_buff_12))
        UpdateBuffToClient();
}

void ZVAITankShp::LoseHost(ZVUserTankShp* player)
{
    if (m_GameBase.pTankData && m_GameBase.pTankData->m_nAiClass == kAiClassSummoned) {
        SetZhaoHuanWuFree();
        return;
    }
    if (player)
        player->SendLeavelAIFollow(GetBattleId());
    ReleaseFollow();
}

int ZVAITankShp::StartFollowPlayer()
{
    ZVTankShp* host = GetHost();
    if (!m_pBattleMap || !host)
        return kFollowWaitMs;
    ZVUserTankShp* player = ZVAsUserTank(host);
    if (host->m_GameBase.nHp < 1 || !host->m_GameBase.pTankData || host->GetBattleId() == 0) {
        LoseHost(player);
        return kFollowWaitMs;
    }
    ZVBattleMap& map = *m_pBattleMap;
    const ZVPoint own {m_GameBase.x, m_GameBase.y};
    ZVPoint path[ZVBattleMap::kMaxCells];

    if (IsCopter()) {
        ZVPoint side {0, 0};
        if (host->GetSideRand(side, false)) {
            const int n = map.GetAStarPath(own, side, path);
            if (n >= 1 && n < ZVBattleMap::kMaxCells) {
                StartMove(path[n - 1].x, path[n - 1].y, host->GetMoveSpeed());
                return kFollowWaitMs;
            }
            if (n == 0) {
                SetActionDelay(kFollowWaitMs);
                return kFollowWaitMs;
            }
        }
    }

    if (!player)
        return kFollowWaitMs;
    int position = 0;
    for (ZVAITankShp* tank : map.GetAITanks()) {
        if (tank->GetHost() == host)
            ++position;
        if (tank == this)
            break;
    }
    if (position < 1 || position > kMaxGuided)
        return kFollowWaitMs;
    // Follower p heads for the cell the player stood on p moves ago.
    const ZVPoint goal {player->m_Trail[position].x, player->m_Trail[position].y};
    const int n = map.GetAStarPath(own, goal, path);
    if (n > 0 && n < ZVBattleMap::kMaxCells) {
        const ZVPoint step = path[n - 1];
        if (step.x != 0 || step.y != 0)
            StartMove(step.x, step.y, player->GetMoveSpeed());
    } else if (n == 0) {
        SetActionDelay(kFollowWaitMs);
    } else {
        LoseHost(player);
    }
    return kFollowWaitMs;
}
