#include "player/ZV_DB_PlayerBasePk.h"

#include "data/ShopTableManager.h"
#include "data/UserAttachmentTableManager.h"
#include "foundation/zv_random.h"
#include "player/zv_reward.h"

#include <cstring>

namespace {

constexpr int kFragmentEntry = 1;
constexpr int kEquipEntry = 2;
constexpr int kItemEntry = 3;

// Fills a shop from its first entry; entries past the last are dropped.
class ShopFiller {
public:
    explicit ShopFiller(ZV_DB_Shop& shop) : m_shop(shop) {}

    bool Full() const { return m_next >= ZV_DB_Shop::kEntries; }
    // Only what a roll produced is added: an entry of kind 2 or 3 without an
    // item would be sold for nothing in return.
    ZVShopItem& Add(int kind, int value, int zheKouChance)
    {
        ZVShopItem& e = m_shop.items[m_next++];
        e.kind = uint8_t(kind);
        e.value = value;
        e.SetZheKou(zheKouChance);
        return e;
    }

private:
    ZV_DB_Shop& m_shop;
    int m_next = 0;
};

// The material level of a refill: the only value of the level range / 12,
// or its second value / 12.
int MaterialLevel(const Table_Shop& row)
{
    if (row.m_vEquipLevel.size() == 1)
        return row.m_vEquipLevel[0] / 12;
    if (row.m_vEquipLevel.size() == 2)
        return row.m_vEquipLevel[1] / 12;
    return 1;
}

int RangeAt(const std::vector<int>& range, size_t i)
{
    return i < range.size() ? range[i] : 0;
}

// A range of one value is that value at both ends.
void RangeOf(const std::vector<int>& range, int& lo, int& hi)
{
    lo = RangeAt(range, 0);
    hi = range.size() > 1 ? range[1] : lo;
}

void AddEquipment(ShopFiller& shop, const Table_Shop& row, int quality, int count, int zheKouChance)
{
    int lo, hi;
    RangeOf(row.m_vEquipLevel, lo, hi);
    for (int i = 0; i < count && !shop.Full(); ++i) {
        ZV_RewardBase reward{};
        if (zv_getReward2Item(quality, lo, hi, reward, false, false))
            shop.Add(kEquipEntry, reward.value, zheKouChance);
    }
}

} // namespace

void ZV_DB_PlayerBasePk::FlashShopData(int n)
{
    if (n < 1 || n > kShops)
        return;
    ZV_DB_Shop& shop = shops[n - 1];
    std::memset(&shop, 0, sizeof shop);
    const Table_Shop* row = ShopTableManager::GetInstance()->GetDataById(n);
    if (!row)
        return;
    const int* c = row->m_nCount;
    ShopFiller filler(shop);

    const int materials = GetRandom(c[3] / 2, c[3]);
    for (int i = 0; i < materials && !filler.Full(); ++i) {
        const int r = GetRandom(1, 100);
        const int quality = r < 5 ? 3 : r < 35 ? 2 : 1;
        ZV_RewardBase reward{};
        if (zv_getReward2Material(quality, MaterialLevel(*row), reward))
            filler.Add(kItemEntry, reward.value, 15);
    }
    AddEquipment(filler, *row, 1, GetRandom(4, 5), 15);
    AddEquipment(filler, *row, 2, GetRandom(c[1] / 2, c[1]), 10);
    AddEquipment(filler, *row, 3, GetRandom(0, c[2]), 3);

    const int fragments = GetRandom(1, c[0]);
    const int attachmentRows = UserAttachmentTableManager::GetInstance()->GetDataCount();
    for (int i = 0; i < fragments && !filler.Full(); ++i) {
        int lo, hi;
        RangeOf(row->m_vTankRange, lo, hi);
        const int tank = GetRandom(lo, hi);
        ZVShopItem& e = filler.Add(kFragmentEntry, tank, 5);
        // Without attachment rows the entry stays a tank: id 0 would name none.
        if (GetRandom(1, 4) == 1 && attachmentRows > 0)
            e.value = GetRandom(1, attachmentRows) * 1000;
    }
    shop.Sort();
}

void ZV_DB_PlayerBasePk::FlashAllShopData()
{
    nShopFlashCount = 0;
    for (int n = 1; n <= kShops; ++n)
        FlashShopData(n);
}

bool ZV_DB_PlayerBasePk::RemoveShopItem(int s, int k)
{
    if (s < 0 || s >= kShops || k < 0 || k >= ZV_DB_Shop::kEntries)
        return false;
    ZVShopItem* items = shops[s].items;
    std::memmove(&items[k], &items[k + 1], sizeof(ZVShopItem) * size_t(ZV_DB_Shop::kEntries - 1 - k));
    std::memset(&items[ZV_DB_Shop::kEntries - 1], 0, sizeof(ZVShopItem));
    return true;
}
