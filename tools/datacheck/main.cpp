// zvdatacheck <packed-content-dir>: loads the packed content the way start-up
// does (the base text table, then every table in the update scene's order)
// and prints each table with its record count, then how many map files were
// stored. Exit code 0 when everything loaded.
#include "data/MapInfoTableManager.h"
#include "data/ZVGameDataLoader.h"
#include "foundation/zv_file.h"
#include "player/zv_player_rules.h"
#include "sim/world/ZVTiledMapManagerShp.h"

#include <cstdio>
#include <string>
#include <vector>

namespace {

std::string g_root;

// "table/x.txt" is found below the content folder given on the command line.
bool ReadBelowRoot(const char* path, std::vector<uint8_t>& out)
{
    if (!path)
        return false;
    return ZVReadPlainFile((g_root + "/" + path).c_str(), out);
}

void PrintCounts()
{
    for (const ZVGameTableInfo& table : ZVGameTables())
        std::printf("datacheck: %-36s %-28s %d\n", table.name, table.path ? table.path : "(built)", table.count());
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 2) {
        std::fprintf(stderr, "usage: zvdatacheck <packed-content-dir>\n");
        return 2;
    }
    g_root = argv[1];
    ZVSetFileReader(ReadBelowRoot);
    // Tank rows combine their attributes with the player layer's rule.
    ZVInstallPlayerRules();

    if (!ZVLoadBaseChat()) {
        std::fprintf(stderr, "datacheck: base/basechat.txt does not load from %s\n", g_root.c_str());
        return 1;
    }
    bool loaded = ZVLoadGameTables(ZVStoreMapFile);
    PrintCounts();
    std::printf("datacheck: map files stored: %d of %d map-info rows\n",
                ZVTiledMapManagerShp::GetInstance()->GetMapCount(), MapInfoTableManager::GetInstance()->GetDataCount());
    if (!loaded) {
        std::fprintf(stderr, "datacheck: the game tables do not load from %s\n", g_root.c_str());
        return 1;
    }
    std::printf("datacheck: every table loaded\n");
    return 0;
}
