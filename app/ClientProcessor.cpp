// Connection, login exchange, result codes and disconnection of the
// account-server client.
#include "app/ClientProcessor.h"

#include "app/zv_fixed_text.h"
#include "data/ChatTableManager.h"
#include "data/ServiceListTableManager.h"
#include "player/PlayerDataBase.h"

#include <cinttypes>
#include <cstdio>
#include <cstring>
#include <iterator>
#include <string>

#include <netinet/in.h>
#include <sys/socket.h>

namespace {

// Runs the account-server session from connecting through login to closing. ConnectServer stores
// the credentials and opens the link, OnConnect builds the login request from them, and update
// pumps replies into OnRecvPkMsgProcess, which checks a body once and calls the handler that the
// table filled from kHandlers holds for its id. Sends pass through send_msg, which counts saved
// requests and keeps record uploads that could not go; ProcessLogin resends or drops these before
// it takes over the server's record. OnClose resets the counts and can offer a reconnect, which
// reuses the stored credentials.
struct HandlerEntry {
    int16_t id;
    ClientProcessor::MsgFunc fn;
};

// Every reply and push that the client acts on.
constexpr HandlerEntry kHandlers[] = {
    {ZV_ACC_LOGIN_RET, &ClientProcessor::ProcessLogin},
    {ZV_ACC_SAVE_GAMETEMP_ACK, &ClientProcessor::ProcessSaveGameTampBk},
    {ZV_ACC_GET_GAMETEMP_RET, &ClientProcessor::ProcessGetGameTamp},
    {ZV_ACC_CLEAR_GAMETEMP_RET, &ClientProcessor::ProcessClearGameTamp},
    {ZV_ACC_SAVE_BATTLE_END_ACK, &ClientProcessor::ProcessSaveGameOverData},
    {ZV_ACC_UPDATE_PLAYER, &ClientProcessor::ProcessUpdatePlayerData},
    {ZV_ACC_UPDATE_PLAYER2, &ClientProcessor::ProcessUpdatePlayerData},
    {ZV_ACC_UPDATE_TILI, &ClientProcessor::ProcessUpdateTili},
    {ZV_ACC_GET_ACHIEVE_RET, &ClientProcessor::ProcessGetAchieveData},
    {ZV_ACC_GHOST_COUNT, &ClientProcessor::ProcessGetGhostPlayerNum},
    {ZV_ACC_GHOST, &ClientProcessor::ProcessGhostPlayer},
    {ZV_ACC_LIKE_RET, &ClientProcessor::ProcessDianZhan},
    {ZV_ACC_GET_MAILS_RET, &ClientProcessor::ProcessGetMails},
    {ZV_ACC_NEW_MAIL, &ClientProcessor::ProcessReciveMail},
    {ZV_ACC_NOTICE, &ClientProcessor::ProcessNotice},
    {ZV_ACC_CHECK_LIKE_RET, &ClientProcessor::ProcessCheckDianZhan},
    {ZV_ACC_CHAT_RET, &ClientProcessor::ProcessChat},
    {ZV_ACC_GET_FRIENDS_RET, &ClientProcessor::ProcessGetFriends},
    {ZV_ACC_ADD_FRIEND_RET, &ClientProcessor::ProcessAddFriends},
    {ZV_ACC_FRIEND_REQUEST, &ClientProcessor::ProcessReciveAddFriend},
    {ZV_ACC_LOOK_PLAYER_RET, &ClientProcessor::ProcessLookPlayerInfo},
    {ZV_ACC_GET_TOP_RET, &ClientProcessor::ProcessGetTop},
    {ZV_ACC_BATTLE_END_REWARD, &ClientProcessor::ProcessSaveBattleEndReward},
    {ZV_ACC_UPDATE_MISSION, &ClientProcessor::ProcessUpdateBattleMission},
    {ZV_ACC_UPDATE_MONEY, &ClientProcessor::ProcessUpdateMoney},
    {ZV_ACC_ADD_TILI_RET, &ClientProcessor::ProcessAddTili},
    {ZV_ACC_CRYSTAL_GIFT, &ClientProcessor::ProcessShuiJingGift},
    {ZV_ACC_WEEKGIFT_MISSION_RET, &ClientProcessor::ProcessWeekGiftMissionCompelet},
    {ZV_ACC_WEEKGIFT_RET, &ClientProcessor::ProcessGetWeekGift},
    {ZV_ACC_RESULT, &ClientProcessor::ProcessRet},
    {ZV_ACC_VERIFY_LOGIN_RET, &ClientProcessor::ProcessVerifyLogin},
};

// Result codes of reply 81 and their texts: a chat-table id, or a fixed text.
struct ResultText {
    int code;
    // Read only when fixed is null; the entries with a fixed text put 0 here.
    int chatId;
    const char* fixed;
};
// Named because ProcessRet treats this code apart: its dialog restarts the application instead of
// returning to the login scene.
constexpr int kRestartCode = 7;
constexpr ResultText kResultTexts[] = {
    {1, 329, nullptr}, {2, 0, "Error! GameServer Invalid Token"},
    {3, 401, nullptr}, {4, 331, nullptr},
    {5, 332, nullptr}, {6, 330, nullptr},
    {kRestartCode, 384, nullptr}, {8, 0, "Error! GameServer Others."},
};

// Yields an empty string for an id without a table row, so a dialog built from it still opens,
// only without text.
std::string ChatText(int id)
{
    const Table_Chat* row = ChatTableManager::GetInstance()->GetDataById(id);
    return row ? row->m_szText : std::string();
}

constexpr char kNicknameKey[] = "youke_nickname";

} // namespace

