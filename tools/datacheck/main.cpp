// zvdatacheck <packed-content-dir>: loads the packed content the way start-up
// does (the base text table, then every table in the update scene's order)
// and prints each table with its record count and the data lines of its text,
// then how many map files were stored. Exit code 0 when everything loaded
// whole: a table that holds fewer records than its text has lines (rows the
// reader dropped), a text cut inside a row and a missing map file fail.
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

// Prints every table; false when one holds fewer records than its lines.
bool PrintCounts()
{
    bool whole = true;
    for (const ZVGameTableInfo& table : ZVGameTables()) {
        const int count = table.count();
        const int lines = ZVTableTextLines(table.path);
        std::printf("datacheck: %-36s %-28s %d\n", table.name, table.path ? table.path : "(built)", count);
        if (lines > count) {
            std::fprintf(stderr, "datacheck: %s holds %d records of the %d lines of its text\n", table.path, count,
                         lines);
            whole = false;
        }
    }
    return whole;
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
    const bool loaded = ZVLoadGameTables(ZVStoreMapFile);
    const char* failed = ZVFirstFailedTable();
    const bool whole = PrintCounts();
    const int maps = ZVTiledMapManagerShp::GetInstance()->GetMapCount();
    const int mapRows = MapInfoTableManager::GetInstance()->GetDataCount();
    std::printf("datacheck: map files stored: %d of %d map-info rows\n", maps, mapRows);
    if (!loaded || failed) {
        std::fprintf(stderr, "datacheck: the game tables do not load from %s (first: %s)\n", g_root.c_str(),
                     failed ? failed : "a built table");
        return 1;
    }
    if (!whole || maps < mapRows) {
        std::fprintf(stderr, "datacheck: the content of %s is not whole\n", g_root.c_str());
        return 1;
    }
    std::printf("datacheck: every table loaded\n");
    return 0;
}
