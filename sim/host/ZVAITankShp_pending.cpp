#include "sim/host/ZVAITankShp.h"

#include "data/TankDataTableManager.h"
#include "sim/host/ZVUserTankShp.h"

// Following a player, and the boss skills, training rooms and special units
// keyed by tank id. Their rules come with their own topics; until then a
// follower waits where it is, and no tank id has a skill: every hook below
// changes nothing and arms nothing, so the AI's decisions run as for an
// ordinary tank.

namespace {

constexpr int kAiClassSummoned = 6;
constexpr int kFollowWaitMs = 500;

} // namespace

bool ZVAITankShp::IsFollowing()
{
    if (m_nAIMode != AI_Mode_Follow || !m_GameBase.pTankData || m_GameBase.pTankData->m_nAiClass == kAiClassSummoned)
        return false;
    ZVUserTankShp* player = ZVAsUserTank(GetHost());
    return player && player->m_nFollowControlType == 0;
}

int ZVAITankShp::StartFollowPlayer()
{
    SetActionDelayTim(kFollowWaitMs);
    return kFollowWaitMs;
}

void ZVAITankShp::InitBossState() {}

void ZVAITankShp::ProcessBossSpecSkillByIdle(bool) {}

void ZVAITankShp::StartBossSpecSkill()
{
    m_bSkillArmed = false;
}

void ZVAITankShp::ProcessBossSpecSkillByMove() {}

bool ZVAITankShp::ReadyBossSpecSkillByMove()
{
    return false;
}

bool ZVAITankShp::ReadyBossSpecSkillByGoaway()
{
    return false;
}

bool ZVAITankShp::ReadyBossSpecSkillByHurt()
{
    return false;
}

void ZVAITankShp::OnStop()
{
    ProcessBossStopMove();
}

void ZVAITankShp::ProcessBossStopMove() {}

ZVTankShp* ZVAITankShp::ProcessBossOnDead(ZVTankShp*, bool*)
{
    return nullptr;
}

void ZVAITankShp::InformHenchTrainroomWork() {}

void ZVAITankShp::SpwanTankForTrainroom() {}

void ZVAITankShp::SpwanHelicopterForAutoS() {}
