/*
 * Orders the shop's entries by kind and equipment level, and rolls the discount mark of a single
 * entry. Sort swaps whole entries, so the flags travel with their value.
 */
#include "player/ZV_DB_Shop.h"

#include "data/ItemBaseTableManager.h"
#include "foundation/zv_random.h"

#include <utility>

namespace {

int EquipLevel(const ZVShopItem& e)
{
    // The item id is in the thousands: 12001 looks up item 12.
    const Table_ItemBase* row = ItemBaseTableManager::GetInstance()->GetDataById(e.value / 1000);
    return row ? row->m_nLevel : 0;
}

// Whether the entry at b belongs before the one at a.
bool GoesBefore(const ZVShopItem& b, const ZVShopItem& a)
{
    if (a.kind == 1 && b.kind != 1)
        return true;
    if (a.kind == 2 && b.kind == 3)
        return true;
    return a.kind == 2 && b.kind == 2 && EquipLevel(a) > EquipLevel(b);
}

} // namespace

void ZVShopItem::SetZheKou(int chance)
{
    if (GetRandom(1, 100) <= chance)
        SetEdit(edit_zhekou, true);
}

void ZV_DB_Shop::Sort()
{
    for (int a = 0; a + 1 < kEntries; ++a) {
        if (items[a].kind == 0 || items[a].value <= 0)
            continue;
        // Empty entries are skipped here because GoesBefore would rank kind 0 ahead of fragments.
        for (int b = a + 1; b < kEntries; ++b)
            if (items[b].kind != 0 && GoesBefore(items[b], items[a]))
                std::swap(items[a], items[b]);
    }
}
