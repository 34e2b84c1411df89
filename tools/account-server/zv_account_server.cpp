// Connections, the login exchange, replies and pushes of the local account
// server; the other requests are in zv_account_requests.cpp.
#include "tools/account-server/zv_account_server.h"

#include "app/zv_fixed_text.h"
#include "foundation/zv_random.h"
#include "zv_build_settings.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>

namespace zvaccount {

// Result codes the server answers a refused login with.
constexpr int32_t kResultInvalidLogin = 2;
// Answers a verify code that m_VerifyCodes does not hold. Other refused logins get
// kResultInvalidLogin.
constexpr int32_t kResultUnknownCode = 3;

// Passes accepted connections on to the server. It runs inside Poll, through processAccept; a
// negative descriptor is ignored.
class AccountServer::Listener final : public Socket {
public:
    explicit Listener(AccountServer& server) : m_Server(server) {}
    void Accept(int fd, const char* peerAddr) override
    {
        if (fd >= 0)
            m_Server.AddLink(fd);
    }

private:
    AccountServer& m_Server;
};

// Takes over an accepted descriptor and greets the client with a fresh key. The key is set on this
// side before it is sent, so the first frame the client signs with it can be checked.
AccountLink::AccountLink(AccountServer& server, int fd) : m_Server(server)
{
    AttachSocket(fd);
    // Every frame of the client must carry its signature over this key.
    SetVerify(true);
    // Eight characters and a zero. The zero is sent too, so the hello body has 9 bytes.
    char key[9] = {};
    GetRandomStrCode(key, 8);
    SetLocalConnectKey(key);
    ZuvaPacket hello;
    hello.set_msg_type(ZV_MSG_SOCKET_HELLO);
    hello.set(key, int(sizeof key));
    send_msg(&hello);
}

void AccountLink::OnRecvPkMsgProcess(ZuvaPacket* pk)
{
    if (!pk)
        return;
    // Heartbeats are handled before HandleRequest, so they need no login and do not show up in
    // Received. When OnHeartbeat returns false the client gets no answer.
    if (pk->get_msg_type() == ZV_MSG_SOCKET_HEARTBEAT) {
        if (m_Server.OnHeartbeat()) {
            ZuvaPacket answer;
            answer.set_msg_type(ZV_MSG_SOCKET_HEARTBEAT_ANSWER);
            send_msg(&answer);
        }
        return;
    }
    m_Server.HandleRequest(*this, pk);
}

// Marks the link and does not delete it, because this can run while the link or a loop over
// m_Links is still in use. Poll removes marked links at its end.
void AccountLink::OnClose(en_disconnet_ret reason, bool shutdownFirst)
{
    Socket::OnClose(reason, shutdownFirst);
    m_bClosed = true;
}

// Fills the table HandleRequest picks handlers from by message id. Ids without an entry stay null
// and are dropped there.
AccountServer::AccountServer() : m_pListener(std::make_unique<Listener>(*this))
{
    for (Handler& h : m_Handlers)
        h = nullptr;
    struct Entry {
        int16_t id;
        Handler fn;
    };
    // A new request needs an entry here, an id below ZV_ACC_HANDLER_COUNT and a description that
    // ZVAccountMsg finds; HandleRequest ignores it if the last is lacking.
    static constexpr Entry kRequests[] = {
        {ZV_ACC_LOGIN, &AccountServer::OnLogin},
        {ZV_ACC_SAVE_GAMETEMP, &AccountServer::OnSaveGameTemp},
        {ZV_ACC_GET_GAMETEMP, &AccountServer::OnGetGameTemp},
        {ZV_ACC_CLEAR_GAMETEMP, &AccountServer::OnClearGameTemp},
        {ZV_ACC_ENTER_MAP, &AccountServer::OnEnterMap},
        {ZV_ACC_SELECT_TANK, &AccountServer::OnSelectTank},
        {ZV_ACC_NEW_STAGE, &AccountServer::OnNewStage},
        {ZV_ACC_SAVE_BAG_TANKS, &AccountServer::OnSaveBagTanks},
        {ZV_ACC_SAVE_MONEY, &AccountServer::OnSaveMoney},
        {ZV_ACC_SAVE_SHOPS, &AccountServer::OnSaveShops},
        {ZV_ACC_SAVE_SIGNATURE, &AccountServer::OnSaveSignature},
        {ZV_ACC_SAVE_BATTLE_END, &AccountServer::OnSaveBattleEnd},
        {ZV_ACC_SAVE_ACHIEVE, &AccountServer::OnSaveAchieve},
        {ZV_ACC_GET_ACHIEVE, &AccountServer::OnGetAchieve},
        {ZV_ACC_GET_GHOSTS, &AccountServer::OnGetGhosts},
        {ZV_ACC_LIKE, &AccountServer::OnLike},
        {ZV_ACC_GET_MAILS, &AccountServer::OnGetMails},
        {ZV_ACC_SEND_MAIL, &AccountServer::OnSendMail},
        {ZV_ACC_DELETE_MAIL, &AccountServer::OnDeleteMail},
        {ZV_ACC_READ_MAIL, &AccountServer::OnReadMail},
        {ZV_ACC_CHECK_LIKE, &AccountServer::OnCheckLike},
        {ZV_ACC_CHAT, &AccountServer::OnChat},
        {ZV_ACC_GET_FRIENDS, &AccountServer::OnGetFriends},
        {ZV_ACC_ADD_FRIEND, &AccountServer::OnAddFriend},
        {ZV_ACC_ACCEPT_FRIEND, &AccountServer::OnAcceptFriend},
        {ZV_ACC_REFUSE_FRIEND, &AccountServer::OnRefuseFriend},
        {ZV_ACC_REMOVE_FRIEND, &AccountServer::OnRefuseFriend},
        {ZV_ACC_LOOK_PLAYER, &AccountServer::OnLookPlayer},
        {ZV_ACC_GET_TOP, &AccountServer::OnGetTop},
        {ZV_ACC_UPDATE_GAME, &AccountServer::OnNoReply},
        {ZV_ACC_SWEEP, &AccountServer::OnNoReply},
        {ZV_ACC_BANK, &AccountServer::OnNoReply},
        {ZV_ACC_ADD_TILI, &AccountServer::OnAddTili},
        {ZV_ACC_TRAINING_DAMAGE, &AccountServer::OnTrainingDamage},
        {ZV_ACC_CRYSTAL_DRAW, &AccountServer::OnCrystalDraw},
        {ZV_ACC_CRYSTAL_DRAW10, &AccountServer::OnCrystalDraw},
        {ZV_ACC_WEEKGIFT_MISSION, &AccountServer::OnWeekGiftMission},
        {ZV_ACC_WEEKGIFT, &AccountServer::OnWeekGift},
        {ZV_ACC_SAVE_WEEKGIFT, &AccountServer::OnSaveWeekGift},
        {ZV_ACC_VERIFY_LOGIN, &AccountServer::OnVerifyLogin},
    };
    for (const Entry& e : kRequests)
        m_Handlers[e.id] = e.fn;
}

AccountServer::~AccountServer()
{
    Close();
}

bool AccountServer::OpenDb(const std::string& path)
{
    if (m_Db.Open(path))
        return true;
    m_sError = m_Db.LastError();
    return false;
}

// Can be called again, as an earlier listener is closed first. Port 0 lets the system choose a
// free port, which Port then tells. On failure the reason is in m_sError.
bool AccountServer::Listen(int port)
{
    m_pListener->OnClose(en_disconnet_send_overflow, false);
    if (port < 0 || port > 0xffff || !m_pListener->open_fd(SOCK_STREAM, IPPROTO_TCP, AF_INET)) {
        m_sError = "cannot open the listener";
        return false;
    }
    int fd = m_pListener->GetSocket();
    int on = 1;
    // Allows a restart on the same port while old connections still linger in TIME_WAIT. It has to
    // be set before bind.
    setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_port = htons(uint16_t(port));
    // Bound to the loopback address, so other machines cannot connect.
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (::bind(fd, reinterpret_cast<const sockaddr*>(&addr), sizeof addr) != 0 || ::listen(fd, 16) != 0) {
        m_sError = "cannot listen on 127.0.0.1:" + std::to_string(port);
        m_pListener->OnClose(en_disconnet_send_overflow, false);
        return false;
    }
    // Poll calls processAccept whether or not a client is waiting, so a blocking accept would
    // stall the server.
    m_pListener->set_block(false);
    return true;
}

// Asks the system for the bound port and turns it into host byte order; 0 when there is no
// listener.
uint16_t AccountServer::Port() const
{
    sockaddr_in addr{};
    socklen_t len = sizeof addr;
    int fd = m_pListener->GetSocket();
    if (fd < 0 || getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len) != 0)
        return 0;
    return ntohs(addr.sin_port);
}

