// The missions of the current map: their start, their progress by the
// events of the battle, the mission clock and giving them up.
#include "sim/host/ZVUserTankShp.h"

#include "data/BtMissionTableManager.h"
#include "data/LevelUpTableManager.h"
#include "data/MapInfoTableManager.h"
#include "data/TankAttachmentTableManager.h"
#include "data/TankDataTableManager.h"
#include "foundation/ZuvaPacket.h"
#include "foundation/zv_clock.h"
#include "player/ZV_DB_PlayerBasePk.h"
#include "sim/host/ZVBattleFeildShp.h"
#include "sim/host/ZVUserShp.h"
#include "sim/host/zv_host_msg.h"
#include "sim/world/ZVBattleMap.h"

#include <algorithm>
#include <cstring>

namespace {

constexpr int kTrainingMissionId = 60001;
constexpr uint64_t kTrainingSpawnDelayMs = 3000;
constexpr int64_t kMsPerMinute = 60000;
// Mission ids below it name no done flag.
constexpr int kFirstFlaggedMission = 100;

// Money a mission starts with when the level table cannot say.
constexpr int kLeastMissionJunka = 10;
// A level row with a higher id than this is treated like a missing one and gives the least amount.
constexpr int kHighestLevelRow = 100;
// A starting storage value: attachment id x 10000 + tank id.
constexpr int kAttachmentFactor = 10000;

// Column 2 of the level's row, less what the tank in play and its attachment
// cost, at least 10; a tank that is not in play costs nothing. A mounted
// attachment (IsFree false) always has its user-attachment row: IsFree
// reads the id through that row.
int StartingJunka(ZVUserTankShp& tank, ZVUserShp& user)
{
    const Table_LevelUp* level = LevelUpTableManager::GetInstance()->GetDataById(user.GetLevel());
    if (!level || level->m_nId > kHighestLevelRow)
        return kLeastMissionJunka;
    int junka = level->m_nCost;
    if (!tank.IsLive())
        return junka;
    // The game data of the tank is read only past the IsLive check, because the price look-up goes
    // through pTankData.
    const ZVTankGameBase& game = tank.m_GameBase;
    junka -= user.GetTankPrice(game.pTankData->m_nId);
    // An attachment without hit points left costs nothing.
    if (!game.attachment.IsFree() && game.nAttachmentHp >= 1)
        junka -= user.GetTankAttachmentPrice(game.attachment.pRow->m_nId);
    // With a level cost of 500, a tank price of 300 and an attachment price of 250 the rest is
    // -50, so the mission starts with 10.
    return std::max(junka, kLeastMissionJunka);
}

// The rule of a mission kind applied to one slot; true when it changed.
bool ApplyMissionRule(BtMissionSlot& slot, const Table_BtMission& row, int value)
{
    // What value means depends on the kind: the first group takes it as the new state, the time
    // limit as elapsed milliseconds, and the default adds it to the progress. The death limit
    // ignores it and counts one for each call.
    switch (row.m_nType) {
    case bt_mission_target0:
    case bt_mission_target1:
    case bt_mission_target2:
    case bt_mission_survive_time:
    case bt_mission_target11:
    case bt_mission_training: {
        const uint8_t state = uint8_t(value);
        if (slot.nState == state)
            return false;
        slot.nState = state;
        return true;
    }
    case bt_mission_time_limit:
        // The product is made in 64 bits, since a goal of 35792 minutes or more would overflow an
        // int. A goal of 5 fails once value reaches 300000.
        if (slot.nState == BtMissionSlot::State_Failed || value < int64_t(row.m_nGoal) * kMsPerMinute)
            return false;
        slot.nState = BtMissionSlot::State_Failed;
        return true;
    case bt_mission_death_limit:
        if (slot.nState == BtMissionSlot::State_Failed)
            return false;
        // With a goal of 3 the first two calls leave nValue at 1 and 2, and the third sets it to 3
        // and fails the mission. Later calls stop at the check above.
        if (++slot.nValue >= row.m_nGoal) {
            slot.nValue = row.m_nGoal;
            slot.nState = BtMissionSlot::State_Failed;
        }
        return true;
    default: {
        const BtMissionSlot before = slot;
        // The sum is made in 64 bits so that a large value cannot overflow. With a goal of 10, a
        // progress of 8 and a value of 5, the sum of 13 is cut to 10 and the slot is done.
        const int64_t progress = int64_t(slot.nValue) + value;
        if (progress >= row.m_nGoal) {
            slot.nValue = row.m_nGoal;
            slot.nState = BtMissionSlot::State_Done;
        } else {
            // Here the progress is below the goal, so only the lower end can leave the range of
            // nValue.
            slot.nValue = int32_t(std::max<int64_t>(progress, INT32_MIN));
        }
        // An event that adds nothing, or that comes after the goal was reached, reports no change
        // and so causes no message.
        return slot.nValue != before.nValue || slot.nState != before.nState;
    }
    }
}

} // namespace