ClientProcessor* ClientProcessor::GetInstance()
{
    // The test and the assignment are not locked, so the first call has to come from the thread
    // that pumps the client.
    if (!m_pClientProcessor)
        m_pClientProcessor = new ClientProcessor();
    return m_pClientProcessor;
}

ClientProcessor::ClientProcessor()
{
    // The whole table is filled before the real handlers go in, so no entry is left unset and
    // OnRecvPkMsgProcess can recognise an unhandled id by comparing with ProcessIgnored.
    for (MsgFunc& fn : m_pMsgFunc)
        fn = &ClientProcessor::ProcessIgnored;
    // The id is used as the index without a range check, so each id in kHandlers must lie from 0
    // to ZV_ACC_HANDLER_COUNT - 1. If an id were listed twice, the later entry would win.
    for (const HandlerEntry& entry : kHandlers)
        m_pMsgFunc[entry.id] = entry.fn;
    // The text members have no initialisers; these two calls make them empty strings, which
    // OnConnect relies on when it tests their first characters.
    ClearUserInfo();
    ClearVerifyInfo();
}

ClientProcessor::~ClientProcessor() = default;

PlayerDataBase* ClientProcessor::GetDataBase() const
{
    return m_pStore ? m_pStore : PlayerDataBase::CreateSingleInstance();
}

void ClientProcessor::SetConnectInfo(const char* account, const char* password, const char* nickname,
                                     const char* head, int channelValue, zv_login_type type)
{
    // The destination is a byte wider than the wire field, and the last argument limits how much
    // of the source is read, so a source that fills its field without a terminating byte is
    // acceptable.
    zv_copy_fixed_text(m_szAccount, sizeof m_szAccount, account, ZV_ACC_ACCOUNT_LEN);
    zv_copy_fixed_text(m_szPassword, sizeof m_szPassword, password, ZV_ACC_PASSWORD_LEN);
    zv_copy_fixed_text(m_szNickName, sizeof m_szNickName, nickname, ZV_ACC_NICKNAME_LEN);
    zv_copy_fixed_text(m_szHeadIcon, sizeof m_szHeadIcon, head, ZV_ACC_HEAD_LEN);
    m_nChannelValue = channelValue;
    m_eLoginType = type;
}

