#include "player/ZV_DB_PlayerBasePk.h"

#include <cstring>

// A refill starts from an empty shop. The random stock (materials, equipment
// and fragments from the shop row) is rolled by the reward rules, which are
// not part of the record yet, so for now a refilled shop stays empty.
void ZV_DB_PlayerBasePk::FlashShopData(int n)
{
    if (n < 1 || n > kShops)
        return;
    std::memset(&shops[n - 1], 0, sizeof shops[n - 1]);
}

void ZV_DB_PlayerBasePk::FlashAllShopData()
{
    nShopFlashCount = 0;
    for (int n = 1; n <= kShops; ++n)
        FlashShopData(n);
}
