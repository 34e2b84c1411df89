#pragma once

// Reading the int32 fields of a battle request's body. A guest's body is
// untrusted: a handler reads every field it needs before it changes
// anything, and a body too short for them is refused as a whole.

#include "foundation/ZuvaPacket.h"

#include <cstddef>
#include <cstdint>

namespace zvrequest {

// False, with nothing read, when the body holds fewer than N more int32.
template <size_t N>
bool ReadInts(ZuvaPacket& pk, int (&values)[N])
{
    if (pk.remaining() < N * sizeof(int32_t))
        return false;
    for (int& v : values)
        v = pk.get_int();
    return true;
}

inline bool ReadInt(ZuvaPacket& pk, int& value)
{
    int one[1] = {};
    if (!ReadInts(pk, one))
        return false;
    value = one[0];
    return true;
}

} // namespace zvrequest