bool ClientProcessor::ConnectServer(const char* account, const char* password, const char* nickname,
                                    const char* head, int channelValue, zv_login_type type, int* error)
{
    // Stored before the link opens because OnConnect takes no arguments and builds the login
    // request from these members; they also serve a later reconnect.
    SetConnectInfo(account, password, nickname, head, channelValue, type);
    // The only connection of the game that signs its frames.
    SetSign(true);
    // Opening drops a connection still open; its sends are lost with it.
    ResetSavedSends();
    PlayerDataBase* store = GetDataBase();
    // connect runs only if open_fd succeeded, and only connect is given error, so the caller's
    // value stays untouched when no socket could be opened.
    if (!open_fd(SOCK_STREAM, IPPROTO_TCP, AF_INET) ||
        !connect(store->m_server_host, uint16_t(store->m_server_port), AF_INET, error)) {
        // This reason makes OnClose return before the disconnect dialog, so a failed attempt is
        // reported by the return value alone.
        OnClose(en_disconnet_send_overflow, true);
        return false;
    }
    return true;
}

void ClientProcessor::SetVerifyCode(const char* code)
{
    zv_copy_fixed_text(m_szVerifyCode, sizeof m_szVerifyCode, code, ZV_ACC_VERIFY_LEN);
}

void ClientProcessor::ClearUserInfo()
{
    std::memset(m_szAccount, 0, sizeof m_szAccount);
    std::memset(m_szPassword, 0, sizeof m_szPassword);
    std::memset(m_szNickName, 0, sizeof m_szNickName);
    std::memset(m_szHeadIcon, 0, sizeof m_szHeadIcon);
    m_nChannelValue = 0;
    m_eLoginType = zv_login_type_none;
}

void ClientProcessor::ClearVerifyInfo()
{
    std::memset(m_szVerifyCode, 0, sizeof m_szVerifyCode);
}

void ClientProcessor::update(float dt)
{
    // Reading comes first so that requests queued by handlers during this pass can be written in
    // the same call instead of waiting for the next one.
    processRead();
    if (GetSendTail() > 0)
        write_buff();
}

void ClientProcessor::OnConnect()
{
    std::printf("start send PK_CM_LOGIN---------------------->\n");
    Socket::OnConnect();
    ZuvaPacket pk;
    // Account and password must both be present for a normal login; with either one empty the
    // verify code is tried, and with no code either nothing is sent. A verify login thus needs
    // ClearUserInfo first if credentials are still stored.
    if (m_szAccount[0] && m_szPassword[0]) {
        // Value-initialised so that no bytes left on the stack travel in the request.
        ZVLoginBody body{};
        zv_put_fixed_text(body.szAccount, sizeof body.szAccount, m_szAccount);
        zv_put_fixed_text(body.szPassword, sizeof body.szPassword, m_szPassword);
        zv_put_fixed_text(body.szNickName, sizeof body.szNickName, m_szNickName);
        zv_put_fixed_text(body.szHeadIcon, sizeof body.szHeadIcon, m_szHeadIcon);
        body.nChannelValue = m_nChannelValue;
        body.nLoginType = m_eLoginType;
        pk.set_msg_type(ZV_ACC_LOGIN);
        pk.set(&body, int(sizeof body));
        // Encrypts the body set just above, so it has to stay between set and send_msg. The verify
        // request below goes without this step.
        pk.xxtea_en();
        send_msg(&pk);
    } else if (m_szVerifyCode[0]) {
        char code[ZV_ACC_VERIFY_LEN];
        zv_put_fixed_text(code, sizeof code, m_szVerifyCode);
        pk.set_msg_type(ZV_ACC_VERIFY_LOGIN);
        pk.set(code, int(sizeof code));
        send_msg(&pk);
    }
}

void ClientProcessor::OnRecvPkMsgProcess(ZuvaPacket* pk)
{
    if (!pk)
        return;
    // The base class sees each packet first, including those whose id is out of range or has no
    // handler here.
    Socket::OnRecvPkMsgProcess(pk);
    int id = pk->get_msg_type();
    if (id < 0 || id >= ZV_ACC_HANDLER_COUNT)
        return;
    MsgFunc fn = m_pMsgFunc[id];
    // Leaves before the body check, so a malformed body of an id that nobody handles does not
    // close the connection.
    if (fn == &ClientProcessor::ProcessIgnored)
        return;
    // One check for every handler: an encrypted body must decrypt and every
    // body must have its documented length, before anything is changed.
    if (const ZVAccountMsgInfo* info = ZVAccountMsg(id)) {
        // Decryption comes first, since the length is compared on the decrypted body. A failure
        // closes the link with a reason that shows the disconnect dialog. Ids that ZVAccountMsg
        // does not know skip this check, so a new handler that reads without checks needs an entry
        // there.
        if ((info->encrypted && !pk->xxtea_de()) || !ZVAccountBodyFits(*info, pk->get_msg_len())) {
            std::printf("account reply %d (%s) refused: %u body bytes\n", id, info->name, pk->get_msg_len());
            OnClose(en_disconnet_socket_error, true);
            return;
        }
    }
    // Puts the packet back to its start with no read error pending, so the handler begins at the
    // first field whatever was read before.
    pk->restart();
    pk->clear_read_failed();
    (this->*fn)(pk);
}

