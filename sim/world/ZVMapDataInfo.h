#pragma once

#include <cstddef>
#include <cstdint>
#include <type_traits>

// A battle map never holds more cells than this, in any shape.
constexpr int kZVMapMaxCells = 4096;

// The tile data of one map as read from its map file at start-up: kept per
// map id by the map store and copied as raw bytes into every battle map made
// from it. Cell index y * width + x; cells beyond width x height are 0.
struct ZVMapDataInfo {
    int32_t nWidth;
    int32_t nHeight;
    uint8_t btGround[kZVMapMaxCells]; // ground layer, one tile type per cell
    uint8_t btUpper[kZVMapMaxCells];  // upper layer
};

static_assert(sizeof(ZVMapDataInfo) == 8200);
static_assert(std::is_trivially_copyable_v<ZVMapDataInfo>);
static_assert(offsetof(ZVMapDataInfo, nWidth) == 0);
static_assert(offsetof(ZVMapDataInfo, nHeight) == 4);
static_assert(offsetof(ZVMapDataInfo, btGround) == 8);
static_assert(offsetof(ZVMapDataInfo, btUpper) == 4104);

// At least one cell each way and at most kZVMapMaxCells in all. The product
// is taken in 64 bits: sizes from a file can be anything, and a 32-bit
// product of 65,536 x 65,536 wraps to 0.
constexpr bool zv_map_size_is_valid(int32_t width, int32_t height)
{
    return width >= 1 && height >= 1 && int64_t(width) * int64_t(height) <= kZVMapMaxCells;
}
