// The start of a battle on the phone's own host, and the refresh of the local
// player's data while it runs. Both read the player data store.
#include "sim/host/GhostServer.h"

#include "data/MapInfoTableManager.h"
#include "data/TankAttachmentTableManager.h"
#include "data/TankDataTableManager.h"
#include "player/PlayerDataBase.h"
#include "sim/host/ZVUserTankShp.h"
#include "sim/host/zv_battle_start.h"
#include "sim/world/ZVBattleMap.h"

#include <cstring>

namespace {

// Map kinds (map row column 4).
constexpr int kCityMapKind = 2;
constexpr int kMissionMapKind = 3;
constexpr int kReturnMapKind = 5; // its doors lead back to the main map

constexpr int kLocalRoom = 1;
constexpr int kLocalTeam = 1;

// The int at this offset of the battle save is the saved main mission's id.
constexpr size_t kSavedMissionAt = 1384;

bool HasSavedBattle(const ZV_DB_GameSaveTemp* save)
{
    if (!save)
        return false;
    int32_t mission = 0;
    std::memcpy(&mission, reinterpret_cast<const uint8_t*>(save) + kSavedMissionAt, sizeof(mission));
    return mission != 0;
}

bool IsFirstCity(int mapId)
{
    return mapId == kZVFirstCityMap || mapId == kZVFirstCityMapHard || mapId == kZVNewPlayerMap;
}

// The record's tank and attachment fragment counts to the link.
void CopySteps(GhostLink& link, const ZV_DB_PlayerBasePk& record)
{
    uint16_t tankSteps[ZVUserShp::kKinds];
    uint16_t attachmentSteps[ZVUserShp::kKinds];
    record.GetTankStep(tankSteps);
    record.GetAttachmentStep(attachmentSteps);
    link.SetTankStep(tankSteps);
    link.SetAttachmentStep(attachmentSteps);
}

} // namespace

ZVTankGameBase ZVChosenTankState(GhostLink& link, const ZV_DB_PlayerBasePk& record, const ZVPoint& cell,
                                 int battleId)
{
    ZVTankGameBase state {};
    state.x = int16_t(cell.x);
    state.y = int16_t(cell.y);
    state.nBattleId = battleId;
    // The tank keeps its owner's id on the field as well.
    state.nOwnerGuid = record.nGuid;
    state.pTankData = TankDataTableManager::GetInstance()->GetDataById(link.GetDearTank());
    if (state.pTankData)
        state.nGeneration = int16_t(record.GetGeneration(state.pTankData->m_nId - 1));
    state.nLevel = 0;
    state.attachment.pRow = TankAttachmentTableManager::GetInstance()->GetDataById(link.GetDearTankAttachment());
    const int userAttachmentId = state.attachment.GetUserAttachmentId();
    if (state.attachment.pRow && state.attachment.GetUserAttachment()) {
        const int generation = record.GetAttachmentGeneration(userAttachmentId - 1);
        if (generation != -1)
            state.attachment.nLevel = generation;
    }
    state.SetupAttribute(&link, true);
    return state;
}

void GhostServer::FillLocalLink()
{
    PlayerDataBase* store = PlayerDataBase::CreateSingleInstance();
    const ZV_DB_PlayerBasePk& record = *store->m_player;
    m_LocalLink.SetClientGuid(record.nGuid);
    m_LocalLink.SetTankAttr(store->m_tank_attr);
    m_LocalLink.SetAttachmentAttr(store->m_attachment_attr);
    CopySteps(m_LocalLink, record);
    m_LocalLink.SetMission(record.flags);
    m_LocalLink.SetRoomId(kLocalRoom);
    m_LocalLink.SetTeam(kLocalTeam);
    m_LocalLink.SetTiLi(record.nTiLi);
    m_LocalLink.SetTankId(record.nDearTank);
    m_LocalLink.SetTankAttachmentId(record.nDearAttachment);
    m_LocalLink.SetLevel(record.nLevel);
}

bool GhostServer::StartBattleFeild(int mapId, bt_map_levelhard levelHard)
{
    if (mapId == kZVFirstCityMap && levelHard != bt_map_levelhard_normal)
        mapId = kZVFirstCityMapHard;
    m_BattleFeild.DoFree();
    if (!m_BattleFeild.InitGame(BATTLEFEILD_TYPE_BATTLE, mapId, m_LocalLink.GetRoomId(), levelHard))
        return false;
    ZVBattleMap* map = m_BattleFeild.FindMap(mapId);
    if (!map || !map->GetMapInfo())
        return false;

    FillLocalLink();
    ZVUserTankShp* tank = m_BattleFeild.CreateTankLink();
    if (!tank)
        return true;
    tank->Link(map, &m_LocalLink, kLocalTeam, true);

    PlayerDataBase* store = PlayerDataBase::CreateSingleInstance();
    const ZV_DB_PlayerBasePk& record = *store->m_player;
    Table_MapInfo* row = map->GetMapInfo();
    const bool firstMissionDone = m_LocalLink.IsMissionDone(kZVFirstMission, 0, levelHard);
    // The start flag is the tank's ignore byte: set, the player is placed at
    // the map's start and the map's AI leaves the tank alone.
    uint8_t startFlag = 0;
    switch (row->m_nMapType) {
    case kCityMapKind:
        if (HasSavedBattle(store->m_game_save.get())) {
            tank->LoadGameTempInitData(*store->m_game_save);
        } else if (IsFirstCity(mapId)) {
            if (!firstMissionDone)
                tank->FirstGet();
        } else {
            startFlag = 1;
        }
        break;
    case kMissionMapKind:
        tank->SetupMission(row);
        break;
    case kReturnMapKind:
        startFlag = 1;
        break;
    default:
        break;
    }
    tank->m_bIgnore = startFlag;

    tank->SetName(record.szNickName);
    tank->SetHeadIcon(record.szHeadIcon);
    tank->m_GameBase.nOwnerGuid = record.nGuid;
    map->UpdateBuildingByPlayerMission(tank);
    tank->SendAllBattleFieldInfoToClient();
    tank->UpdateMissionDataToClient(0);
    tank->StartMission();

    ZVPoint cell {};
    if (!ZVGetBattleStartCell(*map, startFlag != 0, firstMissionDone, cell))
        return true;
    ZVTankGameBase state = ZVChosenTankState(m_LocalLink, record, cell, m_BattleFeild.CreateClientObjIdx());
    tank->InitTankTake(map, state, kLocalTeam, true, tank_spwan_none);
    tank->CancelAutoAtk();
    return true;
}

void GhostServer::UpdateGameBase()
{
    PlayerDataBase* store = PlayerDataBase::CreateSingleInstance();
    m_LocalLink.SetTankAttr(store->m_tank_attr);
    m_LocalLink.SetAttachmentAttr(store->m_attachment_attr);
    if (const ZV_DB_PlayerBasePk* record = store->m_player.get()) {
        CopySteps(m_LocalLink, *record);
        m_LocalLink.SetTiLi(record->nTiLi);
        m_LocalLink.SetLevel(record->nLevel);
    }
    // New maxima reach the clients; hit points are kept.
    ZVUserTankShp* tank = m_LocalLink.GetControlTank();
    if (tank && tank->IsLive()) {
        tank->m_GameBase.SetupAttribute(&m_LocalLink, false);
        tank->UpdateHpHub();
    }
}
