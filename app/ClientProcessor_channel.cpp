// Replies and pushes of the account-server channel. The dispatch has
// decrypted each body and checked its documented length before a handler
// runs, so handlers read their fields in order without further checks.
#include "app/ClientProcessor.h"

#include "app/ZVBattleEndReward.h"
#include "app/ZVMissionBlock.h"
#include "app/zv_body_count.h"
#include "app/zv_fixed_text.h"
#include "data/ChatTableManager.h"
#include "data/WeekGiftTableManager.h"
#include "player/PlayerDataBase.h"

#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstring>
#include <memory>

namespace {

// Applies the channel's replies to the player data store and then refreshes whichever screen is
// present. A handler typically reads its fields in wire order, writes them to the store and passes
// the new values to the battle or city scene, so the store is current even when no scene exists;
// chat, notices, rankings and looked-up profiles are only shown and are dropped without their
// scene. Ghost players arrive as a count followed by single profiles, and the two handlers share
// the store's list and count. Acknowledgements only feed AckSaved, and saveNewStage works the
// other way, from a local change to a request.
constexpr int kMailThrottleTag = 6;
constexpr int kFriendThrottleTag = 7;
constexpr int kLikeText = 68;
constexpr int kChatOwn = 2;
constexpr int kChatOther = 3;
constexpr int kNoticeChat = 2;
constexpr int kGhostSide = 1;
// The number of bytes before pad15444, so a profile copied with this size leaves the tail of the
// existing list entry as it was.
constexpr size_t kProfileCopy = offsetof(ZV_DB_GhstPlayerBasePk, pad15444);

// Week-gift mission and achievement kinds counted here.
constexpr int kWeekGiftCrystalDraws = 4;
constexpr int kWeekGiftFriends = 10;
constexpr int kWeekGiftStaminaRefills = 11;
constexpr int kAchieveFriends = 22;

} // namespace

void ClientProcessor::ProcessSaveGameTampBk(ZuvaPacket* pk)
{
    // The reply only matters by arriving: each one settles one send of request 3, and the saved
    // copy goes when all sends are settled.
    AckSaved(ZV_ACC_SAVE_GAMETEMP);
}

void ClientProcessor::ProcessSaveGameOverData(ZuvaPacket* pk)
{
    AckSaved(ZV_ACC_SAVE_BATTLE_END);
}

void ClientProcessor::ProcessGetGameTamp(ZuvaPacket* pk)
{
    // Body: ZV_DB_GameSaveTemp (1,536).
    pk->get(GetDataBase()->m_game_save.get(), int(sizeof(ZV_DB_GameSaveTemp)));
    if (ZVBattleFeildSceneLink* battle = BattleScene())
        battle->restartBattleFeild(0);
}

void ClientProcessor::ProcessClearGameTamp(ZuvaPacket* pk)
{
    // The reply has the same body as the fetch reply, so the store takes over the save the server
    // sent and a present battle restarts.
    ProcessGetGameTamp(pk);
}

void ClientProcessor::ProcessUpdatePlayerData(ZuvaPacket* pk)
{
    // Body (decrypted): ZV_DB_PlayerBasePk (17,960); int8 new mail; int8 new
    // friend request; int new tank id.
    PlayerDataBase* store = GetDataBase();
    // A reference to the live record: the read replaces all of it, including values changed on the
    // phone since the last upload.
    ZV_DB_PlayerBasePk& record = *store->m_player;
    pk->get(&record, int(sizeof record));
    int8_t newMail = pk->get_int8();
    int8_t newFriend = pk->get_int8();
    int32_t newTank = pk->get_int();

    // Unlike the login reply, a week gift due raises only its own flag.
    if (RaiseBadges(record, newMail, newFriend, false))
        store->SaveSetting();

    // Zero or a negative id means no new tank and leaves the cached id alone. The id is cached
    // even without a city screen, and before CheckBtEndTankGet is called.
    if (newTank > 0)
        PlayerDataBase::m_btend_rewardcache_data.nNewTankId = newTank;
    if (ZVCitySceneLink* city = CityScene()) {
        city->SetJunka(record.nJunka, false);
        city->SetCooza(record.nCooza, false);
        city->SetTiLi(record.nTiLi);
        city->SetShuiJingCount(record.nShuiJing);
        if (newTank > 0)
            city->CheckBtEndTankGet();
        // The bank box is refreshed only while it is open.
        if (city->IsPanelVisible(ZVCitySceneLink::panel_bank))
            city->updateBankBoxInfo();
    }
}

