/*
 * Tests the account server end to end, from the client's requests down to the SQLite file. Some
 * tests start the real program as a child process, learn its port from the line it prints, and
 * stop it with a signal to see what is left on disk. The others run the server object inside the
 * test, where the same loop has to drive both sides. A login or record request counts as answered
 * when the player's guid turns non-zero, which is why the guid is cleared before either is sent.
 */
#include "app/ClientProcessor.h"
#include "foundation/zv_clock.h"
#include "player/PlayerDataBase.h"
#include "support/zv_loopback_peer.h"
#include "support/zv_test_support.h"
#include "tools/account-server/zv_account_server.h"
#include "zv_build_settings.h"

#include <gtest/gtest.h>

#include <sqlite3.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <thread>

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;

// A client with a store of its own and no screens, as a desktop tool would
// log in.
struct Player {
    Player() : store(std::make_unique<PlayerDataBase>()), client(std::make_unique<ClientProcessor>())
    {
        client->SetDataBase(store.get());
        std::strcpy(store->m_server_host, "127.0.0.1");
    }

    bool Connect(uint16_t port, const char* account)
    {
        store->m_server_port = port;
        // Cleared so that a later wait for a non-zero guid cannot end on the value of an earlier
        // login.
        store->m_player->nGuid = 0;
        return client->ConnectServer(account, ZV_LOGIN_PASSWORD, "Keeper", "", 1, zv_login_type(3), nullptr);
    }
    // Pumps the client (and an in-process server) until done() or 5 s.
    template <class Done>
    bool PumpUntil(Done done, zvaccount::AccountServer* server = nullptr)
    {
        auto end = Clock::now() + std::chrono::seconds(5);
        while (Clock::now() < end) {
            client->update(0);
            // An in-process server is driven from this loop in turn with the client. A server in
            // its own process just needs time, and the sleep keeps the loop from spinning.
            if (server)
                server->Poll(1);
            else
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            if (done())
                return true;
        }
        return done();
    }
    // Request 15 with every byte of the bag and tank blocks set to k.
    void SendBlocks(uint8_t k)
    {
        // One value fills the whole body, so a stored record that mixes two uploads shows two
        // different bytes.
        std::vector<uint8_t> body(16400, k);
        ZuvaPacket pk;
        pk.set_msg_type(ZV_ACC_SAVE_BAG_TANKS);
        pk.set(body.data(), int(body.size()));
        pk.xxtea_en();
        client->send_msg(&pk);
    }
    // Request 30 is answered with the whole record, so a later reply proves
    // every earlier request was applied.
    bool FetchRecord(zvaccount::AccountServer* server = nullptr)
    {
        // The old guid would satisfy the wait at once, before the reply had come.
        store->m_player->nGuid = 0;
        int32_t none = 0;
        ZuvaPacket pk;
        pk.set_msg_type(ZV_ACC_GET_ACHIEVE);
        pk.set_int(none);
        client->send_msg(&pk);
        return PumpUntil([&] { return store->m_player->nGuid != 0; }, server);
    }

    // The client holds a raw pointer to the store. Members are destroyed in reverse order, so the
    // store has to be declared first to outlive the client.
    std::unique_ptr<PlayerDataBase> store;
    std::unique_ptr<ClientProcessor> client;
};