// Destroys the links at once, so it must not be called from a request handler, whose link would
// vanish under it. DropLinks only marks them.
void AccountServer::Close()
{
    m_Links.clear();
    m_pListener->OnClose(en_disconnet_send_overflow, false);
}

void AccountServer::AddLink(int fd)
{
    // The links sit behind pointers, so their addresses hold when the vector grows.
    m_Links.push_back(std::make_unique<AccountLink>(*this, fd));
}

// One round of the server: wait, accept, read and answer, then remove closed links. Handlers run
// inside processRead, all on the calling thread. With waitMs at 0 or below it does not wait.
void AccountServer::Poll(int waitMs)
{
    if (waitMs > 0) {
        std::vector<pollfd> fds;
        if (m_pListener->GetSocket() >= 0)
            fds.push_back({m_pListener->GetSocket(), POLLIN, 0});
        // Writability is watched only while data is queued; an idle socket is nearly always
        // writable and would end the wait at once. The results are not looked at, since every open
        // link is tried below.
        for (const auto& link : m_Links)
            if (link->GetSocket() >= 0)
                fds.push_back({link->GetSocket(), short(POLLIN | (link->GetSendTail() > 0 ? POLLOUT : 0)), 0});
        ::poll(fds.data(), nfds_t(fds.size()), waitMs);
    }
    m_pListener->processAccept();
    for (size_t i = 0, n = m_Links.size(); i < n; ++i) {
        AccountLink& link = *m_Links[i];
        // An earlier link in this round may have closed this one, as a second login of the same
        // player does.
        if (link.IsClosed())
            continue;
        link.processRead();
        if (!link.IsClosed() && link.GetSendTail() > 0)
            link.write_buff();
    }
    // Done after the loop, so that links closed by a handler stay valid until no reference to them
    // is in use.
    std::erase_if(m_Links, [](const std::unique_ptr<AccountLink>& l) { return l->IsClosed(); });
}

