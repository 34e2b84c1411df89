// zvbattlerun <packed-content-dir> [--map id] [--hard 1..3] [--ticks n]
//             [--tank id] [--frame-ms ms] [--every n]
// Runs a battle headless on the battle host: loads the packed content the way
// start-up does, gives the player data store a new player's record and starts
// the battle on the map as the game does (map 1000 on a harder difficulty is
// map 1002). A new player's tank is linked but not placed on the first city;
// its base storage holds the first-visit tank. Then one host step runs per
// frame on a driven clock. Prints the cost of each step and the size of the
// action batch the local player received (every n-th step, then a summary).
// Exit code 0 when the battle ran.
#include "data/MapInfoTableManager.h"
#include "data/ZVGameDataLoader.h"
#include "foundation/ZuvaPacket.h"
#include "foundation/zv_clock.h"
#include "foundation/zv_file.h"
#include "player/PlayerDataBase.h"
#include "player/zv_player_rules.h"
#include "sim/host/GhostServer.h"
#include "sim/host/ZVActionCodes.h"
#include "sim/host/ZVLocalClientSink.h"
#include "sim/host/ZVUserTankShp.h"
#include "sim/host/zv_host_pump.h"
#include "sim/world/ZVBattleMap.h"
#include "sim/world/ZVTiledMapManagerShp.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace {

std::string g_root;

bool ReadBelowRoot(const char* path, std::vector<uint8_t>& out)
{
    if (!path)
        return false;
    return ZVReadPlainFile((g_root + "/" + path).c_str(), out);
}

struct Options {
    int mapId = 1000;
    int hard = 1;
    int ticks = 300;
    int tankId = 1;
    int frameMs = 16;
    int every = 1;
};

bool ParseInt(const char* text, int& out)
{
    char* end = nullptr;
    long v = std::strtol(text, &end, 10);
    if (!text[0] || *end || v < 0 || v > 1000000000)
        return false;
    out = int(v);
    return true;
}

bool ParseOptions(int argc, char** argv, Options& o)
{
    for (int i = 2; i < argc; ++i) {
        const std::string name = argv[i];
        int* target = name == "--map" ? &o.mapId
                      : name == "--hard" ? &o.hard
                      : name == "--ticks" ? &o.ticks
                      : name == "--tank" ? &o.tankId
                      : name == "--frame-ms" ? &o.frameMs
                      : name == "--every" ? &o.every
                      : nullptr;
        if (!target || i + 1 >= argc || !ParseInt(argv[++i], *target))
            return false;
    }
    return o.every > 0 && o.hard >= bt_map_levelhard_normal && o.hard <= bt_map_levelhard_hell;
}

// What the local player's view would receive: the batch sizes of the step.
class CountingSink : public ZVLocalClientSink {
public:
    void OnRecvPkMsgProcess(ZuvaPacket* pk) override
    {
        ++m_nMessages;
        if (pk->get_msg_type() != 8)
            return;
        m_nBatchBytes += pk->get_msg_len();
        std::vector<ZVActionEntry> entries;
        if (!ZVDecodeActionBatch(pk->data(), pk->get_msg_len(), entries))
            m_bBadBatch = true;
        m_nRecords += entries.size();
    }
    void Reset()
    {
        m_nMessages = 0;
        m_nBatchBytes = 0;
        m_nRecords = 0;
    }

    int m_nMessages = 0;
    size_t m_nBatchBytes = 0;
    size_t m_nRecords = 0;
    bool m_bBadBatch = false;
};

} // namespace

int main(int argc, char** argv)
{
    Options o;
    if (argc < 2 || !ParseOptions(argc, argv, o)) {
        std::fprintf(stderr, "usage: zvbattlerun <packed-content-dir> [--map id] [--hard 1..3] [--ticks n] "
                             "[--tank id] [--frame-ms ms] [--every n]\n");
        return 2;
    }
    g_root = argv[1];
    ZVSetFileReader(ReadBelowRoot);
    ZVInstallPlayerRules();
    if (!ZVLoadBaseChat() || !ZVLoadGameTables(ZVStoreMapFile)) {
        std::fprintf(stderr, "battlerun: the content does not load from %s\n", g_root.c_str());
        return 1;
    }
    ZVClock::Drive(1'000'000);
    std::srand(1);

    // The player as the account server makes a new one.
    PlayerDataBase* store = PlayerDataBase::CreateSingleInstance();
    store->m_player->InitData(1);
    store->m_player->nDearTank = o.tankId;
    store->UpdateAttrByEquipSkill();

    CountingSink sink;
    auto server = std::make_unique<GhostServer>();
    server->SetLocalClientSink(&sink);
    if (!server->StartBattleFeild(o.mapId, bt_map_levelhard(o.hard))) {
        std::fprintf(stderr, "battlerun: map %d cannot be made\n", o.mapId);
        return 1;
    }
    GhostBattleFeild& field = server->GetBattleFeild();
    ZVUserTankShp* tank = server->GetLocalLink().GetControlTank();
    ZVBattleMap* map = tank ? tank->m_pBattleMap : nullptr;
    if (!map) {
        std::fprintf(stderr, "battlerun: the local player has no tank on map %d\n", o.mapId);
        return 1;
    }
    std::printf("battlerun: map %d (%d x %d, kind %d), difficulty %d; tank %s at %d, %d, storage %d; "
                "%d ticks of %d ms\n",
                map->GetMapId(), map->GetWidth(), map->GetHeight(), map->GetMapInfo()->m_nMapType, o.hard,
                tank->IsLive() ? "placed" : "linked, not placed", tank->m_GameBase.x, tank->m_GameBase.y,
                tank->m_StorageList.count(), o.ticks, o.frameMs);
    std::printf("battlerun: start sent %d messages, %zu batch bytes\n", sink.m_nMessages,
                size_t(field.GetActionPacket().get_msg_len()));

    using Clock = std::chrono::steady_clock;
    double totalUs = 0, maxUs = 0;
    size_t totalBytes = 0, maxBytes = 0, totalRecords = 0;
    int batches = 0;
    for (int t = 0; t < o.ticks; ++t) {
        sink.Reset();
        const auto start = Clock::now();
        ZVPumpBattleHost(*server, float(o.frameMs) / 1000.f);
        const double us = std::chrono::duration<double, std::micro>(Clock::now() - start).count();
        totalUs += us;
        maxUs = std::max(maxUs, us);
        totalBytes += sink.m_nBatchBytes;
        maxBytes = std::max(maxBytes, sink.m_nBatchBytes);
        totalRecords += sink.m_nRecords;
        batches += sink.m_nBatchBytes > 0 ? 1 : 0;
        if (t % o.every == 0 || t + 1 == o.ticks)
            std::printf("tick %5d: %9.1f us, batch %6zu bytes, %4zu records, %d messages\n", t, us,
                        sink.m_nBatchBytes, sink.m_nRecords, sink.m_nMessages);
        ZVClock::Advance(uint64_t(o.frameMs));
    }
    std::printf("battlerun: %d ticks, mean %.1f us, max %.1f us; %d batches, %zu bytes (max %zu), %zu records\n",
                o.ticks, o.ticks ? totalUs / o.ticks : 0.0, maxUs, batches, totalBytes, maxBytes, totalRecords);
    std::printf("battlerun: players %d, tank %s\n", field.GetPlayerCount(), tank->IsLive() ? "live" : "not live");
    if (sink.m_bBadBatch) {
        std::fprintf(stderr, "battlerun: a batch did not decode\n");
        return 1;
    }
    return 0;
}
