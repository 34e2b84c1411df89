// Host messages that change the player's account: the battle end (26), the
// discoveries (27), the battle save (30) and one-time stages (33). What comes
// from the in-process host is applied and relayed to the account server as
// the host sent it; a LAN host's messages are bounded by the tables first.
#include "app/GameProcessor.h"

#include "app/ClientProcessor.h"
#include "app/ZVBattleEndReward.h"
#include "data/BtMissionTableManager.h"
#include "data/MapInfoTableManager.h"
#include "player/PlayerDataBase.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>

namespace {

constexpr int kFirstBattleMap = 1000;
constexpr int kFirstBattleSavedFlag = 1004;
constexpr int kAchieveNightmareMap = 14;
constexpr int kDiscoverySlots = 12;
constexpr size_t kDiscoveryOffset = offsetof(ZV_DB_GameSaveTemp, values);
static_assert(sizeof(ZV_DB_GameSaveTemp::values) == kDiscoverySlots * 4);

// The largest stamina cost of the map's missions at a difficulty.
int TiLiCostBound(const Table_MapInfo& map, bt_map_levelhard hard)
{
    int cost = 0;
    for (int id : map.m_vMissions)
        if (const Table_BtMission* row = BtMissionTableManager::GetInstance()->GetDataById(id))
            cost = std::max(cost, row->GetTiLiByHard(hard));
    return cost;
}

void SendEncrypted(ClientProcessor& account, int16_t id, const void* body, int len, bool save)
{
    ZuvaPacket pk;
    pk.set_msg_type(id);
    pk.set(body, len);
    pk.xxtea_en();
    if (save)
        account.SaveTempData(&pk);
    account.send_msg(&pk);
}

} // namespace

void GameProcessor::ProcessSaveBattleEndReward(ZuvaPacket* pk)
{
    // Body: the battle-end record (ZVReadBattleEndRecord).
    auto record = std::make_unique<ZVBattleEndRecord>();
    if (!ZVReadBattleEndRecord(*pk, *record)) {
        std::printf("battle message 26 dropped: %u body bytes\n", pk->get_msg_len());
        return;
    }
    const bool trusted = FromLocalHost();
    PlayerDataBase* store = GetDataBase();
    ZVBattleFeildSceneLink* battle = BattleScene();
    const Table_MapInfo* map = ZVApplyBattleEnd(*record, *store, battle, trusted, true);
    if (!map)
        return;
    const bt_map_levelhard hard = battle->GetBattleFeild()->GetLevelHard();
    ZV_DB_PlayerBasePk& rec = *store->m_player;
    ZVSettleBattleMap(*store, *map, hard);
    if (hard == bt_map_levelhard_nightmare)
        rec.achieve.CheckAchieveValue(kAchieveNightmareMap, uint16_t(map->m_nId));

    ClientProcessor* account = GetAccountClient();
    SendEncrypted(*account, ZV_ACC_SAVE_ACHIEVE, &rec.achieve, int(sizeof rec.achieve), false);
    // The week's 15 mission counters, after the week's points.
    SendEncrypted(*account, ZV_ACC_SAVE_WEEKGIFT, &rec.weekGift.data[1], ZV_ACC_WEEKGIFT_COUNTERS_LEN, false);

    auto upload = std::make_unique<ZVBattleEndUpload>();
    upload->nMapId = map->m_nId;
    upload->nTiLiCost = trusted ? record->nTiLiCost : std::clamp(record->nTiLiCost, 0, TiLiCostBound(*map, hard));
    upload->nDearTank = rec.nDearTank;
    upload->nDearAttachment = rec.nDearAttachment;
    std::memcpy(upload->flags, rec.flags, sizeof upload->flags);
    upload->nExp = rec.nExp;
    upload->nLevel = rec.nLevel;
    std::memcpy(upload->bag, rec.bag, sizeof upload->bag);
    upload->nJunka = rec.nJunka;
    upload->nCooza = rec.nCooza;
    std::memcpy(upload->tanks, rec.tanks, sizeof upload->tanks);
    std::memcpy(upload->attachments, rec.attachments, sizeof upload->attachments);
    SendEncrypted(*account, ZV_ACC_SAVE_BATTLE_END, upload.get(), int(sizeof *upload), true);

    ZVShowBattleEndMoney(CityScene(), rec);
}

void GameProcessor::ProcessRetCollectItem(ZuvaPacket* pk)
{
    // Body: 12 int32 discovery slots (0 empty, else a reward kind 1..6).
    int32_t slots[kDiscoverySlots];
    pk->get(slots, int(sizeof slots));
    if (!FromLocalHost())
        for (int32_t& kind : slots)
            if (kind < reward_none || kind > reward_random)
                kind = reward_none;
    std::memcpy(reinterpret_cast<uint8_t*>(GetDataBase()->m_game_save.get()) + kDiscoveryOffset, slots,
                sizeof slots);
}

void GameProcessor::ProcessGameSaveTemp(ZuvaPacket* pk)
{
    // Body: ZV_DB_GameSaveTemp (1,536).
    PlayerDataBase* store = GetDataBase();
    ZV_DB_GameSaveTemp& save = *store->m_game_save;
    pk->get(&save, int(sizeof save));
    // A LAN host's save is its battle, not this player's: it is kept for
    // the battle's mission steps but never reaches the account server.
    if (!FromLocalHost())
        return;
    SendEncrypted(*GetAccountClient(), ZV_ACC_SAVE_GAMETEMP, &save, int(sizeof save), true);
    if (save.nMapId == kFirstBattleMap) {
        store->m_player->SetMissionDone(kFirstBattleSavedFlag, true);
        save = ZV_DB_GameSaveTemp{};
    }
}

void GameProcessor::ProcessNewstage_Done(ZuvaPacket* pk)
{
    // Body: int stage id.
    const int32_t stage = pk->get_int();
    if (!FromLocalHost() && (stage < 0 || stage >= ZV_DB_PlayerBasePk::kFlagBits))
        return;
    GetAccountClient()->saveNewStage(zv_newstage_type(stage));
}
