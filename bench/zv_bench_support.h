#pragma once

// Set-up shared by the battle benchmarks: table rows written as table text,
// loaded through the same packer and reader as the game's tables.

#include "foundation/zv_clock.h"
#include "tests/support/zv_map_fixture.h"
#include "tests/support/zv_table_fixture.h"

#include <benchmark/benchmark.h>

#include <map>
#include <string>

namespace zvbench {

// One row ending in CRLF; see zvtest::Row.
inline std::string Row(int id, int lastColumn, const std::map<int, std::string>& cells)
{
    return zvtest::Row(id, lastColumn, cells) + "\r\n";
}

// n cells of "0", each behind its tab.
inline std::string Zeros(int n)
{
    std::string s;
    for (int i = 0; i < n; ++i)
        s += "\t0";
    return s;
}

// rows: whole rows, each ending in CRLF.
template <class Manager>
bool LoadTable(const std::string& rows)
{
    return zvtest::LoadTableText<Manager>("header\r\n" + rows + "@\r\n");
}

// False (and the benchmark skipped) when its tables or maps did not load;
// otherwise the clock is driven from a fixed start.
inline bool Ready(benchmark::State& state, bool loaded)
{
    if (!loaded) {
        state.SkipWithError("the benchmark's tables or maps do not load");
        return false;
    }
    ZVClock::Drive(1'000'000);
    return true;
}

} // namespace zvbench
