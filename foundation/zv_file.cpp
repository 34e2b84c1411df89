/*
 * Loads whole files into a byte vector through one process-wide, replaceable reader, with plain
 * stdio as the fallback while none is installed.
 */
#include "foundation/zv_file.h"

#include <atomic>
#include <cstdio>

namespace {
std::atomic<ZVFileReadFn> g_reader{nullptr};
}

void ZVSetFileReader(ZVFileReadFn fn)
{
    g_reader.store(fn);
}

bool ZVReadWholeFile(const char* path, std::vector<uint8_t>& out)
{
    // One load serves both the test and the call, so a concurrent reset to null cannot slip in
    // between.
    ZVFileReadFn fn = g_reader.load();
    return fn ? fn(path, out) : ZVReadPlainFile(path, out);
}

bool ZVReadPlainFile(const char* path, std::vector<uint8_t>& out)
{
    out.clear();
    if (!path)
        return false;
    FILE* f = std::fopen(path, "rb");
    if (!f)
        return false;
    bool ok = std::fseek(f, 0, SEEK_END) == 0;
    long size = ok ? std::ftell(f) : -1;
    ok = ok && size >= 0 && std::fseek(f, 0, SEEK_SET) == 0;
    if (ok) {
        out.resize(size_t(size));
        ok = size == 0 || std::fread(out.data(), 1, out.size(), f) == out.size();
    }
    std::fclose(f);
    if (!ok)
        out.clear();
    return ok;
}
