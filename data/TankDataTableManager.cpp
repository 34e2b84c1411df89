/*
 * Loads the tank types, resolves their weapon ids to weapon records while the cells are read, and
 * unpacks their configuration attributes on request. The weapon slots hold plain pointers into the
 * weapon table, so those records must outlive their use here.
 */
#include "data/TankDataTableManager.h"

#include "data/WeaponTableManager.h"
#include "data/zv_attr_rule.h"
#include "data/zv_table_cells.h"

#include <cstdlib>

namespace {

using R = Table_TankData;

// The weapon table is read before this one; an absent id (or 0) leaves the
// slot empty.
void SetWeapon(Table_Weapon*& slot, const char* text)
{
    slot = WeaponTableManager::GetInstance()->GetDataById(std::atoi(text));
}

// Entries are matched to columns by position. Columns 4 and 5 look up weapons instead of storing
// ids, and columns 14 to 16 fill successive elements of one array.
const ZVCellFn<R> kColumns[TankDataTableManager::kHighestColumn + 1] = {
    nullptr,
    nullptr,
    ZV_CELL(R, m_nBodyId),
    ZV_CELL(R, m_nWeaponPic),
    [](R& r, const char* t) { SetWeapon(r.m_pWeapons[0], t); },
    [](R& r, const char* t) { SetWeapon(r.m_pWeapons[1], t); },
    ZV_CELL(R, m_nHp),
    ZV_CELL(R, m_nHpSegments),
    ZV_CELL(R, m_nMoveTime),
    ZV_CELL(R, m_nTurnTime),
    ZV_CELL(R, m_nAiMode),
    ZV_CELL(R, m_nDirectMode),
    ZV_CELL(R, m_nExp),
    ZV_CELL(R, m_nParam13),
    ZV_CELL(R, m_nConfigAttr[0]),
    ZV_CELL(R, m_nConfigAttr[1]),
    ZV_CELL(R, m_nConfigAttr[2]),
    ZV_CELL(R, m_nPush),
    ZV_CELL(R, m_nWidth),
    ZV_CELL(R, m_nHeight),
    ZV_CELL(R, m_nKind),
    ZV_CELL(R, m_nAiClass),
    ZV_CELL(R, m_nBodyOffsets),
    ZV_CELL(R, m_nEffect),
    ZV_CELL(R, m_nMuzzle),
    ZV_CELL(R, m_szMoveSound),
    ZV_CELL(R, m_szPickSound),
};

} // namespace

bool TankDataTableManager::SetData(void* record, int column, const char* text)
{
    return zv_set_cell(record, column, text, kColumns);
}

void Table_TankData::SetConfigAttr(short* attributes) const
{
    if (!attributes)
        return;
    for (int value : m_nConfigAttr) {
        // 25003 adds 25 to attribute 3. The amount is narrowed to short, so values up to
        // 32,767,999 keep it intact.
        if (value > 0)
            ZVAddAttrByRule(attributes, value % 1000, short(value / 1000));
    }
}
