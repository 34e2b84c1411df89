/*
 * Checks that a ClockDriver takes over two process-wide clocks, the engine's in seconds and the
 * foundation's in whole milliseconds, and moves them in step. The driver holds them for its
 * lifetime and releases them when destroyed, so each test keeps it in a local scope.
 */
#include "engine/platform/EngineClock.h"

#include "foundation/zv_clock.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using zvengine::ClockDriver;
using zvengine::EngineClock;

TEST(EngineClock, TheDriverMovesTheEngineClockAndTheFoundationClockTogether)
{
    struct Steps {
        const char* name;
        std::vector<double> steps;
        int repeats;
        uint64_t expectMs;
    };
    // Expected times come from the summed steps: (7 + 31 + 16.3) ms x 10 = 543 ms. Five steps of
    // 0.4 ms must give 2 ms; rounding each step by itself would give 0.
    const std::vector<Steps> cases = {
        {"60 frames of 1/60 s", {1.0 / 60}, 60, 1000},
        {"float frames of 1/60 s", {double(1.0f / 60)}, 600, 10000},
        {"uneven frames", {0.007, 0.031, 0.0163}, 10, 543},
        {"sub-millisecond frames", {0.0004}, 5, 2},
    };
    for (const Steps& c : cases) {
        SCOPED_TRACE(c.name);
        ClockDriver driver(5'000);
        EngineClock& clock = EngineClock::Instance();
        EXPECT_TRUE(clock.isDriven());
        EXPECT_TRUE(ZVClock::IsDriven());
        double start = clock.now();
        double total = 0;
        for (int r = 0; r < c.repeats; ++r)
            for (double s : c.steps) {
                driver.advance(s);
                total += s;
                // Never apart by a whole millisecond.
                EXPECT_NEAR(double(ZVGetTimeTick() - 5'000), (clock.now() - start) * 1000, 1.0);
            }
        EXPECT_EQ(ZVGetTimeTick(), 5'000 + c.expectMs);
        EXPECT_NEAR(clock.now() - start, total, 1e-9);
        EXPECT_EQ(ZVGetDateTime(), (5'000 + c.expectMs) / 1000);
    }
    // The loop's drivers are gone by now, so both clocks must be released.
    EXPECT_FALSE(EngineClock::Instance().isDriven());
    EXPECT_FALSE(ZVClock::IsDriven());
}

TEST(EngineClock, ReleasedOrBackwardsAdvancesAreRefused)
{
    EngineClock& clock = EngineClock::Instance();
    // No driver exists yet, so the clock refuses to be moved by hand.
    EXPECT_FALSE(clock.advance(1.0));
    ClockDriver driver(1'000);
    EXPECT_FALSE(clock.advance(-0.5));
    EXPECT_EQ(ZVGetTimeTick(), 1'000u);
    EXPECT_TRUE(clock.advance(0.25));
    EXPECT_EQ(ZVGetTimeTick(), 1'250u);
}

// Reading the delta also sets the mark for the next one: two advances add up to 0.03, and a second
// read without an advance gives 0. Reading it twice in a frame would lose the time.
TEST(EngineClock, FrameDeltaIsTheTimeSinceThePreviousFrame)
{
    ClockDriver driver;
    EngineClock& clock = EngineClock::Instance();
    EXPECT_EQ(clock.frameDelta(), 0.0);
    driver.advance(0.02);
    driver.advance(0.01);
    EXPECT_NEAR(clock.frameDelta(), 0.03, 1e-9);
    EXPECT_EQ(clock.frameDelta(), 0.0);
}

} // namespace
