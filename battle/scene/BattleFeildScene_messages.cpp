#include "battle/scene/BattleFeildScene.h"

#include "battle/hud/BattleLoading.h"
#include "battle/view/BattleFeild.h"
#include "player/PlayerDataBase.h"

#include <cstdio>

// The battle messages' handlers as far as the scene's own life needs them:
// the world snapshot makes the view once and opens the curtain. Reading the
// snapshot and the action batch into the view, the storage, own-value and
// game-over messages and the map switch are the handlers' own.

void BattleFeildScene::start_battle_game(ZuvaPacket*)
{
    if (!pBattleFeild && pBattlePlane) {
        if (BattleFeild* view = BattleFeild::create()) {
            pBattleFeild = view;
            pBattlePlane->addChild(view);
        }
    }
    if (pLoading)
        pLoading->doing(BattleLoading::open, kCurtainSeconds);
    PlayerDataBase::ctl_lock = false;
}

void BattleFeildScene::battle_action(ZuvaPacket*) {}
void BattleFeildScene::store_tank_ok(ZuvaPacket*) {}
void BattleFeildScene::store_tank_updateHp(ZuvaPacket*) {}
void BattleFeildScene::store_tank_remove(ZuvaPacket*) {}
void BattleFeildScene::battle_gobase_reset_cd(ZuvaPacket*) {}
void BattleFeildScene::update_mydate(ZuvaPacket*) {}
void BattleFeildScene::battle_gameover(ZuvaPacket*) {}

void BattleFeildScene::selectBattleMap(int spawnBuildingId, int storageTankId)
{
    nTakeSpawnBuildingId = spawnBuildingId;
    nTakeStorageTankId = storageTankId;
}