void AccountServer::DropLinks()
{
    for (auto& link : m_Links)
        if (!link->IsClosed())
            link->OnClose(en_disconnet_socket_error, true);
}

// Guid 0 belongs to connections before their login and so finds nobody.
AccountLink* AccountServer::FindOnline(uint64_t guid)
{
    for (auto& link : m_Links)
        if (!link->IsClosed() && link->Guid() == guid && guid != 0)
            return link.get();
    return nullptr;
}

int AccountServer::Received(int16_t id) const
{
    auto it = m_Received.find(id);
    return it == m_Received.end() ? 0 : it->second;
}

// Gate for all requests but heartbeats: the id must be known, marked as a request and have a
// handler, the player must be logged in, and the body must decrypt and fit. Refused requests get
// no reply.
void AccountServer::HandleRequest(AccountLink& link, ZuvaPacket* pk)
{
    int id = pk->get_msg_type();
    const ZVAccountMsgInfo* info = ZVAccountMsg(id);
    Handler fn = id >= 0 && id < ZV_ACC_HANDLER_COUNT ? m_Handlers[id] : nullptr;
    if (!info || info->dir != zv_account_dir::request || !fn)
        return;
    // Only a login may come before the login.
    bool login = id == ZV_ACC_LOGIN || id == ZV_ACC_VERIFY_LOGIN;
    if (link.Guid() == 0 && !login)
        return;
    // Decryption comes first because the length is checked on the plain body. A failed decryption
    // skips the length check.
    if ((info->encrypted && !pk->xxtea_de()) || !ZVAccountBodyFits(*info, pk->get_msg_len())) {
        std::printf("accountserver: request %d (%s) refused: %u body bytes\n", id, info->name, pk->get_msg_len());
        return;
    }
    // Counts what reaches a handler, so refused requests are left out of Received.
    ++m_Received[int16_t(id)];
    pk->restart();
    (this->*fn)(link, *pk);
}

