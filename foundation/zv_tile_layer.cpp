#include "foundation/zv_tile_layer.h"

#include "foundation/zv_compress.h"

#include <zlib.h>

#include <cstdlib>
#include <vector>

namespace {

constexpr uint32_t kTileIdBytes = 4;

void ReadIds(const unsigned char* bytes, uint32_t cells, uint32_t* out)
{
    for (uint32_t i = 0; i < cells; ++i) {
        const unsigned char* p = bytes + size_t(i) * kTileIdBytes;
        out[i] = uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
    }
}

} // namespace

ZVTileLayerResult zv_decodeTileLayer(const char* text, size_t length, ZVTileDataPacking packing, uint32_t cells,
                                     uint32_t* out, uint32_t maxPacked)
{
    if (!text || !out || cells == 0 || length > UINT32_MAX || cells > UINT32_MAX / kTileIdBytes)
        return ZVTileLayerResult::BadText;
    const uint32_t layerBytes = cells * kTileIdBytes;

    // Every 4 characters give at most 3 bytes; one byte more than the cap
    // tells a text that fits exactly from one that does not.
    uint64_t bound = (uint64_t(length) + 3) / 4 * 3;
    uint64_t capacity = maxPacked == kZVTileDataNoPackedLimit ? bound : uint64_t(maxPacked);
    if (capacity > bound)
        capacity = bound;
    std::vector<unsigned char> packed(size_t(capacity) + 1);
    uint32_t packedLength = 0;
    int base64 = zv_base64Decode(text, uint32_t(length), packed.data(), &packedLength, uint32_t(capacity));
    if (base64 & ZV_BASE64_TRUNCATED)
        return ZVTileLayerResult::TooLarge;
    if (base64 != ZV_BASE64_OK || packedLength == 0)
        return ZVTileLayerResult::BadText;

    if (packing == ZVTileDataPacking::Plain) {
        if (packedLength != layerBytes)
            return ZVTileLayerResult::WrongCount;
        ReadIds(packed.data(), cells, out);
        return ZVTileLayerResult::Ok;
    }

    // The exact layer size is both the first buffer and the cap, so a layer
    // holding more ids than it declares fails instead of growing.
    unsigned char* ids = nullptr;
    uint32_t inflatedLength = 0;
    int err = zvInflate::inflateMemoryWithHint(packed.data(), packedLength, &ids, &inflatedLength, layerBytes,
                                               layerBytes);
    ZVTileLayerResult result = ZVTileLayerResult::Ok;
    if (err == Z_OK && inflatedLength == layerBytes)
        ReadIds(ids, cells, out);
    else if (err == Z_OK || err == Z_BUF_ERROR) // fewer ids, or more than the cap
        result = ZVTileLayerResult::WrongCount;
    else
        result = ZVTileLayerResult::BadStream;
    std::free(ids);
    return result;
}

const char* zv_tileLayerResultText(ZVTileLayerResult result)
{
    switch (result) {
    case ZVTileLayerResult::Ok:
        return "ok";
    case ZVTileLayerResult::BadText:
        return "layer text is not base64";
    case ZVTileLayerResult::TooLarge:
        return "layer data is too large";
    case ZVTileLayerResult::BadStream:
        return "layer data is damaged or truncated";
    case ZVTileLayerResult::WrongCount:
        return "layer data does not hold exactly the layer's tiles";
    }
    return "unknown";
}
