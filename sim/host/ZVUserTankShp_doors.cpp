// What the player's tank does with the items and doors it touches: captured
// tanks, money and discoveries, the own base, stage and map doors, the map
// selection and the training ground.
#include "sim/host/ZVUserTankShp.h"

#include "data/BuildingTableManager.h"
#include "data/MapInfoTableManager.h"
#include "data/TankAttachmentTableManager.h"
#include "data/TankDataTableManager.h"
#include "data/UserTankDataTableManager.h"
#include "foundation/zv_clock.h"
#include "sim/host/ZVBattleFeildShp.h"
#include "sim/host/ZVUserShp.h"
#include "sim/host/zv_host_msg.h"
#include "sim/world/ZVBattleMap.h"

#include <algorithm>
#include <cstring>

namespace {

// Item kinds (building column 2).
constexpr int kCapturedTank = 200;
constexpr int kCaptureStorageLimit = 26; // a captured tank needs a base with at most this many entries
constexpr int kMoneyItems[] = {203, 207};
constexpr int kFirstDiscovery = 301;
constexpr int kLastDiscovery = 306;
constexpr int kMoneyBonusAttr = 30;

// Doors by building id.
constexpr int kOwnBaseDoor = 54;
constexpr int kStageDoor = 85;
constexpr int kMapDoor = 86;
constexpr int kMapSelectionDoor = 418;
constexpr int kTrainingDoor = 429;
constexpr int kDoorArrival = 419;

// Map kinds (map-info column 4); the training ground is the class's own.
constexpr int kReturnMapKind = 5;

constexpr int kTrainingGroundMap = 500;
constexpr int kFirstStageMap = 159; // a door to it completes the new player's stage
constexpr int kNewStageDone = 1002;
constexpr int kEnemyTeamKindFrom = 33000;
constexpr int kEnemyTeamKind = 3;
constexpr int kMissionRunsReport = 390;

bool IsMoneyItem(int kind)
{
    return std::find(std::begin(kMoneyItems), std::end(kMoneyItems), kind) != std::end(kMoneyItems);
}

const Table_UserTankData* UserRowOf(int tankId)
{
    return tankId > 0 ? UserTankDataTableManager::GetInstance()->GetDataById(tankId) : nullptr;
}

} // namespace

bool ZVUserTankShp::ItemTouch(ZVBtObjectShp* item)
{
    if (!item || !m_pBattleMap || !GetBattleFeild() || !m_pUser)
        return false;
    const int kind = item->m_pBuilding ? item->m_pBuilding->m_nPicture : 0;
    if (kind == kCapturedTank && item->data1 > 0) {
        if (GetStorageObjCount() > kCaptureStorageLimit)
            return false;
        if (Table_TankData* row = TankDataTableManager::GetInstance()->GetDataById(item->data1)) {
            if (!CaptureTank(*row, *item))
                return false;
        }
    } else if (IsMoneyItem(kind)) {
        const int64_t amount =
            int64_t(item->m_pBuilding->m_nData12) * (100 + m_GameBase.GetAttributeCom(kMoneyBonusAttr, 3)) / 100;
        const int gain = int(std::clamp<int64_t>(amount, INT32_MIN, INT32_MAX));
        SetJunka(int(std::clamp<int64_t>(int64_t(GetJunka()) + gain, 0, INT32_MAX)));
        UpdateMission(bt_mission_junka, gain, true);
    } else if (kind >= kFirstDiscovery && kind <= kLastDiscovery) {
        AddDescoverReward(kind - 300);
        UpdateMission(bt_mission_discover, 1, true);
        ++m_Stats.nCounters[ZVUserBattleStats::kDiscoveries];
    }
    return ZVTankShp::ItemTouch(item);
}

