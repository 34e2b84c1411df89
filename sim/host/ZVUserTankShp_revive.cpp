// A dead player tank coming back, the favourite tank restored, and the base
// storage of the training ground.
#include "sim/host/ZVUserTankShp.h"

#include "data/BuildingTableManager.h"
#include "data/MapInfoTableManager.h"
#include "data/TankAttachmentTableManager.h"
#include "data/TankDataTableManager.h"
#include "data/UserAttachmentTableManager.h"
#include "sim/host/ZVBattleFeildShp.h"
#include "sim/host/ZVUserShp.h"
#include "sim/host/zv_battle_start.h"
#include "sim/world/ZVBattleMap.h"

namespace {

constexpr int kOwnBaseDoor = 54;
constexpr int kStartBuilding = 418;
constexpr int kTrainingLevel = 3;
constexpr int kStartPosKind = 1;

// ReviveTank asks for no cooldown when the start building has one of these ids.
bool IsDoorArrival(int buildingId)
{
    return buildingId == 429 || buildingId == 86 || buildingId == 419;
}

bool IsFirstCity(int mapId)
{
    return mapId == kZVFirstCityMap || mapId == kZVFirstCityMapHard;
}

} // namespace

// Builds a fresh state for a tank and attachment the player chose. When it returns false, out is
// untouched and no battle id has been used up.
bool ZVUserTankShp::MakeChosenState(int tankId, int attachmentId, ZVTankGameBase& out)
{
    ZVBattleFeildShp* feild = GetBattleFeild();
    Table_TankData* row = TankDataTableManager::GetInstance()->GetDataById(tankId);
    if (!row || !feild || !m_pUser)
        return false;
    out = ZVTankGameBase {};
    out.nBattleId = feild->CreateClientObjIdx();
    out.pTankData = row;
    out.attachment.pRow = TankAttachmentTableManager::GetInstance()->GetDataById(attachmentId);
    out.SetupAttribute(m_pUser, true);
    out.nWeaponDirect = bt_direction_up;
    const int generation = m_pUser->GetGeneration(tankId - 1);
    // Unlike RetsetTank, this accepts a tank without a generation (-1) and gives it generation 0.
    out.nGeneration = int16_t(generation == -1 ? 0 : generation);
    if (!out.attachment.IsFree()) {
        const int attachmentGeneration = m_pUser->GetAttachmentGeneration(out.attachment.GetUserAttachmentId() - 1);
        if (attachmentGeneration != -1)
            out.attachment.nLevel = attachmentGeneration;
        // The attributes are set up again because the attachment level was not known at the first
        // call.
        out.SetupAttribute(m_pUser, true);
    }
    // Hit points are filled last, from the finished attributes.
    out.nHp = out.GetBaseHp();
    out.nAttachmentHp = out.GetBaseAttchmentMaxHp();
    return true;
}

bool ZVUserTankShp::TakeLastStorageTank(ZVTankGameBase& out)
{
    ZVTankGameBase* last = nullptr;
    // The search runs to the end to find the last tank. Entries that hold only an attachment have
    // no pTankData and are passed over.
    for (ZVTankGameBase* entry : m_StorageList)
        if (entry->pTankData)
            last = entry;
    if (!last)
        return false;
    // The state has to be copied before the removal, which takes the entry out of the list that
    // last points into.
    out = *last;
    // The entry goes onto the field, so the base no longer holds it.
    RemoveStorageTank(out.nBattleId);
    return true;
}

// Brings a dead tank back on a main map, from the storage or as the player's favourite. It returns
// true only if the tank is live afterwards, so a placement that did not work counts as a failure.
bool ZVUserTankShp::ReviveTank(bool force)
{
    ZVBattleMap* map = m_pBattleMap;
    const Table_MapInfo* row = map ? map->GetMapInfo() : nullptr;
    if (!map || !GetBattleFeild() || !m_pUser || IsLive() || !row || row->m_nMainMap != 1)
        return false;
    const int team = GetTeamId();
    // Without force a running mission rules out the revival, and so do tanks waiting in a base
    // that has its door.
    if (!force) {
        if (m_Missions[0].nMissionId > 0)
            return false;
        // With tanks in the base the player deploys one instead.
        if (map->GetBuildingByDataType(kOwnBaseDoor, 0, team, -1) && GetStorageTankCount() > 0)
            return false;
    }
    ZVTankGameBase state {};
    if (map->GetMapId() == kZVNewPlayerMap) {
        // The first battle revives from the base only: its first tank was
        // put there at the start.
        if (!TakeLastStorageTank(state))
            return false;
        // When the map has no such position for the team, the state keeps the one it had in the
        // storage.
        if (const PlPosList* pos = row->GetPosByData1(kStartPosKind, team)) {
            state.x = int16_t(pos->x);
            state.y = int16_t(pos->y);
        }
        InitTankTake(map, state, team, false, tank_spwan_city);
        return IsLive();
    }
    const ZVBtObjectShp* start = map->GetBuildingByDataType(kStartBuilding, 0, -1, -1);
    if (!start || !start->m_pBuilding)
        return false;
    const bool cooldown = !IsDoorArrival(start->m_pBuilding->m_nId);
    // With a mission running, this point is reached only by force. The last stored tank is then
    // used up before the favourite is considered.
    const bool fromStorage = m_Missions[0].nMissionId > 0 && GetStorageTankCount() > 0;
    if (fromStorage) {
        if (!TakeLastStorageTank(state))
            return false;
    } else if (!MakeChosenState(m_pUser->GetDearTank(), m_pUser->GetDearTankAttachment(), state)) {
        return false;
    }
    state.x = int16_t(start->x);
    state.y = int16_t(start->y);
    // Outside the first city the tank counts as already inside, so CheckCityGate waits for a leave
    // event first.
    if (!IsFirstCity(map->GetMapId()))
        m_bIgnore = 1;
    InitTankTake(map, state, team, cooldown, tank_spwan_city);
    if (!fromStorage)
        CancelAutoAtk();
    return IsLive();
}

