/*
 * Creates item instances, packs gems into their gem word, and turns each item's stored seed into
 * repeatable rolls that the attribute sums draw on. Init rolls the seed and the slot count once.
 * From then on nothing here changes the seed, so the rolls and the random attributes built on them
 * can be computed again at will instead of being stored. Table rows come from ItemBaseTableManager
 * by id, and an id without a row simply contributes nothing.
 */
#include "player/ZVItem.h"

#include "data/ItemBaseTableManager.h"
#include "data/zv_item_seed.h"
#include "foundation/zv_random.h"
#include "player/zv_attr_add.h"
#include "player/zv_attr_kinds.h"

#include <algorithm>

namespace {

// Weight of gem pair k in the gem word: 1, 100, 10000 and so on, so slot 2 starts at the fifth
// decimal digit.
uint32_t PairUnit(int k)
{
    uint32_t unit = 1;
    for (int i = 0; i < k; ++i)
        unit *= 100;
    return unit;
}

int UsableSlots(const ZVItem& item)
{
    return std::min(item.GetFillisterNum(), ZVItem::kMaxGemSlots);
}

} // namespace

void ZVItem::Init(int id)
{
    // Id and seed are set for every item, but the gem word is written only when slots are rolled.
    // A reused record therefore needs Clear() first.
    nId = uint16_t(id);
    nRandSeed = GetBigRand();
    const Table_ItemBase* row = ItemBaseTableManager::GetInstance()->GetDataById(id);
    if (!row || row->m_nType < 1 || row->m_nType > 4)
        return;
    // Better equipment gets gem slots less often.
    const int q = row->m_nPinzi;
    // d drives all the slot rolls below. For quality 2 it is 20, giving thresholds 20 for the
    // first slot, then 40, 30 and 20 for the extras. Quality 3 cannot get the fourth slot.
    const int d = q == 2 ? 20 : q == 3 ? 10 : 30;
    if (GetRandom(1, 100) >= d)
        return;
    int slots = 1;
    if (GetRandom(1, 100) < 2 * d)
        ++slots;
    if (GetRandom(1, 100) < 3 * d / 2)
        ++slots;
    if ((q == 1 || q == 2) && GetRandom(1, 100) < d)
        ++slots;
    nGemWord = uint32_t(slots) * kSlotUnit;
}

int ZVItem::GetEmptyFillisterNum() const
{
    int empty = 0;
    for (int k = 0; k < UsableSlots(*this); ++k)
        if (GetGemId(k) == 0)
            ++empty;
    return empty;
}

bool ZVItem::AddGem(int g)
{
    if (g < 1 || g > 99)
        return false;
    for (int k = 0; k < UsableSlots(*this); ++k) {
        if (GetGemId(k) == 0) {
            // The pair is 00 here, so adding cannot carry into a neighbour. With two slots and gem
            // 7 in slot 0 the word is 200000007; gem 12 goes to slot 1 and makes it 200001207.
            nGemWord += uint32_t(g) * PairUnit(k);
            return true;
        }
    }
    return false;
}

int ZVItem::GetRandPos(int i) const
{
    return zv_seed_rand_pos(nRandSeed, i);
}

int ZVItem::GetDoubleRandPos(int i) const
{
    return zv_seed_double_rand_pos(nRandSeed, i);
}

int ZVItem::GetThrdRandPos(int i) const
{
    // The inner roll -7..8 is shifted to 0..15 and halved, which gives an index 0..7 for a second
    // roll on the same seed.
    return GetRandPos((GetDoubleRandPos(i) + 7) / 2);
}

int ZVItem::GetThrdRandPos16(int i) const
{
    return GetThrdRandPos(i) + 7;
}

int ZVItem::GetDoubleRandPos0_255(int i) const
{
    const int j = (GetRandPos(i) + 7) / 2;
    // Two rolls act as the high and low hex digit. The 119 removes the offset of both: -7 * 16 - 7
    // + 119 is 0, and 8 * 16 + 8 + 119 is 255.
    return GetRandPos(j) * 16 + GetRandPos(j + 1) + 119;
}

