// zvbattlerun <packed-content-dir> [--map id] [--hard 1..3] [--ticks n]
//             [--tank id] [--frame-ms ms] [--every n]
//             [--seed s] [--ai n] [--ai-rule id] [--place] [--drive k] [--deploy]
//             [--log] [--until-end] [--trace]
// Runs a battle headless on the battle host: loads the packed content the way
// start-up does, gives the player data store a new player's record and starts
// the battle on the map as the game does (map 1000 on a harder difficulty is
// map 1002): the map is set up from its map file (bases, doors, spawn
// transporters, AI tanks with escorts) and its AI waves spawn. A new player's
// tank is linked but not placed on the first city (its base storage holds the
// first-visit tank); on map 501 the start places it. Then one host step runs
// per frame on a driven clock. Prints the cost of each step, the size of the
// action batch the local player received and the live AI tanks (every n-th
// step, then a summary).
//
// For a fight (all choices drawn from srand(seed)):
//   --ai n    n AI tanks of team 2 on free cells once the battle has started,
//             of the map's tank list or, with --ai-rule, of that AI rule's;
//   --place   the player's tank goes onto a free cell whenever it is not on
//             the field (at the start and after each death);
//   --drive k every k-th step the player moves, turns toward the nearest AI
//             tank and fires, through the local player's battle requests;
//   --deploy  whenever the player's tank is off the field and the base
//             holds a tank, the newest one is sent out (request 14);
//   --log     one line for every tank that enters, every kill, base fall
//             and capture, and the battle's end;
//   --until-end  the run stops at the battle's end (message 43);
//   --trace   every record the player receives is printed, one line each.
// The summary then also counts the records per action code, the AI tanks
// still alive, kills, deaths and bullets, and tells how the battle ended.
// Exit code 0 when the battle ran.
#include "data/MapInfoTableManager.h"
#include "data/SpwanAIRuleTableManager.h"
#include "data/ZVGameDataLoader.h"
#include "foundation/ZuvaPacket.h"
#include "foundation/zv_clock.h"
#include "foundation/zv_file.h"
#include "player/PlayerDataBase.h"
#include "player/zv_player_rules.h"
#include "sim/host/GhostServer.h"
#include "data/TankDataTableManager.h"
#include "sim/host/ZVUserTankShp.h"
#include "sim/host/zv_host_pump.h"
#include "sim/world/ZVBattleMap.h"
#include "sim/world/ZVTiledMapManagerShp.h"
#include "tools/battle-run/battle_run_fight.h"
#include "tools/battle-run/battle_run_stats.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <unordered_set>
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
    int seed = 1;
    int ai = 0;
    int drive = 0;
    int aiRule = 0;
    bool place = false;
    bool trace = false;
    bool deploy = false;
    bool log = false;
    bool untilEnd = false;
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
        bool* flag = name == "--place" ? &o.place
                     : name == "--trace" ? &o.trace
                     : name == "--deploy" ? &o.deploy
                     : name == "--log" ? &o.log
                     : name == "--until-end" ? &o.untilEnd
                     : nullptr;
        if (flag) {
            *flag = true;
            continue;
        }
        int* target = name == "--map" ? &o.mapId
                      : name == "--hard" ? &o.hard
                      : name == "--ticks" ? &o.ticks
                      : name == "--tank" ? &o.tankId
                      : name == "--frame-ms" ? &o.frameMs
                      : name == "--every" ? &o.every
                      : name == "--seed" ? &o.seed
                      : name == "--ai" ? &o.ai
                      : name == "--ai-rule" ? &o.aiRule
                      : name == "--drive" ? &o.drive
                      : nullptr;
        if (!target || i + 1 >= argc || !ParseInt(argv[++i], *target))
            return false;
    }
    return o.every > 0 && o.hard >= bt_map_levelhard_normal && o.hard <= bt_map_levelhard_hell;
}

int LiveAITanks(ZVBattleMap& map)
{
    int live = 0;
    for (ZVAITankShp* tank : map.GetAITanks())
        live += tank->IsLive() ? 1 : 0;
    return live;
}

// Remembers every AI tank that was ever live on the map.
void NoteAITanks(ZVBattleMap& map, std::unordered_set<int>& seen)
{
    for (ZVAITankShp* tank : map.GetAITanks()) {
        if (tank->IsLive())
            seen.insert(tank->GetBattleId());
    }
}

} // namespace

