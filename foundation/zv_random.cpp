/*
 * Derives ranged integers, floats, seeds and random codes from a single replaceable generator.
 */
#include "foundation/zv_random.h"

#include <cstdlib>

namespace {
ZVRandomSource g_Source = nullptr;

int Draw()
{
    return g_Source ? g_Source() : std::rand();
}
} // namespace

void ZVSetRandomSource(ZVRandomSource source)
{
    g_Source = source;
}

int GetRandom(int a, int b)
{
    int lo = a, hi = b;
    if (hi < lo) {
        lo = b;
        hi = a;
    }
    // The span is computed wide so that a full int range cannot overflow.
    int64_t span = int64_t(hi) - int64_t(lo) + 1;
    // The remainder stays in range only for non-negative draws, which a custom source must
    // therefore supply. For 3 to 7 the span is 5, and a draw of 12 gives 3 + 2 = 5.
    return int(int64_t(lo) + int64_t(Draw()) % span);
}

float zvRandomFloat(float a, float b)
{
    int k = Draw() & 0x7fff;
    return a + (b - a) * (float(k) / 32767.0f);
}

uint32_t GetBigRand()
{
    return uint32_t(Draw()) + uint32_t(Draw());
}

void GetRandomStrCode(char* dst, int n)
{
    static const char kAlphabet[] = "0123456789abcdefghijklmnopqrstuvwxyz";
    for (int i = 0; i < n; ++i)
        dst[i] = kAlphabet[GetRandom(0, 35)];
}