int ZVItem::GetThrdRandPos0_255(int i) const
{
    const int j = (GetDoubleRandPos(i) + 7) / 2;
    return GetRandPos(j) * 16 + GetRandPos(j + 1) + 119;
}

int ZVItem::GetRandPrt(const Table_ItemBase* row, tank_technique_base_type* kind, int* value, const int* counter,
                       const tank_technique_base_type* rolled) const
{
    if (!row || !kind || !value)
        return 0;
    const int c = counter ? *counter : 0;
    const int r = GetDoubleRandPos0_255(c);
    const int b = GetThrdRandPos0_255(c);
    const int q = *value;
    const int t = row->m_nType;

    const int k = get_attt_byrandvt(q, t, r);
    *kind = tank_technique_base_type(k);
    // *value still holds the quality on this return; only a successful roll replaces it with the
    // attribute's value.
    if (k == 0 || find_technique_base_type(rolled, k) || find_technique_base_type(rolled, get_ttt_mutual_exclusion(k)))
        return 0;

    const int p = get_attt_byrandvp1(q, t, r);
    const int mn = get_attt_byrandvmin(q, t, r);
    const int mx = get_attt_byrandvmax(q, t, r);
    // level / (p / 100), truncated: exact in integers, where the float
    // quotient can land just below a whole number.
    const int e = p > 0 ? int(int64_t(row->m_nLevel) * 100 / p) : 0;

    int v;
    // A minimum of 0 means the value follows the level alone, and the roll b is not used.
    if (mn == 0) {
        v = e;
    } else if (mn >= mx) {
        v = mn;
    } else {
        int lo, hi;
        if (mx >= e) {
            lo = mn;
            hi = std::max(e, mn);
        } else {
            // The level value e is above the maximum, so the excess lifts the lower bound, up to
            // four fifths of the maximum. With mn 10, mx 50 and e 70, lo is min(20, 40) = 20 and
            // hi is 50; a roll b of 128 then gives 20 + 128 * 30 / 255 = 35.
            lo = std::min(mn + (e - mx) / 2, 4 * mx / 5);
            hi = mx;
        }
        v = int(lo + int64_t(b) * (hi - lo) / 255);
    }
    *value = v;
    return k;
}

int ZVItem::GetAttrByType(int kind) const
{
    const ItemBaseTableManager* items = ItemBaseTableManager::GetInstance();
    int sum = 0;
    if (const Table_ItemBase* row = items->GetDataById(nId)) {
        // One counter serves all matching entries of the item itself, while the gem entries below
        // are added without item or counter.
        int counter = 0;
        const size_t n = std::min(row->m_vAttrType.size(), row->m_vAttrValue.size());
        for (size_t i = 0; i < n; ++i)
            if (row->m_vAttrType[i] == kind)
                zv_addAttrValue(sum, kind, row->m_vAttrValue[i], this, &counter);
    }
    for (int k = 0; k < UsableSlots(*this); ++k) {
        const Table_ItemBase* gem = GetGemId(k) > 0 ? items->GetDataById(GetGemId(k)) : nullptr;
        if (!gem)
            continue;
        const size_t n = std::min(gem->m_vAttrType.size(), gem->m_vAttrValue.size());
        for (size_t i = 0; i < n; ++i)
            if (gem->m_vAttrType[i] == kind)
                zv_addAttrValue(sum, kind, gem->m_vAttrValue[i]);
    }
    return sum;
}

int zv_get_item_weight(const Table_ItemBase* row)
{
    if (!row)
        return 0;
    // 64-bit factors keep the product from overflowing before the division. Kind 1, quality 2,
    // level 50 weighs 50 * 36 / 100 + 10 = 28.
    const int64_t q = row->m_nPinzi;
    const int64_t L = row->m_nLevel;
    switch (row->m_nType) {
    case 1: return int(L * (3 * q + 30) / 100 + 10);
    case 2: return int(L * (3 * q + 30) / 100 + 15);
    case 3: return int(L * (2 * q + 15) / 100 + 10);
    default: return 0;
    }
}
