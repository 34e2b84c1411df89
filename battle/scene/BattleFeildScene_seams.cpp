#include "battle/scene/BattleFeildScene.h"

#include "foundation/zv_seam_log.h"

// Stand-ins of the city overlay and the music, which the battle's records
// call: each notes its call.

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
