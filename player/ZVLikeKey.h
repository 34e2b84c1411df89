#pragma once

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

// The key of one like: the decimal text of the liked player's id followed
// at once by that of the liker's id, read back as one signed 64-bit decimal
// number. The client's like set and the account server's like table both
// use this one form; a joined text too long for the type saturates at the
// largest value, as the C library's reading does.
inline int64_t ZVLikeKey(uint64_t liked, uint64_t liker)
{
    char text[48];
    std::snprintf(text, sizeof text, "%llu%llu", static_cast<unsigned long long>(liked),
                  static_cast<unsigned long long>(liker));
    errno = 0;
    return static_cast<int64_t>(std::strtoll(text, nullptr, 10));
}
