/*
 * Reads two weapon lists per row and maps a weapon of the first list to the one at the same
 * position in the second. Ids are resolved to pointers while reading, so the weapon table must be
 * loaded first.
 */
#include "data/WeaponMutationTableManager.h"

#include "data/WeaponTableManager.h"

namespace {

// Each positive id the weapon table holds joins the list; absent ids are
// skipped, so the pairing is by position among the weapons found.
void ReadWeapons(const char* text, Table_Weapon* (&out)[Table_WeaponMutation::kMaxWeapons], int& count)
{
    int ids[Table_WeaponMutation::kMaxWeapons] = {};
    ZVTableFileReader::LoadFormatInt(ids, Table_WeaponMutation::kMaxWeapons, text);
    count = 0;
    for (Table_Weapon*& slot : out)
        slot = nullptr;
    // Unused places stay 0 and are skipped. If ids 5, 9, 7 are read and 9 is absent, weapon 7
    // moves up to position 1.
    for (int id : ids) {
        Table_Weapon* weapon = id > 0 ? WeaponTableManager::GetInstance()->GetDataById(id) : nullptr;
        if (weapon)
            out[count++] = weapon;
    }
}

} // namespace

bool WeaponMutationTableManager::SetData(void* record, int column, const char* text)
{
    auto* r = static_cast<Table_WeaponMutation*>(record);
    if (!r || column > kHighestColumn)
        return false;
    if (column == 1)
        ReadWeapons(text, r->m_pSrcWeapons, r->m_nSrcCount);
    else if (column == 2)
        ReadWeapons(text, r->m_pDstWeapons, r->m_nDstCount);
    return true;
}

Table_Weapon* Table_WeaponMutation::GetMutationWeapon(const Table_Weapon* weapon) const
{
    if (!weapon)
        return nullptr;
    for (int i = 0; i < m_nSrcCount; ++i) {
        // The first match decides, so a source weapon listed twice uses only its earlier position.
        if (m_pSrcWeapons[i] == weapon)
            return i < m_nDstCount ? m_pDstWeapons[i] : nullptr;
    }
    return nullptr;
}
