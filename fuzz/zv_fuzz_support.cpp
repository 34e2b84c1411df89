/*
 * Sets up and runs what a fuzz target works on: sample files are read from the source tree, packed
 * once into a map in memory, and handed to the game's loaders through a file reader callback. A
 * second map of replaced files is looked up first, which is how one input's bytes take the place
 * of a sample file. Both maps last for the whole process, so a target calls ReplaceFile before
 * LoadContent and ClearReplacedFiles after it. ResetWorld rebuilds the clock, random and player
 * state, and belongs before a Battle, which owns a server and pumps it step by step.
 */
#include "zv_fuzz.h"

#include "data/ZVGameDataLoader.h"
#include "data/game_tables_test_util.h"
#include "foundation/zv_clock.h"
#include "foundation/zv_file.h"
#include "player/PlayerDataBase.h"
#include "player/zv_player_rules.h"
#include "sim/host/GhostServer.h"
#include "sim/host/MovePk.h"
#include "sim/host/ZVLocalClientSink.h"
#include "sim/host/ZVUserTankShp.h"
#include "sim/host/zv_host_pump.h"
#include "sim/world/ZVBattleMap.h"
#include "sim/world/ZVTiledMapManagerShp.h"
#include "tools/battle-run/battle_run_fight.h"
#include "tools/packer/zv_packer.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

namespace fs = std::filesystem;

namespace zvfuzz {

// The counter is both the file name and the result of count(): the first call writes seed-0000 and
// leaves 1. Trunc replaces a file of the same name.
void Seeds::Add(std::string_view bytes)
{
    char name[32];
    std::snprintf(name, sizeof(name), "seed-%04d", m_nCount++);
    std::ofstream out(m_Dir + "/" + name, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), std::streamsize(bytes.size()));
}

std::string SourceFile(const std::string& rel)
{
    std::ifstream in(std::string(ZV_SOURCE_DIR) + "/" + rel, std::ios::binary);
    std::ostringstream text;
    // For a missing or empty file nothing is inserted. That sets only the fail state of the string
    // stream, and str() still gives an empty string, so callers cannot tell the two cases apart.
    text << in.rdbuf();
    return text.str();
}

std::vector<std::string> SourceFiles(const std::string& relDir, const std::string& suffix)
{
    std::vector<std::string> out;
    std::error_code ec;
    // With the error code a folder that cannot be opened gives an empty range instead of an
    // exception, so the result is an empty list.
    for (const fs::directory_entry& e : fs::directory_iterator(std::string(ZV_SOURCE_DIR) + "/" + relDir, ec)) {
        const std::string name = e.path().filename().string();
        // The length test must come before the compare, since the unsigned subtraction would wrap
        // for a name shorter than the suffix. An empty suffix matches every regular file.
        if (e.is_regular_file() && name.size() >= suffix.size() &&
            name.compare(name.size() - suffix.size(), suffix.size(), suffix) == 0)
            out.push_back(relDir + "/" + name);
    }
    // Directory order is unspecified; sorting keeps the list the same from run to run.
    std::sort(out.begin(), out.end());
    return out;
}

const std::vector<ContentFile>& SampleContent()
{
    static const std::vector<ContentFile> files = [] {
        std::vector<ContentFile> list;
        for (const char* dir : {"base", "table", "map"}) {
            // Cuts the leading "content/" so that the key is the path the game asks for:
            // "content/map/map1000.tmx" becomes "map/map1000.tmx".
            for (const std::string& rel : SourceFiles(std::string("content/") + dir, ""))
                list.push_back({rel.substr(std::string("content/").size()), SourceFile(rel)});
        }
        return list;
    }();
    return files;
}

const std::vector<std::string>& TablePaths()
{
    // The table targets pick a table by input byte modulo the size of this list, so a change of
    // its order or length changes which table a saved input hits. Entries without a path are
    // skipped.
    static const std::vector<std::string> paths = [] {
        std::vector<std::string> list;
        for (const ZVGameTableInfo& table : ZVGameTables())
            if (table.path)
                list.push_back(table.path);
        return list;
    }();
    return paths;
}

namespace {

std::map<std::string, std::vector<uint8_t>>& Packed()
{
    static std::map<std::string, std::vector<uint8_t>> files;
    return files;
}

// Entries stay until ClearReplacedFiles, across any number of loads.
std::map<std::string, std::vector<uint8_t>>& Replaced()
{
    static std::map<std::string, std::vector<uint8_t>> files;
    return files;
}

// The callback given to the game's file reader. A replaced file hides the sample file of the same
// path; on false, out is left as it was.
bool ReadContent(const char* path, std::vector<uint8_t>& out)
{
    if (!path)
        return false;
    auto it = Replaced().find(path);
    if (it == Replaced().end()) {
        it = Packed().find(path);
        if (it == Packed().end())
            return false;
    }
    // A copy, so the caller can change its buffer without touching the stored file.
    out = it->second;
    return true;
}

} // namespace

// The local player's view and the platform's message box: nothing to show.
class DropSink : public ZVLocalClientSink {
public:
    void OnRecvPkMsgProcess(ZuvaPacket*) override {}
};

class DropExitHook : public ZVHostExitHook {
public:
    void OnUserExit(const char*, const char*) override {}
};

void ServeContent()
{
    // Packing is done only while the map is empty; the reader is set on every call.
    if (Packed().empty()) {
        for (const ContentFile& f : SampleContent())
            Packed()[f.path] = zvpack::Pack(f.text);
    }
    ZVSetFileReader(ReadContent);
}

