#pragma once

#include <cstddef>
#include <cstdint>

// The layer data of tiled-map files: the text of a layer's data element,
// base64 of little-endian 32-bit tile ids, either compressed (a zlib or a
// gzip stream, told apart by its header) or plain. The battle host's map
// reader and the engine's tile-map node both decode layers here.

enum class ZVTileDataPacking : uint8_t {
    Compressed, // base64 of a zlib or gzip stream
    Plain,      // base64 of the ids themselves
};

enum class ZVTileLayerResult : uint8_t {
    Ok,
    BadText,    // no base64 bytes, or a group cut short
    TooLarge,   // more packed bytes than the caller allows
    BadStream,  // a damaged or truncated stream
    WrongCount, // not exactly the ids the layer declares
};

// No cap on the packed bytes beyond what the text itself holds.
constexpr uint32_t kZVTileDataNoPackedLimit = 0;

// Decodes exactly cells ids into out (cells entries). maxPacked caps the
// bytes the base64 text decodes to (kZVTileDataNoPackedLimit: none). On any
// result but Ok the content of out is undefined.
ZVTileLayerResult zv_decodeTileLayer(const char* text, size_t length, ZVTileDataPacking packing, uint32_t cells,
                                     uint32_t* out, uint32_t maxPacked = kZVTileDataNoPackedLimit);

// A short English name of a result, for messages.
const char* zv_tileLayerResultText(ZVTileLayerResult result);