void ClientProcessor::send_msg(ZuvaPacket* pk)
{
    if (!pk)
        return;
    // Link state and send tail are taken before the base call because a packet counts as queued
    // only if the link was up before, is still up afterwards and the tail grew. A send that closes
    // the link therefore does not count.
    bool connected = isConnect();
    int tailBefore = GetSendTail();
    Socket::send_msg(pk);
    bool queued = connected && isConnect() && GetSendTail() > tailBefore;
    SavedSends* saved = FindSavedSends(pk->get_msg_type());
    // Only counted while a copy is in the saved list, as AckSaved compares this number with the
    // acknowledgements to decide when that copy may go.
    if (queued && saved && HasSavedRequest(saved->id))
        ++saved->sends;
    // A record upload that cannot go now waits for the next login; one that
    // goes replaces a waiting older copy. A resent copy itself stays until
    // the resend is over (DropResentUploads).
    const int16_t id = pk->get_msg_type();
    // Tells a resend from a new upload by the packet's address, not its type. A new upload of the
    // same type is a different object and takes the branch below.
    if (IsRecordUpload(id) && IsSavedCopy(pk)) {
        if (queued)
            m_ResentUploads.push_back(id);
    } else if (IsRecordUpload(id)) {
        if (queued) {
            RemoveTempDataByMsgType(id);
        } else {
            SaveTempData(pk);
            // One player id covers all waiting uploads; ProcessLogin compares it with the id in
            // the login reply. Without a player record the earlier id stays.
            if (const auto& player = GetDataBase()->m_player)
                m_nUploadsGuid = player->nGuid;
        }
    }
}

bool ClientProcessor::IsRecordUpload(int16_t id)
{
    for (int16_t upload : kRecordUploads)
        if (upload == id)
            return true;
    return false;
}

bool ClientProcessor::IsSavedCopy(const ZuvaPacket* pk) const
{
    // Compares addresses, so it is true only for the very node in the list and not for a packet
    // with equal contents.
    for (const ZVLinkNode* node = m_TempDataList.m_pFirst; node; node = node->m_pNext)
        if (static_cast<const ZuvaPacket*>(node) == pk)
            return true;
    return false;
}

bool ClientProcessor::HasWaitingUploads() const
{
    for (int16_t upload : kRecordUploads)
        if (HasSavedRequest(upload))
            return true;
    return false;
}

void ClientProcessor::DropResentUploads()
{
    // The server answers no upload: a copy that went out on a live link has
    // gone the way every upload goes; one that could not go stays.
    for (int16_t upload : m_ResentUploads)
        RemoveTempDataByMsgType(upload);
    // Ids left here would make the next resend remove copies that did not go out that time.
    m_ResentUploads.clear();
}

ClientProcessor::SavedSends* ClientProcessor::FindSavedSends(int16_t id)
{
    for (SavedSends& s : m_SavedSends)
        if (s.id == id)
            return &s;
    return nullptr;
}

const ClientProcessor::SavedSends* ClientProcessor::FindSavedSends(int16_t id) const
{
    for (const SavedSends& s : m_SavedSends)
        if (s.id == id)
            return &s;
    return nullptr;
}

bool ClientProcessor::HasSavedRequest(int16_t id) const
{
    for (const ZVLinkNode* node = m_TempDataList.m_pFirst; node; node = node->m_pNext)
        if (static_cast<const ZuvaPacket*>(node)->get_msg_type() == id)
            return true;
    return false;
}

