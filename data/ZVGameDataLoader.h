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
// file is missing or undecryptable, holds only the marker, lacks it, its
// text is cut inside a row, or the manager rejects the text.
bool Load_Table(ZVTableFileReader* manager, const char* path);

// What a table text holds: its data lines (after the header, up to the row
// that begins with "@" or the end; an "@" row straight after the header ends
// nothing, as the reader passes it by), and whether it is cut inside a row (bytes
// after its last line end that are no "@" row: a damaged or half-written
// file, whose last row the reader would drop without a word).
struct ZVTableTextShape {
    int dataLines = 0;
    bool cutInsideRow = false;
};
ZVTableTextShape ZVTableTextShapeOf(const char* text, size_t length);

// The data lines of the text of path as the last Load_Table of it found
// them; -1 when that file was not read.
int ZVTableTextLines(const char* path);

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

// The first table file of the last ZVLoadGameTables (or ZVLoadBaseChat) that
// did not load, "table/chat.txt" included; null when every one loaded.
const char* ZVFirstFailedTable();

// One static table, for tools and tests that report what was loaded.
struct ZVGameTableInfo {
    const char* path; // the table file; null for the weapon collection, which is built
    const char* name; // the manager class
    int (*count)();   // records held now
};

// The base text table first, then every table in load order.
std::span<const ZVGameTableInfo> ZVGameTables();
