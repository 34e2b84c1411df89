/*
 * Adds, counts and removes bag contents, both stacked items and single pieces of equipment. Adding
 * checks the room before it writes, and removing checks the amount held, so a refused call leaves
 * the bag as it was. Removal closes the gap at once, which shifts the later slots: indexes and
 * slot pointers taken earlier may then name another item.
 */
#include "player/ZV_DB_PlayerBasePk.h"

#include <algorithm>
#include <cstring>

namespace {

bool IsValidItemId(int id)
{
    // The id is stored as uint16_t, so a larger one would be cut to a different item.
    return id > 0 && id <= 0xffff;
}

// Empties slot i and moves the later slots down one place; the bag stays
// compact and its last slot is cleared.
void RemoveSlot(ZV_DB_Item* bag, int i)
{
    int n = ZV_DB_PlayerBasePk::kBagSlots;
    // The ranges overlap, hence memmove; for the last slot the length is 0 and only the clear
    // below acts.
    std::memmove(&bag[i], &bag[i + 1], sizeof(ZV_DB_Item) * size_t(n - 1 - i));
    bag[n - 1].Clear();
}

} // namespace

bool ZV_DB_PlayerBasePk::AddItem(int id, int n)
{
    if (!IsValidItemId(id) || n < 0)
        return false;
    if (n == 0)
        return true;

    // The first stack of this id with room is topped up, the rest goes into
    // empty slots of at most a full stack each. The whole amount must fit, or
    // nothing changes.
    int stack = -1;
    for (int i = 0; i < kBagSlots; ++i) {
        if (bag[i].item.nId == id && bag[i].nCount <= ZV_DB_Item::kMaxStack - 1) {
            stack = i;
            break;
        }
    }
    int64_t rest = n;
    // What the chosen stack cannot take must find empty slots: with 5 places left in it and n = 8,
    // rest is 3. Other part-filled stacks of the id are not used.
    if (stack >= 0)
        rest -= std::max(0, ZV_DB_Item::kMaxStack - bag[stack].nCount);
    int64_t room = 0;
    for (int i = 0; i < kBagSlots && rest > room; ++i)
        if (bag[i].IsEmpty())
            room += ZV_DB_Item::kMaxStack;
    if (rest > room)
        return false;

    // The check above used up rest, so the writing pass starts again from the full amount.
    rest = n;
    if (stack >= 0) {
        int64_t sum = int64_t(bag[stack].nCount) + rest;
        bag[stack].nCount = int16_t(std::min<int64_t>(sum, ZV_DB_Item::kMaxStack));
        rest = sum - bag[stack].nCount;
    }
    for (int i = 0; i < kBagSlots && rest > 0; ++i) {
        if (!bag[i].IsEmpty())
            continue;
        bag[i].Clear();
        bag[i].item.nId = uint16_t(id);
        bag[i].nCount = int16_t(std::min<int64_t>(rest, ZV_DB_Item::kMaxStack));
        rest -= bag[i].nCount;
    }
    return true;
}

int ZV_DB_PlayerBasePk::GetItemCount(int id) const
{
    int sum = 0;
    for (const ZV_DB_Item& slot : bag)
        if (slot.item.nId == id && id != 0)
            sum += slot.nCount;
    return sum;
}

int ZV_DB_PlayerBasePk::GetBagItemCount() const
{
    int used = 0;
    for (const ZV_DB_Item& slot : bag)
        if (!slot.IsEmpty())
            ++used;
    return used;
}

int ZV_DB_PlayerBasePk::GetBagItemEmptyCount() const
{
    return kBagSlots - GetBagItemCount();
}

void ZV_DB_PlayerBasePk::RemoveItem(int id, int n)
{
    // Removes all of n or nothing. A zero or negative n passes this test but never enters the
    // loop.
    if (id == 0 || GetItemCount(id) < n)
        return;
    int i = 0;
    while (i < kBagSlots && n > 0) {
        if (bag[i].item.nId != id) {
            ++i;
            continue;
        }
        if (n < bag[i].nCount) {
            bag[i].nCount = int16_t(bag[i].nCount - n);
            n = 0;
        } else {
            n -= bag[i].nCount;
            // i stays put because the next slot has just moved into it. Removing 5 from stacks of
            // 3 and 10 drops the first, leaves n = 2 and then cuts the second to 8.
            RemoveSlot(bag, i);
        }
    }
}

void ZV_DB_PlayerBasePk::RemoveEquip(int slot)
{
    if (slot < 0 || slot >= kBagSlots)
        return;
    RemoveSlot(bag, slot);
}

// Puts one piece into the first empty slot, with mark kept in nCount. Returns that slot inside the
// bag, or null when the id is out of range or the bag is full.
ZV_DB_Item* ZV_DB_PlayerBasePk::AddEquip(int id, int mark)
{
    if (!IsValidItemId(id))
        return nullptr;
    for (ZV_DB_Item& slot : bag) {
        if (!slot.IsEmpty())
            continue;
        slot.Clear();
        slot.item.Init(id);
        slot.nCount = int16_t(mark);
        return &slot;
    }
    return nullptr;
}