// The server program, started with a record file and an ephemeral port.
class ServerProcess {
public:
    bool Start(const std::string& db)
    {
        int out[2];
        if (pipe(out) != 0)
            return false;
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        // The child's standard output becomes the write end of the pipe, and the child drops the
        // read end, which belongs to the test.
        posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
        posix_spawn_file_actions_addclose(&actions, out[0]);
        std::string bin = ZV_ACCOUNT_SERVER_BIN;
        const char* argv[] = {bin.c_str(), "--db", db.c_str(), "--port", "0", nullptr};
        int rc = posix_spawn(&m_Pid, bin.c_str(), &actions, nullptr, const_cast<char**>(argv), environ);
        posix_spawn_file_actions_destroy(&actions);
        // The parent must give up its copy of the write end. Otherwise fgets would wait forever,
        // not see end of file, if the program died before printing.
        close(out[1]);
        if (rc != 0) {
            close(out[0]);
            return false;
        }
        m_Out = fdopen(out[0], "r");
        char line[128] = {};
        unsigned port = 0;
        // The program prints its port once it accepts.
        if (!m_Out || !std::fgets(line, sizeof line, m_Out) ||
            std::sscanf(line, "listening on 127.0.0.1:%u", &port) != 1)
            return false;
        m_Port = uint16_t(port);
        return true;
    }
    // The exit status after the signal.
    int Stop(int signal)
    {
        // kill treats 0 and -1 as groups of processes, not as one child, so a process that was not
        // started or is already stopped must not get that far.
        if (m_Pid <= 0)
            return -1;
        kill(m_Pid, signal);
        int status = 0;
        // Waiting until the child is gone means the record file is no longer in its hands when the
        // caller opens it. The raw wait status is returned, to be read with WIFEXITED or
        // WIFSIGNALED.
        waitpid(m_Pid, &status, 0);
        m_Pid = -1;
        if (m_Out)
            std::fclose(m_Out);
        m_Out = nullptr;
        return status;
    }
    // A failed ASSERT leaves the test early, and this still ends the program. After an explicit
    // Stop the pid is -1 and nothing happens.
    ~ServerProcess() { Stop(SIGKILL); }
    uint16_t port() const { return m_Port; }

private:
    pid_t m_Pid = -1;
    FILE* m_Out = nullptr;
    uint16_t m_Port = 0;
};

// Between 50 and 300 ms: long enough for some uploads, short of the last.
int GetRandomKillDelayMs()
{
    // The remainder runs from 0 to 249, so the delay runs from 50 to 299 ms.
    return 50 + std::rand() % 250;
}

// Connects a scripted peer and reads the server's hello.
std::vector<zvtest::PeerFrame> ReadHello(zvaccount::AccountServer& server, zvtest::LoopbackPeer& peer)
{
    // Stays empty when no hello arrives within 3 s, so callers check the size before they look at
    // the first frame.
    std::vector<zvtest::PeerFrame> hello;
    auto end = Clock::now() + std::chrono::seconds(3);
    while (hello.empty() && Clock::now() < end) {
        server.Poll(1);
        hello = peer.ReadFrames(1, 10);
    }
    return hello;
}

class AccountServerTest : public ::testing::Test {
protected:
    // A fixed seed gives the kill delay the same value in each run on one C library.
    void SetUp() override { std::srand(3); }
    void TearDown() override { ZVClock::Release(); }

    // As a fixture member the folder outlives the servers and stores local to a test body, so they
    // are closed before it is removed.
    zvtest::TempDir dir;
};

TEST_F(AccountServerTest, TheProgramKeepsARecordAcrossRestarts)
{
    std::string db = dir.file("accounts.db");
    uint64_t guid = 0;
    {
        ServerProcess server;
        ASSERT_TRUE(server.Start(db));
        Player player;
        ASSERT_TRUE(player.Connect(server.port(), "keeper"));
        ASSERT_TRUE(player.PumpUntil([&] { return player.store->m_player->nGuid != 0; }));
        guid = player.store->m_player->nGuid;
        int32_t money[2] = {111, 222};
        ZuvaPacket pk;
        pk.set_msg_type(ZV_ACC_SAVE_MONEY);
        pk.set(money, sizeof money);
        pk.xxtea_en();
        player.client->send_msg(&pk);
        // The reply shows the save was applied, so the signal below cannot overtake it.
        ASSERT_TRUE(player.FetchRecord());
        EXPECT_EQ(player.store->m_player->nCooza, 111);
        int status = server.Stop(SIGTERM);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    }
    ServerProcess server;
    ASSERT_TRUE(server.Start(db));
    Player player;
    ASSERT_TRUE(player.Connect(server.port(), "keeper"));
    ASSERT_TRUE(player.PumpUntil([&] { return player.store->m_player->nGuid != 0; }));
    // The same guid shows that the second login found the stored player and did not create another
    // one.
    EXPECT_EQ(player.store->m_player->nGuid, guid);
    EXPECT_EQ(player.store->m_player->nCooza, 111);
    EXPECT_EQ(player.store->m_player->nJunka, 222);
    EXPECT_STREQ(player.store->m_player->szNickName, "Keeper");
}