int main(int argc, char** argv)
{
    Options o;
    if (argc < 2 || !ParseOptions(argc, argv, o)) {
        std::fprintf(stderr, "usage: zvbattlerun <packed-content-dir> [--map id] [--hard 1..3] [--ticks n] "
                             "[--tank id] [--frame-ms ms] [--every n] [--seed s] [--ai n] [--ai-rule id] "
                             "[--place] [--drive k] [--deploy] [--log] [--until-end] [--trace]\n");
        return 2;
    }
    g_root = argv[1];
    ZVSetFileReader(ReadBelowRoot);
    ZVInstallPlayerRules();
    if (!ZVLoadBaseChat() || !ZVLoadGameTables(ZVStoreMapFile)) {
        std::fprintf(stderr, "battlerun: the content does not load from %s\n", g_root.c_str());
        return 1;
    }
    Table_SpwanAIRule* rule = nullptr;
    if (o.aiRule != 0 && !(rule = SpwanAIRuleTableManager::GetInstance()->GetDataById(o.aiRule))) {
        std::fprintf(stderr, "battlerun: there is no AI rule %d\n", o.aiRule);
        return 2;
    }
    ZVClock::Drive(1'000'000);
    std::srand(unsigned(o.seed));

    // The player as the account server makes a new one.
    PlayerDataBase* store = PlayerDataBase::CreateSingleInstance();
    store->m_player->InitData(1);
    store->m_player->nDearTank = o.tankId;
    store->UpdateAttrByEquipSkill();

    ZVSetActionDebugPrint(o.trace, stdout);
    zvbattlerun::CountingSink sink;
    if (o.log)
        sink.SetEventLog(stdout);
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
    std::printf("battlerun: the map file set up %d buildings, %d event objects and %d AI tanks\n",
                map->GetBuildingCount(), map->GetEventObjects().count(), LiveAITanks(*map));
    if (tank->IsLive())
        sink.AddPlayerId(tank->GetBattleId());
    std::unordered_set<int> seenAI;
    NoteAITanks(*map, seenAI);
    for (ZVAITankShp* ai : map->GetAITanks())
        if (ai->IsLive())
            sink.NoteTank(ai->GetBattleId(), ai->m_GameBase.pTankData->m_nId, ai->GetTeamId());
    const size_t aiAtStart = seenAI.size();

    // A lost battle releases its maps, and a link may lose its tank: both
    // are looked up again at every step.
    const int mapId = map->GetMapId();
    GhostLink& local = server->GetLocalLink();
    auto liveMap = [&]() -> ZVBattleMap* {
        ZVBattleMap* m = field.FindMap(mapId);
        return m && !m->IsFree() ? m : nullptr;
    };
    sink.BeginStep();
    int placements = 0;
    auto place = [&](ZVUserTankShp& player, ZVBattleMap& on) {
        if (!zvbattlerun::PlacePlayerTank(*server, player, on))
            return false;
        ++placements;
        sink.AddPlayerId(player.GetBattleId());
        return true;
    };
    if (o.place && place(*tank, *map))
        std::printf("battlerun: player tank %d placed at %d, %d (hp %d)\n", tank->GetBattleId(), tank->m_GameBase.x,
                    tank->m_GameBase.y, tank->m_GameBase.nHp);
    const int aiPlaced = o.ai > 0 ? zvbattlerun::PlaceAITanks(*server, *map, o.ai, rule) : 0;
    if (o.ai > 0) {
        std::printf("battlerun: %d of %d AI tanks of team %d placed\n", aiPlaced, o.ai, zvbattlerun::kEnemyTeam);
        NoteAITanks(*map, seenAI);
    }
    const size_t aiBeforeFight = seenAI.size();
    if (o.ai > 0 || o.place)
        std::printf("battlerun: the set-up sent %d messages, %zu batch bytes, %zu batch bytes wait for the first "
                    "tick\n",
                    sink.m_nMessages, sink.m_nBatchBytes, size_t(field.GetActionPacket().get_msg_len()));

    using Clock = std::chrono::steady_clock;
    zvbattlerun::StepTimes times;
    size_t totalBytes = 0, maxBytes = 0, totalRecords = 0, maxRecords = 0;
    int batches = 0;
    long requests = 0;
    int deployed = 0;
    int ran = 0;
    int playerKills = 0;
    for (int t = 0; t < o.ticks; ++t) {
        if (o.untilEnd && sink.m_nResult >= 0)
            break;
        ++ran;
        sink.SetStep(t);
        map = liveMap();
        tank = local.GetControlTank();
        if (o.place && map && tank && !tank->IsLive())
            place(*tank, *map);
        sink.BeginStep();
        if (o.deploy && map && tank && zvbattlerun::DeployFromStorage(*server, *tank, *map)) {
            ++deployed;
            ++requests;
            if (tank->IsLive())
                sink.AddPlayerId(tank->GetBattleId());
        }
        const auto start = Clock::now();
        if (map && tank)
            requests += zvbattlerun::DrivePlayer(*server, *tank, t, o.drive);
        ZVPumpBattleHost(*server, float(o.frameMs) / 1000.f);
        const double us = std::chrono::duration<double, std::micro>(Clock::now() - start).count();
        if (ZVUserTankShp* now = local.GetControlTank(); now && now->m_Stats.nKills > playerKills) {
            playerKills = now->m_Stats.nKills;
            sink.Line("the player has %d kills", playerKills);
        }
        if (ZVBattleMap* m = liveMap())
            NoteAITanks(*m, seenAI);
        times.Add(us);
        totalBytes += sink.m_nBatchBytes;
        maxBytes = std::max(maxBytes, sink.m_nBatchBytes);
        totalRecords += sink.m_nRecords;
        maxRecords = std::max(maxRecords, sink.m_nRecords);
        batches += sink.m_nBatchBytes > 0 ? 1 : 0;
        if (t % o.every == 0 || t + 1 == o.ticks) {
            std::printf("tick %5d: %9.1f us, batch %6zu bytes, %4zu records, %d messages", t, us,
                        sink.m_nBatchBytes, sink.m_nRecords, sink.m_nMessages);
            tank = local.GetControlTank();
            if (tank && tank->IsLive())
                std::printf("; player at %d, %d, hp %d", tank->m_GameBase.x, tank->m_GameBase.y, tank->m_GameBase.nHp);
            if (ZVBattleMap* m = liveMap())
                std::printf("; %d AI tanks live", LiveAITanks(*m));
            std::printf("\n");
        }
        ZVClock::Advance(uint64_t(o.frameMs));
    }
    std::printf("battlerun: %d ticks, mean %.1f us, max %.1f us; %d batches, %zu bytes (max %zu), %zu records "
                "(max %zu)\n",
                ran, times.Mean(), times.Max(), batches, totalBytes, maxBytes, totalRecords, maxRecords);
    tank = local.GetControlTank();
    map = liveMap();
    std::printf("battlerun: players %d, tank %s%s\n", field.GetPlayerCount(), tank && tank->IsLive() ? "live" : "not live",
                map ? "" : "; the battle is over");
    if (o.ai > 0 || o.place || o.drive > 0) {
        zvbattlerun::PrintRecordCounts(stdout, sink);
        std::printf("battlerun: AI tanks: %zu from the map file, %d placed by the tool, %zu entered during the fight, "
                    "%d live at the end; kill records %ld (player deaths %d, player kills %d); bullets %ld (player "
                    "%ld); player placed %d times by the tool, %ld requests\n",
                    aiAtStart, aiPlaced, seenAI.size() - aiBeforeFight, map ? LiveAITanks(*map) : 0,
                    sink.m_nByCode[battle_kill_tank], int(sink.m_nPlayerDeaths), playerKills, sink.BulletCount(),
                    sink.PlayerBulletCount(), placements,
                    requests);
    }
    if (o.log || o.deploy || o.untilEnd) {
        std::printf("battlerun: tanks entered: side 1 %ld, side 2 %ld, neutral %ld; killed: side 1 %ld, side 2 %ld, "
                    "neutral %ld; captures: side 1 %ld, side 2 %ld; bases fallen %ld; the player killed %d and was "
                    "sent out of the base %d times\n",
                    sink.m_nEntered[1], sink.m_nEntered[2], sink.m_nEntered[0], sink.m_nKilled[1], sink.m_nKilled[2],
                    sink.m_nKilled[0], sink.m_nCaptured[1], sink.m_nCaptured[2], sink.m_nBasesFallen, playerKills,
                    deployed);
        if (sink.m_nResult >= 0)
            std::printf("battlerun: outcome: the battle ended at step %d, result %d (%s)\n", sink.m_nResultStep,
                        sink.m_nResult, sink.m_nResult == 1 ? "won" : sink.m_nResult == 2 ? "lost" : "other");
        else
            std::printf("battlerun: outcome: the battle still runs after %d steps\n", ran);
    }
    if (sink.m_nBadBatches != 0) {
        std::fprintf(stderr, "battlerun: %ld batches did not decode\n", sink.m_nBadBatches);
        return 1;
    }
    return 0;
}
