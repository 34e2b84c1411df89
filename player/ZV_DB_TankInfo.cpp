/*
 * Turns a record's fragment count into a generation. Each getter finds the table row for its kind
 * of id and hands it to GenerationOf, which applies zv_generation_by_step to the row's thresholds.
 * A missing row gives -1, the same answer as not owned.
 */
#include "player/ZV_DB_TankInfo.h"

#include "data/TankAttachmentTableManager.h"
#include "data/UserAttachmentTableManager.h"
#include "data/UserTankDataTableManager.h"

// Thresholds must ascend, since the first one not reached decides. With 10, 30, 80, a step of 9
// gives -1, 30 gives 1 and 500 gives 2.
int zv_generation_by_step(const int16_t* thresholds, int count, int step)
{
    if (!thresholds || count <= 0 || step < thresholds[0])
        return -1;
    if (count == 1 || step < thresholds[1])
        return 0;
    if (count == 2 || step < thresholds[2])
        return 1;
    return 2;
}

namespace {

template <class Row>
int GenerationOf(const Row* row, int step)
{
    if (!row)
        return -1;
    const auto& t = row->m_vGenerationThresholds;
    return zv_generation_by_step(t.data(), int(t.size()), step);
}

} // namespace

int ZV_DB_TankInfo::GetGeneration(int tankId) const
{
    return GenerationOf(UserTankDataTableManager::GetInstance()->GetDataById(tankId), nStep);
}

int ZV_DB_TankInfo::GetAttachmentGeneration(int attachmentId) const
{
    return GenerationOf(UserAttachmentTableManager::GetInstance()->GetDataById(attachmentId), nStep);
}

int ZV_DB_TankInfo::GetAttachmentGeneration(const Table_UserAttachment* row) const
{
    return GenerationOf(row, nStep);
}

int ZV_DB_TankInfo::GetTankAttachmentGeneration(int tankAttachmentId) const
{
    const Table_TankAttachment* level = TankAttachmentTableManager::GetInstance()->GetDataById(tankAttachmentId);
    return GenerationOf(level ? level->m_pUserAttachment : nullptr, nStep);
}
