#include "sim/host/ZVAITankShp.h"

// The boss skills, training rooms and special units keyed by tank id. Their
// rules come with their own topic; until then no tank id has a skill: every
// hook below changes nothing and arms nothing, so the AI's decisions run as
// for an ordinary tank.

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
