#pragma once

// The local account server: speaks the account-server channel on 127.0.0.1
// so the client can be run and tested on a desktop. Each accepted connection
// gets a fresh connection key (message 82), must sign every frame it sends,
// is answered on its heartbeats and logs in with request 1 (the configured
// login password) or a verify code (request 87). Records live in one SQLite
// file (AccountDb). Everything is polled from one thread; tests pump it
// between the client's pumps.
//
// For tests the server can stop answering heartbeats, withhold the
// acknowledgements of saves, drop every link, and send the next reply of an
// id short, too long or undecryptable.

#include "app/ZVAccountChannel.h"
#include "foundation/Socket.h"
#include "tools/account-server/zv_account_db.h"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace zvaccount {

class AccountServer;

// One client connection.
class AccountLink final : public Socket {
public:
    AccountLink(AccountServer& server, int fd);

    void OnRecvPkMsgProcess(ZuvaPacket* pk) override;
    void OnClose(en_disconnet_ret reason, bool shutdownFirst) override;

    bool IsClosed() const { return m_bClosed; }
    uint64_t Guid() const { return m_nGuid; }
    void SetGuid(uint64_t guid) { m_nGuid = guid; }

private:
    AccountServer& m_Server;
    uint64_t m_nGuid = 0; // 0 until logged in
    bool m_bClosed = false;
};

enum class ReplyFault {
    none,
    short_body,    // one byte less than documented (before encryption)
    long_body,     // four bytes more than documented
    undecryptable, // a body no XXTEA framing accepts
};

struct VerifyGrant {
    int32_t loginType = 0;
    std::string account;
    std::string nickname;
};

class AccountServer {
public:
    AccountServer();
    ~AccountServer();
    AccountServer(const AccountServer&) = delete;
    AccountServer& operator=(const AccountServer&) = delete;

    // Opens the record file; false (see LastError) when it cannot.
    bool OpenDb(const std::string& path);
    // Listens on 127.0.0.1 (port 0: an ephemeral one, see Port).
    bool Listen(int port);
    uint16_t Port() const;
    // Closes every link and the listener (the record file stays open).
    void Close();
    const std::string& LastError() const { return m_sError; }

    // Waits at most waitMs for traffic, then accepts, reads, answers and
    // writes once.
    void Poll(int waitMs = 0);

    void SetAnswerHeartbeats(bool on) { m_bAnswerHeartbeats = on; }
    void SetAckSaves(bool on) { m_bAckSaves = on; }
    // The next reply with that id is sent with the fault.
    void InjectFault(int16_t replyId, ReplyFault fault) { m_Faults[replyId] = fault; }
    // Closes every client connection at once.
    void DropLinks();
    // A one-time verify code that logs in as the account.
    void AddVerifyCode(const std::string& code, const VerifyGrant& grant) { m_VerifyCodes[code] = grant; }

    // Pushes to a logged-in player (false when none is online): replies 25
    // or 26 (record, flags, new tank id), 27 (stamina), 45 (notice), 66
    // (mission block, notify) and 67 (money) from the stored record, or any
    // message of the channel with a raw body.
    bool PushPlayerUpdate(uint64_t guid, int16_t id, int32_t newTankId);
    bool PushTili(uint64_t guid);
    bool PushMoney(uint64_t guid);
    bool PushNotice(uint64_t guid, int32_t textId);
    bool PushMission(uint64_t guid, const uint8_t (&block)[64], int32_t notify);
    bool Push(uint64_t guid, int16_t id, const void* body, size_t len);

    AccountDb& Db() { return m_Db; }
    size_t LinkCount() const { return m_Links.size(); }
    // Requests of an id received (and accepted) since the start.
    int Received(int16_t id) const;
    int HeartbeatsReceived() const { return m_nHeartbeats; }

    // Called by the links.
    void HandleRequest(AccountLink& link, ZuvaPacket* pk);
    // Counts a heartbeat; true when it is to be answered.
    bool OnHeartbeat()
    {
        ++m_nHeartbeats;
        return m_bAnswerHeartbeats;
    }

private:
    using Handler = void (AccountServer::*)(AccountLink&, ZuvaPacket&);
    class Listener;

