#pragma once

#include "app/ZVAccountChannel.h"
#include "app/ZVClientLinks.h"
#include "foundation/Socket.h"
#include "player/ZVAccountLink.h"

#include <cstdint>
#include <vector>

class PlayerDataBase;

// The game's one connection to the account server: connects to the server
// chosen in the player data store, signs every frame it sends, logs in after
// the server's hello, keeps the link alive with heartbeats, hands each reply
// to the handler of its id and, when the link breaks, offers reconnect or
// relogin. Pumped from the main thread (update); nothing here blocks except
// the connect, which the socket bounds with its time-out.
//
// Saved requests (3 and 23) stay in the socket's saved list until their
// acknowledgements (4 and 24) arrive and are sent again after the next login
// reply. Every send of a saved id on the current connection is counted, and
// the copy is dropped only when as many acknowledgements came back, so an
// acknowledgement of an older copy never drops a newer one.
class ClientProcessor : public Socket, public ZVAccountLink {
public:
    using MsgFunc = void (ClientProcessor::*)(ZuvaPacket*);

    static constexpr int kReconnectActionTag = 103;
    static constexpr float kReconnectDelay = 0.1f;
    static constexpr const char* kDisconnectDialogName = "zvDialogBox337";
    static constexpr int kDisconnectText = 337;
    static constexpr int kHeartbeatLostText = 388;
    static constexpr int kDialogTextSize = 24;

    static inline ClientProcessor* m_pClientProcessor = nullptr;
    // The game's instance, made on first use and never freed.
    static ClientProcessor* GetInstance();

    // Tests run instances of their own (on the heap: the socket is large).
    ClientProcessor();
    ~ClientProcessor() override;

    void OnConnect() override;
    void OnClose(en_disconnet_ret reason, bool shutdownFirst) override;
    // Serves both the socket and the data store's link; counts the sends of
    // saved requests.
    void send_msg(ZuvaPacket* pk) override;
    void OnRecvPkMsgProcess(ZuvaPacket* pk) override;

    void SetLinks(const ZVClientLinks& links) { m_links = links; }
    const ZVClientLinks& GetLinks() const { return m_links; }
    // The store the handlers fill; null means the single instance.
    void SetDataBase(PlayerDataBase* store) { m_pStore = store; }
    PlayerDataBase* GetDataBase() const;

    void SetConnectInfo(const char* account, const char* password, const char* nickname, const char* head,
                        int channelValue, zv_login_type type);
    bool ConnectServer(const char* account, const char* password, const char* nickname, const char* head,
                       int channelValue, zv_login_type type, int* error);
    void SetVerifyCode(const char* code);
    void ClearUserInfo();
    void ClearVerifyInfo();
    // One pump: read and dispatch, then write what waits.
    void update(float dt);

    // Buttons of the disconnection and result dialogs; user data is the client.
    static void reconnectOk(void* userData);
    static void reloginCallback(void* userData);
    static void ReturnLoginSecneFunc(void* userData);
    void doReconnect();

    // Marks a one-time step in the record (and on the local battle host's
    // copy) and reports it with request 13; nothing for a step already set.
    void saveNewStage(zv_newstage_type stage);

    // Sends of a saved request on this connection not yet acknowledged.
    int GetUnackedSends(int16_t id) const;
    bool HasSavedRequest(int16_t id) const;

    // Uploads of a changed record (the selected tank 11, bag and tanks 15,
    // money 17, shops 19, achievements 28, week-gift counters 79). One that
    // is sent while the link is down is kept in the saved list (one copy per
    // type, the newest wins) and sent again after the next login; the server
    // acknowledges none of them, so a copy leaves the list once it went out
    // on a live link.
    static constexpr int16_t kRecordUploads[] = {ZV_ACC_SELECT_TANK, ZV_ACC_SAVE_BAG_TANKS, ZV_ACC_SAVE_MONEY,
                                                 ZV_ACC_SAVE_SHOPS,  ZV_ACC_SAVE_ACHIEVE,   ZV_ACC_SAVE_WEEKGIFT};
    static bool IsRecordUpload(int16_t id);
    bool HasWaitingUploads() const;
    // The data store's question: is the link up, so a sent upload goes now.
    bool IsLinkUp() const override { return isConnect(); }

    const char* GetAccount() const { return m_szAccount; }
    const char* GetNickName() const { return m_szNickName; }
    const char* GetHeadIcon() const { return m_szHeadIcon; }
    int GetChannelValue() const { return m_nChannelValue; }
    zv_login_type GetLoginType() const { return m_eLoginType; }
    bool HasPassword() const { return m_szPassword[0] != 0; }
    bool HasVerifyCode() const { return m_szVerifyCode[0] != 0; }

