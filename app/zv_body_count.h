#pragma once

#include "foundation/ZuvaPacket.h"

#include <algorithm>
#include <cstdint>

// Reads an int32 count of entries that follow in a body, bounded by the
// whole entries of entrySize bytes the rest of the body holds; a negative
// count is 0.
inline int32_t zv_read_bounded_count(ZuvaPacket& pk, uint32_t entrySize)
{
    const int32_t announced = pk.get_int();
    const int64_t present = entrySize ? pk.remaining() / entrySize : 0;
    return int32_t(std::clamp<int64_t>(announced, 0, present));
}
