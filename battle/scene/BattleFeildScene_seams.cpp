/*
 * Lets the battle's message handlers run through their HUD and chat steps while only a log line
 * results. The bodies here touch no scene state and return at once, so the log shows the calls in
 * the order they were made.
 */
#include "battle/scene/BattleFeildScene.h"

#include "foundation/zv_seam_log.h"

// Stand-ins of the HUD texts and the chat lines, which the battle's
// records call: each notes its call.

void BattleFeildScene::UpdateMapInfoText() { ZVSeamCall("BattleFeildScene::UpdateMapInfoText"); }
void BattleFeildScene::UpdateMapModeText() { ZVSeamCall("BattleFeildScene::UpdateMapModeText"); }

void BattleFeildScene::ReportChat(const char* text, int kind)
{
    // A null text is logged as an empty one, because %s must not be given a null pointer.
    ZVSeamCall("BattleFeildScene::ReportChat %d %s", kind, text ? text : "");
}

void BattleFeildScene::StopTargetHud(int battleId) { ZVSeamCall("BattleFeildScene::StopTargetHud %d", battleId); }
void BattleFeildScene::SetJunka(int junka) { ZVSeamCall("BattleFeildScene::SetJunka %d", junka); }
void BattleFeildScene::SetXunLianDamage(int damage) { ZVSeamCall("BattleFeildScene::SetXunLianDamage %d", damage); }

void BattleFeildScene::TakeTankFromNewMapByActionEnd()
{
    ZVSeamCall("BattleFeildScene::TakeTankFromNewMapByActionEnd");
}

// Callers get null back and so must cope with having no item.
zvItem* BattleFeildScene::createRewardItemBox(zvengine::Node*, int type, int value, int animIndex, float, bool)
{
    ZVSeamCall("BattleFeildScene::createRewardItemBox %d %d %d", type, value, animIndex);
    return nullptr;
}

void BattleFeildScene::showControlLayer() { ZVSeamCall("BattleFeildScene::showControlLayer"); }
