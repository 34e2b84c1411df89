#pragma once

#include <string>
#include <vector>

// The update flow's small text helpers and the load of every table and map
// once the resources are up to date.

// "1.0.36" is 1 x 10000 + 0 x 100 + 36: pieces between dots weigh 10000,
// 100, 1 and then 0; the walk stops at an empty piece.
int GetVersionInt(const std::string& text);

// Appends the pieces of text between separators. The walk stops at a
// separator at the very start or at an empty piece; whatever is left then
// becomes one last piece.
void LoadFormatStr(std::vector<std::string>& pieces, const std::string& text, const std::string& separator);

// Every table in load order and every map of the map table (a map file that
// does not parse is logged and not stored), then the account server from
// "mainServer", the channel SDKs when the privacy box was accepted, and the
// device's addresses. False at the first table that fails ("table/chat.txt"
// may), with what was loaded so far kept; map files that do not load are
// skipped.
bool ZVInitGameInfo();

// The first file the last ZVInitGameInfo could not load ("table/x.txt" or
// "map/mapN.tmx"), also when the load went on without it; empty when
// everything loaded. The start-up ends on it either way: without the chat
// table every label of the game is empty, without a map file its battles
// cannot start.
const std::string& ZVGameInfoFailure();

// What the player is told when a content file does not load.
std::string ZVBadContentText(const std::string& file);
// The start-up cannot go on: the system message box names the file (the
// base texts may be missing, so it is no game dialog) and the director
// ends, so the game closes instead of waiting on a status line for good.
void ZVEndStartUpOnBadContent(const std::string& file);