bool ZVUserTankShp::CaptureTank(Table_TankData& row, const ZVBtObjectShp& item)
{
    ZVBattleFeildShp* feild = GetBattleFeild();
    const int team = GetTeamId();
    const ZVTeamInfo* info = feild->GetTeamInfo(team);
    if (!info)
        return false;
    ZVTankGameBase entry {};
    entry.nBattleId = feild->CreateClientObjIdx();
    entry.pTankData = &row;
    entry.nWeaponDirect = team == 1 ? bt_direction_up : bt_direction_down;
    entry.nGeneration = int16_t(item.data3);
    entry.nLevel = int16_t(std::max(0, info->nTeamLevel));
    if (item.data2 > 0) {
        entry.attachment.pRow = TankAttachmentTableManager::GetInstance()->GetDataById(item.data2);
        entry.attachment.nLevel = item.data4;
    }
    entry.SetupAttribute(m_pUser, true);
    AddStorageTank(entry, true);

    // The best tank is the dearest one the player deployed or captured; a
    // tank without a price replaces only a best tank without one.
    const Table_UserTankData* best = UserRowOf(m_Stats.nBestTankId);
    const Table_UserTankData* mine = row.m_pUserTankData;
    if (m_Stats.nBestTankId == 0 || !best || (mine && mine->m_nBattleCost >= best->m_nBattleCost))
        m_Stats.nBestTankId = row.m_nId;
    return true;
}

bool ZVUserTankShp::TransPortTouch(ZVBtObjectShp* building)
{
    return ZVTankShp::TransPortTouch(building);
}

bool ZVUserTankShp::LeaveFieldIntoStorage(bool notify, bt_tank_destroy_type kind)
{
    ZVBattleMap* map = m_pBattleMap;
    // A full base cannot take the tank, and the tank is never dropped: it
    // stays on the field.
    if (!map || IsStorageFull() || !AddStorageTank(m_GameBase, notify))
        return false;
    SendActionDestroy(kind, bt_infantry_death_none);
    map->SendBulletsDestroy(this, false);
    ClearFromMap();
    ClearTank();
    return true;
}

bool ZVUserTankShp::LeaveForMap(ZVBattleMap* next)
{
    const int team = GetTeamId();
    if (!LeaveFieldIntoStorage(false, bt_tank_destroy_stopped))
        return false;
    // The clients see the tank go before they change maps.
    GetBattleFeild()->ProcessActionMsgs();
    Init(next, team);
    return true;
}

bool ZVUserTankShp::NextDoorTouch(ZVBtObjectShp* door)
{
    if (!door || !door->m_pBuilding || !m_pBattleMap || !GetBattleFeild() || !m_pUser)
        return false;
    switch (door->m_pBuilding->m_nId) {
    case kOwnBaseDoor:
        if (door->m_nTeam == GetTeamId() && !IsStorageFull()) {
            DoRenZhiPrize();
            LeaveFieldIntoStorage(true, bt_tank_destroy_removed);
        }
        break;
    case kStageDoor:
        PassStageDoor(*door);
        break;
    case kMapDoor:
        PassMapDoor(*door);
        break;
    case kMapSelectionDoor:
        PassMapSelectionDoor();
        break;
    case kTrainingDoor:
        PassTrainingDoor();
        break;
    default:
        break;
    }
    return ZVTankShp::NextDoorTouch(door);
}

// Every player goes home, the battle's maps are freed and the next stage's
// map is made; the players learn of it by message 29 {0, 0}.
void ZVUserTankShp::PassStageDoor(const ZVBtObjectShp& door)
{
    ZVBattleMap* map = m_pBattleMap;
    ZVBattleFeildShp* feild = GetBattleFeild();
    if (door.m_nMissionDone > 0)
        feild->UpdateAllPlayerMissionDone(map, door.m_nMissionDone, 1);
    DoRenZhiPrize();
    uint16_t& throughDoor = m_Stats.nCounters[ZVUserBattleStats::kFollowersThroughDoor];
    throughDoor = uint16_t(throughDoor + map->GetTankFollowerCount(this));
    feild->AllPeopleGoHome();
    feild->FreeMaps();
    const int target = door.data1 != 0 ? door.data1 : (map->GetMapInfo() ? map->GetMapInfo()->m_nNextMap : 0);
    if (target >= kEnemyTeamKindFrom && feild->GetType() == BATTLEFEILD_TYPE_BATTLE)
        feild->GetTeamInfo(2)->nTeamCode = kEnemyTeamKind;
    ZVBattleMap* next = feild->CreateMap(target, -1);
    if (!next || next->IsFree()) {
        m_pUser->Exit("Error!", "pMapObj == NULL");
        return;
    }
    Init(next, GetTeamId());
    feild->ProcessActionMsgs();
    feild->AllPeopleUpdateMap();
}

