/*
 * Builds a numbered list of weapon and bonus-kind pairs for the tanks and attachments that carry
 * the weapons, then uses those numbers to roll and read bonuses in attribute blocks. CreateData
 * needs the tank and attachment tables loaded and linked, because it copies their pointers.
 * AddAttrValueBySeed writes an entry's id into an attribute slot and adds its bonus ten places
 * higher. The two value getters turn stored ids back into entries and sum the bonuses that match.
 */
#include "data/WeaponCollectTableManager.h"

#include "data/ItemBaseTableManager.h"
#include "data/TankAttachmentTableManager.h"
#include "data/TankDataTableManager.h"
#include "data/UserAttachmentTableManager.h"
#include "data/UserTankDataTableManager.h"
#include "data/zv_item_seed.h"

#include <cstdio>

namespace {

constexpr int kOwnerIdFirst = 1;
constexpr int kOwnerIdLast = 50;

bool Keeps(int flags, Table_WeaponCollect::addt kind)
{
    // The enum values double as exclusion bits: flags 1 drops damage, 2 drops cooldown and 3 drops
    // both.
    return (flags & int(kind)) == 0;
}

// kind 1: m + f x m / 100 with m = v / 5 + 5; kind 2: v / 20 (at most 30)
// plus f percent of it.
int Bonus(Table_WeaponCollect::addt kind, int level, int f)
{
    if (kind == Table_WeaponCollect::addt_damage) {
        // Integer division truncates at each step: level 40 with f = 10 gives m = 13 and 13 + 130
        // / 100 = 14.
        int m = level / 5 + 5;
        return m + f * m / 100;
    }
    if (kind == Table_WeaponCollect::addt_cooldown) {
        // The cap applies to the base before f is added, so the result can pass 30: level 700 with
        // f = 50 gives 15 + 30 = 45.
        if (level / 20 > 30)
            return f * 30 / 100 + 30;
        return level / 20 + f * (level / 20) / 100;
    }
    return 0;
}

} // namespace

WeaponCollectTableManager::~WeaponCollectTableManager()
{
    // The list owns its entries only; the weapons and owners they point to belong to other tables.
    for (Table_WeaponCollect* entry : m_vData)
        delete entry;
}

bool WeaponCollectTableManager::CreateData()
{
    // A rebuild frees the old entries, so pointers obtained from GetDataById before it must not be
    // used afterwards.
    for (Table_WeaponCollect* entry : m_vData)
        delete entry;
    m_vData.clear();

    UserTankDataTableManager* tanks = UserTankDataTableManager::GetInstance();
    for (int id = kOwnerIdFirst; id <= kOwnerIdLast; ++id) {
        Table_UserTankData* tank = tanks->GetDataById(id);
        if (!tank || !tank->m_pTankData)
            continue;
        for (int slot = 0; slot < Table_TankData::kWeaponSlots; ++slot) {
            Table_Weapon* weapon = tank->m_pTankData->m_pWeapons[slot];
            if (!weapon)
                continue;
            // Only the first two weapon slots have exclusion flags; later slots use 0 and get both
            // kinds.
            int flags = slot < 2 ? tank->m_nCollectFlags[slot] : 0;
            // Damage is pushed before cooldown, and ids follow push order. Adding, dropping or
            // reordering a push shifts the id of every later entry.
            if (Keeps(flags, Table_WeaponCollect::addt_damage))
                PushTank(weapon, tank, Table_WeaponCollect::addt_damage);
            if (Keeps(flags, Table_WeaponCollect::addt_cooldown))
                PushTank(weapon, tank, Table_WeaponCollect::addt_cooldown);
        }
    }

    UserAttachmentTableManager* attachments = UserAttachmentTableManager::GetInstance();
    for (int id = kOwnerIdFirst; id <= kOwnerIdLast; ++id) {
        Table_UserAttachment* attachment = attachments->GetDataById(id);
        if (!attachment)
            continue;
        // Each armed level adds its own entries, all with the same attachment as owner.
        for (Table_TankAttachment* level : attachment->m_vLevels) {
            if (level->m_nWeaponCount <= 0)
                continue;
            Table_Weapon* weapon = level->m_pWeapons[0];
            if (Keeps(attachment->m_nCollectFlags, Table_WeaponCollect::addt_damage))
                PushAttachment(weapon, attachment, Table_WeaponCollect::addt_damage);
            if (Keeps(attachment->m_nCollectFlags, Table_WeaponCollect::addt_cooldown))
                PushAttachment(weapon, attachment, Table_WeaponCollect::addt_cooldown);
        }
    }

    // The check comes after filling, so a false return leaves the entries in the list.
    if (GetSize() > kMaxSize) {
        std::printf("WeaponCollectTableManager::GetInstance()->GetSize() > 255\n");
        return false;
    }
    return true;
}