TEST_F(AccountServerTest, AKilledServerLeavesNoHalfWrittenRecord)
{
    std::string db = dir.file("accounts.db");
    uint64_t guid = 0;
    int sent = 0;
    {
        ServerProcess server;
        ASSERT_TRUE(server.Start(db));
        Player player;
        ASSERT_TRUE(player.Connect(server.port(), "crash"));
        ASSERT_TRUE(player.PumpUntil([&] { return player.store->m_player->nGuid != 0; }));
        guid = player.store->m_player->nGuid;
        // One upload known to be stored, then a stream of them; the kill
        // lands somewhere in the stream.
        player.SendBlocks(1);
        sent = 1;
        ASSERT_TRUE(player.FetchRecord());
        auto killAt = Clock::now() + std::chrono::milliseconds(GetRandomKillDelayMs());
        while (Clock::now() < killAt && sent < 250) {
            // The fill value equals the number of the upload: with sent at 1 this is 2, and sent
            // then becomes 2. The limit of 250 keeps the value within a byte, so no number comes
            // up twice.
            player.SendBlocks(uint8_t(1 + sent));
            ++sent;
            // Lets the client's send buffer drain before the next upload. It does not wait for the
            // server to store anything, so the kill can land in the middle of a write.
            ASSERT_TRUE(player.PumpUntil([&] { return player.client->GetSendTail() == 0; }));
        }
        int status = server.Stop(SIGKILL);
        EXPECT_TRUE(WIFSIGNALED(status));
    }
    ASSERT_GT(sent, 0);

    // Plain SQLite examines the file first, so this verdict does not depend on the server's own
    // storage code.
    sqlite3* raw = nullptr;
    ASSERT_EQ(sqlite3_open(db.c_str(), &raw), SQLITE_OK);
    sqlite3_stmt* check = nullptr;
    ASSERT_EQ(sqlite3_prepare_v2(raw, "PRAGMA integrity_check;", -1, &check, nullptr), SQLITE_OK);
    ASSERT_EQ(sqlite3_step(check), SQLITE_ROW);
    EXPECT_STREQ(reinterpret_cast<const char*>(sqlite3_column_text(check, 0)), "ok");
    // The statement has to go first, since sqlite3_close refuses to close a connection with open
    // statements.
    sqlite3_finalize(check);
    sqlite3_close(raw);

    zvaccount::AccountDb store;
    ASSERT_TRUE(store.Open(db)) << store.LastError();
    auto record = std::make_unique<ZV_DB_PlayerBasePk>();
    ASSERT_TRUE(store.LoadRecord(guid, *record));
    // The three blocks come from one upload.
    const uint8_t* blocks = reinterpret_cast<const uint8_t*>(record->tanks);
    // The three arrays are read as one run of bytes starting at tanks, which relies on attachments
    // and bag following it directly in the record.
    size_t blockLen = sizeof record->tanks + sizeof record->attachments + sizeof record->bag;
    uint8_t first = blocks[0];
    size_t mixed = 0;
    for (size_t i = 0; i < blockLen; ++i)
        mixed += blocks[i] != first ? 1 : 0;
    EXPECT_GE(first, 1);
    // Which upload survived depends on the moment of the kill. After 40 uploads any number from 1
    // to 40 is right, as long as all the bytes agree.
    EXPECT_LE(int(first), sent);
    EXPECT_EQ(mixed, 0u) << "upload " << int(first);
}

