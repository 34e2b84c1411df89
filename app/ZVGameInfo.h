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
// may), with what was loaded so far kept.
bool ZVInitGameInfo();
