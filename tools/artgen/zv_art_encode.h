#pragma once

// File encoders of the placeholder art: PNG (libpng), JPEG (libjpeg) and
// 16-bit PCM WAV. None of them writes a time stamp or any other value that
// changes between runs.

#include "tools/artgen/zv_art_canvas.h"

#include <cstdint>
#include <string>
#include <vector>

namespace zvart {

bool EncodePng(const Canvas& canvas, std::vector<uint8_t>& out, std::string* error);
// The alpha channel is dropped (JPEG has none).
bool EncodeJpeg(const Canvas& canvas, int quality, std::vector<uint8_t>& out, std::string* error);
// Mono samples at the given rate.
std::vector<uint8_t> EncodeWav(const std::vector<int16_t>& samples, int rate);

// Writes the bytes to path, creating the folders on the way.
bool WriteFileBytes(const std::string& path, const std::vector<uint8_t>& bytes, std::string* error);
bool WriteFileText(const std::string& path, const std::string& text, std::string* error);

} // namespace zvart
