/*
 * Serves seconds from the steady clock, or from a hand-driven total that also sets the
 * foundation's millisecond clock. ClockDriver ties that driven state to a scope, so drive() and
 * release() are paired on the one shared instance.
 */
#include "engine/platform/EngineClock.h"

#include "foundation/zv_clock.h"

#include <chrono>
#include <cmath>

namespace zvengine {

EngineClock& EngineClock::Instance()
{
    static EngineClock* s_pClock = new EngineClock();
    return *s_pClock;
}

EngineClock::EngineClock() : m_Origin(systemSeconds()) {}

double EngineClock::systemSeconds() const
{
    using namespace std::chrono;
    return duration<double>(steady_clock::now().time_since_epoch()).count();
}

double EngineClock::now() const
{
    if (m_bDriven)
        return m_DrivenSeconds;
    return systemSeconds() - m_Origin;
}

double EngineClock::frameDelta()
{
    double t = now();
    // A negative m_LastFrame means no previous frame. drive() and release() reset it to that, so a
    // switch of time line gives a delta of 0 rather than a jump.
    double dt = m_LastFrame < 0 ? 0.0 : t - m_LastFrame;
    m_LastFrame = t;
    return dt < 0 ? 0.0 : dt;
}

void EngineClock::drive(uint64_t startMs)
{
    m_bDriven = true;
    m_StartMs = startMs;
    m_DrivenSeconds = 0;
    m_LastFrame = -1;
    ZVClock::Drive(startMs);
}

bool EngineClock::advance(double seconds)
{
    // Written as a negated comparison so that NaN is refused as well as negative values.
    if (!m_bDriven || !(seconds >= 0))
        return false;
    m_DrivenSeconds += seconds;
    uint64_t us = uint64_t(std::llround(m_DrivenSeconds * 1e6));
    ZVClock::Drive(m_StartMs + us / 1000);
    return true;
}

void EngineClock::release()
{
    if (!m_bDriven)
        return;
    m_bDriven = false;
    m_LastFrame = -1;
    ZVClock::Release();
}

ClockDriver::ClockDriver(uint64_t startMs)
{
    EngineClock::Instance().drive(startMs);
}

ClockDriver::~ClockDriver()
{
    EngineClock::Instance().release();
}

} // namespace zvengine