void ClientProcessor::ProcessUpdateTili(ZuvaPacket* pk)
{
    // Body: int stamina.
    int32_t stamina = pk->get_int();
    GetDataBase()->m_player->nTiLi = stamina;
    if (ZVCitySceneLink* city = CityScene())
        city->SetTiLi(stamina);
}

void ClientProcessor::ProcessGetAchieveData(ZuvaPacket* pk)
{
    // Body (decrypted): ZV_DB_PlayerBasePk (17,960).
    ZV_DB_PlayerBasePk& record = *GetDataBase()->m_player;
    // Replaces the whole record, not just the achievements, which is why the cooza display is
    // refreshed along with the box.
    pk->get(&record, int(sizeof record));
    if (ZVCitySceneLink* city = CityScene()) {
        city->openAchiveBox();
        city->SetCooza(record.nCooza, false);
    }
}

void ClientProcessor::ProcessGetGhostPlayerNum(ZuvaPacket* pk)
{
    // Body: int count of ghost players to come.
    PlayerDataBase* store = GetDataBase();
    // Emptied together with setting the new count, because ProcessGhostPlayer compares the list's
    // size with it; profiles of an earlier batch would trigger the spawn too soon.
    store->m_ghost_players.clear();
    store->m_ghost_count = pk->get_int();
}

void ClientProcessor::ProcessGhostPlayer(ZuvaPacket* pk)
{
    // Body: ZV_DB_GhstPlayerBasePk (15,448).
    PlayerDataBase* store = GetDataBase();
    // The reference is used only for the read below, as the next emplace_back may move the
    // elements.
    ZV_DB_GhstPlayerBasePk& profile = store->m_ghost_players.emplace_back();
    pk->get(&profile, int(sizeof profile));
    // With a count of 3 the first two profiles return here, the third spawns the group and a
    // fourth would return again. A count of 0 never matches, since the list already holds one
    // entry. The sign is tested first because a negative count turns into a huge size_t.
    if (store->m_ghost_count < 0 || store->m_ghost_players.size() != size_t(store->m_ghost_count))
        return;
    ZVBattleFeildSceneLink* battle = BattleScene();
    // If there is no battle map yet, the profiles simply stay in the store.
    if (battle && battle->GetBattleMapRow() && m_links.host)
        m_links.host->SpawnGhostPlayers(store->m_player->nMapId, kGhostSide);
}

void ClientProcessor::ProcessDianZhan(ZuvaPacket* pk)
{
    // Body: ZV_DB_GhstPlayerBasePk (15,448); uint64 liked player id.
    PlayerDataBase* store = GetDataBase();
    ZV_DB_GhstPlayerBasePk profile;
    pk->get(&profile, int(sizeof profile));
    uint64_t liked = pk->get_uint64();
    // Recorded before the lookup, so the like is remembered even when the player is not in the
    // ghost list.
    store->AddDianZhan(liked);
    ZV_DB_GhstPlayerBasePk* known = store->FindGhostPlayerByGuid(profile.nGuid);
    if (!known)
        return;
    std::memcpy(known, &profile, kProfileCopy);
    if (ZVCitySceneLink* city = CityScene()) {
        const Table_Chat* label = ChatTableManager::GetInstance()->GetDataById(kLikeText);
        char text[256];
        // 12 likes give the label, a colon and 12; without a table row the text is ": 12". Longer
        // labels are cut to fit the buffer.
        std::snprintf(text, sizeof text, "%s: %d", label ? label->m_szText.c_str() : "", int(profile.nDianZhan));
        city->SetProfileLikeText(text);
    }
}

