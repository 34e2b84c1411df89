#pragma once

#include "engine/platform/MainQueue.h"

#include <chrono>
#include <fstream>
#include <sstream>
#include <string>
#include <functional>
#include <thread>

namespace zvtest {

// Runs frames (drains of the queue) until done() holds or the wait ends.
inline bool PumpUntil(zvengine::MainQueue& queue, const std::function<bool()>& done, int waitMs = 15000)
{
    auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(waitMs);
    while (!done()) {
        if (std::chrono::steady_clock::now() > end)
            return false;
        if (queue.drain() == 0)
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return true;
}

inline std::string ReadWhole(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

// Bytes that differ at every offset of a MiB, so a shifted or dropped chunk shows.
inline std::string PatternBytes(size_t n, uint32_t seed = 1)
{
    std::string out(n, '\0');
    uint32_t x = seed;
    for (size_t i = 0; i < n; ++i) {
        x = x * 1103515245u + 12345u;
        out[i] = char(x >> 16);
    }
    return out;
}

} // namespace zvtest
