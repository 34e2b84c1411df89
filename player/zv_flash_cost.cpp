/*
 * Looks prices up by the zero-based count n; a negative n or one past the table costs 500.
 */
#include "player/zv_flash_cost.h"

#include <iterator>

int zv_flash_tili_cost(int n)
{
    static const int kCosts[] = {10, 50, 100, 200};
    return n >= 0 && n < int(std::size(kCosts)) ? kCosts[n] : 500;
}

int zv_flash_shop_cost(int n)
{
    static const int kCosts[] = {2, 5, 10, 20, 50, 50, 100, 100};
    return n >= 0 && n < int(std::size(kCosts)) ? kCosts[n] : 500;
}