void ClientProcessor::ProcessGetMails(ZuvaPacket* pk)
{
    // Body: ZV_DB_MailData (33,208): 50 mails, then the list's trailing bytes.
    PlayerDataBase* store = GetDataBase();
    // m_mails must remain a real array. As a pointer, sizeof would give the pointer's width and
    // only a few bytes would be read.
    pk->get(store->m_mails, int(sizeof store->m_mails));
    if (ZVCitySceneLink* city = CityScene())
        city->updateMailBox();
}

void ClientProcessor::ProcessReciveMail(ZuvaPacket* pk)
{
    PlayerDataBase::m_settingdata.bNewMail = 1;
    // The badge is saved at once, so it survives a restart even if no city screen is there to show
    // it.
    GetDataBase()->SaveSetting();
    if (ZVCitySceneLink* city = CityScene())
        city->stopActionByTag(kMailThrottleTag);
}

void ClientProcessor::ProcessNotice(ZuvaPacket* pk)
{
    // Body: int chat-table text id.
    int32_t id = pk->get_int();
    ZVBattleFeildSceneLink* battle = BattleScene();
    if (!battle)
        return;
    if (const Table_Chat* row = ChatTableManager::GetInstance()->GetDataById(id))
        battle->ReportChat(row->m_szText.c_str(), kNoticeChat);
}

void ClientProcessor::ProcessCheckDianZhan(ZuvaPacket* pk)
{
    // Body: int8 already-liked flag.
    int8_t liked = pk->get_int8();
    // The button appears only for a flag of 0; any other value hides it.
    if (ZVCitySceneLink* city = CityScene())
        city->ShowLikeButton(liked == 0);
}

void ClientProcessor::ProcessChat(ZuvaPacket* pk)
{
    // Body: uint64 sender's player id; char[32] nickname; char[100] text.
    ZVChatBody body;
    pk->get(&body, int(sizeof body));
    ZVBattleFeildSceneLink* battle = BattleScene();
    if (!battle)
        return;
    char nickname[ZV_ACC_NICKNAME_LEN + 1];
    char said[ZV_ACC_CHAT_TEXT_LEN + 1];
    // The wire texts may fill their fields without a terminating byte, so they are copied into
    // buffers one byte larger before being formatted.
    zv_copy_fixed_text(nickname, sizeof nickname, body.szNickName, sizeof body.szNickName);
    zv_copy_fixed_text(said, sizeof said, body.szText, sizeof body.szText);
    // Two full texts need 32 + 1 + 100 characters and a terminating byte, 134 in all; the buffer
    // has 33 + 101 + 1 = 135.
    char line[sizeof nickname + sizeof said + 1];
    std::snprintf(line, sizeof line, "%s:%s", nickname, said);
    // The server returns the player's own messages too, so the sender's id decides how the line is
    // shown.
    bool own = body.nSenderGuid == GetDataBase()->m_player->nGuid;
    battle->ReportChat(line, own ? kChatOwn : kChatOther);
}

void ClientProcessor::ProcessGetFriends(ZuvaPacket* pk)
{
    // Body: ZV_DB_FriendData (32,008): 100 friends, then the list's trailing bytes.
    PlayerDataBase* store = GetDataBase();
    pk->get(store->m_friends, int(sizeof store->m_friends));
    if (ZVCitySceneLink* city = CityScene())
        city->updateFriendsBox();
}

