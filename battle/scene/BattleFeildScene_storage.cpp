// The base storage's battle messages 10, 11 and 12: each carries one whole
// record (or the object id) for the base panel, which mirrors the host's
// storage. A short body changes nothing.

#include "battle/scene/BattleFeildScene.h"
#include "battle/scene/ZVBattleRecordReader.h"
#include "engine/ui/Text.h"
#include "player/ZVStorageTankPk.h"

#include <cstdlib>

void BattleFeildScene::store_tank_ok(ZuvaPacket* pk)
{
    ZVBattleRecordReader in(pk, "storage entry");
    ZVStorageTankPk rec{};
    if (in.Record(rec) && baseManager)
        baseManager->AddStorage(rec);
}

void BattleFeildScene::store_tank_updateHp(ZuvaPacket* pk)
{
    ZVBattleRecordReader in(pk, "storage repaired");
    ZVStorageTankPk rec{};
    if (in.Record(rec) && baseManager)
        baseManager->UpdateStorage(rec);
}

void BattleFeildScene::store_tank_remove(ZuvaPacket* pk)
{
    ZVBattleRecordReader in(pk, "storage removed");
    const int32_t id = in.Int();
    if (in.ok() && baseManager)
        baseManager->RemoveStorage(id);
}

int BattleFeildScene::GetJunka() const
{
    return pTxfJunka ? std::atoi(pTxfJunka->getString().c_str()) : 0;
}
