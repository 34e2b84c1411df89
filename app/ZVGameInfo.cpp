/*
 * Loads the game's tables and maps at start-up and prepares what depends on them, with two text
 * helpers for versions and separated lists. The load notes the first content that fails in a
 * shared string, which the caller can read afterwards and pass on to end the start-up with a
 * message.
 */
#include "app/ZVGameInfo.h"

#include "app/ZVDeviceSDKCom.h"
#include "data/ZVGameDataLoader.h"
#include "engine/core/Director.h"
#include "engine/platform/MessageBox.h"
#include "engine/platform/UserDefaults.h"
#include "foundation/Socket.h"
#include "player/PlayerDataBase.h"
#include "sim/world/ZVTiledMapManagerShp.h"

#include <cstdio>
#include <cstdlib>
#include <string>

// Weights the dotted parts 10000, 100 and 1, so "1.2.3" gives 10000 + 200 + 3 = 10203 and "2"
// gives 20000. Parts after the first must stay below 100 for versions to compare in order; a
// fourth part has weight 0.
int GetVersionInt(const std::string& text)
{
    if (text.empty())
        return 0;
    int total = 0;
    int weight = 10000;
    size_t pos = 0;
    for (;;) {
        size_t dot = text.find('.', pos);
        // An empty part ends the loop, and the rest is then read from its dot as 0: "1..2" gives
        // 10000.
        if (dot == std::string::npos || dot == 0 || dot == pos)
            break;
        total += weight * std::atoi(text.substr(pos, dot - pos).c_str());
        pos = dot + 1;
        weight /= 100;
    }
    if (pos < text.size())
        total += weight * std::atoi(text.c_str() + pos);
    return total;
}

// Appends to the pieces without clearing them. "a,b,c" gives three pieces, and a trailing
// separator adds no empty one.
void LoadFormatStr(std::vector<std::string>& pieces, const std::string& text, const std::string& separator)
{
    if (text.empty() || separator.empty())
        return;
    size_t pos = 0;
    for (;;) {
        size_t at = text.find(separator, pos);
        // An empty piece stops the splitting and the rest is kept whole: "a,,b" gives "a" and
        // ",b".
        if (at == std::string::npos || at == 0 || at == pos)
            break;
        pieces.push_back(text.substr(pos, at - pos));
        pos = at + separator.size();
    }
    if (pos < text.size())
        pieces.push_back(text.substr(pos));
}

namespace {

std::string g_failure;

// Called by the loader for each map file. Looking the map up after storing it shows whether it was
// accepted; only the first failure is kept, for example "map/map12.tmx" for map 12.
void StoreMapFileOrNote(int mapId, const uint8_t* bytes, size_t size)
{
    ZVStoreMapFile(mapId, bytes, size);
    if (g_failure.empty() && !ZVTiledMapManagerShp::GetInstance()->GetMapInfoById(mapId))
        g_failure = "map/map" + std::to_string(mapId) + ".tmx";
}

} // namespace

const std::string& ZVGameInfoFailure()
{
    return g_failure;
}

std::string ZVBadContentText(const std::string& file)
{
    return "The game's data files are missing or damaged (" + file + "). Please reinstall the game.";
}

// An empty name is replaced by a general one, so the message always names something.
void ZVEndStartUpOnBadContent(const std::string& file)
{
    const std::string name = file.empty() ? std::string("the game tables") : file;
    std::fprintf(stderr, "error! %s does not load; the game cannot start\n", name.c_str());
    zvengine::MessageBox::Instance()->show("ZuvaGame", ZVBadContentText(name));
    zvengine::Director::Instance()->end();
}

bool ZVInitGameInfo()
{
    std::fprintf(stderr, "+++++++++++init_GameInfo\n");
    g_failure.clear();
    const bool loaded = ZVLoadGameTables(StoreMapFileOrNote);
    // A failed table takes the place of a map noted during the load.
    if (const char* table = ZVFirstFailedTable())
        g_failure = table;
    // The result follows the loader alone, so the failure text is worth checking even after true.
    if (!loaded)
        return false;
    PlayerDataBase* store = PlayerDataBase::CreateSingleInstance();
    store->SelectMainServer(zvengine::UserDefaults::Instance()->getIntegerForKey("mainServer", 0));
    // InitSDK reads the service list, so it must come after the tables are loaded, and it is held
    // back until the player has accepted the privacy terms.
    if (PlayerDataBase::m_settingdata.bPrivacyAccepted)
        ZVDeviceSDKCom::InitSDK();
    Socket::get_local_ip(store->m_local_ip, int(sizeof store->m_local_ip));
    return true;
}