// Message 13 {int32 n; n x ZVStorageTankPk}; message 39 {int32 mission time}
void ZVUserTankShp::SetupMission(Table_MapInfo* mapInfo)
{
    // The first mission of the map is the main one: its row decides what goes into the storage,
    // and without that row nothing is changed. Entries are added to those the storage list already
    // holds.
    ZVBattleFeildShp* feild = GetBattleFeild();
    if (!mapInfo || !m_pBattleMap || !feild || !m_pUser || mapInfo->m_vMissions.empty())
        return;
    const Table_BtMission* main = BtMissionTableManager::GetInstance()->GetDataById(mapInfo->m_vMissions[0]);
    if (!main)
        return;
    SetJunka(StartingJunka(*this, *m_pUser));

    for (int v : main->m_vStorage) {
        ZVTankGameBase* entry = IsStorageFull() ? nullptr : m_StorageList.create_obj();
        if (!entry)
            break;
        *entry = ZVTankGameBase {};
        // 30012 stands for attachment 3 and tank 12, while 12 is tank 12 alone.
        const int tankId = v > kAttachmentFactor ? v % kAttachmentFactor : v;
        // Generations are indexed from 0, ids from 1. A tank for which the player has no
        // generation (-1) is still stored, with generation 0.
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
        // The probe only turns the attachment row into the user attachment id. The entry is not
        // touched until the generation is known, so with -1 it stays a tank without an attachment.
        AttachMentBase probe {};
        probe.pRow = row;
        const int attachmentGeneration = m_pUser->GetAttachmentGeneration(probe.GetUserAttachmentId() - 1);
        if (attachmentGeneration == -1)
            continue;
        entry->attachment.pRow = row;
        // The call above ran before the attachment row was set, so the attributes are set up again
        // with it.
        entry->SetupAttribute(m_pUser, true);
        entry->nAttachmentHp = row->m_nHp;
        entry->attachment.nLevel = attachmentGeneration;
    }

    ZuvaPacket storage;
    storage.set_msg_type(zvhostmsg::kStoreTankList);
    // The count is read after the loop, so it matches the records that follow even when a full
    // storage ended the loop early.
    storage.set_int(m_StorageList.count());
    for (const ZVTankGameBase* entry : m_StorageList) {
        const ZVStorageTankPk record = StorageRecord(*entry);
        storage.set(&record, int(sizeof(record)));
    }
    m_pUser->SendMsgToClient(&storage);

    std::memset(static_cast<void*>(m_Missions), 0, sizeof(m_Missions));
    // A slot keeps the position its mission has in the map's list, so slot 0 is the main mission.
    // An id below 1 leaves its slot empty.
    for (int k = 0; k < kZVMissionSlots && k < int(mapInfo->m_vMissions.size()); ++k) {
        if (mapInfo->m_vMissions[size_t(k)] >= 1)
            m_Missions[k].nMissionId = mapInfo->m_vMissions[size_t(k)];
    }
    UpdateMissionDataToClient(0);
    // GiveUpMission undoes both calls with the same mission id.
    if (m_Missions[0].nMissionId >= 1) {
        m_pBattleMap->DoChangeMissionDoor(GetTeamId(), true);
        m_pBattleMap->DoSluice(m_Missions[0].nMissionId);
    }
    // GetMissionTime adds these two fields, so both must be reset before the message reads the
    // time.
    m_nMissionStartTick = ZVGetTimeTick();
    m_nMissionTime = 0;
    zvhostmsg::SendInts(m_pUser, zvhostmsg::kAcceptMission, {GetMissionTime()});
}

// Message 42 {int32 mission time}
void ZVUserTankShp::StartMission()
{
    if (m_Missions[0].nMissionId <= 0)
        return;
    // Only the start tick moves. Time already collected in m_nMissionTime still counts.
    m_nMissionStartTick = ZVGetTimeTick();
    zvhostmsg::SendInts(m_pUser, zvhostmsg::kStartMission, {GetMissionTime()});
}

// Messages 39 and 42 {int32 mission time}
void ZVUserTankShp::StartXunLianeMission()
{
    if (!m_pBattleMap)
        return;
    // Training fills slot 0 directly, without a map list or storage, and is accepted and started
    // in one go.
    std::memset(static_cast<void*>(m_Missions), 0, sizeof(m_Missions));
    m_Missions[0].nMissionId = kTrainingMissionId;
    UpdateMissionDataToClient(0);
    const uint64_t now = ZVGetTimeTick();
    m_nMissionStartTick = now;
    m_nMissionTime = 0;
    // The spawn timer of the map is set 3000 ms ahead of the mission start.
    m_pBattleMap->m_nSpawnTimer = now + kTrainingSpawnDelayMs;
    zvhostmsg::SendInts(m_pUser, zvhostmsg::kAcceptMission, {GetMissionTime()});
    zvhostmsg::SendInts(m_pUser, zvhostmsg::kStartMission, {GetMissionTime()});
}

