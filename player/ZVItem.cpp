#include "player/ZVItem.h"

#include "data/ItemBaseTableManager.h"
#include "foundation/zv_random.h"

void ZVItem::Init(int id)
{
    nId = uint16_t(id);
    nRandSeed = GetBigRand();
    const Table_ItemBase* row = ItemBaseTableManager::GetInstance()->GetDataById(id);
    if (!row || row->m_nType < 1 || row->m_nType > 4)
        return;
    // Better equipment gets gem slots less often.
    const int q = row->m_nPinzi;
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
