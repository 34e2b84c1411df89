#include "battle/view/BattleFeild.h"

using namespace zvengine;

BattleFeild* BattleFeild::create()
{
    return zvengine::create<BattleFeild>();
}

void BattleFeild::update_s(float dt)
{
    if (fInputDelay > 0)
        fInputDelay = fInputDelay > dt ? fInputDelay - dt : 0;
}

void BattleFeild::update1sec(float) {}

void BattleFeild::Release()
{
    bControlBusy = false;
    fInputDelay = 0;
    pMapInfo = nullptr;
    nTeamInfoValue = 0;
    nBattleFeildType = 1;
    nMyTeam = 0;
    nLevelHard = bt_map_levelhard_normal;
}

bool BattleFeild::find_tank(int) const
{
    return false;
}

void BattleFeild::check_fire(int, bool) {}

void BattleFeild::CreateStayTankSpawnPoint(int, int) {}

void BattleFeild::SetTagVisible(bool) {}
