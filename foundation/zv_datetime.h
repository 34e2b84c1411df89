#pragma once

#include <cstdint>

// Wall-clock texts in local time. "Current" means the game clock
// (ZVGetDateTime), so a driven clock drives these texts too.

// "%04d-%02d-%02d %02d:%02d:%02d"; exactly 32 bytes are written (the text,
// then NUL bytes). A time the C library cannot convert gives 32 NUL bytes.
constexpr int kZVDateTimeStrSize = 32;
void ZVGetDateTimeStr(uint64_t timestamp, char* dst);
void ZVCurDateTimeStr(char* dst);
// "%04d-%02d-%02d"; 32 bytes written.
void ZVCurDateStr(char* dst);

// "%Y-%m-%d %H:%M:%S" into a destination of 80 bytes (always NUL-terminated).
constexpr int kZVTimeStampStrSize = 80;
void convertTimeStamp2TimeStr(uint64_t timestamp, char* dst);
// The inverse; 0 when the text is not in that form or lies before the epoch.
uint64_t convertTimeStr2TimeStamp(const char* text);

// Prints "[date-time] text" on standard output; the text is cut at 1,023
// characters.
void SystemPrint(const char* format, ...) __attribute__((format(printf, 1, 2)));
