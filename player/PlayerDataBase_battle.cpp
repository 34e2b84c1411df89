#include "player/PlayerDataBase.h"

#include "foundation/ZuvaPacket.h"

#include <cstring>

namespace {
constexpr int kModeHost = 0;
constexpr int kModeJoin = 2;
constexpr int16_t kMsgJoin = 1;
constexpr int kDefaultMap = 1000;
constexpr int kNewUserMap = 501;

constexpr const char* kHostFailText = "Host Port used or socket forbidden";
constexpr const char* kJoinFailText = "Connect GameServer fail!";

// Join (battle message 1): uint64 player id; char[32] nickname; char[256]
// head icon; int8 1 = the host's opposing side; int8 1 (the player's data
// follow); ZV_OBJ_ATTR[50] tanks; ZV_OBJ_ATTR[50] attachments; uint16[50]
// tank fragment counts; uint16[50] attachment fragment counts; int32
// stamina; int32 level; uint8[256] flag set.
void WriteJoinBody(const PlayerDataBase& store, ZuvaPacket& pk)
{
    const ZV_DB_PlayerBasePk& player = *store.m_player;
    pk.set_uint64(player.nGuid);
    pk.set(player.szNickName, int(sizeof player.szNickName));
    pk.set(player.szHeadIcon, int(sizeof player.szHeadIcon));
    pk.set_int8(store.m_join_as_enemy ? 1 : 0);
    pk.set_int8(1);
    pk.set(store.m_tank_attr, int(sizeof store.m_tank_attr));
    pk.set(store.m_attachment_attr, int(sizeof store.m_attachment_attr));
    uint16_t steps[ZV_DB_PlayerBasePk::kTanks];
    player.GetTankStep(steps);
    pk.set(steps, int(sizeof steps));
    player.GetAttachmentStep(steps);
    pk.set(steps, int(sizeof steps));
    pk.set_int(player.nTiLi);
    pk.set_int(player.nLevel);
    pk.set(player.flags, int(sizeof player.flags));
}
} // namespace

bool PlayerDataBase::SelectBattleFeild()
{
    ClearBtCacheData();
    if (m_battle_mode == kModeHost)
        return HostBattle();
    if (m_battle_mode == kModeJoin)
        return JoinBattle();
    return false;
}

bool PlayerDataBase::HostBattle()
{
    ZVBattleHostLink* host = m_links.host;
    if (!host || !host->InitListien(m_battle_port)) {
        if (m_links.dialog)
            m_links.dialog->ShowOneButtonDialog(kHostFailText);
        ctl_lock = false;
        return false;
    }
    if (ZVBattleSceneLink* scene = m_links.scene) {
        scene->ReleaseBattleView();
        scene->SetLocalHost(true);
    }

    int mapId = m_player->nMapId;
    const bool startMap = mapId <= kDefaultMap;
    if (mapId < kDefaultMap)
        mapId = kDefaultMap;
    if (startMap && IsNewUser())
        mapId = kNewUserMap;
    bt_map_levelhard levelHard = bt_map_levelhard(m_player->nLevelHard);
    if (m_game_save->nMapId > 0) {
        mapId = m_game_save->nMapId;
        levelHard = bt_map_levelhard(m_game_save->nLevelHard);
    }

    // Only the battle's first snapshot would clear the lock; a battle that
    // does not start sends none, so the lock is cleared here.
    if (!host->StartBattleFeild(mapId, levelHard)) {
        ctl_lock = false;
        return false;
    }
    return true;
}

bool PlayerDataBase::JoinBattle()
{
    ZVBattleClientLink* client = m_links.battleClient;
    if (!client || !client->ConnectToServer()) {
        if (m_links.dialog)
            m_links.dialog->ShowOneButtonDialog(kJoinFailText);
        ctl_lock = false;
        return false;
    }
    if (m_links.scene && m_links.scene->HasBattleScene())
        m_links.scene->SetLocalHost(false);

    ZuvaPacket pk;
    pk.set_msg_type(kMsgJoin);
    WriteJoinBody(*this, pk);
    client->send_msg(&pk);
    return true;
}