int ClientProcessor::GetUnackedSends(int16_t id) const
{
    const SavedSends* s = FindSavedSends(id);
    // With 3 sends and 1 acknowledgement the result is 2. Ids that are not tracked give 0.
    return s ? s->sends - s->acks : 0;
}

void ClientProcessor::AckSaved(int16_t id)
{
    SavedSends* s = FindSavedSends(id);
    // An acknowledgement counts only if the id is tracked, a copy is saved and a send is still
    // open, so a surplus one cannot push acks past sends.
    if (!s || !HasSavedRequest(id) || s->sends <= s->acks)
        return;
    // After two sends the first acknowledgement makes acks 1, which is below 2, and the copy
    // stays; the second makes it 2, the copy is removed and both counters return to 0.
    if (++s->acks < s->sends)
        return;
    RemoveTempDataByMsgType(id);
    s->sends = 0;
    s->acks = 0;
}

void ClientProcessor::ResetSavedSends()
{
    // Sends on a closed connection can no longer be acknowledged; the saved
    // copies go again after the next login.
    for (SavedSends& s : m_SavedSends) {
        s.sends = 0;
        s.acks = 0;
    }
}

void ClientProcessor::OnClose(en_disconnet_ret reason, bool shutdownFirst)
{
    Socket::OnClose(reason, shutdownFirst);
    // Done for each reason, also the one that shows no dialog, so counts from this link never mix
    // with sends on the next.
    ResetSavedSends();
    if (reason == en_disconnet_send_overflow)
        return;
    ShowDisconnectDialog(reason);
}

void ClientProcessor::ShowDisconnectDialog(en_disconnet_ret reason)
{
    ZVRunningSceneLink* scene = m_links.scene;
    if (!scene || scene->GetRunningSceneKind() == ZVRunningSceneLink::Kind::none)
        return;
    // Removes a dialog left from an earlier disconnection, so repeated failures do not stack
    // several under the same name.
    scene->RemoveChildByName(kDisconnectDialogName);
    if (!m_links.dialog)
        return;
    std::string text = ChatText(reason == en_disconnet_heartbeat_timeout ? kHeartbeatLostText : kDisconnectText);
    // The dialog receives this as a raw pointer for both buttons, so the client must outlive it.
    m_links.dialog->init_data2(text.c_str(), &ClientProcessor::reconnectOk, 2, kDialogTextSize, this,
                               &ClientProcessor::reloginCallback, kDisconnectDialogName);
}

void ClientProcessor::reconnectOk(void* userData)
{
    auto* self = static_cast<ClientProcessor*>(userData);
    if (!self)
        return;
    std::printf("start ConnectServer---------------------->\n");
    ZVRunningSceneLink* scene = self->m_links.scene;
    // The running-action test swallows a second press while the delayed call is pending, so one
    // dialog does not start two connects.
    if (!scene || scene->GetRunningSceneKind() == ZVRunningSceneLink::Kind::none ||
        scene->IsActionRunning(kReconnectActionTag))
        return;
    scene->RunDelayedCall(kReconnectActionTag, kReconnectDelay, [self] { self->doReconnect(); });
}

void ClientProcessor::doReconnect()
{
    // Passes the stored members back in, so the reconnect logs in with the same data as the last
    // attempt, or with what ProcessVerifyLogin put there since.
    ConnectServer(m_szAccount, m_szPassword, m_szNickName, m_szHeadIcon, m_nChannelValue, m_eLoginType, nullptr);
}

void ClientProcessor::reloginCallback(void* userData)
{
    auto* self = static_cast<ClientProcessor*>(userData);
    if (!self)
        return;
    // Leaving the battle applies only while such a scene exists; the SDK logout below happens
    // regardless.
    if (ZVBattleFeildSceneLink* battle = self->BattleScene())
        battle->exitGameScene();
    if (self->m_links.sdk)
        self->m_links.sdk->Logout();
    if (self->m_links.sound) {
        char path[64];
        std::snprintf(path, sizeof path, "audio/effect/move_click%s", ".mp3");
        self->m_links.sound->playAudio(path, false, PlayerDataBase::GetEffectVolume());
    }
}

