/*
 * Puts logging bodies behind the info bar's setters and part of its skill row. A call is formatted
 * into one ZVSeamCall line, method name first and then its values, and no node changes.
 * ClearFollowTank, IsSkillButtonEnable and updateBtnSkillPos are also defined in
 * BattleTankInfoBar_skills.cpp, so one program cannot link both files.
 */
#include "battle/hud/BattleTankInfoBar.h"

#include "foundation/zv_seam_log.h"
#include "sim/host/ZVPlayerTankBasePk.h"

// Stand-ins of the bar's screen: each notes its call.

void BattleTankInfoBar::InitTank(BattleLatticeMap*, const ZVPlayerTankBasePk& rec)
{
    ZVSeamCall("BattleTankInfoBar::InitTank %d", rec.base.nBattleId);
}

void BattleTankInfoBar::SetHp(int hp, int maxHp, int attachHp, int attachMaxHp)
{
    ZVSeamCall("BattleTankInfoBar::SetHp %d %d %d %d", hp, maxHp, attachHp, attachMaxHp);
}

void BattleTankInfoBar::SetExp(int exp, int next) { ZVSeamCall("BattleTankInfoBar::SetExp %d %d", exp, next); }
void BattleTankInfoBar::SetLevel(int level) { ZVSeamCall("BattleTankInfoBar::SetLevel %d", level); }
void BattleTankInfoBar::SetTeam(int team) { ZVSeamCall("BattleTankInfoBar::SetTeam %d", team); }
void BattleTankInfoBar::SetAttachment(int id) { ZVSeamCall("BattleTankInfoBar::SetAttachment %d", id); }

void BattleTankInfoBar::SetAttachmentHp(int hp, int maxHp)
{
    ZVSeamCall("BattleTankInfoBar::SetAttachmentHp %d %d", hp, maxHp);
}

void BattleTankInfoBar::ClearFollowTank() { ZVSeamCall("BattleTankInfoBar::ClearFollowTank"); }

bool BattleTankInfoBar::IsSkillButtonEnable(int button)
{
    ZVSeamCall("BattleTankInfoBar::IsSkillButtonEnable %d", button);
    // The answer is false for any index, so callers here see the skills as not allowed by the map.
    return false;
}

void BattleTankInfoBar::updateBtnSkillPos() { ZVSeamCall("BattleTankInfoBar::updateBtnSkillPos"); }
