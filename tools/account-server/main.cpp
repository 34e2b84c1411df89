// zvaccountserver: the local account server on 127.0.0.1.
//
//   zvaccountserver --db FILE [--port N] [--content DIR] [--no-heartbeat]
//                   [--verify CODE=ACCOUNT]...
//
// Port 0 picks a free port. The line "listening on 127.0.0.1:PORT" tells
// the port once the server accepts. New players get the starting record of
// the game; with --content (the packed content folder) it includes the
// achievements and shops of the tables. Runs until SIGINT or SIGTERM.
#include "data/ZVGameDataLoader.h"
#include "foundation/zv_file.h"
#include "player/zv_player_rules.h"
#include "tools/account-server/zv_account_server.h"

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>

namespace {

volatile std::sig_atomic_t g_stop = 0;
std::string g_content;

void OnSignal(int)
{
    g_stop = 1;
}

bool ReadBelowContent(const char* path, std::vector<uint8_t>& out)
{
    return path && ZVReadPlainFile((g_content + "/" + path).c_str(), out);
}

int Usage()
{
    std::fprintf(stderr, "usage: zvaccountserver --db FILE [--port N] [--content DIR] [--no-heartbeat] "
                         "[--verify CODE=ACCOUNT]...\n");
    return 2;
}

} // namespace

int main(int argc, char** argv)
{
    std::string db;
    int port = 28050;
    bool heartbeats = true;
    std::vector<std::pair<std::string, std::string>> codes;
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        bool hasValue = i + 1 < argc;
        if (arg == "--db" && hasValue) {
            db = argv[++i];
        } else if (arg == "--port" && hasValue) {
            char* end = nullptr;
            long v = std::strtol(argv[++i], &end, 10);
            if (!end || *end || v < 0 || v > 65535)
                return Usage();
            port = int(v);
        } else if (arg == "--content" && hasValue) {
            g_content = argv[++i];
        } else if (arg == "--no-heartbeat") {
            heartbeats = false;
        } else if (arg == "--verify" && hasValue) {
            std::string pair = argv[++i];
            size_t eq = pair.find('=');
            if (eq == std::string::npos || eq == 0 || eq + 1 == pair.size())
                return Usage();
            codes.emplace_back(pair.substr(0, eq), pair.substr(eq + 1));
        } else {
            return Usage();
        }
    }
    if (db.empty())
        return Usage();

    std::srand(unsigned(std::time(nullptr)));
    if (!g_content.empty()) {
        ZVSetFileReader(ReadBelowContent);
        ZVInstallPlayerRules();
        if (!ZVLoadBaseChat() || !ZVLoadGameTables()) {
            std::fprintf(stderr, "zvaccountserver: the tables do not load from %s\n", g_content.c_str());
            return 1;
        }
    }

    zvaccount::AccountServer server;
    if (!server.OpenDb(db) || !server.Listen(port)) {
        std::fprintf(stderr, "zvaccountserver: %s\n", server.LastError().c_str());
        return 1;
    }
    server.SetAnswerHeartbeats(heartbeats);
    for (const auto& [code, account] : codes)
        server.AddVerifyCode(code, {0, account, account.substr(0, 32)});

    std::signal(SIGINT, OnSignal);
    std::signal(SIGTERM, OnSignal);
    std::printf("listening on 127.0.0.1:%u\n", unsigned(server.Port()));
    std::fflush(stdout);
    while (!g_stop)
        server.Poll(100);
    server.Close();
    return 0;
}
