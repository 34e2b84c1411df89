// The start of a mission map's missions and of the mission clock.
#include "sim/host/ZVUserTankShp.h"

#include "data/BtMissionTableManager.h"
#include "data/LevelUpTableManager.h"
#include "data/MapInfoTableManager.h"
#include "data/TankAttachmentTableManager.h"
#include "data/TankDataTableManager.h"
#include "foundation/ZuvaPacket.h"
#include "foundation/zv_clock.h"
#include "sim/host/ZVBattleFeildShp.h"
#include "sim/host/ZVUserShp.h"
#include "sim/host/zv_host_msg.h"
#include "sim/world/ZVBattleMap.h"

#include <algorithm>
#include <cstring>

namespace {

// Money a mission starts with when the level table cannot say.
constexpr int kLeastMissionJunka = 10;
constexpr int kHighestLevelRow = 100;
// A starting storage value: attachment id x 10000 + tank id.
constexpr int kAttachmentFactor = 10000;

// Column 2 of the level's row, less what the tank in play and its attachment
// cost, at least 10; a tank that is not in play costs nothing.
int StartingJunka(ZVUserTankShp& tank, ZVUserShp& user)
{
    const Table_LevelUp* level = LevelUpTableManager::GetInstance()->GetDataById(user.GetLevel());
    if (!level || level->m_nId > kHighestLevelRow)
        return kLeastMissionJunka;
    int junka = level->m_nCost;
    if (!tank.IsLive())
        return junka;
    const ZVTankGameBase& game = tank.m_GameBase;
    junka -= user.GetTankPrice(game.pTankData->m_nId);
    if (!game.attachment.IsFree() && game.nAttachmentHp >= 1)
        junka -= user.GetTankAttachmentPrice(game.attachment.pRow->m_nId);
    return std::max(junka, kLeastMissionJunka);
}

} // namespace

// Message 13 {int32 n; n x ZVStorageTankPk}; message 39 {int32 mission time}
void ZVUserTankShp::SetupMission(Table_MapInfo* mapInfo)
{
    ZVBattleFeildShp* feild = GetBattleFeild();
    if (!mapInfo || !m_pBattleMap || !feild || !m_pUser || mapInfo->m_vMissions.empty())
        return;
    const Table_BtMission* main = BtMissionTableManager::GetInstance()->GetDataById(mapInfo->m_vMissions[0]);
    if (!main)
        return;
    SetJunka(StartingJunka(*this, *m_pUser));

    for (int v : main->m_vStorage) {
        ZVTankGameBase* entry = m_StorageList.create_obj();
        if (!entry)
            break;
        *entry = ZVTankGameBase {};
        const int tankId = v > kAttachmentFactor ? v % kAttachmentFactor : v;
        const int generation = m_pUser->GetGeneration(tankId - 1);
        entry->nGeneration = int16_t(generation == -1 ? 0 : generation);
        entry->nBattleId = feild->CreateClientObjIdx();
        entry->pTankData = TankDataTableManager::GetInstance()->GetDataById(tankId);
        entry->SetupAttribute(m_pUser, true);
        entry->nWeaponDirect = bt_direction_up;
        if (v < kAttachmentFactor)
            continue;
        Table_TankAttachment* row = TankAttachmentTableManager::GetInstance()->GetDataById(v / kAttachmentFactor);
        if (!row)
            continue;
        AttachMentBase probe {};
        probe.pRow = row;
        const int attachmentGeneration = m_pUser->GetAttachmentGeneration(probe.GetUserAttachmentId() - 1);
        if (attachmentGeneration == -1)
            continue;
        entry->attachment.pRow = row;
        entry->SetupAttribute(m_pUser, true);
        entry->nAttachmentHp = row->m_nHp;
        entry->attachment.nLevel = attachmentGeneration;
    }

    ZuvaPacket storage;
    storage.set_msg_type(zvhostmsg::kStoreTankList);
    storage.set_int(m_StorageList.count());
    for (const ZVTankGameBase* entry : m_StorageList) {
        ZVStorageTankPk record {};
        entry->get(record);
        storage.set(&record, int(sizeof(record)));
    }
    m_pUser->SendMsgToClient(&storage);

    std::memset(static_cast<void*>(m_Missions), 0, sizeof(m_Missions));
    for (int k = 0; k < kZVMissionSlots && k < int(mapInfo->m_vMissions.size()); ++k) {
        if (mapInfo->m_vMissions[size_t(k)] >= 1)
            m_Missions[k].nMissionId = mapInfo->m_vMissions[size_t(k)];
    }
    UpdateMissionDataToClient(0);
    if (m_Missions[0].nMissionId >= 1) {
        m_pBattleMap->DoChangeMissionDoor(GetTeamId(), true);
        m_pBattleMap->DoSluice(m_Missions[0].nMissionId);
    }
    m_nMissionStartTick = ZVGetTimeTick();
    m_nMissionTime = 0;
    zvhostmsg::SendInts(m_pUser, zvhostmsg::kAcceptMission, {GetMissionTime()});
}

// Message 42 {int32 mission time}
void ZVUserTankShp::StartMission()
{
    if (m_Missions[0].nMissionId <= 0)
        return;
    m_nMissionStartTick = ZVGetTimeTick();
    zvhostmsg::SendInts(m_pUser, zvhostmsg::kStartMission, {GetMissionTime()});
}
