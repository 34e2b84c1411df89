#pragma once

#include <cstring>

// Fixed-width texts of wire bodies may fill their width without a NUL. A
// copy reads at most srcWidth bytes of the source, writes at most
// dstSize - 1 of them and always ends with NUL, zero-filling the rest.
inline void zv_copy_fixed_text(char* dst, size_t dstSize, const char* src, size_t srcWidth)
{
    if (!dst || dstSize == 0)
        return;
    size_t n = src ? strnlen(src, srcWidth < dstSize - 1 ? srcWidth : dstSize - 1) : 0;
    std::memmove(dst, src ? src : "", n);
    std::memset(dst + n, 0, dstSize - n);
}

// Writes a text into a fixed-width wire field: at most width bytes,
// zero-padded (a text as long as the field leaves it without a NUL).
inline void zv_put_fixed_text(char* field, size_t width, const char* src)
{
    size_t n = src ? strnlen(src, width) : 0;
    std::memmove(field, src ? src : "", n);
    std::memset(field + n, 0, width - n);
}
