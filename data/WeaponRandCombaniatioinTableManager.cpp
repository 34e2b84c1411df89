/*
 * Reads a row's weapons and weights, then picks one weapon at random in proportion to its weight.
 * Weapon ids are resolved while reading, so the weapon table must be loaded first.
 */
#include "data/WeaponRandCombaniatioinTableManager.h"

#include "data/WeaponTableManager.h"

#include <cstdlib>

bool WeaponRandCombaniatioinTableManager::SetData(void* record, int column, const char* text)
{
    auto* r = static_cast<Table_WeaponRandCombaniatioin*>(record);
    if (!r || column > kHighestColumn)
        return false;
    if (column == 1) {
        std::vector<int> ids;
        LoadFormatInt(ids, text);
        r->m_vWeapons.clear();
        for (int id : ids) {
            if (Table_Weapon* weapon = WeaponTableManager::GetInstance()->GetDataById(id))
                r->m_vWeapons.push_back(weapon);
        }
    } else if (column == 2) {
        std::vector<short> weights;
        LoadFormatShort(weights, text);
        r->m_vWeights.clear();
        r->m_nTotal = 0;
        for (short w : weights) {
            // Weights 10, 30, 60 are stored as 10, 40, 100 with a total of 100.
            r->m_nTotal += w;
            r->m_vWeights.push_back(short(r->m_nTotal));
        }
    }
    return true;
}

Table_Weapon* Table_WeaponRandCombaniatioin::GetRandWeapon() const
{
    if (m_vWeapons.empty())
        return nullptr;
    // An absent weapon is dropped without its weight, so the sizes differ and the first weapon is
    // returned.
    if (m_nTotal > 0 && m_vWeights.size() == m_vWeapons.size()) {
        int r = std::rand() % m_nTotal;
        for (size_t i = 0; i < m_vWeights.size(); ++i) {
            // With sums 10, 40, 100, r = 9 picks the first weapon and r = 10 the second.
            if (m_vWeights[i] > r)
                return m_vWeapons[i];
        }
    }
    return m_vWeapons.front();
}
