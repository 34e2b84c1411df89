#include "battle/scene/BattleFeildScene.h"

#include "foundation/zv_seam_log.h"

// Stand-ins of the HUD texts, the chat lines, the city overlay and the
// music, which the battle's records call: each notes its call.

void BattleFeildScene::UpdateMapInfoText() { ZVSeamCall("BattleFeildScene::UpdateMapInfoText"); }
void BattleFeildScene::UpdateMapModeText() { ZVSeamCall("BattleFeildScene::UpdateMapModeText"); }

void BattleFeildScene::ReportChat(const char* text, int kind)
{
    ZVSeamCall("BattleFeildScene::ReportChat %d %s", kind, text ? text : "");
}

void BattleFeildScene::EnterCityScene(bool animate, bool flag)
{
    ZVSeamCall("BattleFeildScene::EnterCityScene %d %d", int(animate), int(flag));
}

void BattleFeildScene::OutCityScene(bool animate, bool flag)
{
    ZVSeamCall("BattleFeildScene::OutCityScene %d %d", int(animate), int(flag));
}

void BattleFeildScene::CheckBGMTrans() { ZVSeamCall("BattleFeildScene::CheckBGMTrans"); }

void BattleFeildScene::PushBossWarningBGMTrans(int value)
{
    ZVSeamCall("BattleFeildScene::PushBossWarningBGMTrans %d", value);
}

void BattleFeildScene::StopTargetHud(int battleId) { ZVSeamCall("BattleFeildScene::StopTargetHud %d", battleId); }

void BattleFeildScene::SetTargetHud(float fill, int segment, int battleId)
{
    ZVSeamCall("BattleFeildScene::SetTargetHud %.2f %d %d", double(fill), segment, battleId);
}

void BattleFeildScene::SetBaseHud(int life, int maxLife)
{
    ZVSeamCall("BattleFeildScene::SetBaseHud %d %d", life, maxLife);
}
void BattleFeildScene::SetJunka(int junka) { ZVSeamCall("BattleFeildScene::SetJunka %d", junka); }
void BattleFeildScene::SetXunLianDamage(int damage) { ZVSeamCall("BattleFeildScene::SetXunLianDamage %d", damage); }

void BattleFeildScene::TakeTankFromNewMapByActionEnd()
{
    ZVSeamCall("BattleFeildScene::TakeTankFromNewMapByActionEnd");
}