    // Replies of the login exchange.
    void ProcessLogin(ZuvaPacket* pk);
    void ProcessVerifyLogin(ZuvaPacket* pk);
    void ProcessRet(ZuvaPacket* pk);
    // Replies and pushes of the channel.
    void ProcessSaveGameTampBk(ZuvaPacket* pk);
    void ProcessGetGameTamp(ZuvaPacket* pk);
    void ProcessClearGameTamp(ZuvaPacket* pk);
    void ProcessSaveGameOverData(ZuvaPacket* pk);
    void ProcessUpdatePlayerData(ZuvaPacket* pk);
    void ProcessUpdateTili(ZuvaPacket* pk);
    void ProcessGetAchieveData(ZuvaPacket* pk);
    void ProcessGetGhostPlayerNum(ZuvaPacket* pk);
    void ProcessGhostPlayer(ZuvaPacket* pk);
    void ProcessDianZhan(ZuvaPacket* pk);
    void ProcessGetMails(ZuvaPacket* pk);
    void ProcessReciveMail(ZuvaPacket* pk);
    void ProcessNotice(ZuvaPacket* pk);
    void ProcessCheckDianZhan(ZuvaPacket* pk);
    void ProcessChat(ZuvaPacket* pk);
    void ProcessGetFriends(ZuvaPacket* pk);
    void ProcessAddFriends(ZuvaPacket* pk);
    void ProcessReciveAddFriend(ZuvaPacket* pk);
    void ProcessLookPlayerInfo(ZuvaPacket* pk);
    void ProcessGetTop(ZuvaPacket* pk);
    // The account server's battle-end record: applied like the battle
    // host's, without relaying anything.
    void ProcessSaveBattleEndReward(ZuvaPacket* pk);
    void ProcessUpdateBattleMission(ZuvaPacket* pk);
    void ProcessUpdateMoney(ZuvaPacket* pk);
    void ProcessAddTili(ZuvaPacket* pk);
    void ProcessShuiJingGift(ZuvaPacket* pk);
    void ProcessWeekGiftMissionCompelet(ZuvaPacket* pk);
    void ProcessGetWeekGift(ZuvaPacket* pk);
    // Ids without a handler (and control messages, which the socket handles).
    void ProcessIgnored(ZuvaPacket* pk) {}

    // Entry n handles message id n.
    MsgFunc m_pMsgFunc[ZV_ACC_HANDLER_COUNT];

private:
    struct SavedSends {
        int16_t id;
        int sends;
        int acks;
    };

    ZVRunningSceneLink::Kind RunningScene() const;
    // The battle scene while it exists, its city screen while that exists.
    ZVBattleFeildSceneLink* BattleScene() const;
    ZVCitySceneLink* CityScene() const;
    void ShowDisconnectDialog(en_disconnet_ret reason);
    // The settings record's badges for a received record and its flags; true
    // when one was raised. A week gift due raises the achievements badge too
    // when weekGiftCollects.
    bool RaiseBadges(const ZV_DB_PlayerBasePk& record, bool newMail, bool newFriend, bool weekGiftCollects);
    void AckSaved(int16_t id);
    void ResetSavedSends();
    bool IsSavedCopy(const ZuvaPacket* pk) const;
    void DropResentUploads();
    SavedSends* FindSavedSends(int16_t id);
    const SavedSends* FindSavedSends(int16_t id) const;

    // One byte wider than the wire fields, so a text filling its field stays
    // terminated here; the login request sends the field width.
    char m_szAccount[ZV_ACC_ACCOUNT_LEN + 1];
    char m_szPassword[ZV_ACC_PASSWORD_LEN + 1];
    char m_szNickName[ZV_ACC_NICKNAME_LEN + 1];
    int32_t m_nChannelValue = 0;
    zv_login_type m_eLoginType = zv_login_type_none;
    char m_szHeadIcon[ZV_ACC_HEAD_LEN + 1];
    char m_szVerifyCode[ZV_ACC_VERIFY_LEN + 1];

    SavedSends m_SavedSends[2] = {{ZV_ACC_SAVE_GAMETEMP, 0, 0}, {ZV_ACC_SAVE_BATTLE_END, 0, 0}};
    ZVClientLinks m_links;
    PlayerDataBase* m_pStore = nullptr;
    // The player whose record the waiting uploads carry.
    uint64_t m_nUploadsGuid = 0;
    // Waiting uploads a resend put on the live link.
    std::vector<int16_t> m_ResentUploads;
};