// Builds one frame, encrypts it where the message calls for that, and queues it. A fault set for
// this id damages the frame on purpose.
void AccountServer::Reply(AccountLink& link, int16_t id, const void* body, size_t len)
{
    const ZVAccountMsgInfo* info = ZVAccountMsg(id);
    ReplyFault fault = ReplyFault::none;
    if (auto it = m_Faults.find(id); it != m_Faults.end()) {
        fault = it->second;
        // A fault is used up by one reply; the next one with this id is normal again.
        m_Faults.erase(it);
    }
    ZuvaPacket pk;
    pk.set_msg_type(id);
    static const uint8_t kPadding[4] = {0xEE, 0xEE, 0xEE, 0xEE};
    switch (fault) {
    case ReplyFault::short_body:
        // Cut before the encryption, so the frame still decrypts and just its length is wrong. An
        // empty body cannot get shorter and stays empty.
        pk.set(body, len > 0 ? int(len - 1) : 0);
        break;
    case ReplyFault::long_body:
        pk.set(body, int(len));
        pk.set(kPadding, int(sizeof kPadding));
        break;
    default:
        pk.set(body, int(len));
        break;
    }
    if (info && info->encrypted)
        pk.xxtea_en();
    if (fault == ReplyFault::undecryptable) {
        // One word can never hold a valid XXTEA framing.
        pk.clear();
        pk.set_msg_type(id);
        pk.set(kPadding, int(sizeof kPadding));
    }
    // Measured after encryption and padding, which can change the length.
    MakeRoom(link, ZV_FRAME_HEADER_LEN + int(pk.get_msg_len()));
    link.send_msg(&pk);
}

void AccountServer::MakeRoom(AccountLink& link, int frameLen)
{
    // Some answers (ghost players, lists) are larger than the send buffer
    // together: what is queued goes to the system first, waiting a little
    // for a slow reader.
    auto fits = [&] { return link.GetSendTail() + frameLen <= SEND_BUFFER_SIZE; };
    // Up to 100 waits of 10 ms, so a client that does not read holds the server for about a
    // second. A closed socket ends the loop early. If the frame still does not fit, send_msg is
    // called all the same.
    for (int tries = 0; !fits() && tries < 100 && link.GetSocket() >= 0; ++tries) {
        link.write_buff();
        if (!fits()) {
            pollfd p{link.GetSocket(), POLLOUT, 0};
            ::poll(&p, 1, 10);
        }
    }
}

void AccountServer::SendResult(AccountLink& link, int32_t code)
{
    Reply(link, ZV_ACC_RESULT, &code, sizeof code);
}