void ClientProcessor::ProcessAddFriends(ZuvaPacket* pk)
{
    ZV_DB_PlayerBasePk& record = *GetDataBase()->m_player;
    // Only the two progress counters move, each by one. The friend list itself is replaced by
    // ProcessGetFriends.
    record.achieve.AddAchieveValue(kAchieveFriends, 1);
    record.weekGift.AddData(kWeekGiftFriends, 1);
}

void ClientProcessor::ProcessReciveAddFriend(ZuvaPacket* pk)
{
    PlayerDataBase::m_settingdata.bNewFriend = 1;
    GetDataBase()->SaveSetting();
    if (ZVCitySceneLink* city = CityScene())
        city->stopActionByTag(kFriendThrottleTag);
}

void ClientProcessor::ProcessLookPlayerInfo(ZuvaPacket* pk)
{
    // Body: ZV_DB_GhstPlayerBasePk (15,448).
    ZVCitySceneLink* city = CityScene();
    if (!city)
        return;
    ZV_DB_GhstPlayerBasePk profile;
    pk->get(&profile, int(sizeof profile));
    // The profile lives on this stack frame, so the box must copy whatever it wants to keep after
    // the call.
    city->openPlayerInfoBox(&profile);
}

void ClientProcessor::ProcessGetTop(ZuvaPacket* pk)
{
    // Body: 20 ZV_DB_TopPlayer rows (6,240) in rank order.
    ZVCitySceneLink* city = CityScene();
    if (!city)
        return;
    ZV_DB_TopPlayer rows[ZV_DB_TopPlayer::kRowsPerPage];
    // 6,240 bytes for 20 rows are 312 bytes each. The array is local, so updateTopBox cannot hold
    // on to its address.
    pk->get(rows, int(sizeof rows));
    city->updateTopBox(rows);
}

void ClientProcessor::ProcessUpdateBattleMission(ZuvaPacket* pk)
{
    // The mission block is read and applied by the helper, which gets a null battle when no battle
    // scene exists.
    ZVApplyMissionBlock(*pk, *GetDataBase(), BattleScene());
}

void ClientProcessor::ProcessSaveBattleEndReward(ZuvaPacket* pk)
{
    // Body: the battle-end record (ZVReadBattleEndRecord).
    auto record = std::make_unique<ZVBattleEndRecord>();
    // The record is read completely into a local object first, so a body that does not parse
    // leaves the store unchanged. The connection stays open, unlike after a failed check in the
    // dispatch.
    if (!ZVReadBattleEndRecord(*pk, *record)) {
        std::printf("account reply %d dropped: %u body bytes\n", int(ZV_ACC_BATTLE_END_REWARD), pk->get_msg_len());
        return;
    }
    PlayerDataBase* store = GetDataBase();
    ZVBattleFeildSceneLink* battle = BattleScene();
    const Table_MapInfo* map = ZVApplyBattleEnd(*record, *store, battle, true, false);
    if (!map)
        return;
    ZVBattleFeildViewLink* view = battle->GetBattleFeild();
    // Without a battle view the difficulty falls back to 0.
    ZVSettleBattleMap(*store, *map, view ? view->GetLevelHard() : bt_map_levelhard(0));
    if (ZVCitySceneLink* city = CityScene()) {
        // The result is set before the end of the battle is started, and the money display comes
        // last, when the store already holds the applied rewards.
        battle->SetGameOverResult(1);
        battle->BattleEndDalay();
        ZVShowBattleEndMoney(city, *store->m_player);
    }
}

void ClientProcessor::ProcessUpdateMoney(ZuvaPacket* pk)
{
    // Body (decrypted): int cooza; int junka; int stamina; int refill count.
    ZV_DB_PlayerBasePk& record = *GetDataBase()->m_player;
    // Cooza precedes junka on the wire; swapping these reads would exchange the two currencies
    // without any error.
    record.nCooza = pk->get_int();
    record.nJunka = pk->get_int();
    record.nTiLi = pk->get_int();
    // Only the low byte is kept to fit the field, so a received 258 would be stored as 2.
    record.nTiLiBuyCount = uint8_t(pk->get_int() & 0xff);
    if (ZVCitySceneLink* city = CityScene()) {
        city->SetCooza(record.nCooza, false);
        city->SetJunka(record.nJunka, false);
        city->SetTiLi(record.nTiLi);
    }
}

