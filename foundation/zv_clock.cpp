/*
 * Serves time from the system clock, or from a stored millisecond count while the driven flag is
 * set; Drive() and Release() switch between the two.
 */
#include "foundation/zv_clock.h"

#include <atomic>
#include <ctime>
#include <sys/time.h>

namespace {
std::atomic<bool> g_driven{false};
std::atomic<uint64_t> g_drivenMs{0};
} // namespace

uint64_t ZVGetTimeTick()
{
    if (g_driven.load(std::memory_order_relaxed))
        return g_drivenMs.load(std::memory_order_relaxed);
    timeval tv{};
    gettimeofday(&tv, nullptr);
    return uint64_t(tv.tv_sec) * 1000 + uint64_t(tv.tv_usec) / 1000;
}

uint64_t ZVGetDateTime()
{
    // Whole seconds only: a driven 2999 ms reads as 2.
    if (g_driven.load(std::memory_order_relaxed))
        return g_drivenMs.load(std::memory_order_relaxed) / 1000;
    return uint64_t(std::time(nullptr));
}

namespace ZVClock {

void Drive(uint64_t ms)
{
    g_drivenMs.store(ms);
    g_driven.store(true);
}

void Advance(uint64_t ms)
{
    // Without a driven clock this changes nothing visible, and the next Drive() overwrites it.
    g_drivenMs.fetch_add(ms);
}

void Release()
{
    g_driven.store(false);
}

bool IsDriven()
{
    return g_driven.load();
}

} // namespace ZVClock