void AccountServer::SendLoginReply(AccountLink& link, uint64_t guid)
{
    // record; battle save; int8 new mail; int8 new friend request
    auto body = std::make_unique<uint8_t[]>(sizeof(ZV_DB_PlayerBasePk) + sizeof(ZV_DB_GameSaveTemp) + 2);
    auto* record = reinterpret_cast<ZV_DB_PlayerBasePk*>(body.get());
    ZV_DB_GameSaveTemp save;
    // The record is loaded straight into the front of the body. If either part cannot be read, no
    // reply is sent.
    if (!m_Db.LoadRecord(guid, *record) || !m_Db.LoadSave(guid, save))
        return;
    uint8_t* tail = body.get() + sizeof(ZV_DB_PlayerBasePk);
    std::memcpy(tail, &save, sizeof save);
    tail[sizeof save] = m_Db.HasUnreadMail(guid) ? 1 : 0;
    tail[sizeof save + 1] = m_Db.HasFriendRequest(guid) ? 1 : 0;
    // 17960 + 1536 + 2 = 19498 bytes.
    Reply(link, ZV_ACC_LOGIN_RET, body.get(), sizeof(ZV_DB_PlayerBasePk) + sizeof save + 2);
}

// Shared end of both login requests: finds or creates the player, ties the link to it and sends
// the record. False means the database failed and the link keeps its former guid; the caller then
// sends the result code.
bool AccountServer::LoginAs(AccountLink& link, int32_t loginType, const std::string& account,
                            const std::string& nickname)
{
    uint64_t guid = 0;
    // Runs for a new player only. FindOrCreatePlayer has already put the guid in the record. Later
    // logins keep the stored nickname, whatever they send.
    auto make = [&](ZV_DB_PlayerBasePk& record) {
        record.InitData(int(record.nGuid));
        zv_put_fixed_text(record.szNickName, sizeof record.szNickName, nickname.c_str());
    };
    if (!m_Db.FindOrCreatePlayer(loginType, account, make, guid)) {
        std::printf("accountserver: %s\n", m_Db.LastError().c_str());
        return false;
    }
    // A second login of the same player replaces the first connection.
    if (AccountLink* older = FindOnline(guid); older && older != &link)
        older->OnClose(en_disconnet_socket_error, true);
    link.SetGuid(guid);
    SendLoginReply(link, guid);
    return true;
}

void AccountServer::OnLogin(AccountLink& link, ZuvaPacket& pk)
{
    ZVLoginBody body;
    pk.get(&body, int(sizeof body));
    // The buffers have one byte more than the wire fields, which may be filled without a
    // terminator.
    char account[ZV_ACC_ACCOUNT_LEN + 1];
    char password[ZV_ACC_PASSWORD_LEN + 1];
    char nickname[ZV_ACC_NICKNAME_LEN + 1];
    zv_copy_fixed_text(account, sizeof account, body.szAccount, sizeof body.szAccount);
    zv_copy_fixed_text(password, sizeof password, body.szPassword, sizeof body.szPassword);
    zv_copy_fixed_text(nickname, sizeof nickname, body.szNickName, sizeof body.szNickName);
    // The head field may hold a platform token: it is neither stored nor shown.
    bool passwordOk = std::strcmp(password, ZV_LOGIN_PASSWORD) == 0;
    int32_t loginType = body.nLoginType;
    // An empty account, a wrong password and a failing database give the same code, so the client
    // cannot tell them apart.
    if (!account[0] || !passwordOk) {
        SendResult(link, kResultInvalidLogin);
        return;
    }
    if (!LoginAs(link, loginType, account, nickname))
        SendResult(link, kResultInvalidLogin);
}