void ClientProcessor::ReturnLoginSecneFunc(void* userData)
{
    if (auto* self = static_cast<ClientProcessor*>(userData))
        ZVReturnToLoginScene(self->m_links);
}

bool ClientProcessor::RaiseBadges(const ZV_DB_PlayerBasePk& record, bool newMail, bool newFriend,
                                  bool weekGiftCollects)
{
    SettingData& setting = PlayerDataBase::m_settingdata;
    bool changed = false;
    // Flags are only set here, never cleared. changed becomes true even if the flag was already 1,
    // so the caller may save settings that did not differ.
    auto raise = [&changed](uint8_t& flag) {
        flag = 1;
        changed = true;
    };
    if (newMail)
        raise(setting.bNewMail);
    if (newFriend)
        raise(setting.bNewFriend);
    if (record.achieve.CheckGive())
        raise(setting.bNewCollect);
    if (record.weekGift.CheckGive(&record)) {
        raise(setting.bNewWeekGift);
        if (weekGiftCollects)
            raise(setting.bNewCollect);
    }
    return changed;
}

ZVRunningSceneLink::Kind ClientProcessor::RunningScene() const
{
    return m_links.scene ? m_links.scene->GetRunningSceneKind() : ZVRunningSceneLink::Kind::none;
}

ZVBattleFeildSceneLink* ClientProcessor::BattleScene() const
{
    // Needs both the link and an existing scene, so callers can use a non-null result without
    // asking HasBattleScene again.
    return m_links.battle && m_links.battle->HasBattleScene() ? m_links.battle : nullptr;
}

ZVCitySceneLink* ClientProcessor::CityScene() const
{
    // The city screen is reached through the battle scene, so a non-null city implies a non-null
    // BattleScene.
    ZVBattleFeildSceneLink* battle = BattleScene();
    return battle ? battle->GetCityScene() : nullptr;
}

void ClientProcessor::ProcessLogin(ZuvaPacket* pk)
{
    // Body (decrypted): ZV_DB_PlayerBasePk (17,960); ZV_DB_GameSaveTemp
    // (1,536); int8 new-mail flag; int8 new-friend-request flag.
    ZV_DB_PlayerBasePk record;
    ZV_DB_GameSaveTemp save;
    // The reads must follow the body's order: 17,960 + 1,536 + 1 + 1 = 19,498 bytes. They go into
    // locals because the store must stay untouched if saved copies are waiting.
    pk->get(&record, int(sizeof record));
    pk->get(&save, int(sizeof save));
    int8_t newMail = pk->get_int8();
    int8_t newFriend = pk->get_int8();

    ZVRunningSceneLink::Kind running = RunningScene();
    // Waiting uploads belong to the player they were made for; another
    // player's login drops them instead of writing them into that account.
    if (HasWaitingUploads() && record.nGuid != m_nUploadsGuid)
        for (int16_t upload : kRecordUploads)
            RemoveTempDataByMsgType(upload);
    if (GetTempDataListSize() > 0) {
        // A relogin while saves wait: the phone's copies are newer than the
        // server's, so they go again and the received ones are dropped.
        SendTempData();
        DropResentUploads();
        if (running == ZVRunningSceneLink::Kind::login && m_links.login)
            m_links.login->loadResource();
        return;
    }

    PlayerDataBase* store = GetDataBase();
    *store->m_player = record;
    *store->m_game_save = save;
    SettingData& setting = PlayerDataBase::m_settingdata;
    bool changed = RaiseBadges(record, newMail, newFriend, true);

    char nickname[ZV_ACC_NICKNAME_LEN + 1];
    zv_copy_fixed_text(nickname, sizeof nickname, record.szNickName, sizeof record.szNickName);
    // Zone and role are reported to the SDK once per store, at the first login that reaches this
    // point; later logins skip the block.
    if (!store->m_login_done) {
        store->m_login_done = 1;
        char zoneId[16];
        char roleId[24];
        // 16 bytes hold any 32-bit number with its sign, and the 24 of roleId hold the 20 digits
        // of the largest 64-bit id, each with its terminating byte.
        std::snprintf(zoneId, sizeof zoneId, "%d", store->m_server_no);
        std::snprintf(roleId, sizeof roleId, "%" PRIu64, record.nGuid);
        const Table_ServiceList* row = ServiceListTableManager::GetInstance()->GetMainServerById(store->m_server_no);
        std::string zoneName = row ? row->m_szShowName : std::string();
        if (m_links.sdk) {
            m_links.sdk->NotifyZone(zoneId, zoneName.c_str(), roleId, nickname);
            m_links.sdk->CreateRole(roleId, nickname);
        }
    }

    store->UpdateAttrByEquipSkill();

    if (ZVUserDefaultsPort* defaults = store->GetLinks().userDefaults) {
        char key[32];
        char value[48];
        // For server 3, player 1001 and level 12 this stores "1001   LV 12" under
        // "mainServer3Acc", so each server number keeps its own entry.
        std::snprintf(key, sizeof key, "mainServer%dAcc", store->m_server_no);
        std::snprintf(value, sizeof value, "%lld   LV %d", static_cast<long long>(record.nGuid), record.nLevel);
        defaults->setStringForKey(kNicknameKey, nickname);
        defaults->setStringForKey(key, value);
        defaults->flush();
    }

    // The stored login the login scene logs in with next time; the password
    // is never stored.
    if (setting.nLoginType != m_eLoginType ||
        std::strncmp(setting.szAccount, m_szAccount, sizeof setting.szAccount) != 0) {
        setting.nLoginType = m_eLoginType;
        zv_put_fixed_text(setting.szAccount, sizeof setting.szAccount, m_szAccount);
        // 32 characters and the terminating byte of the 33-byte field.
        zv_put_fixed_text(setting.szNickName, sizeof setting.szNickName, m_szNickName);
        setting.nNickNameEnd = 0;
        zv_put_fixed_text(setting.szHeadIcon, sizeof setting.szHeadIcon, m_szHeadIcon);
        setting.nChannel = m_nChannelValue;
        changed = true;
    }
    if (changed)
        store->SaveSetting();

    // Uses the scene kind read at the start. A relogin from another scene leaves that scene
    // running and loads nothing.
    if (running == ZVRunningSceneLink::Kind::login && m_links.login)
        m_links.login->loadResource();
}

