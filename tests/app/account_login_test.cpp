/*
 * Tests the way into the account server: what the client sends once connected, what a login reply
 * writes to the store, the settings and the platform, and how refusals and failed connects show.
 * The hello tests put a scripted peer in the server's place to read raw frames; other tests use
 * the fixture's local server or a listener that never answers. Tests pump until a recorded call,
 * dialog or record value appears. Where a pushed reply must have no effect, PhoneHasRead first
 * proves that it was handled.
 */
#include "account_fixture.h"

#include "support/zv_loopback_peer.h"

#include <cerrno>
#include <cstdio>
#include <functional>
#include <chrono>
#include <ostream>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>

namespace {

using namespace apptest;

// What the client sends after the server's hello, seen by a scripted peer
// that reads the raw frames.
struct HelloCase {
    const char* name;
    const char* account;
    const char* password;
    const char* verifyCode;
    // Expected message types in order. It must not be empty, since the last entry selects which
    // body check runs.
    std::vector<int16_t> frames;
};

// GoogleTest finds this by argument-dependent lookup and prints the case's name instead of its raw
// bytes.
void PrintTo(const HelloCase& c, std::ostream* os) { *os << c.name; }

class ClientHelloTest : public AccountTest, public ::testing::WithParamInterface<HelloCase> {};

TEST_P(ClientHelloTest, SendsTheHeartbeatThenTheLoginItHas)
{
    const HelloCase& c = GetParam();
    zvtest::LoopbackListener listener;
    // Points the phone away from the fixture's server, which stays idle here. It has to happen
    // before the connect.
    phone->store->m_server_port = listener.port();
    phone->client->SetVerifyCode(c.verifyCode);
    int error = 0;
    ASSERT_TRUE(phone->client->ConnectServer(c.account, c.password, "Nick", "head-url", 7, zv_login_type(4), &error));
    zvtest::LoopbackPeer peer(listener.AcceptFd());
    ASSERT_GE(peer.fd(), 0);

    // Nothing leaves before the hello gives the connection key.
    phone->client->update(0);
    EXPECT_TRUE(peer.ReadFrames(1, 100).empty());
    // The length of 9 takes in the literal's terminating zero, so the body is eight characters and
    // a terminator.
    ASSERT_TRUE(peer.Send(zvtest::MakeFrame(82, std::string("k3y9zq1a", 9))));
    std::vector<zvtest::PeerFrame> frames;
    auto end = std::chrono::steady_clock::now() + std::chrono::seconds(3);
    // Updates alternate with short reads because both ends run on this one thread. Each read asks
    // only for the frames still due.
    while (frames.size() < c.frames.size() && std::chrono::steady_clock::now() < end) {
        phone->client->update(0);
        for (auto& f : peer.ReadFrames(c.frames.size() - frames.size(), 10))
            frames.push_back(f);
    }
    // One more update and read catch a surplus frame, such as a login sent without a password; the
    // size check below would then fail.
    phone->client->update(0);
    for (auto& f : peer.ReadFrames(1, 100))
        frames.push_back(f);

    ASSERT_EQ(frames.size(), c.frames.size());
    for (size_t i = 0; i < frames.size(); ++i) {
        EXPECT_EQ(frames[i].type, c.frames[i]) << i;
        // Every frame of this connection is signed.
        EXPECT_NE(frames[i].sign, std::string(32, '\0')) << i;
    }
    if (c.frames.back() == ZV_ACC_LOGIN) {
        ZuvaPacket pk;
        pk.set(frames.back().body.data(), int(frames.back().body.size()));
        // The login body travels encrypted, so its layout shows only after this step. Account
        // starts at 0, password at 64, nickname at 96, head at 128, channel at 384 and login type
        // at 388; the last field's 4 bytes bring the length to 392.
        ASSERT_TRUE(pk.xxtea_de());
        ASSERT_EQ(pk.get_msg_len(), 392u);
        const uint8_t* b = pk.data();
        EXPECT_STREQ(reinterpret_cast<const char*>(b), c.account);
        // Compares just the password's own characters, so it says nothing about how the field is
        // padded.
        EXPECT_EQ(std::memcmp(b + 64, c.password, std::strlen(c.password)), 0);
        EXPECT_STREQ(reinterpret_cast<const char*>(b + 96), "Nick");
        EXPECT_STREQ(reinterpret_cast<const char*>(b + 128), "head-url");
        int32_t channel = 0, type = 0;
        std::memcpy(&channel, b + 384, 4);
        std::memcpy(&type, b + 388, 4);
        EXPECT_EQ(channel, 7);
        EXPECT_EQ(type, 4);
    }
    if (c.frames.back() == ZV_ACC_VERIFY_LOGIN) {
        // This body is read as it arrived, with no decryption step: a fixed field of 32 bytes in
        // which the code ends at its terminator.
        ASSERT_EQ(frames.back().body.size(), 32u);
        EXPECT_STREQ(frames.back().body.c_str(), c.verifyCode);
    }
}

// The heartbeat, 85, leads in each case. Login request 1 follows when account and password are
// both set, even if a code is present; request 87 follows when there is a code and no account. An
// account without a password sends neither.
INSTANTIATE_TEST_SUITE_P(
    Logins, ClientHelloTest,
    ::testing::Values(HelloCase{"account_and_password", "acc-1", "123456", "", {85, 1}},
                      HelloCase{"account_wins_over_code", "acc-1", "123456", "777", {85, 1}},
                      HelloCase{"verify_code", "", "", "777", {85, 87}},
                      HelloCase{"account_without_password", "acc-1", "", "", {85}},
                      HelloCase{"nothing", "", "", "", {85}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(AccountTest, LoginReplyFillsTheStoreAndTheStoredLogin)
{
    ASSERT_TRUE(Login(*phone, "guest-1", "Tanker"));
    // The record file is fresh, so the first account gets the first guid, which the strings below
    // show as 10001.
    EXPECT_EQ(phone->record().nGuid, zvaccount::AccountDb::kFirstGuid);
    EXPECT_STREQ(phone->record().szNickName, "Tanker");
    EXPECT_EQ(phone->record().nLevel, 1);
    EXPECT_EQ(phone->store->m_game_save->nMapId, 0);
    EXPECT_EQ(phone->defaults.strings["youke_nickname"], "Tanker");
    // The key is the server's name from the fixture's table, "mainServer3", with "Acc" added; the
    // value joins guid and level.
    EXPECT_EQ(phone->defaults.strings["mainServer3Acc"], "10001   LV 1");
    EXPECT_EQ(phone->screens.Count("sdk.NotifyZone 3|Local three|10001|Tanker"), 1);
    EXPECT_EQ(phone->screens.Count("sdk.CreateRole 10001|Tanker"), 1);

    const SettingData& setting = PlayerDataBase::m_settingdata;
    EXPECT_EQ(setting.nLoginType, kGuestLogin);
    EXPECT_STREQ(setting.szAccount, "guest-1");
    EXPECT_STREQ(setting.szNickName, "Tanker");
    EXPECT_EQ(setting.nChannel, 1);
    ASSERT_EQ(phone->defaults.data.count(PlayerDataBase::kSettingKey), 1u);

    // A second login of the run with the same account: no second zone
    // report, and the settings record is not stored again.
    phone->defaults.data.clear();
    ASSERT_TRUE(Login(*phone, "guest-1", "Tanker"));
    EXPECT_EQ(phone->screens.Count("sdk.NotifyZone"), 1);
    EXPECT_EQ(phone->screens.Count("sdk.CreateRole"), 1);
    EXPECT_EQ(phone->defaults.data.count(PlayerDataBase::kSettingKey), 0u);

    // Another account of the same login type replaces the stored login.
    ASSERT_TRUE(Login(*phone, "guest-2", "Second"));
    EXPECT_STREQ(PlayerDataBase::m_settingdata.szAccount, "guest-2");
    // guest-2 is new to the server and takes the next guid, 10002.
    EXPECT_EQ(phone->record().nGuid, zvaccount::AccountDb::kFirstGuid + 1);
    EXPECT_EQ(phone->defaults.data.count(PlayerDataBase::kSettingKey), 1u);
}

TEST_F(AccountTest, LoginReplyNotifiesTheZoneAgainAfterAPlatformLogout)
{
    ASSERT_TRUE(Login(*phone));
    phone->store->m_login_done = 0; // what the platform logout clears
    // With the flag cleared, the same login reports to the platform again: both counts go from 1
    // to 2, where the test above stays at 1.
    ASSERT_TRUE(Login(*phone));
    EXPECT_EQ(phone->screens.Count("sdk.NotifyZone"), 2);
    EXPECT_EQ(phone->screens.Count("sdk.CreateRole"), 2);
}

TEST_F(AccountTest, LoginReplyDuringTheBattleSceneOnlyRefreshesTheData)
{
    phone->screens.running = ZVRunningSceneLink::Kind::battle;
    // Login() would wait for loadResource, the very call that must not come here, so the test
    // connects and waits for the guid.
    ASSERT_TRUE(Connect(*phone, "guest-1"));
    ASSERT_TRUE(PumpUntil([&] { return phone->record().nGuid != 0; }));
    EXPECT_FALSE(phone->screens.Has("login.loadResource"));
}

TEST_F(AccountTest, VerifyCodeLoginTakesTheAccountOfReply88ThenLogsIn)
{
    server->AddVerifyCode("4711", {5, "verified-acc", "Verified"});
    phone->client->SetVerifyCode("4711");
    // With no account or password, the code is all the client has to log in with. The error
    // pointer may be null.
    ASSERT_TRUE(phone->client->ConnectServer("", "", "", "", 1, zv_login_type_none, nullptr));
    ASSERT_TRUE(PumpUntil([&] { return phone->screens.Has("login.loadResource"); }));

    EXPECT_EQ(server->Received(ZV_ACC_VERIFY_LOGIN), 1);
    // Reply 88 completes the login without request 1. The zero also means that the count of 1
    // below belongs to the reconnect.
    EXPECT_EQ(server->Received(ZV_ACC_LOGIN), 0);
    EXPECT_STREQ(phone->client->GetAccount(), "verified-acc");
    EXPECT_EQ(phone->client->GetLoginType(), zv_login_type(5));
    EXPECT_TRUE(phone->client->HasPassword());
    // The code is spent after one login; account, type and password from the reply take its place.
    EXPECT_FALSE(phone->client->HasVerifyCode());
    EXPECT_STREQ(phone->record().szNickName, "Verified");
    EXPECT_STREQ(PlayerDataBase::m_settingdata.szAccount, "verified-acc");

    // A reconnect logs in with request 1 and the values reply 88 gave.
    phone->client->doReconnect();
    ASSERT_TRUE(PumpUntil([&] { return server->Received(ZV_ACC_LOGIN) == 1; }));
}

TEST_F(AccountTest, RefusedLoginsShowTheirResultDialog)
{
    struct Case {
        const char* what;
        std::function<void()> start;
        const char* text;
    } cases[] = {
        {"wrong password", [&] { Connect(*phone, "guest-1", "000000"); }, "Error! GameServer Invalid Token"},
        {"unknown verify code",
         [&] {
             phone->client->SetVerifyCode("9999");
             phone->client->ConnectServer("", "", "", "", 1, zv_login_type_none, nullptr);
         },
         "text-401"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        phone->screens.dialogs.clear();
        c.start();
        ASSERT_TRUE(PumpUntil([&] { return !phone->screens.dialogs.empty(); }));
        EXPECT_EQ(phone->screens.dialogs.back().text, c.text);
        EXPECT_EQ(phone->record().nGuid, 0u);
        // Its button on the login scene hides the login wheel.
        phone->screens.Press(1);
        EXPECT_TRUE(phone->screens.Has("login.HideLoadingWheel"));
        // A send overflow closes the link without a dialog, so the next case starts unconnected
        // with nothing added to the screens. Clearing the verify data keeps this case's code out
        // of the next.
        phone->client->OnClose(en_disconnet_send_overflow, true);
        phone->client->ClearVerifyInfo();
    }
}

struct ResultCase {
    int32_t code;
    const char* text; // empty: no dialog
};

TEST_F(AccountTest, ResultCodesShowTheirTexts)
{
    // Codes 1 to 8 have texts; 0 and 9 lie just outside and must show nothing.
    const ResultCase cases[] = {
        {1, "text-329"}, {2, "Error! GameServer Invalid Token"}, {3, "text-401"}, {4, "text-331"},
        {5, "text-332"}, {6, "text-330"}, {7, "text-384"}, {8, "Error! GameServer Others."},
        {0, ""},         {9, ""},
    };
    ASSERT_TRUE(Login(*phone));
    uint64_t guid = phone->record().nGuid;
    for (const ResultCase& c : cases) {
        SCOPED_TRACE(c.code);
        phone->screens.dialogs.clear();
        ASSERT_TRUE(server->Push(guid, ZV_ACC_RESULT, &c.code, sizeof c.code));
        if (c.text[0] == 0) {
            // An empty dialog list proves nothing until the phone has handled the push, so the
            // check waits for a later reply to arrive.
            ASSERT_TRUE(PhoneHasRead(*phone, guid));
            EXPECT_TRUE(phone->screens.dialogs.empty());
            continue;
        }
        ASSERT_TRUE(PumpUntil([&] { return !phone->screens.dialogs.empty(); }));
        EXPECT_EQ(phone->screens.dialogs.back().text, c.text);
        EXPECT_EQ(phone->screens.dialogs.back().kind, 1);
    }
    EXPECT_TRUE(phone->client->isConnect());
}

TEST_F(AccountTest, RestartCodeRestartsTheAppAndOtherCodesLeaveTheBattleScene)
{
    ASSERT_TRUE(Login(*phone));
    uint64_t guid = phone->record().nGuid;
    int32_t restart = 7;
    ASSERT_TRUE(server->Push(guid, ZV_ACC_RESULT, &restart, 4));
    ASSERT_TRUE(PumpUntil([&] { return !phone->screens.dialogs.empty(); }));
    EXPECT_TRUE(phone->screens.Has("login.closeLoginWheel"));
    // The restart waits for the button: the dialog alone must not trigger it.
    EXPECT_FALSE(phone->screens.Has("sdk.doRestratApplication"));
    phone->screens.Press(1);
    EXPECT_TRUE(phone->screens.Has("sdk.doRestratApplication"));

    phone->screens.running = ZVRunningSceneLink::Kind::battle;
    int32_t other = 4;
    ASSERT_TRUE(server->Push(guid, ZV_ACC_RESULT, &other, 4));
    ASSERT_TRUE(PumpUntil([&] { return !phone->screens.dialogs.empty(); }));
    phone->screens.Press(1);
    EXPECT_TRUE(phone->screens.Has("battle.exitGameScene"));
    // The log is not cleared in this test, so this also shows that confirming code 7 hid no wheel.
    EXPECT_FALSE(phone->screens.Has("login.HideLoadingWheel"));
}

TEST_F(AccountTest, IdsOutsideTheHandlerTableAreIgnored)
{
    ASSERT_TRUE(Login(*phone));
    uint64_t guid = phone->record().nGuid;
    // Zero, a negative id and two high ones: used as an index without a range check, they could
    // reach outside the table.
    for (int16_t id : {int16_t(89), int16_t(255), int16_t(-1), int16_t(0)})
        ASSERT_TRUE(server->Push(guid, id, "abcd", 4));
    ASSERT_TRUE(PhoneHasRead(*phone, guid));
    EXPECT_TRUE(phone->client->isConnect());
    EXPECT_TRUE(phone->screens.dialogs.empty());
}

TEST_F(AccountTest, FailedConnectReturnsFalseWithoutADialog)
{
    uint16_t closedPort = 0;
    {
        // Takes a port and gives it up at the end of the scope, so a connect there is refused at
        // once instead of waiting.
        zvtest::LoopbackListener gone;
        closedPort = gone.port();
    }
    phone->store->m_server_port = closedPort;
    int error = 0;
    EXPECT_FALSE(phone->client->ConnectServer("guest-1", ZV_LOGIN_PASSWORD, "n", "", 1, kGuestLogin, &error));
    EXPECT_EQ(error, ECONNREFUSED);
    // A failed connect must not leave a socket behind in the client.
    EXPECT_EQ(phone->client->GetSocket(), -1);
    EXPECT_TRUE(phone->screens.dialogs.empty());
}

TEST_F(AccountTest, ConnectToAServerThatNeverAnswersEndsAtTheTimeOut)
{
    // A listener whose accept queue is full drops further connection
    // attempts, so the connect waits: it must end at the socket's bound.
    zvtest::LoopbackListener full(0);
    // Keeps the filler sockets open until the test ends; closing them early could free places in
    // the queue.
    std::vector<std::unique_ptr<zvtest::LoopbackPeer>> fillers;
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_port = htons(full.port());
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    for (int i = 0; i < 4; ++i) {
        // Non-blocking, so connect returns at once even when the queue is full; a blocking one
        // could hang this loop. Its result goes unused because some fillers may never complete.
        int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK, 0);
        ::connect(fd, reinterpret_cast<const sockaddr*>(&addr), sizeof addr);
        fillers.push_back(std::make_unique<zvtest::LoopbackPeer>(fd));
    }
    phone->store->m_server_port = full.port();
    phone->client->SetConnectTimeout(300);
    int error = 0;
    auto start = std::chrono::steady_clock::now();
    bool connected = phone->client->ConnectServer("guest-1", ZV_LOGIN_PASSWORD, "n", "", 1, kGuestLogin, &error);
    auto took = std::chrono::steady_clock::now() - start;
    // How many connections a full queue still takes depends on the kernel, so a successful connect
    // skips the test instead of failing it.
    if (connected)
        GTEST_SKIP() << "this kernel queued the connection";
    EXPECT_EQ(error, ETIMEDOUT);
    // Far above the 300 ms set here, so a slow machine passes while an unbounded wait does not.
    EXPECT_LT(took, std::chrono::seconds(2));
    EXPECT_TRUE(phone->screens.dialogs.empty());
}

} // namespace

namespace {

// Everything the client and the local server print over two whole logins
// (a channel login whose head field carries a token, then a verify-code
// login on a second phone) holds none of the password, the token or the
// verify code.
TEST_F(AccountTest, AWholeLoginLogsNeitherPasswordTokenNorVerifyCode)
{
    const std::string token = "tok-5c1e9a77d2";
    const std::string code = "vc-83261";
    server->AddVerifyCode(code, {5, "verified-acc", "Verified"});
    // Growing the vector moves only the owning pointers; the phones stay in place and the
    // fixture's phone pointer remains valid.
    Phone& second = AddPhone();

    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    int error = 0;
    // Both outcomes are kept in variables and asserted after the capture ends. An assertion here
    // would return early and leave the output streams redirected.
    const bool channel = phone->client->ConnectServer("chan-acc", ZV_LOGIN_PASSWORD, "Nick", token.c_str(), 7,
                                                      kGuestLogin, &error) &&
        PumpUntil([&] { return phone->screens.Has("login.loadResource"); });
    second.client->SetVerifyCode(code.c_str());
    const bool verified = second.client->ConnectServer("", "", "", "", 1, zv_login_type_none, nullptr) &&
        PumpUntil([&] { return second.screens.Has("login.loadResource"); });
    // Pushes out lines still held in the stdio buffers, so that the captured text is complete.
    std::fflush(stdout);
    std::fflush(stderr);
    const std::string log = testing::internal::GetCapturedStdout() + testing::internal::GetCapturedStderr();

    ASSERT_TRUE(channel);
    ASSERT_TRUE(verified);
    EXPECT_EQ(server->Received(ZV_ACC_VERIFY_LOGIN), 1);
    // The capture holds the logins' own lines, so it saw what they printed.
    EXPECT_NE(log.find("PK_CM_LOGIN"), std::string::npos) << log;
    for (const std::string& secret : {std::string(ZV_LOGIN_PASSWORD), token, code})
        EXPECT_EQ(log.find(secret), std::string::npos) << secret << " in:\n" << log;
}

} // namespace