// Trades a code for the login stored under it. The client first gets the account data and then, on
// the same connection, the login reply, as if it had sent that login itself.
void AccountServer::OnVerifyLogin(AccountLink& link, ZuvaPacket& pk)
{
    char code[ZV_ACC_VERIFY_LEN + 1];
    char raw[ZV_ACC_VERIFY_LEN];
    pk.get(raw, int(sizeof raw));
    zv_copy_fixed_text(code, sizeof code, raw, sizeof raw);
    auto it = m_VerifyCodes.find(code);
    if (it == m_VerifyCodes.end()) {
        SendResult(link, kResultUnknownCode);
        return;
    }
    // Copied because erase destroys the entry. The code is spent from here on, even if the login
    // below fails.
    VerifyGrant grant = it->second;
    m_VerifyCodes.erase(it);
    ZVVerifyLoginBody reply{};
    reply.nLoginType = grant.loginType;
    zv_put_fixed_text(reply.szAccount, sizeof reply.szAccount, grant.account.c_str());
    zv_put_fixed_text(reply.szPassword, sizeof reply.szPassword, ZV_LOGIN_PASSWORD);
    zv_put_fixed_text(reply.szNickName, sizeof reply.szNickName, grant.nickname.c_str());
    reply.nChannelValue = 1;
    Reply(link, ZV_ACC_VERIFY_LOGIN_RET, &reply, sizeof reply);
    if (!LoginAs(link, grant.loginType, grant.account, grant.nickname))
        SendResult(link, kResultInvalidLogin);
}

// True means the message was handed to the player's connection, not that it arrived. An offline
// player gives false and nothing is kept for later.
bool AccountServer::Push(uint64_t guid, int16_t id, const void* body, size_t len)
{
    AccountLink* link = FindOnline(guid);
    if (!link)
        return false;
    Reply(*link, id, body, len);
    return true;
}

// Sends the stored record with the same two notice bytes as the login reply, then a tank id;
// OnCrystalDraw passes 0 there. Change the record first, as this reads it from the database.
bool AccountServer::PushPlayerUpdate(uint64_t guid, int16_t id, int32_t newTankId)
{
    constexpr size_t kLen = sizeof(ZV_DB_PlayerBasePk) + 6;
    auto body = std::make_unique<uint8_t[]>(kLen);
    auto* record = reinterpret_cast<ZV_DB_PlayerBasePk*>(body.get());
    if (!m_Db.LoadRecord(guid, *record))
        return false;
    uint8_t* tail = body.get() + sizeof(ZV_DB_PlayerBasePk);
    tail[0] = m_Db.HasUnreadMail(guid) ? 1 : 0;
    tail[1] = m_Db.HasFriendRequest(guid) ? 1 : 0;
    // The id starts at byte 17962, which is not a multiple of 4, so it is copied and not written
    // through an int pointer.
    std::memcpy(tail + 2, &newTankId, 4);
    return Push(guid, id, body.get(), kLen);
}

bool AccountServer::PushTili(uint64_t guid)
{
    auto record = std::make_unique<ZV_DB_PlayerBasePk>();
    // An unknown player ends here with false, the same answer as for an offline one.
    if (!m_Db.LoadRecord(guid, *record))
        return false;
    int32_t stamina = record->nTiLi;
    return Push(guid, ZV_ACC_UPDATE_TILI, &stamina, sizeof stamina);
}

// Sends four values from the stored record, so call it after the change is committed, as OnAddTili
// does.
bool AccountServer::PushMoney(uint64_t guid)
{
    auto record = std::make_unique<ZV_DB_PlayerBasePk>();
    if (!m_Db.LoadRecord(guid, *record))
        return false;
    // int cooza; int junka; int stamina; int stamina refill count
    int32_t body[4] = {record->nCooza, record->nJunka, record->nTiLi, record->nTiLiBuyCount};
    return Push(guid, ZV_ACC_UPDATE_MONEY, body, sizeof body);
}

bool AccountServer::PushNotice(uint64_t guid, int32_t textId)
{
    return Push(guid, ZV_ACC_NOTICE, &textId, sizeof textId);
}

// The block is a reference to an array, so sizeof gives its 64 bytes and not the size of a
// pointer, and the compiler rejects other lengths. notify follows at offset 64.
bool AccountServer::PushMission(uint64_t guid, const uint8_t (&block)[64], int32_t notify)
{
    uint8_t body[ZV_ACC_MISSION_BLOCK_LEN + 4];
    std::memcpy(body, block, sizeof block);
    std::memcpy(body + sizeof block, &notify, 4);
    return Push(guid, ZV_ACC_UPDATE_MISSION, body, sizeof body);
}

} // namespace zvaccount
