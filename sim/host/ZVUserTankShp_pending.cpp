#include "sim/host/ZVUserTankShp.h"

#include "data/TankAttachmentTableManager.h"
#include "foundation/zv_clock.h"
#include "sim/host/ZVActionCodes.h"
#include "sim/host/ZVBattleFeildShp.h"
#include "sim/host/ZVUserShp.h"
#include "sim/host/zv_host_msg.h"
#include "sim/world/ZVBattleMap.h"

#include <algorithm>
#include <cstring>

// The player tank's base storage, missions, rewards and battle end. The
// small record keeping is here in full; the rules of missions, rewards, tank
// choice and the battle save come with their own topics, and until then
// their forms change nothing and answer "not done".

namespace {

constexpr int16_t kStoreTankUpdateHp = 11;
constexpr int16_t kLeaveFollowMsg = 52;

// Storage repair: one fiftieth of the maximum per pass, at least 1.
bool RepairPart(int32_t& hp, int maxHp)
{
    if (hp <= 0 || hp >= maxHp)
        return false;
    hp = std::min(hp + std::max(1, maxHp / 50), maxHp);
    return true;
}

} // namespace

void ZVUserTankShp::RepairStorageTank()
{
    for (ZVTankGameBase* entry : m_StorageList) {
        bool repaired = false;
        if (entry->pTankData && entry->nHp > 0 && entry->nHp < entry->GetBaseHp())
            repaired = RepairPart(entry->nHp, entry->GetBaseHp());
        if (!entry->attachment.IsFree())
            repaired = RepairPart(entry->nAttachmentHp, entry->GetBaseAttchmentMaxHp()) || repaired;
        if (!repaired || !m_pUser)
            continue;
        ZVStorageTankPk record {};
        entry->get(record);
        ZuvaPacket pk;
        pk.set_msg_type(kStoreTankUpdateHp);
        pk.set(&record, int(sizeof record));
        m_pUser->SendMsgToClient(&pk);
    }
}

// Message 10 {ZVStorageTankPk} with notify
void ZVUserTankShp::AddStorageTank(ZVTankGameBase& state, bool notify)
{
    if (!state.pTankData || !m_pUser)
        return;
    ZVTankGameBase* entry = m_StorageList.create_obj();
    if (!entry)
        return;
    *entry = state;
    entry->removeBuff(tank_buff_5);
    if (!notify)
        return;
    ZVStorageTankPk record {};
    state.get(record);
    ZuvaPacket pk;
    pk.set_msg_type(zvhostmsg::kStoreTank);
    pk.set(&record, int(sizeof record));
    m_pUser->SendMsgToClient(&pk);
}

int ZVUserTankShp::GetStorageTankCount() const
{
    int n = 0;
    for (const ZVTankGameBase* entry : m_StorageList)
        if (entry->isTank())
            ++n;
    return n;
}

bool ZVUserTankShp::SelectTank(int&, int&)
{
    return false;
}

void ZVUserTankShp::UpdateMission(bt_mission_type, int, bool)
{
}

// Message 23 {64-byte mission record; int32 flag}
void ZVUserTankShp::UpdateMissionDataToClient(uint8_t flag)
{
    if (!m_pUser)
        return;
    ZuvaPacket pk;
    pk.set_msg_type(zvhostmsg::kUpdateBattleMission);
    pk.set(m_Missions, int(sizeof m_Missions));
    pk.set_int(flag);
    m_pUser->SendMsgToClient(&pk);
}

BtMissionSlot* ZVUserTankShp::getMissionById(int missionId)
{
    for (BtMissionSlot& slot : m_Missions)
        if (slot.nMissionId == missionId)
            return &slot;
    return nullptr;
}

int ZVUserTankShp::GetMissionTime() const
{
    const uint64_t now = ZVGetTimeTick();
    const uint64_t running = now > m_nMissionStartTick ? now - m_nMissionStartTick : 0;
    return int32_t(uint32_t(m_nMissionTime) + uint32_t(running));
}

void ZVUserTankShp::StartXunLianeMission()
{
}

bool ZVUserTankShp::NoticeBattleEnd(int)
{
    return false;
}

// Action 18 {int32 battle id; int32 exp; int32 level; int32 hp; int32 max hp;
// int32 attachment id; int32 attachment hp; int32 attachment max hp}
void ZVUserTankShp::ClearGameInfo()
{
    m_nRandomDropCount = 0;
    m_StorageList.clear_objs();
    std::memset(m_nDescovers, 0, sizeof m_nDescovers);
    std::memset(static_cast<void*>(m_Missions), 0, sizeof m_Missions);
    m_Stats = ZVUserBattleStats {};
    SetJunka(0);
    m_nMissionTime = 0;

    ZVBattleFeildShp* feild = GetBattleFeild();
    if (!feild || !IsLive())
        return;
    m_GameBase.nExp = 0;
    m_GameBase.nLevel = 0;
    m_GameBase.nHp = GetMaxHp();
    AttachMentBase& attachment = m_GameBase.attachment;
    const bool keep = !attachment.IsFree() && m_GameBase.nAttachmentHp > 0 && m_pUser
        && m_pUser->GetAttachmentGeneration(attachment.GetUserAttachmentId() - 1) >= 0;
    if (keep) {
        m_GameBase.nAttachmentHp = GetAttchmentMaxHp();
    } else {
        attachment.pRow = nullptr;
        attachment.nLevel = 0;
        attachment.attr.Clear();
        m_GameBase.nAttachmentHp = 0;
        m_GameBase.nAttachmentCharge = 0;
        m_GameBase.nAttachmentReadyTime = 0;
    }
    if (ZuvaPacket* batch = feild->BeginAction(battle_tank_reset, 32)) {
        batch->set_int(m_GameBase.nBattleId);
        batch->set_int(0);
        batch->set_int(0);
        batch->set_int(m_GameBase.nHp);
        batch->set_int(GetMaxHp());
        batch->set_int(keep ? attachment.pRow->m_nId : 0);
        batch->set_int(keep ? m_GameBase.nAttachmentHp : 0);
        batch->set_int(keep ? m_GameBase.nAttachmentHp : 0);
    }
}

void ZVUserTankShp::SaveGameTempToClient()
{
}

// The revival rules (restart building, favourite tank, reserves) come with
// their own topic; until then a dead player tank stays off the field.
bool ZVUserTankShp::ReviveTank(bool)
{
    return false;
}

void ZVUserTankShp::SendLeavelAIFollow(int battleId)
{
    zvhostmsg::SendInts(m_pUser, kLeaveFollowMsg, {battleId});
}