// Message 29 {int32 arrival building client id or 0; int32 old battle id}
void ZVUserTankShp::PassMapDoor(const ZVBtObjectShp& door)
{
    ZVBattleMap* old = m_pBattleMap;
    ZVBattleFeildShp* feild = GetBattleFeild();
    const Table_MapInfo* row = old->GetMapInfo();
    if (!row)
        return;
    const int kind = row->m_nMapType;
    const bool backToMain = kind == kTrainingGroundKind || kind == kReturnMapKind;
    ZVBattleMap* next = backToMain ? feild->FindMainMap() : feild->CreateMap(door.data2, -1);
    // A map that has left the battle is no place to go. The training
    // ground's set is dropped on the way out, so its base is never full.
    if (!next || next->IsFree() || (kind != kTrainingGroundKind && IsStorageFull()))
        return;
    if (kind == kTrainingGroundKind) {
        m_StorageList.clear_objs();
        RetsetTank();
        std::memset(static_cast<void*>(m_Missions), 0, sizeof(m_Missions));
        UpdateMissionDataToClient(0);
        m_nMissionTime = 0;
        m_nMissionStartTick = ZVGetTimeTick();
    } else {
        old->SaveFollowTank(this);
    }
    if (door.data2 == kFirstStageMap)
        zvhostmsg::SendInts(m_pUser, zvhostmsg::kNewStageDone, {kNewStageDone});
    const int oldId = GetBattleId();
    if (!LeaveForMap(next))
        return;

    const ZVBtObjectShp* arrival = nullptr;
    if (door.data3 >= 1) {
        arrival = next->GetBuildingByDataType(kMapDoor, door.data3, -1, -1);
        if (!arrival)
            arrival = next->GetBuildingByDataType(kDoorArrival, door.data3, -1, -1);
    } else if (kind == kTrainingGroundKind) {
        arrival = next->GetBuildingByDataType(kTrainingDoor, 0, -1, -1);
    } else if (kind == kReturnMapKind) {
        arrival = next->GetBuildingByDataType(kMapSelectionDoor, 0, -1, -1);
    }
    zvhostmsg::SendInts(m_pUser, zvhostmsg::kSelectBattleMap, {arrival ? arrival->m_nClientObjId : 0, oldId});
    // Nobody stays behind on a training ground or a side map.
    if (backToMain && next != old && !feild->GetOnePlayer(old, nullptr, 1) && !feild->GetOnePlayer(old, nullptr, 2))
        old->DetachBattleFeild();
}

// Message 44, no body.
void ZVUserTankShp::PassMapSelectionDoor()
{
    ZVBattleMap* map = m_pBattleMap;
    const bool inMission = m_Missions[0].nMissionId > 0;
    if (inMission && IsStorageFull())
        return;
    SendActionDestroy(bt_tank_destroy_follow_saved, bt_infantry_death_none);
    map->ScatterRenZhi(this);
    // The hostages are on the map now; the stored tank no longer carries them.
    for (int buff = tank_buff_13; buff <= tank_buff_15; ++buff)
        m_GameBase.buffs[buff] = 0;
    if (inMission)
        AddStorageTank(m_GameBase, true);
    ClearFromMap();
    ClearTank();
    zvhostmsg::SendInts(m_pUser, zvhostmsg::kOpenSelectMapDoor, {});
}

// Message 29 {int32 client id of the training ground's door 86 of data 1;
// int32 old battle id}
void ZVUserTankShp::PassTrainingDoor()
{
    if (m_Missions[0].nMissionId > 0) {
        SendReport(kMissionRunsReport);
        return;
    }
    ZVBattleMap* old = m_pBattleMap;
    ZVBattleFeildShp* feild = GetBattleFeild();
    ZVBattleMap* ground = feild->CreateMap(kTrainingGroundMap, old->m_nHardValue);
    if (!ground || ground->IsFree() || ground == old)
        return;
    SetupXunLianChang();
    const int oldId = GetBattleId();
    if (!LeaveForMap(ground))
        return;
    if (const ZVBtObjectShp* arrival = ground->GetBuildingByDataType(kMapDoor, 1, -1, -1))
        zvhostmsg::SendInts(m_pUser, zvhostmsg::kSelectBattleMap, {arrival->m_nClientObjId, oldId});
}
