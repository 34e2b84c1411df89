#pragma once

#include <cstdint>
#include <vector>

// Whole-file reads ("rb") go through one replaceable reader: the default opens
// the path as given; the app installs the engine's file utilities (search
// paths, writable folder) at start-up. The simulation reads map files through
// this seam, so it never depends on the engine.
using ZVFileReadFn = bool (*)(const char* path, std::vector<uint8_t>& out);

void ZVSetFileReader(ZVFileReadFn fn);
bool ZVReadWholeFile(const char* path, std::vector<uint8_t>& out);
// The default reader, usable by the engine's own file utilities.
bool ZVReadPlainFile(const char* path, std::vector<uint8_t>& out);