// The bytes are stored as given, so a caller with plain text packs it first. A second call for the
// same path overwrites the first.
void ReplaceFile(const std::string& path, std::string_view packedBytes)
{
    Replaced()[path] = std::vector<uint8_t>(packedBytes.begin(), packedBytes.end());
}

void ClearReplacedFiles()
{
    Replaced().clear();
}

bool LoadContent(bool maps)
{
    // The reader has to be in place before the loads below, and the releases drop what an earlier
    // input loaded. If the base chat fails, the game tables are not tried.
    ServeContent();
    zvgametest::ReleaseAllTables();
    ZVTiledMapManagerShp::ReleaseInstance();
    ZVInstallPlayerRules();
    return ZVLoadBaseChat() && ZVLoadGameTables(maps ? ZVStoreMapFile : nullptr);
}

void LoadContentOnce()
{
    // The static initialiser runs on the first call only. Later calls do not reload, even when
    // LoadContent has loaded other content since.
    static const bool loaded = [] {
        if (!LoadContent(true)) {
            std::fprintf(stderr, "fuzz: the sample content does not load\n");
            std::abort();
        }
        return true;
    }();
    (void)loaded;
}

void ResetWorld(unsigned seed)
{
    ZVClock::Drive(5'000'000);
    std::srand(seed);
    delete PlayerDataBase::m_pPlayerDataBase;
    // CreateSingleInstance returns the existing pointer unless it is null, so without this line it
    // would hand back the deleted store. Pointers into the old store are dead from here on.
    PlayerDataBase::m_pPlayerDataBase = nullptr;
    PlayerDataBase* store = PlayerDataBase::CreateSingleInstance();
    store->m_player->InitData(1);
    store->m_player->nGuid = 7001;
    store->UpdateAttrByEquipSkill();
}

Battle::Battle()
    : m_Sink(std::make_unique<DropSink>())
    , m_Exit(std::make_unique<DropExitHook>())
    , m_Server(std::make_unique<GhostServer>())
{
    // The server gets raw pointers; the sink and the hook stay owned by this object and must
    // outlive it.
    m_Server->SetLocalClientSink(m_Sink.get());
    m_Server->SetExitHook(m_Exit.get());
    m_Server->SetListenAddress("127.0.0.1");
}

Battle::~Battle()
{
    // Frees the server while the sink and the hook it points to still exist, whatever the order of
    // the members.
    m_Server.reset();
}

// A false return may come after the battle field was started; the server then stays as it is until
// the destructor frees it.
bool Battle::Start(int mapId, int levelHard, int aiTanks)
{
    if (!m_Server->StartBattleFeild(mapId, bt_map_levelhard(levelHard)))
        return false;
    ZVUserTankShp* tank = m_Server->GetLocalLink().GetControlTank();
    ZVBattleMap* map = tank ? tank->m_pBattleMap : nullptr;
    if (!map)
        return false;
    // Taken from the map itself, since Fight uses it to find the map again on each step.
    m_nMapId = map->GetMapId();
    if (!tank->IsLive())
        zvbattlerun::PlacePlayerTank(*m_Server, *tank, *map);
    if (aiTanks > 0)
        zvbattlerun::PlaceAITanks(*m_Server, *map, aiTanks, nullptr);
    return true;
}

void Battle::Step(unsigned ms)
{
    // The pump takes seconds: 50 ms becomes 0.05. It runs before the clock moves, so it still sees
    // the time at the start of the step.
    ZVPumpBattleHost(*m_Server, float(ms) / 1000.f);
    ZVClock::Advance(ms);
}

void Battle::Fight(int steps, unsigned ms)
{
    for (int i = 0; i < steps; ++i, ++m_nTick) {
        // Tank and map are looked up afresh on each step, so no pointer is carried across a pump.
        // A missing or freed map ends the fight early; a dead tank only skips the driving, and the
        // host is still pumped.
        ZVUserTankShp* tank = m_Server->GetLocalLink().GetControlTank();
        ZVBattleMap* map = m_Server->GetBattleFeild().FindMap(m_nMapId);
        if (!map || map->IsFree())
            return;
        if (tank && tank->IsLive() && tank->m_pBattleMap == map)
            zvbattlerun::DrivePlayer(*m_Server, *tank, m_nTick, 3);
        Step(ms);
    }
}

std::vector<Request> SampleRequests()
{
    std::vector<Request> out;
    // A guest's join: guid, 32-byte name, 256-byte icon, enemy flag, no
    // game-base data.
    std::string join;
    // Put writes the raw bytes of its argument's type, so the casts set the field widths. The
    // whole join is 8 + 32 + 256 + 1 + 1 = 298 bytes.
    Put(join, uint64_t(9001));
    std::string name = "guest";
    name.resize(32, '\0');
    join += name;
    std::string icon = "icon/guest";
    icon.resize(256, '\0');
    join += icon;
    Put(join, int8_t(0));
    Put(join, int8_t(0));
    out.push_back({1, join});
    for (const MovePk& m : {MovePk {3, 3, 0, 0}, MovePk {6, 2, MovePk::MoveEvent_Aim, 0}}) {
        std::string body;
        Put(body, m);
        out.push_back({4, body});
    }
    std::string push;
    Put(push, MovePk {1, 0, 0, 0});
    out.push_back({5, push});
    for (int8_t dir = 1; dir <= 4; ++dir)
        out.push_back({6, std::string(1, char(dir))});
    std::string fire;
    // Written one by one, the two fields take 5 bytes with no padding between them.
    Put(fire, int8_t(0));
    Put(fire, int32_t(4));
    out.push_back({7, fire});
    // These types are sent with an empty body.
    for (int16_t bare : {18, 24, 55, 57, 59, 83, 86})
        out.push_back({bare, {}});
    return out;
}

} // namespace zvfuzz