// Turns the tank in play back into the favourite one at level 0 and full hit points. Its battle id
// and position stay. Without a table row or a generation for the favourite nothing changes.
void ZVUserTankShp::RetsetTank()
{
    if (!m_pUser)
        return;
    const int dearTank = m_pUser->GetDearTank();
    Table_TankData* row = TankDataTableManager::GetInstance()->GetDataById(dearTank);
    const int generation = m_pUser->GetGeneration(dearTank - 1);
    if (!row || generation == -1)
        return;
    m_GameBase.pTankData = row;
    m_GameBase.nGeneration = int16_t(generation);
    m_GameBase.nLevel = 0;
    m_GameBase.nExp = 0;
    m_GameBase.SetupAttribute(m_pUser, true);
    m_GameBase.nHp = m_GameBase.GetBaseHp();

    // The attachment is prepared aside, so when its generation is missing the tank is restored but
    // the mounted attachment stays as it was.
    AttachMentBase attachment {};
    attachment.pRow = TankAttachmentTableManager::GetInstance()->GetDataById(m_pUser->GetDearTankAttachment());
    // The generation belongs to the user attachment the level row is of.
    const int attachmentGeneration =
        attachment.pRow ? m_pUser->GetAttachmentGeneration(attachment.GetUserAttachmentId() - 1) : -1;
    if (attachmentGeneration == -1)
        return;
    m_GameBase.attachment.nLevel = attachmentGeneration;
    m_GameBase.attachment.pRow = attachment.pRow;
    // The call above still worked with the previous attachment, so the attributes are set up once
    // more before its hit points are read.
    m_GameBase.SetupAttribute(m_pUser, true);
    m_GameBase.nAttachmentHp = m_GameBase.GetBaseAttchmentMaxHp();
}

// Refills the storage from nothing with the tanks and attachments the player has a generation for.
// Tanks go first, so attachments get only the places left over.
void ZVUserTankShp::SetupXunLianChang()
{
    ZVBattleFeildShp* feild = GetBattleFeild();
    if (!feild || !m_pUser)
        return;
    // The player starts outside the city, so the next enter event at the gate counts.
    m_bIgnore = 0;
    m_StorageList.clear_objs();
    // One place stays free for the tank the player brings in.
    const int places = kMaxStorage - 1;
    TankDataTableManager* tanks = TankDataTableManager::GetInstance();
    for (int id = 1; id <= ZVUserShp::kKinds && GetStorageObjCount() < places; ++id) {
        const int generation = m_pUser->GetGeneration(id - 1);
        Table_TankData* row = generation == -1 ? nullptr : tanks->GetDataById(id);
        if (!row)
            continue;
        ZVTankGameBase entry {};
        entry.nBattleId = feild->CreateClientObjIdx();
        entry.pTankData = row;
        // Level and generation are set before SetupAttribute, and the hit points are read after
        // it.
        entry.nLevel = kTrainingLevel;
        entry.nGeneration = int16_t(generation);
        entry.SetupAttribute(m_pUser, true);
        entry.nHp = entry.GetBaseHp();
        AddStorageTank(entry, false);
    }
    UserAttachmentTableManager* attachments = UserAttachmentTableManager::GetInstance();
    for (int id = 1; id <= ZVUserShp::kKinds && GetStorageObjCount() < places; ++id) {
        const int generation = m_pUser->GetAttachmentGeneration(id - 1);
        const Table_UserAttachment* row = generation == -1 ? nullptr : attachments->GetDataById(id);
        if (!row)
            continue;
        ZVTankGameBase entry {};
        entry.nBattleId = feild->CreateClientObjIdx();
        entry.attachment.nLevel = generation;
        // The entry takes the row of the attachment's highest level. It has no tank data, so
        // TakeLastStorageTank will not choose it.
        entry.attachment.pRow = row->GetMaxLevelTankAttacment();
        entry.SetupAttribute(m_pUser, true);
        entry.nAttachmentHp = entry.GetBaseAttchmentMaxHp();
        AddStorageTankAttachment(entry, false);
    }
}
