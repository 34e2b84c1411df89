// Two desktop games on one machine play one LAN battle: the first hosts its
// battle, the second finds it through the settings dialog's LAN page (a scan
// of 127.0.0.1 only, each game on scan ports of its own) and joins it with
// clicks at seconds of its frame clock. After the second game's scripted
// minute both windows show the same tanks at the same cells.

#include "game_local_server.h"
#include "game_run_util.h"
#include "support/zv_test_support.h"

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/socket.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <map>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace {

using zvgametest::FreeLoopbackPort;
using zvgametest::GuestArgs;
using zvgametest::LocalAccountServer;
using zvgametest::Program;

using Cells = std::map<int, std::pair<int, int>>; // battle id -> cell

size_t Count(const std::string& text, const std::string& key)
{
    size_t n = 0;
    for (size_t at = text.find(key); at != std::string::npos; at = text.find(key, at + 1))
        ++n;
    return n;
}

// The tanks of the last complete tank log in the output.
Cells LastTankLog(const std::string& log)
{
    Cells cells;
    const size_t end = log.rfind("zvgame: tanks ");
    if (end == std::string::npos)
        return cells;
    size_t start = log.rfind("zvgame: tanks ", end == 0 ? 0 : end - 1);
    start = start == std::string::npos || start == end ? 0 : start;
    const std::string key = "zvgame: tank ";
    for (size_t at = log.find(key, start); at != std::string::npos && at < end; at = log.find(key, at + 1)) {
        int id = 0, team = 0, x = 0, y = 0;
        if (std::sscanf(log.c_str() + at + key.size(), "%d team %d at cell (%d, %d)", &id, &team, &x, &y) == 4)
            cells[id] = {x, y};
    }
    return cells;
}

// Asks the program for its tank log and waits for it.
bool TankLog(Program& game, Cells& out)
{
    const size_t before = Count(game.output(), "zvgame: tanks ");
    kill(game.pid(), SIGUSR1);
    for (int i = 0; i < 250; ++i) {
        const std::string log = game.output();
        if (Count(log, "zvgame: tanks ") > before) {
            out = LastTankLog(log);
            return true;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return false;
}

std::vector<std::string> WithoutUntilBattle(std::vector<std::string> args)
{
    std::erase(args, std::string("--until-battle"));
    return args;
}

std::string Describe(const Cells& cells)
{
    std::string s;
    for (const auto& [id, c] : cells)
        s += std::to_string(id) + "@(" + std::to_string(c.first) + "," + std::to_string(c.second) + ") ";
    return s;
}

TEST(DesktopLan, ASecondGameJoinsTheFirstOnesBattleThroughTheLanPageAndSeesTheSameTanks)
{
    zvtest::TempDir dir;
    LocalAccountServer server(dir.file("accounts.db"));
    const int battlePort = FreeLoopbackPort(SOCK_STREAM);
    const int hostScan = FreeLoopbackPort(SOCK_DGRAM), guestScan = FreeLoopbackPort(SOCK_DGRAM);
    ASSERT_TRUE(battlePort > 0 && hostScan > 0 && guestScan > 0 && hostScan != guestScan);

    // The host: its battle on a port of its own, answering scans on its
    // scan port. Both games run until the test stops them (their timeouts
    // count frames, which an unpaced virtual display runs faster than the
    // clock).
    std::vector<std::string> hostArgs = WithoutUntilBattle(GuestArgs(dir, server.address(), "Hostess"));
    hostArgs[2] = dir.file("host-writable");
    hostArgs.insert(hostArgs.end(),
                    {"--timeout", "100000", "--device-account", "lan-host", "--lan-scan", "127.0.0.1", "--lan-ports",
                     std::to_string(hostScan) + ":" + std::to_string(guestScan), "--battle-port",
                     std::to_string(battlePort), "--tank-log-signal"});
    Program host;
    ASSERT_TRUE(host.start(hostArgs, dir.file("host.log")));
    ASSERT_TRUE(host.waitFor("zvgame: the battle scene is entered", 200)) << host.output();

    // The guest: settings, LAN page, scan, the first host row, join; its
    // minute ends with a frame and its tank log.
    std::vector<std::string> guestArgs = WithoutUntilBattle(GuestArgs(dir, server.address(), "Visitor"));
    guestArgs[2] = dir.file("guest-writable");
    guestArgs.insert(guestArgs.end(),
                     {"--timeout", "100000", "--device-account", "lan-guest", "--lan-scan", "127.0.0.1", "--lan-ports",
                      std::to_string(guestScan) + ":" + std::to_string(hostScan), "--battle-port", "0",
                      "--lan-join-port", std::to_string(battlePort), "--tank-log-signal", "--click", "12:Btn_Setting",
                      "--click", "13:Node_Main/btn_open_lan", "--click", "14:Node_LAN/Btn_LAN_Fresh", "--click",
                      "15:vl_LAN_List/0", "--click", "16:Node_LAN/Btn_LAN_Join", "--battle-shot",
                      "60:" + dir.file("guest.png")});
    Program guest;
    ASSERT_TRUE(guest.start(guestArgs, dir.file("guest.log")));
    ASSERT_TRUE(guest.waitFor("zvgame: battle scene at 60.00 s written", 400)) << guest.output();
    const std::string joined = guest.output();
    EXPECT_NE(joined.find("zvgame: click Node_LAN/Btn_LAN_Join"), std::string::npos) << joined;
    EXPECT_EQ(joined.find("zvgame: dialog"), std::string::npos) << "no failure dialog\n" << joined;
    // The host places the guest's tank beside its own player's: after the
    // join the guest takes a tank of the host's battle as its own (it may
    // fall in the fight before the shot, so its taking is what is logged).
    const size_t joinAt = joined.find("zvgame: click Node_LAN/Btn_LAN_Join");
    EXPECT_NE(joined.find("zvgame: own tank ", joinAt == std::string::npos ? joined.size() : joinAt),
              std::string::npos)
        << joined;

    // Both windows, a log of each about every 0.4 s. The two logs are taken
    // a frame or more apart and the guest's view runs behind the host's by
    // the channel and its own frames (more on a loaded machine), so a tank
    // walking may be seen a few cells apart at one moment: each tank of the
    // last logs must stand, in some guest log, on a cell the host showed it
    // on in a log taken up to about 1.5 s before or one log after.
    constexpr int kTries = 16, kLagTries = 4;
    std::vector<Cells> hostLogs, guestLogs;
    for (int i = 0; i < kTries; ++i) {
        Cells h, g;
        ASSERT_TRUE(TankLog(host, h)) << host.output();
        ASSERT_TRUE(TankLog(guest, g)) << guest.output();
        hostLogs.push_back(h);
        guestLogs.push_back(g);
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
    }
    auto ids = [](const Cells& cells) {
        std::vector<int> v;
        for (const auto& [id, cell] : cells)
            v.push_back(id);
        return v;
    };
    bool sameTanks = false;
    for (int i = 0; i < kTries; ++i)
        sameTanks = sameTanks || ids(hostLogs[i]) == ids(guestLogs[i]);
    const Cells& atHost = hostLogs.back();
    const Cells& atGuest = guestLogs.back();
    std::string unmatched;
    for (const auto& [id, cell] : atHost) {
        bool seen = false;
        for (int k = 0; k < kTries && !seen; ++k) {
            const auto g = guestLogs[k].find(id);
            if (g == guestLogs[k].end())
                continue;
            for (int j = std::max(0, k - kLagTries); j <= std::min(kTries - 1, k + 1) && !seen; ++j) {
                const auto h = hostLogs[j].find(id);
                seen = h != hostLogs[j].end() && h->second == g->second;
            }
        }
        if (!seen)
            unmatched += std::to_string(id) + " ";
    }
    const bool sameCells = unmatched.empty();
    guest.stop();
    host.stop();
    server.stop();
    // The host's player and the guest at least.
    EXPECT_GE(atHost.size(), 2u) << Describe(atHost);
    EXPECT_TRUE(sameTanks) << "host:  " << Describe(atHost) << "\nguest: " << Describe(atGuest);
    EXPECT_TRUE(sameCells) << "not on the host's cells: " << unmatched << "\nhost:  " << Describe(atHost)
                           << "\nguest: " << Describe(atGuest);
    const std::string hostLog = host.output();
    EXPECT_EQ(hostLog.find("zvgame: dialog"), std::string::npos) << hostLog;
}

} // namespace
