/*
 * Loads the user attachments and picks a battle level for one of them, either the highest or a
 * random one. Both picks start from m_nTankAttachmentId and get the levels from GetChain, so they
 * depend on the level table being loaded and its OnInit having run.
 */
#include "data/UserAttachmentTableManager.h"

#include "data/TankAttachmentTableManager.h"
#include "data/zv_table_cells.h"
#include "foundation/zv_random.h"

namespace {

using R = Table_UserAttachment;

const ZVCellFn<R> kColumns[UserAttachmentTableManager::kHighestColumn + 1] = {
    nullptr,
    nullptr,
    ZV_CELL(R, m_nName),
    ZV_CELL(R, m_nTankAttachmentId),
    ZV_CELL(R, m_nBattleCost),
    ZV_CELL(R, m_nFragmentPrice),
    ZV_CELL(R, m_vSlotKinds),
    ZV_CELL(R, m_vSlotGenerations),
    ZV_CELL(R, m_vWeights),
    ZV_CELL(R, m_vSkills[0]),
    ZV_CELL(R, m_vSkills[1]),
    ZV_CELL(R, m_vSkills[2]),
    ZV_CELL(R, m_vGenerationThresholds),
    ZV_CELL(R, m_nChart),
    ZV_CELL(R, m_nCollectFlags),
};

} // namespace

bool UserAttachmentTableManager::SetData(void* record, int column, const char* text)
{
    return zv_set_cell(record, column, text, kColumns);
}

Table_TankAttachment* Table_UserAttachment::GetMaxLevelTankAttacment() const
{
    TankAttachmentTableManager* levels = TankAttachmentTableManager::GetInstance();
    Table_TankAttachment* level = levels->GetDataById(m_nTankAttachmentId);
    if (!level)
        return nullptr;
    // The chain is listed from its first level whichever level the id names, so the last entry is
    // the top level even if the id points to the middle.
    std::vector<Table_TankAttachment*> chain = levels->GetChain(level);
    return chain.empty() ? nullptr : chain.back();
}

Table_TankAttachment* Table_UserAttachment::GetRandomLevelTankAttacment() const
{
    TankAttachmentTableManager* levels = TankAttachmentTableManager::GetInstance();
    Table_TankAttachment* level = levels->GetDataById(m_nTankAttachmentId);
    if (!level)
        return nullptr;
    std::vector<Table_TankAttachment*> chain = levels->GetChain(level);
    // An empty chain has to leave here, as the draw below would otherwise get the range 1 to 0.
    if (chain.empty())
        return nullptr;
    // The draw is one-based and the vector zero-based: with three levels, 1 to 3 become indexes 0
    // to 2.
    return chain[size_t(GetRandom(1, int(chain.size())) - 1)];
}
