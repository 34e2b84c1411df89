#pragma once

#include <cstddef>
#include <cstring>
#include <type_traits>

// Raw records from the network are taken only at their exact size: a shorter
// or longer body leaves the record as it was.
template <class T>
bool zv_accept_record_body(T& out, const void* body, size_t len)
{
    static_assert(std::is_trivially_copyable_v<T>);
    if (!body || len != sizeof(T))
        return false;
    std::memcpy(&out, body, sizeof(T));
    return true;
}
