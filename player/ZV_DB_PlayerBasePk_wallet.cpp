/*
 * Changes the junka, cooza and tili balances and credits tili for elapsed time. Amounts of zero or
 * less leave a balance as it is. Additions go through ClampedSum so a large reward stops at the
 * int32 limit, and tili is further capped by GetMaxTiLi for the current level.
 */
#include "player/ZV_DB_PlayerBasePk.h"

#include "foundation/zv_clock.h"
#include "player/zv_stat_formulas.h"

#include <algorithm>
#include <climits>

namespace {

// Sums of game values are kept inside int32 instead of wrapping.
int32_t ClampedSum(int32_t a, int64_t b)
{
    return int32_t(std::clamp<int64_t>(int64_t(a) + b, INT32_MIN, INT32_MAX));
}

} // namespace

void ZV_DB_PlayerBasePk::AddJunka(int n)
{
    if (n > 0)
        nJunka = ClampedSum(nJunka, n);
}

// Refuses the whole payment when the balance is short, so false means nothing was taken. SubCooza
// differs: it takes what is there and stops at 0.
bool ZV_DB_PlayerBasePk::SubJunka(int n)
{
    if (n <= 0)
        return true;
    if (nJunka < n)
        return false;
    nJunka = std::max(0, nJunka - n);
    return true;
}

void ZV_DB_PlayerBasePk::AddCooza(int n)
{
    if (n > 0)
        nCooza = ClampedSum(nCooza, n);
}

void ZV_DB_PlayerBasePk::SubCooza(int n)
{
    if (n > 0)
        nCooza = std::max<int32_t>(0, ClampedSum(nCooza, -int64_t(n)));
}

int ZV_DB_PlayerBasePk::GetMaxTiLi() const
{
    return zvrules::GetMaxTiLi(nLevel);
}

bool ZV_DB_PlayerBasePk::AddTiLi(int n)
{
    if (n <= 0)
        return false;
    nTiLi = std::min(ClampedSum(nTiLi, n), int32_t(GetMaxTiLi()));
    return true;
}

void ZV_DB_PlayerBasePk::AddTiLiLimitMax(int n)
{
    if (n <= 0)
        return;
    nTiLi = std::max(0, std::min(ClampedSum(nTiLi, n), int32_t(GetMaxTiLi())));
}

bool ZV_DB_PlayerBasePk::SubTiLi(int n)
{
    if (n <= 0)
        return false;
    nTiLi = std::max<int32_t>(0, ClampedSum(nTiLi, -int64_t(n)));
    return true;
}

bool ZV_DB_PlayerBasePk::ComputeTiLi()
{
    uint64_t now = ZVGetDateTime();
    if (nTiLiTime >= now)
        return false;
    // One point per 6 minutes; the remainder keeps counting from the old time.
    uint64_t points = (now - nTiLiTime) / 360;
    // AddTiLi refuses 0 points, so a call less than 360 seconds after nTiLiTime leaves that time
    // alone and the wait goes on.
    if (!AddTiLi(int(std::min<uint64_t>(points, INT_MAX))))
        return false;
    nTiLiTime = now;
    return true;
}

int ZV_DB_PlayerBasePk::AddBattleJunka() const
{
    return zvrules::GetBattleJunka(nLevel);
}
