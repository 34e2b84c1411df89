#pragma once

// Start-up loading of the static game data: the base text table at launch,
// then every table in the fixed order that the post-load steps and the
// cross-table links rely on. Files are read through the foundation's file
// reader seam, so the app decides where "table/x.txt" is found.

#include <cstddef>
#include <cstdint>
#include <span>

class ZVTableFileReader;

// Reads a data file whole, decrypts it and checks its marker, then hands
// the text after the marker to the manager's LoadFileByBuff. False when the
// file is missing or undecryptable, holds only the marker, lacks it, or the
// manager rejects the text.
bool Load_Table(ZVTableFileReader* manager, const char* path);

// "base/basechat.txt" into BaseChatTableManager.
bool ZVLoadBaseChat();

// Called for each map-info row (ascending id) whose file "map/map%d.tmx" is
// present and not empty, with the file's raw bytes: the battle world parses
// and stores the map. The data layer reads the files but knows nothing of
// their content.
using ZVMapFileLoadHook = void (*)(int mapId, const uint8_t* bytes, size_t size);

// Every table of the update scene's load, in order, with the post-load steps
// at their places: the achievement and base-upgrade links, the map files
// (only with a hook), the weapon collection and its size check, the item
// quality lists, the world-path links and the server list last. A failing
// table ends the load with false, keeping what was loaded so far; only
// "table/chat.txt" may fail. The main server is chosen afterwards by the
// player data store.
bool ZVLoadGameTables(ZVMapFileLoadHook mapFileHook = nullptr);

// One static table, for tools and tests that report what was loaded.
struct ZVGameTableInfo {
    const char* path; // the table file; null for the weapon collection, which is built
    const char* name; // the manager class
    int (*count)();   // records held now
};

// The base text table first, then every table in load order.
std::span<const ZVGameTableInfo> ZVGameTables();