    void AddLink(int fd);
    AccountLink* FindOnline(uint64_t guid);
    // Sends a reply of the channel: encrypted when the channel says so, with
    // the fault armed for its id (once).
    void Reply(AccountLink& link, int16_t id, const void* body, size_t len);
    void MakeRoom(AccountLink& link, int frameLen);
    void SendResult(AccountLink& link, int32_t code);
    void SendLoginReply(AccountLink& link, uint64_t guid);
    bool LoginAs(AccountLink& link, int32_t loginType, const std::string& account, const std::string& nickname);
    bool ChangeRecord(AccountLink& link, const std::function<bool(ZV_DB_PlayerBasePk&)>& change);
    void SendRecordReply(AccountLink& link, int16_t id, uint64_t guid);

    void OnLogin(AccountLink& link, ZuvaPacket& pk);
    void OnVerifyLogin(AccountLink& link, ZuvaPacket& pk);
    void OnSaveGameTemp(AccountLink& link, ZuvaPacket& pk);
    void OnGetGameTemp(AccountLink& link, ZuvaPacket& pk);
    void OnClearGameTemp(AccountLink& link, ZuvaPacket& pk);
    void OnEnterMap(AccountLink& link, ZuvaPacket& pk);
    void OnSelectTank(AccountLink& link, ZuvaPacket& pk);
    void OnNewStage(AccountLink& link, ZuvaPacket& pk);
    void OnSaveBagTanks(AccountLink& link, ZuvaPacket& pk);
    void OnSaveMoney(AccountLink& link, ZuvaPacket& pk);
    void OnSaveShops(AccountLink& link, ZuvaPacket& pk);
    void OnSaveSignature(AccountLink& link, ZuvaPacket& pk);
    void OnSaveBattleEnd(AccountLink& link, ZuvaPacket& pk);
    void OnSaveAchieve(AccountLink& link, ZuvaPacket& pk);
    void OnGetAchieve(AccountLink& link, ZuvaPacket& pk);
    void OnGetGhosts(AccountLink& link, ZuvaPacket& pk);
    void OnLike(AccountLink& link, ZuvaPacket& pk);
    void OnGetMails(AccountLink& link, ZuvaPacket& pk);
    void OnSendMail(AccountLink& link, ZuvaPacket& pk);
    void OnDeleteMail(AccountLink& link, ZuvaPacket& pk);
    void OnReadMail(AccountLink& link, ZuvaPacket& pk);
    void OnCheckLike(AccountLink& link, ZuvaPacket& pk);
    void OnChat(AccountLink& link, ZuvaPacket& pk);
    void OnGetFriends(AccountLink& link, ZuvaPacket& pk);
    void OnAddFriend(AccountLink& link, ZuvaPacket& pk);
    void OnAcceptFriend(AccountLink& link, ZuvaPacket& pk);
    void OnRefuseFriend(AccountLink& link, ZuvaPacket& pk);
    void OnLookPlayer(AccountLink& link, ZuvaPacket& pk);
    void OnGetTop(AccountLink& link, ZuvaPacket& pk);
    void OnAddTili(AccountLink& link, ZuvaPacket& pk);
    void OnTrainingDamage(AccountLink& link, ZuvaPacket& pk);
    void OnCrystalDraw(AccountLink& link, ZuvaPacket& pk);
    void OnWeekGiftMission(AccountLink& link, ZuvaPacket& pk);
    void OnWeekGift(AccountLink& link, ZuvaPacket& pk);
    void OnSaveWeekGift(AccountLink& link, ZuvaPacket& pk);
    void OnNoReply(AccountLink& link, ZuvaPacket& pk) {}

    AccountDb m_Db;
    std::unique_ptr<Listener> m_pListener;
    std::vector<std::unique_ptr<AccountLink>> m_Links;
    Handler m_Handlers[ZV_ACC_HANDLER_COUNT];
    std::map<int16_t, ReplyFault> m_Faults;
    std::map<std::string, VerifyGrant> m_VerifyCodes;
    std::map<int16_t, int> m_Received;
    int m_nHeartbeats = 0;
    bool m_bAnswerHeartbeats = true;
    bool m_bAckSaves = true;
    std::string m_sError;
};

} // namespace zvaccount
