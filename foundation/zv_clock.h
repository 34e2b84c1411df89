#pragma once

#include <cstdint>

// Milliseconds since the epoch: the clock of every game timer.
uint64_t ZVGetTimeTick();
// Seconds since the epoch (wall clock of dates, stamina and expiry).
uint64_t ZVGetDateTime();

// Seconds from stamp to now, computed unsigned: a stamp later than now (a
// server clock ahead of ours, or a damaged record) is no age at all.
inline uint64_t ZVAgeSeconds(uint64_t stamp, uint64_t now)
{
    return stamp < now ? now - stamp : 0;
}

// A clock that tests and tools can drive. While driven, both clocks above read
// the driven time (ZVGetDateTime gives its whole seconds).
namespace ZVClock {
void Drive(uint64_t ms);
void Advance(uint64_t ms);
void Release();
bool IsDriven();
} // namespace ZVClock
