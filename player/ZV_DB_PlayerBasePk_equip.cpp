/*
 * Moves equipment between the bag and the tanks or attachments that wear it, and works out how
 * much weight each may carry. An owner code is first resolved to its entry and table row;
 * templates then apply the same rules to both row types. Equipping picks a slot, checks the weight
 * and only then exchanges the items, so a refusal changes nothing. Unequipping needs an empty bag
 * slot for the item.
 */
#include "player/ZV_DB_PlayerBasePk.h"

#include "data/ItemBaseTableManager.h"
#include "data/SkillBaseTableManager.h"
#include "data/UserAttachmentTableManager.h"
#include "data/UserTankDataTableManager.h"

#include <algorithm>
#include <cstring>

namespace {

constexpr int kAttachmentCode = 1000;
constexpr int kWeightKind = 77;
constexpr int kSkillGroups = 3;
constexpr int kSkillGroup = 8;

// The entry and row of an owner code: user tank id 1..50, or user
// attachment id x 1000. Either pointer is null when the code names none.
struct Owner {
    ZV_DB_TankInfo* entry = nullptr;
    const Table_UserTankData* tank = nullptr;
    const Table_UserAttachment* attachment = nullptr;
    int id = 0;
};

Owner ResolveOwner(ZV_DB_PlayerBasePk& rec, int code)
{
    Owner o;
    const bool isAttachment = code >= kAttachmentCode;
    // Code 7 is tank 7 and code 3000 is attachment 3. Codes 51 to 999 fall out at the range check
    // below.
    o.id = isAttachment ? code / kAttachmentCode : code;
    if (o.id < 1 || o.id > ZV_DB_PlayerBasePk::kTanks)
        return o;
    if (isAttachment) {
        // The entry is set even when the table has no row for the id. Taking equipment off needs
        // only the entry, while putting it on needs the row too.
        o.entry = &rec.attachments[o.id - 1];
        o.attachment = UserAttachmentTableManager::GetInstance()->GetDataById(o.id);
    } else {
        o.entry = &rec.tanks[o.id - 1];
        o.tank = UserTankDataTableManager::GetInstance()->GetDataById(o.id);
    }
    return o;
}

const Table_ItemBase* ItemRow(int id)
{
    return id ? ItemBaseTableManager::GetInstance()->GetDataById(id) : nullptr;
}

void CopyItem(ZVItem& to, const ZVItem& from)
{
    // Clearing first keeps the previous item's other fields from surviving under the new id.
    to.Clear();
    to.nId = from.nId;
    to.nGemWord = from.nGemWord;
    to.nRandSeed = from.nRandSeed;
}

template <class Row>
int MaxWeightOf(const Row* row, const ZV_DB_TankInfo& entry, int g)
{
    if (!row || g < 0 || size_t(g) >= row->m_vWeights.size())
        return 0;
    // The limit is the row's weight for generation g plus bonuses from worn items and from skills.
    // With weights 100 and 150, g = 1, one item giving 10 and one skill giving 5, it is 150 + 10 +
    // 5 = 165.
    int cap = row->m_vWeights[size_t(g)];
    for (const ZVItem& item : entry.equips)
        cap += item.GetAttrByType(kWeightKind);
    const SkillBaseTableManager* skills = SkillBaseTableManager::GetInstance();
    // Skill groups open with the generation: g = 0 counts group 0 only, and from g = 2 on all
    // three count.
    for (int group = 0; group <= g && group < kSkillGroups; ++group) {
        const std::vector<short>& list = row->m_vSkills[group];
        const int n = std::min<int>(kSkillGroup, int(list.size()));
        for (int p = 0; p < n; ++p) {
            const Table_SkillBase* skill = skills->GetDataById(list[size_t(p)]);
            // Levels lie in one flat array, eight to a group, so group 1, p = 2 is index 10. Level
            // 1 reads the first value and level 0 adds nothing.
            const int level = entry.skills[group * kSkillGroup + p];
            if (skill && skill->m_nAttrKind == kWeightKind && level != 0 && size_t(level) <= skill->m_vValues.size())
                cap += skill->m_vValues[size_t(level - 1)];
        }
    }
    return cap;
}

// The slot an item of this kind goes to at this generation: the wished
// slot when it fits, else the first empty fitting slot, else the first
// fitting slot; -1 when none fits.
template <class Row>
int ChooseSlot(const Row& row, const ZV_DB_TankInfo& entry, int itemKind, int generation, int wished)
{
    // k indexes both row lists and the worn items, so the shortest of the three sets the bound.
    const int n = std::min({int(row.m_vSlotKinds.size()), int(row.m_vSlotGenerations.size()),
                            ZV_DB_TankInfo::kEquipSlots});
    // With slot kinds 1, 2, 1 and slot generations 0, 0, 2, an item of kind 1 at generation 1 fits
    // slot 0 but not yet slot 2.
    auto fits = [&](int k) {
        return row.m_vSlotKinds[size_t(k)] == itemKind && row.m_vSlotGenerations[size_t(k)] <= generation;
    };
    if (wished >= 0 && wished < n && fits(wished))
        return wished;
    for (int k = 0; k < n; ++k)
        if (entry.equips[k].nId == 0 && fits(k))
            return k;
    for (int k = 0; k < n; ++k)
        if (fits(k))
            return k;
    return -1;
}

template <class Row>
int Equip(ZV_DB_PlayerBasePk& rec, ZV_DB_TankInfo& entry, const Row& row, int generation, int c, int wished)
{
    // Returns 1 when equipped, 0 when no slot fits, -1 when too heavy and -2 when the same item id
    // is already worn. The caller must have checked that the bag item has a row, since itemRow is
    // used without a test.
    ZV_DB_Item& bagSlot = rec.bag[c];
    const Table_ItemBase* itemRow = ItemRow(bagSlot.item.nId);
    for (const ZVItem& worn : entry.equips)
        if (worn.nId != 0 && worn.nId == bagSlot.item.nId)
            return -2;
    const int k = ChooseSlot(row, entry, itemRow->m_nType, generation, wished);
    if (k < 0)
        return 0;

    ZVItem& slot = entry.equips[k];
    // The replaced item's weight is given back: 80 worn, 15 coming in and 10 going out makes 85 to
    // hold against the limit.
    const int weight = entry.GetCurEquipsWeight() + zv_get_item_weight(itemRow) - zv_get_item_weight(ItemRow(slot.nId));
    if (weight > MaxWeightOf(&row, entry, generation))
        return -1;

    // A copy is needed because bagSlot is a reference into the bag. Both branches below overwrite
    // that place, either with the worn item or with the next bag slot moving down.
    const ZVItem incoming = bagSlot.item;
    if (slot.nId != 0) {
        CopyItem(bagSlot.item, slot);
    } else {
        rec.RemoveEquip(c);
    }
    CopyItem(slot, incoming);
    return 1;
}

} // namespace

