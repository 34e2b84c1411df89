/*
 * Turns second counts into local-time text and back, and stamps printed messages with the current
 * time. The formatters share LocalTime(), and when it fails the destination holds an empty string.
 * Current times come from ZVGetDateTime(), so a driven clock shows in them too.
 */
#include "foundation/zv_datetime.h"

#include "foundation/zv_clock.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <ctime>

namespace {

bool LocalTime(uint64_t timestamp, std::tm& out)
{
    // A larger value would turn negative in the signed conversion below.
    if (timestamp > uint64_t(INT64_MAX))
        return false;
    // localtime_r need not read TZ itself.
    static const bool zoneRead = (tzset(), true);
    (void)zoneRead;
    std::time_t t = std::time_t(timestamp);
    return localtime_r(&t, &out) != nullptr;
}

} // namespace

void ZVGetDateTimeStr(uint64_t timestamp, char* dst)
{
    std::memset(dst, 0, kZVDateTimeStrSize);
    std::tm tm{};
    if (!LocalTime(timestamp, tm))
        return;
    // Formatted wide first: the compiler cannot bound the fields, the calendar can.
    char text[96];
    std::snprintf(text, sizeof(text), "%04d-%02d-%02d %02d:%02d:%02d", tm.tm_year + 1900, tm.tm_mon + 1,
                  tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec);
    // Copying at most one byte less than the size keeps the final zero from the memset.
    std::memcpy(dst, text, strnlen(text, kZVDateTimeStrSize - 1));
}

void ZVCurDateTimeStr(char* dst)
{
    ZVGetDateTimeStr(ZVGetDateTime(), dst);
}

void ZVCurDateStr(char* dst)
{
    std::memset(dst, 0, kZVDateTimeStrSize);
    std::tm tm{};
    if (!LocalTime(ZVGetDateTime(), tm))
        return;
    std::snprintf(dst, kZVDateTimeStrSize, "%04d-%02d-%02d", tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday);
}

void convertTimeStamp2TimeStr(uint64_t timestamp, char* dst)
{
    dst[0] = '\0';
    std::tm tm{};
    if (!LocalTime(timestamp, tm))
        return;
    // On a result of 0 strftime leaves the buffer's contents unspecified, so it is emptied again.
    if (std::strftime(dst, kZVTimeStampStrSize, "%Y-%m-%d %H:%M:%S", &tm) == 0)
        dst[0] = '\0';
}

uint64_t convertTimeStr2TimeStamp(const char* text)
{
    std::tm tm{};
    const char* end = strptime(text, "%Y-%m-%d %H:%M:%S", &tm);
    if (!end)
        return 0;
    // -1 makes mktime work out whether daylight saving applies on that date.
    tm.tm_isdst = -1;
    std::time_t t = std::mktime(&tm);
    return t < 0 ? 0 : uint64_t(t);
}

void SystemPrint(const char* format, ...)
{
    char text[1024];
    va_list args;
    va_start(args, format);
    // Text beyond 1023 characters is cut off.
    std::vsnprintf(text, sizeof(text), format, args);
    va_end(args);
    char now[kZVDateTimeStrSize];
    ZVCurDateTimeStr(now);
    std::printf("[%s] %s", now, text);
}
