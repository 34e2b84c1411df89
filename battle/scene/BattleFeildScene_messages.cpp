#include "battle/scene/BattleFeildScene.h"

// The battle messages other than the join snapshot and the action batch,
// as far as the scene's own life needs them; the storage, own-value and
// game-over messages and the map switch are their handlers' own.

void BattleFeildScene::battle_gobase_reset_cd(ZuvaPacket*) {}
void BattleFeildScene::update_mydate(ZuvaPacket*) {}
void BattleFeildScene::battle_gameover(ZuvaPacket*) {}

void BattleFeildScene::selectBattleMap(int spawnBuildingId, int storageTankId)
{
    nTakeSpawnBuildingId = spawnBuildingId;
    nTakeStorageTankId = storageTankId;
}