void ClientProcessor::ProcessVerifyLogin(ZuvaPacket* pk)
{
    // Body (decrypted): int login type; char[64] account; char[32] password;
    // char[32] nickname; char[256] head icon or token; int channel value.
    ZVVerifyLoginBody body;
    pk->get(&body, int(sizeof body));
    // Clearing the code and then storing the received account makes the next OnConnect take the
    // password login. Nothing is sent from here; the credentials wait for that connect.
    ClearVerifyInfo();
    ClearUserInfo();
    // Each field is read within its width; SetConnectInfo terminates it.
    SetConnectInfo(body.szAccount, body.szPassword, body.szNickName, body.szHeadIcon, body.nChannelValue,
                   zv_login_type(body.nLoginType));
}

void ClientProcessor::ProcessRet(ZuvaPacket* pk)
{
    // Body: int result code.
    int code = pk->get_int();
    const ResultText* entry = nullptr;
    for (const ResultText& r : kResultTexts)
        if (r.code == code)
            entry = &r;
    // Unknown codes are ignored, and without a dialog link even the restart code has no effect on
    // the login scene.
    if (!entry || !m_links.dialog)
        return;
    std::string text = entry->fixed ? std::string(entry->fixed) : ChatText(entry->chatId);
    if (code != kRestartCode) {
        // Code 3, for example, shows chat text 401 with one button that leads back to the login
        // scene, while code 2 shows its fixed text.
        m_links.dialog->init_data2(text.c_str(), &ClientProcessor::ReturnLoginSecneFunc, 1, kDialogTextSize, this,
                                   nullptr, nullptr);
        return;
    }
    ZVDeviceSDKLink* sdk = m_links.sdk;
    m_links.dialog->init_data_cpp11(
        text.c_str(),
        [sdk](void*) {
            if (sdk)
                sdk->doRestratApplication();
        },
        1, kDialogTextSize, nullptr);
    // Reached only for the restart code, since the other codes returned above.
    if (RunningScene() == ZVRunningSceneLink::Kind::login && m_links.login)
        m_links.login->closeLoginWheel();
}
