#pragma once

// Calls of operations whose real bodies come with other parts of the game:
// until then their stand-in bodies note each call here (name and values),
// so that callers can be checked by what they asked for. Main thread only.

#include <cstdarg>
#include <cstdio>
#include <string>
#include <vector>

inline std::vector<std::string>& ZVSeamCalls()
{
    static std::vector<std::string> calls;
    return calls;
}

#if defined(__GNUC__)
__attribute__((format(printf, 1, 2)))
#endif
inline void ZVSeamCall(const char* format, ...)
{
    char line[256];
    va_list args;
    va_start(args, format);
    std::vsnprintf(line, sizeof line, format, args);
    va_end(args);
    std::vector<std::string>& calls = ZVSeamCalls();
    // A long battle must not grow it without end.
    if (calls.size() >= 100000)
        calls.erase(calls.begin(), calls.begin() + 50000);
    calls.emplace_back(line);
}