TEST_F(AccountServerTest, ABadFrameSignatureClosesTheLink)
{
    zvaccount::AccountServer server;
    ASSERT_TRUE(server.OpenDb(dir.file("a.db")));
    ASSERT_TRUE(server.Listen(0));
    zvtest::LoopbackPeer peer(zvtest::LoopbackPeer::ConnectTo(server.Port()));
    ASSERT_GE(peer.fd(), 0);
    std::vector<zvtest::PeerFrame> hello = ReadHello(server, peer);
    ASSERT_EQ(hello.size(), 1u);
    EXPECT_EQ(hello[0].type, ZV_MSG_SOCKET_HELLO);
    EXPECT_EQ(hello[0].body.size(), 9u);
    EXPECT_EQ(hello[0].body[8], '\0');

    ASSERT_TRUE(peer.Send(zvtest::MakeFrame(ZV_MSG_SOCKET_HEARTBEAT, "", std::string(32, 'f'), "abcdefg")));
    bool closed = false;
    auto end = Clock::now() + std::chrono::seconds(3);
    while (!closed && Clock::now() < end) {
        server.Poll(1);
        closed = server.LinkCount() == 0;
    }
    EXPECT_TRUE(closed);
    // The link has to close without the frame being counted as a heartbeat.
    EXPECT_EQ(server.HeartbeatsReceived(), 0);
}

TEST_F(AccountServerTest, EachConnectionGetsAFreshKey)
{
    zvaccount::AccountServer server;
    ASSERT_TRUE(server.OpenDb(dir.file("a.db")));
    ASSERT_TRUE(server.Listen(0));
    std::string keys[2];
    // The peer is local to the loop body, so the second connection is made after the first peer
    // has been destroyed.
    for (std::string& key : keys) {
        zvtest::LoopbackPeer peer(zvtest::LoopbackPeer::ConnectTo(server.Port()));
        std::vector<zvtest::PeerFrame> hello = ReadHello(server, peer);
        ASSERT_EQ(hello.size(), 1u);
        key = hello[0].body;
    }
    EXPECT_NE(keys[0], keys[1]);
}

TEST_F(AccountServerTest, RequestsBeforeTheLoginAreIgnored)
{
    zvaccount::AccountServer server;
    ASSERT_TRUE(server.OpenDb(dir.file("a.db")));
    ASSERT_TRUE(server.Listen(0));
    Player player;
    player.store->m_server_port = server.Port();
    ASSERT_TRUE(player.client->ConnectServer("", "", "", "", 1, zv_login_type_none, nullptr));
    // A heartbeat that reached the server proves the link works, so the zero counts below cannot
    // come from a connection that was not up yet.
    ASSERT_TRUE(player.PumpUntil([&] { return server.HeartbeatsReceived() == 1; }, &server));
    player.SendBlocks(9);
    ZuvaPacket restart;
    restart.set_msg_type(ZV_ACC_GET_GAMETEMP);
    player.client->send_msg(&restart);
    // There is no event to wait for when requests are ignored, so both sides are pumped for a
    // fixed time, long enough for the requests to arrive.
    auto end = Clock::now() + std::chrono::milliseconds(100);
    while (Clock::now() < end) {
        player.client->update(0);
        server.Poll(1);
    }
    EXPECT_EQ(server.Received(ZV_ACC_SAVE_BAG_TANKS), 0);
    EXPECT_EQ(server.Received(ZV_ACC_GET_GAMETEMP), 0);
    EXPECT_TRUE(server.Db().Players().empty());
}

TEST_F(AccountServerTest, AccountNamesAreDataNeverSql)
{
    zvaccount::AccountServer server;
    ASSERT_TRUE(server.OpenDb(dir.file("a.db")));
    ASSERT_TRUE(server.Listen(0));
    const char* accounts[] = {"x'); DROP TABLE players; --", "plain"};
    for (const char* account : accounts) {
        Player player;
        ASSERT_TRUE(player.Connect(server.Port(), account));
        ASSERT_TRUE(player.PumpUntil([&] { return player.store->m_player->nGuid != 0; }, &server)) << account;
    }
    EXPECT_EQ(server.Db().Players().size(), 2u);
    uint64_t guid = 0;
    // Looking up the same text under the login type Connect uses must return the first guid. That
    // shows the quote and the semicolon were stored as part of the name, and the empty callback
    // has nothing to fill in.
    ASSERT_TRUE(server.Db().FindOrCreatePlayer(3, accounts[0], [](ZV_DB_PlayerBasePk&) {}, guid));
    EXPECT_EQ(guid, zvaccount::AccountDb::kFirstGuid);
}

} // namespace
