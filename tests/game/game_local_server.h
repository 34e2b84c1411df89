#pragma once

// The local account server of the desktop game's runs, and the arguments of
// a guest login against it.

#include "game_run_util.h"
#include "player/ZV_DB_PlayerBasePk.h"
#include "support/zv_test_support.h"
#include "tools/account-server/zv_account_server.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

namespace zvgametest {

// The local account server on a free port, pumped on its own thread.
class LocalAccountServer {
public:
    explicit LocalAccountServer(const std::string& db)
    {
        EXPECT_TRUE(m_Server.OpenDb(db)) << m_Server.LastError();
        EXPECT_TRUE(m_Server.Listen(0)) << m_Server.LastError();
        m_Pump = std::thread([this] {
            while (!m_bStop)
                m_Server.Poll(5);
        });
    }
    ~LocalAccountServer() { stop(); }
    void stop()
    {
        m_bStop = true;
        if (m_Pump.joinable())
            m_Pump.join();
    }
    std::string address() const { return "127.0.0.1:" + std::to_string(m_Server.Port()); }
    // The nicknames of every player the server keeps (after stop()).
    std::vector<std::string> nicknames()
    {
        std::vector<std::string> names;
        for (uint64_t guid : m_Server.Db().Players()) {
            ZV_DB_PlayerBasePk record{};
            if (m_Server.Db().LoadRecord(guid, record))
                names.emplace_back(record.szNickName, strnlen(record.szNickName, sizeof record.szNickName));
        }
        return names;
    }

private:
    zvaccount::AccountServer m_Server;
    std::atomic<bool> m_bStop{false};
    std::thread m_Pump;
};

inline std::vector<std::string> GuestArgs(const zvtest::TempDir& dir, const std::string& account, const std::string& name)
{
    std::vector<std::string> args = {ZV_GAME_BIN, "--writable", dir.file("writable"), "--account-server", account,
                                     "--guest", name, "--until-battle", "--timeout", "90",
                                     // Any free battle port: the game tests run side by side.
                                     "--battle-port", "0"};
    if (!zvgametest::HasDisplay())
        args.push_back("--offscreen");
    return args;
}

// Plays zvgame with these arguments to its end (at most 300 s), then stops
// the account server; out is the game's log. The game's exit status, or -1
// when it could not start.
inline int PlayToEnd(const std::vector<std::string>& args, const std::string& log, LocalAccountServer& server,
                     std::string& out)
{
    Program game;
    const int status = game.start(args, log) ? game.wait(300) : -1;
    server.stop();
    out = game.output();
    return status;
}

} // namespace zvgametest