void ClientProcessor::ProcessAddTili(ZuvaPacket* pk)
{
    GetDataBase()->m_player->weekGift.AddData(kWeekGiftStaminaRefills, 1);
}

void ClientProcessor::ProcessShuiJingGift(ZuvaPacket* pk)
{
    // Body (decrypted): int count; count x ZV_RewardBase (8 bytes). The count
    // is bounded by the rewards the body really holds; ten are kept.
    PlayerDataBase* store = GetDataBase();
    const int32_t count = zv_read_bounded_count(*pk, sizeof(ZV_RewardBase));
    store->CleanTempGiftReward();
    // Twelve rewards in the body give a count of 12 and keep 10. The list is cleared first so that
    // a shorter gift leaves none of the previous one behind, and the week-gift counter below still
    // rises by the full 12.
    int kept = std::min(count, int32_t(PlayerDataBase::kGiftRewards));
    pk->get(store->m_gift_rewards, kept * int(sizeof(ZV_RewardBase)));
    store->m_gift_reward_count = kept;
    store->m_player->weekGift.AddData(kWeekGiftCrystalDraws, count);
    if (ZVCitySceneLink* city = CityScene())
        city->giftShuiJing();
}

void ClientProcessor::ProcessWeekGiftMissionCompelet(ZuvaPacket* pk)
{
    // Body (decrypted): int mission index; int new weekly points.
    int32_t index = pk->get_int();
    int32_t points = pk->get_int();
    // data[0] holds the weekly points in 16 bits. It is written before the city screen refreshes
    // its progress.
    GetDataBase()->m_player->weekGift.data[0] = uint16_t(points);
    if (ZVCitySceneLink* city = CityScene()) {
        city->updateWeekGiftPro();
        city->HideWeekGiftMissionPrize(index);
    }
}

void ClientProcessor::ProcessGetWeekGift(ZuvaPacket* pk)
{
    // Body (decrypted): int day index.
    int32_t day = pk->get_int();
    ZVCitySceneLink* city = CityScene();
    if (!city)
        return;
    // Refreshed even if the day has no table row; without a city screen the whole reply has no
    // effect.
    city->updateWeekGiftPro();
    // Day indexes start at 0 and table ids at 1, so day 0 reads row 1. The comparison keeps day +
    // 1 from overflowing.
    const Table_WeekGift* row = day < INT_MAX ? WeekGiftTableManager::GetInstance()->GetDataById(day + 1) : nullptr;
    if (!row)
        return;
    PlayerDataBase* store = GetDataBase();
    store->CleanTempGiftReward();
    // The reward shown comes from the local table, as the reply carries only the day.
    store->m_gift_rewards[0] = ZV_RewardBase{row->m_nReward[0], row->m_nReward[1]};
    store->m_gift_reward_count = 1;
    city->openGiftBox(store->m_gift_rewards, 1);
}

void ClientProcessor::saveNewStage(zv_newstage_type stage)
{
    PlayerDataBase* store = GetDataBase();
    if (store->m_player->IsMissionDone(stage))
        return;
    // Marked before the request is sent, so a repeated call returns above and sends nothing more.
    store->m_player->SetMissionDone(stage, true);
    // When this device hosts the battle, the host holds its own copy of the player, which would
    // otherwise still show the step as open.
    if (m_links.battle && m_links.battle->IsLocalHost() && m_links.host)
        m_links.host->SetLocalPlayerMissionDone(stage, true);
    // Body: int stage.
    ZuvaPacket pk;
    pk.set_msg_type(ZV_ACC_NEW_STAGE);
    pk.set_int(stage);
    send_msg(&pk);
}