int ZV_DB_PlayerBasePk::GetMaxWeight(const Table_UserTankData* row, const ZV_DB_TankInfo& entry, int g)
{
    return MaxWeightOf(row, entry, g);
}

int ZV_DB_PlayerBasePk::GetMaxAttachmentWeight(const Table_UserAttachment* row, const ZV_DB_TankInfo& entry, int g)
{
    return MaxWeightOf(row, entry, g);
}

int ZV_DB_PlayerBasePk::GetEquipWeightByTankIdx(int k) const
{
    // k counts from 0 here, unlike the owner codes, which start at 1.
    return k >= 0 && k < kTanks ? tanks[k].GetCurEquipsWeight() : 0;
}

int ZV_DB_PlayerBasePk::GetEquipWeightByAttachMentIdx(int k) const
{
    return k >= 0 && k < kTanks ? attachments[k].GetCurEquipsWeight() : 0;
}

int ZV_DB_PlayerBasePk::AddTankEquip(int owner, int bagSlot, int slot)
{
    // Ensures the item row that Equip relies on; an empty or unknown bag item ends here with 0.
    if (bagSlot < 0 || bagSlot >= kBagSlots || !ItemRow(bag[bagSlot].item.nId))
        return 0;
    Owner o = ResolveOwner(*this, owner);
    if (o.tank) {
        // A negative generation means the owner cannot wear anything yet, so it also gives 0.
        const int g = o.entry->GetGeneration(o.id);
        return g < 0 ? 0 : Equip(*this, *o.entry, *o.tank, g, bagSlot, slot);
    }
    if (o.attachment) {
        const int g = o.entry->GetAttachmentGeneration(o.attachment);
        return g < 0 ? 0 : Equip(*this, *o.entry, *o.attachment, g, bagSlot, slot);
    }
    return 0;
}

ZV_DB_Item* ZV_DB_PlayerBasePk::RemoveTankEquip(int owner, int slot)
{
    Owner o = ResolveOwner(*this, owner);
    if (!o.entry || slot < 0 || slot >= ZV_DB_TankInfo::kEquipSlots)
        return nullptr;
    ZVItem& worn = o.entry->equips[slot];
    if (worn.nId == 0)
        return nullptr;
    for (ZV_DB_Item& b : bag) {
        if (!b.IsEmpty())
            continue;
        b.Clear();
        // The item is copied out before the worn slot is cleared. With a full bag the loop finds
        // no place and the item stays on.
        CopyItem(b.item, worn);
        worn.Clear();
        return &b;
    }
    return nullptr;
}
