/*
 * Adds up what a tank's or attachment's equipped items and learnt skills contribute to its
 * attribute block. GetTankAttrByEquipSkill walks the equipment once, adding item and gem
 * attributes and counting suit pieces, then adds the suit stages and last the skills. The order
 * matters for kinds that zv_addAttrData replaces rather than adds, because the later source wins.
 * The block is added to, not cleared, so the caller prepares it.
 */
#include "player/ZV_DB_TankInfo.h"

#include "data/EquipSuitTableManager.h"
#include "data/ItemBaseTableManager.h"
#include "data/SkillBaseTableManager.h"
#include "player/ZV_OBJ_ATTR.h"
#include "player/zv_attr_add.h"

#include <algorithm>

namespace {

// Must stay 20, because find_technique_base_type reads that many entries of the list.
constexpr int kRolledKinds = 20;
// One counter for each equipment slot, so even eight different suits all find a place.
constexpr int kSuitCounters = 8;
constexpr int kSkillGroup = 8;

struct SuitCount {
    int suit;
    int pieces;
};

const Table_ItemBase* RowOf(const ZVItem& item)
{
    return item.nId ? ItemBaseTableManager::GetInstance()->GetDataById(item.nId) : nullptr;
}

// Stops at the shorter list, so a kind without a value, or a value without a kind, is ignored.
template <class Kinds, class Values, class Add>
void ForEachPair(const Kinds& kinds, const Values& values, Add add)
{
    const size_t n = std::min(kinds.size(), values.size());
    for (size_t i = 0; i < n; ++i)
        add(int(kinds[i]), int(values[i]));
}

// The item's own entries share one roll counter and one list of the kinds
// rolled so far, so two random entries never give the same kind.
void AddItemAttributes(ZV_OBJ_ATTR& block, const ZVItem& item, const Table_ItemBase& row)
{
    int counter = 0;
    tank_technique_base_type rolled[kRolledKinds] = {};
    int nRolled = 0;
    ForEachPair(row.m_vAttrType, row.m_vAttrValue, [&](int kind, int value) {
        if (kind < 1 || kind >= ttt_count)
            return;
        // Each added kind is recorded, fixed ones included, so a later random entry sees them too.
        const int got = zv_addAttrData(block, kind, value, &item, &counter, rolled);
        if (got != 0 && nRolled < kRolledKinds)
            rolled[nRolled++] = tank_technique_base_type(got);
    });
}

void AddGemAttributes(ZV_OBJ_ATTR& block, const ZVItem& item)
{
    const int slots = std::min(item.GetFillisterNum(), ZVItem::kMaxGemSlots);
    for (int k = 0; k < slots; ++k) {
        const int gem = item.GetGemId(k);
        const Table_ItemBase* row = gem >= 1 ? ItemBaseTableManager::GetInstance()->GetDataById(gem) : nullptr;
        if (!row)
            continue;
        ForEachPair(row->m_vAttrType, row->m_vAttrValue, [&](int kind, int value) {
            // No item or counter is passed, so gem values are added exactly as the table gives
            // them, without the item's spread.
            if (kind != 0)
                zv_addAttrData(block, kind, value);
        });
    }
}

// Suit 0 marks a free counter, so callers must pass only non-zero suits. Counters fill from the
// front, which means a known suit is met before the first free one.
void CountSuitPiece(SuitCount (&suits)[kSuitCounters], int suit)
{
    for (SuitCount& s : suits) {
        if (s.suit == suit || s.suit == 0) {
            s.suit = suit;
            ++s.pieces;
            return;
        }
    }
}

void AddSuitAttributes(ZV_OBJ_ATTR& block, const SuitCount& s)
{
    const Table_EquipSuit* row = EquipSuitTableManager::GetInstance()->GetDataById(s.suit);
    if (!row)
        return;
    // Stages accumulate: exactly kFirstStageItems pieces give stage 0 alone, and one piece more
    // gives stages 0 and 1.
    for (int d = 0; d < Table_EquipSuit::kStageCount && s.pieces - Table_EquipSuit::kFirstStageItems >= d; ++d) {
        ForEachPair(row->m_vAttrType[d], row->m_vAttrValue[d], [&](int kind, int value) {
            if (kind >= 1 && kind < ttt_count)
                zv_addAttrData(block, kind, value);
        });
    }
}

} // namespace

int ZV_DB_TankInfo::GetCurEquipsWeight() const
{
    int sum = 0;
    for (const ZVItem& item : equips)
        sum += zv_get_item_weight(RowOf(item));
    return sum;
}

int ZV_DB_TankInfo::GetEquipSuitCount(int suit) const
{
    if (!EquipSuitTableManager::GetInstance()->GetDataById(suit))
        return 0;
    int n = 0;
    for (const ZVItem& item : equips) {
        const Table_ItemBase* row = RowOf(item);
        if (row && row->m_nSuitId == suit)
            ++n;
    }
    return n;
}

void ZV_DB_TankInfo::GetTankAttrByEquipSkill(ZV_OBJ_ATTR& block, const std::vector<short>* skillLists) const
{
    SuitCount suits[kSuitCounters] = {};
    for (const ZVItem& item : equips) {
        const Table_ItemBase* row = RowOf(item);
        if (!row)
            continue;
        // Must run before anything else draws from the seed of this item, as its roll counter
        // starts at 0 inside the call.
        AddItemAttributes(block, item, *row);
        if (row->m_nSuitId > 0)
            CountSuitPiece(suits, row->m_nSuitId);
        AddGemAttributes(block, item);
    }
    // Waits until all items are counted, since a suit's stages depend on its final number of
    // pieces.
    for (const SuitCount& s : suits)
        if (s.suit != 0)
            AddSuitAttributes(block, s);

    if (!skillLists)
        return;
    const SkillBaseTableManager* table = SkillBaseTableManager::GetInstance();
    for (int i = 0; i < kSkills; ++i) {
        const int level = skills[i];
        // Skill index 10 is list 1, position 2. A level of 3 then reads value index 2, because
        // level 0 means not learnt and has no value.
        const std::vector<short>& list = skillLists[i / kSkillGroup];
        const size_t place = size_t(i % kSkillGroup);
        if (level == 0 || place >= list.size())
            continue;
        const Table_SkillBase* skill = table->GetDataById(list[place]);
        if (skill && size_t(level - 1) < skill->m_vValues.size())
            zv_addAttrData(block, skill->m_nAttrKind, skill->m_vValues[size_t(level - 1)]);
    }
}
