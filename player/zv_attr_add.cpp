/*
 * Applies one attribute to a block or to a single number, with the kind deciding how.
 * zv_addAttrData2 first resolves a random entry into a real kind, then picks the rule for that
 * kind through the predicates of zv_attr_kinds. Only plain additions are spread by the item's
 * seed, and doing so advances the shared counter. The order of a row's entries therefore affects
 * the values that follow.
 */
#include "player/zv_attr_add.h"

#include "data/ItemBaseTableManager.h"
#include "data/WeaponCollectTableManager.h"
#include "player/ZVItem.h"
#include "player/zv_attr_kinds.h"

#include <algorithm>
#include <climits>
#include <cstring>

namespace {

constexpr int kBitSetKind = 50;

bool IsCollectKind(int kind)
{
    return kind >= ttt_collect_first && kind <= ttt_collect_last;
}

int ClampInt(int64_t v)
{
    return int(std::clamp<int64_t>(v, INT_MIN, INT_MAX));
}

void AddBig(short* block, int kind, int value)
{
    int32_t v;
    std::memcpy(&v, &block[kind], sizeof v);
    // Unsigned addition makes an overflow wrap instead of being undefined.
    v = int32_t(uint32_t(v) + uint32_t(value));
    std::memcpy(&block[kind], &v, sizeof v);
}

// Level x 1000 + key values over the slots kind, kind + 3 and kind + 6: the
// slot of the same key keeps the higher level, else the first empty slot
// takes the value.
void AddWeaponRandValue(short* block, int kind, int value)
{
    // With 2005 held, 3005 has the same key 5 and a higher level, so it replaces the slot, while
    // 1005 is dropped. 3007 has another key and moves on to the next slot. When all three slots
    // hold other keys the value is dropped.
    for (int slot = kind; slot <= kind + 6 && slot < ttt_count; slot += 3) {
        const int held = block[slot];
        if (held == 0) {
            block[slot] = short(value);
            return;
        }
        if (held % 1000 == value % 1000) {
            if (value / 1000 > held / 1000)
                block[slot] = short(value);
            return;
        }
    }
}

} // namespace

// The two seed positions form one number that is divided by d into a percentage of m. For value
// 150, d is 7, so a number of 70 gives 10 percent and a result of 165. From 800 up, m is fixed at
// 10, so the spread no longer grows with the value.
int get_attt_randvalue(const ZVItem* item, int* counter, int value)
{
    if (!item)
        return value;
    int m = value, d;
    if (value < 50)
        d = 5;
    else if (value < 100)
        d = 6;
    else if (value < 200)
        d = 7;
    else if (value < 400)
        d = 8;
    else if (value < 800)
        d = 9;
    else {
        m = 10;
        d = 5;
    }
    const int c = counter ? *counter : 0;
    // Reads positions c and c + 1 but the counter moves by one, so consecutive rolls share a
    // position. Changing the step would change the values existing seeds produce.
    const int k = (item->GetRandPos(c) + 16 * item->GetRandPos(c + 1)) / d;
    if (counter)
        ++*counter;
    const int64_t result = int64_t(value) + int64_t(m) * k / 100;
    return result > 0 ? ClampInt(result) : 1;
}

int zv_addAttrData2(short* block, int kind, int value, const ZVItem* item, int* counter,
                    const tank_technique_base_type* rolled)
{
    if (!block)
        return 0;
    if (kind == ttt_random && item && counter && rolled) {
        const Table_ItemBase* row = ItemBaseTableManager::GetInstance()->GetDataById(item->nId);
        tank_technique_base_type k = ttt_none;
        // Replaces value as well as the kind, and the result then passes through the same rules as
        // a fixed entry.
        const int got = item->GetRandPrt(row, &k, &value, counter, rolled);
        if (got == 0)
            return 0;
        kind = got;
    }
    if (kind <= 0 || kind >= ttt_count)
        return 0;

    if (is_disc_ttt_change(kind)) {
        block[kind] = short(value);
    } else if (is_disc_ttt_max(kind)) {
        block[kind] = short(std::max(int(block[kind]), value));
    } else if (is_weaponrdv_ttt_add(kind)) {
        AddWeaponRandValue(block, kind, value);
    } else if (kind == kBitSetKind) {
        block[kind] = short(block[kind] | value);
    } else if (IsCollectKind(kind)) {
        WeaponCollectTableManager::GetInstance()->AddAttrValue(block, item, counter);
    } else {
        if (!is_disc_ttt_forlv(kind) && item && counter && value > 0)
            value = get_attt_randvalue(item, counter, value);
        if (is_disc_ttt_isbigint(kind))
            AddBig(block, kind, value);
        else
            block[kind] = short(block[kind] + value);
    }
    return kind;
}

int zv_addAttrData(ZV_OBJ_ATTR& block, int kind, int value, const ZVItem* item, int* counter,
                   const tank_technique_base_type* rolled)
{
    return zv_addAttrData2(block.attr, kind, value, item, counter, rolled);
}

// A single number has no neighbouring slots, so weapon kinds simply replace it here. Plain sums
// stop at the int limits, whereas a block's slot wraps at 16 bits.
int zv_addAttrValue(int& target, int kind, int value, const ZVItem* item, int* counter)
{
    if (kind == ttt_none)
        return 0;
    if (is_disc_ttt_change(kind) || is_weaponrdv_ttt_add(kind)) {
        target = value;
    } else if (is_disc_ttt_max(kind)) {
        target = std::max(target, value);
    } else if (kind == kBitSetKind) {
        target |= value;
    } else if (IsCollectKind(kind)) {
        target = value;
        if (counter)
            ++*counter;
    } else {
        if (!is_disc_ttt_forlv(kind) && item && counter && value > 0)
            value = get_attt_randvalue(item, counter, value);
        target = ClampInt(int64_t(target) + value);
    }
    return kind;
}
