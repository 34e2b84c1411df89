#pragma once

// A request a test caught instead of sending it: its type and body bytes,
// read back by offset.

#include "foundation/ZuvaPacket.h"

#include <cstdint>
#include <cstring>
#include <vector>

namespace zvtest {

struct SentPacket {
    int type = 0;
    std::vector<uint8_t> body;

    // The int32 at a byte offset of the body; 0 past its end.
    int32_t i32(size_t at) const
    {
        int32_t v = 0;
        if (at + 4 <= body.size())
            std::memcpy(&v, body.data() + at, 4);
        return v;
    }
    // The int8 at a byte offset; -128 past the end.
    int8_t i8(size_t at) const { return at < body.size() ? int8_t(body[at]) : int8_t(-128); }

    static SentPacket Of(const ZuvaPacket* pk)
    {
        SentPacket s;
        s.type = pk->get_msg_type();
        if (pk->data())
            s.body.assign(pk->data(), pk->data() + pk->get_msg_len());
        return s;
    }
};

} // namespace zvtest
