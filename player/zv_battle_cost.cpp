/*
 * Prices tanks and attachments from their table cost less a percentage discount read from the
 * computed blocks, and adds the two for a full cost. The same id picks the table row and the
 * discount block. An attachment's price is also multiplied by its level, which for the chosen one
 * is found by walking its row chain. An id without a row adds 0, and the sums are made in 64 bits
 * before they are clamped to int.
 */
#include "player/zv_battle_cost.h"

#include "data/TankAttachmentTableManager.h"
#include "data/UserAttachmentTableManager.h"
#include "data/UserTankDataTableManager.h"
#include "player/ZV_DB_PlayerBasePk.h"
#include "player/zv_attr_blocks.h"

#include <algorithm>
#include <climits>

namespace zvrules {

namespace {

// Chains are a few rows long; the bound also ends a broken one.
constexpr int kMaxChain = 64;

// Ids count from 1 and blocks from 0, so id 1 reads blocks[0]; null blocks or an id outside
// 1..kAttrBlocks means no discount.
int Discount(const ZV_OBJ_ATTR* blocks, int id)
{
    return blocks && id >= 1 && id <= kAttrBlocks ? blocks[id - 1].Raw(ttt_price_cut) : 0;
}

int ClampInt(int64_t v)
{
    return int(std::clamp<int64_t>(v, INT_MIN, INT_MAX));
}

int ChosenAttachmentCost(const ZV_DB_PlayerBasePk& rec, const ZV_OBJ_ATTR* attachmentAttr)
{
    const Table_TankAttachment* row = TankAttachmentTableManager::GetInstance()->GetDataById(rec.nDearAttachment);
    if (!row || !row->m_pUserAttachment)
        return 0;
    return GetAttachmentPrice(attachmentAttr, row->m_pUserAttachment->m_nId, GetAttachmentChainLevel(row));
}

} // namespace

int GetTankPrice(const ZV_OBJ_ATTR* tankAttr, int id)
{
    const Table_UserTankData* row = UserTankDataTableManager::GetInstance()->GetDataById(id);
    if (!row)
        return 0;
    // Dividing last keeps the percentage exact until the end: cost 250 with discount 15 gives 85 *
    // 250 / 100 = 212.
    return ClampInt((100 - int64_t(Discount(tankAttr, id))) * row->m_nBattleCost / 100);
}

int GetAttachmentPrice(const ZV_OBJ_ATTR* attachmentAttr, int id, int level)
{
    const Table_UserAttachment* row = UserAttachmentTableManager::GetInstance()->GetDataById(id);
    if (!row)
        return 0;
    return ClampInt((100 - int64_t(Discount(attachmentAttr, id))) * level * row->m_nBattleCost / 100);
}

int GetAttachmentChainLevel(const Table_TankAttachment* row)
{
    if (!row || !row->m_pFirst)
        return 0;
    int level = 1;
    // Steps from the first row until it meets row, so the third row of a chain gives 3. A chain
    // that ends earlier gives the position of its last row.
    for (const Table_TankAttachment* r = row->m_pFirst; r != row && level < kMaxChain; ++level) {
        if (!r->m_pNext || r->m_pNext == r)
            return level;
        r = r->m_pNext;
    }
    return level;
}

int GetMyCost(const ZV_DB_PlayerBasePk& rec, const ZV_OBJ_ATTR* tankAttr, const ZV_OBJ_ATTR* attachmentAttr)
{
    return GetMyCostOnTank(rec, tankAttr, attachmentAttr, rec.nDearTank);
}

int GetMyCostOnTank(const ZV_DB_PlayerBasePk& rec, const ZV_OBJ_ATTR* tankAttr, const ZV_OBJ_ATTR* attachmentAttr,
                    int id)
{
    return ClampInt(int64_t(GetTankPrice(tankAttr, id)) + ChosenAttachmentCost(rec, attachmentAttr));
}

int GetMyCostOnTankAttachment(const ZV_DB_PlayerBasePk& rec, const ZV_OBJ_ATTR* tankAttr,
                              const ZV_OBJ_ATTR* attachmentAttr, int id, int level)
{
    return ClampInt(int64_t(GetTankPrice(tankAttr, rec.nDearTank)) + GetAttachmentPrice(attachmentAttr, id, level));
}

} // namespace zvrules