// Passes one battle event to each open slot whose mission is of the kind, not just to the first.
// Without a main mission in slot 0 nothing is counted.
void ZVUserTankShp::UpdateMission(bt_mission_type kind, int value, bool notify)
{
    if (!GetBattleFeild() || m_Missions[0].nMissionId == 0)
        return;
    bool changed = false;
    for (BtMissionSlot& slot : m_Missions) {
        if (slot.nState == BtMissionSlot::State_Closed)
            continue;
        const Table_BtMission* row = BtMissionTableManager::GetInstance()->GetDataById(slot.nMissionId);
        if (!row || row->m_nType != kind)
            continue;
        // The rule stands on the left of the || so that it still runs for later slots once changed
        // is true.
        changed = ApplyMissionRule(slot, *row, value) || changed;
    }
    // Flag 1 marks progress in a running mission; the calls that replace or clear the slots send
    // 0.
    if (changed && notify)
        UpdateMissionDataToClient(1);
}

// Writes the state past the rules of ApplyMissionRule, also into closed slots, and sends nothing
// to the client.
void ZVUserTankShp::setMissionState(bt_mission_type kind, int state)
{
    for (BtMissionSlot& slot : m_Missions) {
        if (slot.nMissionId == 0)
            continue;
        const Table_BtMission* row = BtMissionTableManager::GetInstance()->GetDataById(slot.nMissionId);
        if (row && row->m_nType == kind)
            slot.nState = uint8_t(state);
    }
}

// The first slot of the kind decides. A result of 0 can also mean that no current mission is of
// this kind.
uint8_t ZVUserTankShp::getMissionState(bt_mission_type kind)
{
    for (const BtMissionSlot& slot : m_Missions) {
        if (slot.nMissionId == 0)
            continue;
        const Table_BtMission* row = BtMissionTableManager::GetInstance()->GetDataById(slot.nMissionId);
        if (row && row->m_nType == kind)
            return slot.nState;
    }
    return 0;
}

Table_BtMission* ZVUserTankShp::getMissionInfoByType(bt_mission_type kind)
{
    for (const BtMissionSlot& slot : m_Missions) {
        if (slot.nMissionId == 0)
            continue;
        Table_BtMission* row = BtMissionTableManager::GetInstance()->GetDataById(slot.nMissionId);
        if (row && row->m_nType == kind)
            return row;
    }
    return nullptr;
}

// Message 23 {64-byte mission record; int32 flag}
void ZVUserTankShp::UpdateMissionDataToClient(uint8_t flag)
{
    if (!m_pUser)
        return;
    ZuvaPacket pk;
    pk.set_msg_type(zvhostmsg::kUpdateBattleMission);
    // The slots are sent byte for byte, so the layout of BtMissionSlot is part of the message
    // format.
    pk.set(m_Missions, int(sizeof m_Missions));
    pk.set_int(flag);
    m_pUser->SendMsgToClient(&pk);
}

// The pointer leads into m_Missions, so its content changes when the slots are refilled. Id 0
// finds the first empty slot.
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
    // A clock that is not past the start tick counts as 0 instead of wrapping. With 5000
    // collected, a start at 1000 and a clock of 4000 the result is 8000.
    const uint64_t running = now > m_nMissionStartTick ? now - m_nMissionStartTick : 0;
    return int32_t(uint32_t(m_nMissionTime) + uint32_t(running));
}

void ZVUserTankShp::GiveUpMission()
{
    // The door and the sluice come first, because the mission id they need is wiped with the slots
    // below.
    if (m_Missions[0].nMissionId > 0 && m_pBattleMap) {
        m_pBattleMap->DoChangeMissionDoor(GetTeamId(), false);
        m_pBattleMap->DoSluiceClose(m_Missions[0].nMissionId);
    }
    ClearGameInfo();
    std::memset(static_cast<void*>(m_Missions), 0, sizeof(m_Missions));
    UpdateMissionDataToClient(0);
    m_nMissionTime = 0;
    m_nMissionStartTick = ZVGetTimeTick();
}

void ZVUserTankShp::SetMissionDone(int missionId, int sub, bt_map_levelhard levelHard)
{
    if (!m_pUser || missionId < kFirstFlaggedMission)
        return;
    m_pUser->SetMissionDone(ZV_DB_PlayerBasePk::GetMissionBit(missionId, sub, levelHard), true);
}

void ZVUserTankShp::SetMapUnlock(int mapId, bt_map_levelhard levelHard, bool unlock)
{
    if (m_pUser)
        m_pUser->SetMapUnlock(mapId, levelHard, unlock);
}