Table_WeaponCollect* WeaponCollectTableManager::GetDataById(int id) const
{
    // Ids start at 1: id 1 reads position 0, the id equal to the size reads the last entry, and 0
    // or a negative id gives null.
    int pos = id - 1;
    return pos >= 0 && pos < GetSize() ? m_vData[size_t(pos)] : nullptr;
}

void WeaponCollectTableManager::Push(Table_Weapon* weapon, Table_UserTankData* tank,
                                     Table_UserAttachment* attachment, Table_WeaponCollect::addt kind)
{
    auto* entry = new Table_WeaponCollect();
    // The id is taken before the push, so it equals the entry's final position plus one, as
    // GetDataById expects.
    entry->m_nId = GetSize() + 1;
    entry->m_addt = kind;
    entry->m_pWeapon = weapon;
    entry->m_pUserTank = tank;
    entry->m_pUserAttachment = attachment;
    m_vData.push_back(entry);
}

void WeaponCollectTableManager::PushTank(Table_Weapon* weapon, Table_UserTankData* tank,
                                         Table_WeaponCollect::addt kind)
{
    Push(weapon, tank, nullptr, kind);
}

void WeaponCollectTableManager::PushAttachment(Table_Weapon* weapon, Table_UserAttachment* attachment,
                                               Table_WeaponCollect::addt kind)
{
    Push(weapon, nullptr, attachment, kind);
}

int WeaponCollectTableManager::GetTankAttrValue(short* attributes, Table_WeaponCollect::addt kind,
                                                Table_Weapon* weapon, Table_UserTankData* tank) const
{
    if (!attributes || !tank)
        return 0;
    int sum = 0;
    for (int i = kAttrIdFirst; i < kAttrIdFirst + kAttrSlots; ++i) {
        const Table_WeaponCollect* entry = attributes[i] > 0 ? GetDataById(attributes[i]) : nullptr;
        // Kind, owner and weapon must all match, compared by pointer. A weapon in two slots of one
        // tank has separate entries, and the values of both add up.
        if (entry && entry->m_addt == kind && entry->m_pUserTank == tank && entry->m_pWeapon == weapon)
            sum += attributes[i + kAttrSlots];
    }
    return sum;
}

int WeaponCollectTableManager::GetAttachmentAttrValue(short* attributes, Table_WeaponCollect::addt kind,
                                                      Table_Weapon* weapon,
                                                      Table_UserAttachment* attachment) const
{
    if (!attributes || !attachment)
        return 0;
    int sum = 0;
    for (int i = kAttrIdFirst; i < kAttrIdFirst + kAttrSlots; ++i) {
        const Table_WeaponCollect* entry = attributes[i] > 0 ? GetDataById(attributes[i]) : nullptr;
        // With the weapon ignored, a bonus rolled for one level's weapon counts for the attachment
        // at any level.
        if (entry && entry->m_addt == kind && entry->m_pUserAttachment == attachment)
            sum += attributes[i + kAttrSlots];
    }
    return sum;
}

void WeaponCollectTableManager::AddAttrValueBySeed(short* attributes, int itemId, uint32_t seed,
                                                   int* position) const
{
    if (!attributes || !position)
        return;
    int a = zv_seed_rand_pos(seed, *position);
    // Starting from position p, a is read at p, b and d1 at p + 1, and d2 at p + 2. The caller's
    // position moves by one only, and it moves even when the roll then yields nothing.
    ++*position;
    int b = zv_seed_rand_pos(seed, *position);
    int d1 = zv_seed_double_rand_pos(seed, *position);
    int d2 = zv_seed_double_rand_pos(seed, *position + 1);
    // An empty collection has nothing to roll (and no divisor).
    if (GetSize() == 0)
        return;
    // The remainder plus one keeps the id within 1 to the size: a = 3, b = 5 and 100 entries give
    // 172 % 100 + 1 = 73.
    int id = (a * 16 + b + 119) % GetSize() + 1;
    int f = (d1 + d2 * 16) / 5;

    const Table_WeaponCollect* entry = GetDataById(id);
    const Table_ItemBase* item = ItemBaseTableManager::GetInstance()->GetDataById(itemId);
    if (!entry || !item)
        return;

    int slot = -1;
    // The whole block is searched for the id before an empty slot is taken; otherwise a gap ahead
    // of it would give the same id a second slot.
    for (int i = kAttrIdFirst; i < kAttrIdFirst + kAttrSlots && slot < 0; ++i) {
        if (attributes[i] == id)
            slot = i;
    }
    for (int i = kAttrIdFirst; i < kAttrIdFirst + kAttrSlots && slot < 0; ++i) {
        if (attributes[i] <= 0) {
            slot = i;
            attributes[i] = short(id);
        }
    }
    // All ten slots hold other ids, so this bonus is dropped.
    if (slot < 0)
        return;
    // The value sits ten places above its id, so id slot 101 pairs with value slot 111. Repeated
    // rolls of one id accumulate there.
    attributes[slot + kAttrSlots] = short(attributes[slot + kAttrSlots] + Bonus(entry->m_addt, item->m_nLevel, f));
}
