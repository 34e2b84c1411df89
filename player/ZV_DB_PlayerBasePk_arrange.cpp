/*
 * Sorts the bag in place by item kind, and within a kind by falling level. Each pass swaps the
 * slots of one kind to the front of the unsorted part and advances a shared position, where the
 * next pass starts. Empty slots and items of other kinds are left behind the sorted ones.
 */
#include "player/ZV_DB_PlayerBasePk.h"

#include "data/ItemBaseTableManager.h"

#include <utility>

namespace {

struct SlotKey {
    int kind;  // 0 for an empty slot or an item without a row
    int level;
};

SlotKey KeyOf(const ZV_DB_Item& slot)
{
    const Table_ItemBase* row =
        slot.IsEmpty() ? nullptr : ItemBaseTableManager::GetInstance()->GetDataById(slot.item.nId);
    return row ? SlotKey{row->m_nType, row->m_nLevel} : SlotKey{0, 0};
}

} // namespace

bool ZV_DB_PlayerBasePk::ArrangeItemByPartWork(int* position, int kind)
{
    if (!position)
        return false;
    bool moved = false;
    for (int e = *position < 0 ? 0 : *position; e < kBagSlots; ++e) {
        // Levels 3, 9, 5 of one kind become 9, 3, 5 after the first e and 9, 5, 3 after the
        // second. Equal levels are not swapped.
        for (int f = e + 1; f < kBagSlots; ++f) {
            const SlotKey here = KeyOf(bag[e]);
            const SlotKey there = KeyOf(bag[f]);
            if (there.kind != kind)
                continue;
            if (here.kind != kind || there.level > here.level) {
                std::swap(bag[e], bag[f]);
                moved = true;
            }
        }
        if (KeyOf(bag[e]).kind != kind)
            break;
        *position = e + 1;
    }
    return moved;
}

bool ZV_DB_PlayerBasePk::ArrangeItems()
{
    static const int kOrder[] = {6, 5, 1, 2, 3, 4};
    int position = 0;
    bool moved = false;
    // The call stands left of ||, so a pass still runs after an earlier one has moved something.
    for (int kind : kOrder)
        moved = ArrangeItemByPartWork(&position, kind) || moved;
    return moved;
}
