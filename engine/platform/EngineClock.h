#pragma once

#include <cstdint>

namespace zvengine {

// The one clock of the engine layer. It runs on the monotonic system clock
// unless a test or tool drives it; while driven it moves only by advance(),
// and the foundation's millisecond clock (ZVGetTimeTick) follows it, so host
// timers and engine timers stay in step.
class EngineClock {
public:
    static EngineClock& Instance();

    // Seconds on the engine's time line: since the clock's first use, or
    // while driven, the seconds advanced since drive().
    double now() const;

    // Seconds since the previous call (0 on the first), for the desktop frame
    // loop. Driven: the time advanced since the previous call.
    double frameDelta();

    bool isDriven() const { return m_bDriven; }

    // Drives both clocks from startMs (a ZVGetTimeTick value).
    void drive(uint64_t startMs);
    // Moves both clocks forward; ignored (false) unless driven or when
    // seconds is negative. The foundation's clock reads the whole
    // milliseconds of the total advanced so far (rounded to microseconds
    // first), so 60 steps of 1/60 s make exactly 1000 ms and steps never
    // drift apart from the engine clock.
    bool advance(double seconds);
    // Both clocks return to the system clocks.
    void release();

private:
    EngineClock();
    double systemSeconds() const;

    double m_Origin;
    bool m_bDriven = false;
    uint64_t m_StartMs = 0;
    double m_DrivenSeconds = 0;
    double m_LastFrame = -1;
};

// Test driver: drives the engine clock and ZVGetTimeTick together for its
// lifetime, then releases both.
class ClockDriver {
public:
    static constexpr uint64_t kDefaultStartMs = 1'700'000'000'000ull;

    explicit ClockDriver(uint64_t startMs = kDefaultStartMs);
    ~ClockDriver();
    ClockDriver(const ClockDriver&) = delete;
    ClockDriver& operator=(const ClockDriver&) = delete;

    void advance(double seconds) { EngineClock::Instance().advance(seconds); }
};

} // namespace zvengine
