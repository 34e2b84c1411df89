// The player rules a link answers from its copy of the player's data: blocks,
// fragment counts, generations, prices, the flag set and stamina.
#include "sim/host/GhostLink.h"

#include "data/TankAttachmentTableManager.h"
#include "data/UserAttachmentTableManager.h"
#include "data/UserTankDataTableManager.h"
#include "player/ZV_DB_PlayerBasePk.h"
#include "player/ZV_DB_TankInfo.h"
#include "player/zv_battle_cost.h"

#include <cstring>

namespace {

bool IsKindIndex(int index)
{
    return index >= 0 && index < ZVUserShp::kKinds;
}

// Answers -1 for a missing row; otherwise the row's threshold list and the step count go to the
// shared rule, so both generation getters follow one calculation.
template <class Row>
int GenerationOf(const Row* row, int step)
{
    if (!row)
        return -1;
    const auto& thresholds = row->m_vGenerationThresholds;
    return zv_generation_by_step(thresholds.data(), int(thresholds.size()), step);
}

} // namespace

void GhostLink::SetTankAttr(const ZV_OBJ_ATTR* blocks)
{
    // Null keeps the copy the link already has. The length is that of the member array, so the
    // caller's array must hold at least as many blocks.
    if (blocks)
        std::memcpy(static_cast<void*>(m_TankAttr), blocks, sizeof(m_TankAttr));
}

void GhostLink::SetAttachmentAttr(const ZV_OBJ_ATTR* blocks)
{
    if (blocks)
        std::memcpy(static_cast<void*>(m_AttachmentAttr), blocks, sizeof(m_AttachmentAttr));
}

void GhostLink::SetTankStep(const uint16_t* steps)
{
    if (steps)
        std::memcpy(m_TankStep, steps, sizeof(m_TankStep));
}

void GhostLink::SetAttachmentStep(const uint16_t* steps)
{
    if (steps)
        std::memcpy(m_AttachmentStep, steps, sizeof(m_AttachmentStep));
}

int GhostLink::GetGeneration(int index)
{
    if (!IsKindIndex(index))
        return -1;
    // Table ids start at 1 while the step arrays start at 0: index 0 reads row 1 and
    // m_TankStep[0]. The range check above covers both lookups.
    return GenerationOf(UserTankDataTableManager::GetInstance()->GetDataById(index + 1), m_TankStep[index]);
}

int GhostLink::GetAttachmentGeneration(int index)
{
    if (!IsKindIndex(index))
        return -1;
    return GenerationOf(UserAttachmentTableManager::GetInstance()->GetDataById(index + 1), m_AttachmentStep[index]);
}

int GhostLink::GetSumTankStep()
{
    int sum = 0;
    // Tank and attachment counts are added together over the same kinds; the 16-bit counts are
    // widened to int before the addition.
    for (int i = 0; i < kKinds; ++i)
        sum += m_TankStep[i] + m_AttachmentStep[i];
    return sum;
}

int GhostLink::GetTankPrice(int tankId)
{
    return zvrules::GetTankPrice(m_TankAttr, tankId);
}

int GhostLink::GetTankAttachmentPrice(int tankAttachmentId)
{
    const Table_TankAttachment* row = TankAttachmentTableManager::GetInstance()->GetDataById(tankAttachmentId);
    // The price is worked out from the user attachment behind the row and the row's level in its
    // chain, so a row without that link has no price to give and answers 0.
    if (!row || !row->m_pUserAttachment)
        return 0;
    return zvrules::GetAttachmentPrice(m_AttachmentAttr, row->m_pUserAttachment->m_nId,
                                       zvrules::GetAttachmentChainLevel(row));
}

void GhostLink::SetMission(const uint8_t* bits)
{
    if (bits)
        std::memcpy(m_Mission, bits, sizeof(m_Mission));
}

void GhostLink::SetMissionDone(int bit, bool done)
{
    // A bit outside the set is dropped silently, which keeps a negative or too large bit number
    // from writing beside the array.
    if (bit < 0 || bit >= kMissionBits)
        return;
    // Eight flags share a byte, lowest bit first: bit 13 lies in byte 1 with mask 0x20. Only that
    // flag changes, its seven neighbours are kept.
    const uint8_t mask = uint8_t(1u << (bit % 8));
    if (done)
        m_Mission[bit / 8] = uint8_t(m_Mission[bit / 8] | mask);
    else
        m_Mission[bit / 8] = uint8_t(m_Mission[bit / 8] & ~mask);
}

bool GhostLink::IsMissionDone(int bit)
{
    // The range tests must stay in front: they stop the evaluation before the array is read with a
    // bad bit, which then counts as not done.
    return bit >= 0 && bit < kMissionBits && ((m_Mission[bit / 8] >> (bit % 8)) & 1u) != 0;
}

bool GhostLink::IsMissionDone(int missionId, int sub, bt_map_levelhard levelHard)
{
    return IsMissionDone(ZV_DB_PlayerBasePk::GetMissionBit(missionId, sub, levelHard));
}

bool GhostLink::IsMapUnlock(int mapId, bt_map_levelhard levelHard)
{
    return IsMissionDone(ZV_DB_PlayerBasePk::GetMapUnlockBit(mapId, levelHard));
}

void GhostLink::SetMapUnlock(int mapId, bt_map_levelhard levelHard, bool unlock)
{
    // Map unlocks live in the same bit set as missions, so SetMission replaces them too.
    SetMissionDone(ZV_DB_PlayerBasePk::GetMapUnlockBit(mapId, levelHard), unlock);
}
