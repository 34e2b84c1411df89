/*
 * Works out shop prices, their currency and the sell price of owned items. An item's price is its
 * level times a factor chosen by quality and level band, times a multiplier where the shop kind
 * and quality call for one. Shop values pack an id and a rest as id * 1000 + rest, and kind
 * decides how they are read. GetCostType and GetCost each branch on kind, so a new kind needs a
 * case in both. Missing rows cost 0.
 */
#include "player/ZV_DB_Item.h"
#include "player/ZV_DB_Shop.h"

#include "data/ItemBaseTableManager.h"
#include "data/UserAttachmentTableManager.h"
#include "data/UserTankDataTableManager.h"

#include <algorithm>
#include <climits>

// Prices grow with the item level in bands of 50 levels (K = level / 50).

namespace {

constexpr int kPackUnit = 1000;
constexpr int kCurrencyJunka = 4;
constexpr int kCurrencyCooza = 5;
constexpr int kMaterialKind = 5;
constexpr int kMaxQuality1SellPrice = 4500;

// Per-level factor of materials.
int64_t MaterialFactor(int64_t q, int64_t K)
{
    if (K == 0)
        return 100 * q;
    if (K == 1)
        return 150 * (q - 1) + 100;
    return 100 * K * (q - 1) + 100;
}

// Per-level factor of everything else.
int64_t BandFactor(int64_t q, int64_t K)
{
    // Levels from 250 up share the last band. Quality 2 at level 60 is in band 1, giving 120 + 70
    // = 190 per level.
    switch (std::min<int64_t>(K, 5)) {
    case 0: return 100 * (q - 1) + 50;
    case 1: return 120 * (q - 1) + 70;
    case 2: return 150 * (q - 1) + 90;
    case 3: return 200 * (q - 1) + 100;
    case 4: return 300 * (q - 1) + 125;
    default: return 400 * (q - 1) + 150;
    }
}

// Twice the per-level factor of quality 3 and above (the factors are whole
// or half numbers, so halving the product truncates like the decimal one).
int64_t TopQualityFactorX2(int64_t q, int64_t K)
{
    switch (std::min<int64_t>(K, 5)) {
    case 0: return 3 * (q - 1);
    case 1: return 2 * (2 * q - 1);
    case 2: return 5 * (q - 1) + 2;
    case 3: return 6 * (q - 1) + 4;
    case 4: return 8 * (q - 1) + 6;
    default: return 11 * (q - 1) + 10;
    }
}

int ClampPrice(int64_t v)
{
    return int(std::clamp<int64_t>(v, 0, INT_MAX));
}

int64_t LevelBand(int64_t level)
{
    return level > 0 ? level / 50 : 0;
}

int64_t ItemPrice(const Table_ItemBase& row, int kind, int64_t multiplier)
{
    const int64_t q = row.m_nPinzi;
    const int64_t L = row.m_nLevel;
    const int64_t K = LevelBand(L);
    if (q <= 2) {
        const int64_t factor = row.m_nType == kMaterialKind ? MaterialFactor(q, K) : BandFactor(q, K);
        return multiplier * L * factor;
    }
    // The halving comes after the multiplication so no half is lost early: quality 3 at level 120
    // has the doubled factor 12, giving 120 * 12 / 2 = 720.
    const int64_t p = L * TopQualityFactorX2(q, K) / 2;
    // From quality 3 up, kind 2 is priced without the multiplier, so the f of GetCost has no
    // effect there.
    return kind == 2 ? p : multiplier * p;
}

const Table_ItemBase* ItemOf(int value)
{
    return ItemBaseTableManager::GetInstance()->GetDataById(value / kPackUnit);
}

} // namespace

int ZVShopItem::GetCostType() const
{
    if (kind == 1)
        return kCurrencyCooza;
    if (kind != 2 && kind != 3)
        return 0;
    const Table_ItemBase* row = ItemOf(value);
    if (!row)
        return 0;
    return row->m_nPinzi > 2 ? kCurrencyCooza : kCurrencyJunka;
}

int ZVShopItem::GetCost(int f) const
{
    int64_t price = 0;
    if (kind == 1) {
        // A value below 1000 is a plain tank id; from 1000 up the attachment id is value / 1000.
        if (value < kPackUnit) {
            const Table_UserTankData* tank = UserTankDataTableManager::GetInstance()->GetDataById(value);
            price = tank ? tank->m_nFragmentPrice : 0;
        } else {
            const Table_UserAttachment* a = UserAttachmentTableManager::GetInstance()->GetDataById(value / kPackUnit);
            price = a ? a->m_nFragmentPrice : 0;
        }
    } else if (kind == 2 || kind == 3) {
        const Table_ItemBase* row = ItemOf(value);
        // Kind 2 takes its multiplier from the caller, kind 3 from the last three digits of value.
        if (row)
            price = ItemPrice(*row, kind, kind == 2 ? f : value % kPackUnit);
    }
    price = ClampPrice(price);
    // The flag cuts the price to 60 percent, rounded down: 999 becomes 599.
    if (IsEdit(edit_zhekou))
        price = price * 60 / 100;
    return int(price);
}

int ZV_DB_Item::GetSellPrice() const
{
    const Table_ItemBase* row = item.nId ? ItemBaseTableManager::GetInstance()->GetDataById(item.nId) : nullptr;
    if (!row)
        return 0;
    const int64_t q = row->m_nPinzi;
    const int64_t L = row->m_nLevel;
    const int64_t K = LevelBand(L);
    // Quality 3 and above use these factors here too, not the doubled ones of the shop. A
    // non-material of quality 2 at level 60 sells for 60 * 190 / 4 = 2850.
    const int64_t factor = row->m_nType == kMaterialKind ? MaterialFactor(q, K) : BandFactor(q, K);
    int price = ClampPrice(L * factor / 4);
    // A non-material of quality 1 at level 200 would reach 200 * 125 / 4 = 6250 and is held at
    // 4500.
    if (q == 1)
        price = std::min(price, kMaxQuality1SellPrice);
    return price;
}
