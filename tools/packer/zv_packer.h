#pragma once

#include <cstdint>
#include <string>
#include <vector>

// The packer turns readable content (table text, tiled-map XML) into the
// game's encrypted data files and back.
namespace zvpack {

std::vector<uint8_t> Pack(const std::string& content);
// False when the bytes are not a data file of this build.
bool Unpack(const std::vector<uint8_t>& packed, std::string& content);

bool PackFile(const std::string& in, const std::string& out, std::string* error = nullptr);
bool UnpackFile(const std::string& in, const std::string& out, std::string* error = nullptr);
// Writes content as a packed data file, creating the folders on the way.
bool WritePacked(const std::string& path, const std::string& content, std::string* error = nullptr);
// Packs every file below src into the same relative path below out. Returns
// the number of files packed, or -1 on the first failure.
int PackTree(const std::string& src, const std::string& out, std::string* error = nullptr);

} // namespace zvpack
