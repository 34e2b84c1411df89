/*
 * Turns one join packet into a playable map in two stages. start_battle_game makes the view if
 * needed, opens the curtain and hands the packet to start_battle_game_r, which fills the view, the
 * player store and the base panel from it. Only when that returns true are the overlay, camera and
 * buttons chosen, from the map row, the saved mission and whether an own spawn building was seen.
 * The packet has no field markers, so the order of the reads is the format and must match the
 * sender's.
 */
#include "battle/scene/BattleFeildScene.h"

#include "app/ClientProcessor.h"
#include "app/zv_texts.h"
#include "battle/hud/BattleLoading.h"
#include "battle/input/ControlLayer.h"
#include "battle/scene/ZVBattleRecordReader.h"
#include "battle/view/BattleFeild.h"
#include "data/BuildingTableManager.h"
#include "data/MapInfoTableManager.h"
#include "engine/core/ActionKinds.h"
#include "engine/core/ComposedActions.h"
#include "engine/core/InstantActions.h"
#include "engine/ui/Button.h"
#include "foundation/ZuvaPacket.h"
#include "foundation/zv_clock.h"
#include "player/PlayerDataBase.h"
#include "player/ZVStorageTankPk.h"
#include "sim/host/ZVPlayerTankBasePk.h"
#include "sim/world/ZVMapRecords.h"
#include "sprites/building/ZVBtObject.h"
#include "sprites/tank/BattleTank.h"

#include <cstdio>
#include <memory>

using namespace zvengine;

// The join snapshot (battle message 2): the whole visible world of one map,
// read into the view in the host's order, then the city overlay, camera,
// input and HUD buttons for that map.

namespace {

// Sizes the two stack buffers in start_battle_game_r and bounds width times height, so a map of 64
// x 64 cells just fits.
constexpr int kMapCellsMax = 4096;
// A building of this row id on the player's own team sets ownSpawnPresent, which keeps the city
// overlay closed on maps that have missions.
constexpr int kOwnSpawnBuilding = 54;
constexpr int kTutorialMap = 501;
constexpr int kTutorialFirstText = 456, kTutorialSecondText = 457;
constexpr int kTutorialTag = 20002;
constexpr float kTutorialDelay = 18.5f;
constexpr float kTakeDelay = 1.0f;
// Compared with the map id in the player's record, not with the map being joined.
constexpr int kWorldMapA = 1000, kWorldMapB = 1002;
constexpr int16_t kGhostPlayersRequest = 32;
constexpr int kGhostPlayersAsked = 10;
constexpr int kReportToChat = 1;

// Null when the bar has no skill node or the node has no such child, so callers test the result.
Node* FindSkillButton(const BattleTankInfoBar& bar, const char* name)
{
    Node* skills = bar.GetSkillNode();
    return skills ? skills->findDescendantByName(name) : nullptr;
}

} // namespace

// A view object alone is not enough: its lattice map must have both pointers set too. The order of
// the tests keeps a null view from being followed.
bool BattleFeildScene::IsViewReady() const
{
    return pBattleFeild && pBattleFeild->latticeMap.pBattleFeild && pBattleFeild->latticeMap.pTiledMap;
}

void BattleFeildScene::start_battle_game(ZuvaPacket* pk)
{
    // Only the first call builds the view. Later snapshots are read into the same one.
    if (!pBattleFeild && pBattlePlane) {
        if (BattleFeild* view = BattleFeild::create()) {
            pBattleFeild = view;
            pBattlePlane->addChild(view);
            view->pBaseManager = baseManager.get();
            // The layer is looked up at each call, so one that is set or removed later is
            // respected. The lambda holds the scene's raw pointer, so the view must not call it
            // after the scene is gone.
            view->setTouchEnabled = [this](bool on) {
                if (pControlLayer)
                    pControlLayer->setTouchEnabled(on);
            };
        }
    }
    // The curtain opens and the control lock is lifted before the packet is looked at, so a null
    // or broken packet does not leave the player behind a closed curtain.
    if (pLoading)
        pLoading->doing(BattleLoading::open, kCurtainSeconds);
    PlayerDataBase::ctl_lock = false;
    if (!pk)
        return;

    bool ownSpawnPresent = false;
    const bool whole = start_battle_game_r(pk, ownSpawnPresent);
    if (!whole || !IsViewReady() || !pBattleFeild->pMapInfo)
        return;
    const Table_MapInfo* row = pBattleFeild->pMapInfo;
    PlayerDataBase* store = PlayerDataBase::CreateSingleInstance();
    const ZV_DB_GameSaveTemp* save = store->m_game_save.get();
    // With no save the mission counts as 0, which the overlay choice treats as not started and
    // which hides the mission record button.
    const int32_t saveMission = save ? ZVSaveCurrentMissionId(*save) : 0;

    // City overlay, by the row's city-map flag.
    if (row->m_nMainMap == 1) {
        if (!pCitySceneUI) {
            if (const auto& make = ZVGetBattleUpperParts().makeCityScreen) {
                if (ZVCityScreenLayer* city = make()) {
                    pCitySceneUI = city;
                    m_pCityNode = city->asNode();
                    if (m_pCityNode)
                        addChild(m_pCityNode.get(), z_city);
                }
            }
        }
        // The tests run in order of priority. Say the row's missions start with 12 and no own
        // spawn was seen: a saved mission of 0 or 12 enters the city, and 15 leaves it. With an
        // own spawn it leaves in each case, and with no missions in the row the overlay is left as
        // it is.
        const int playerMap = store->m_player ? store->m_player->nMapId : 0;
        bool leave = false;
        if (playerMap == kWorldMapA || playerMap == kWorldMapB)
            leave = true;
        else if (row->m_vMissions.empty())
            leave = false;
        else if (ownSpawnPresent)
            leave = true;
        else if (saveMission == 0 || saveMission == row->m_vMissions.front())
            EnterCityScene(true, true);
        else
            leave = true;
        if (leave) {
            OutCityScene(true, true);
            CheckBGMTrans();
        }
    } else {
        // pCitySceneUI and m_pCityNode reach the same object. Release is called and the pointer
        // cleared first, because dropping the node's reference may destroy the screen.
        if (pCitySceneUI) {
            if (m_pCityNode)
                m_pCityNode->removeFromParent();
            pCitySceneUI->Release();
            pCitySceneUI = nullptr;
            m_pCityNode.reset();
        }
        OutCityScene(true, true);
        CheckBGMTrans();
    }

    // Camera and input.
    if (row->m_nId == kTutorialMap) {
        pBattleFeild->setCameraForPath(row->GetPathLineByData1(1, pBattleFeild->nMyTeam));
        ReportChat(ZVChatText(kTutorialFirstText).c_str(), kReportToChat);
        // Joining this map again while the timer runs would otherwise show the second text twice.
        stopActionByTag(kTutorialTag);
        Action* later = SequenceAction::create({DelayAction::create(kTutorialDelay), CallbackAction::create([this] {
                                                    ReportChat(ZVChatText(kTutorialSecondText).c_str(),
                                                               kReportToChat);
                                                })});
        later->setTag(kTutorialTag);
        runAction(later);
    } else if (nTakeSpawnBuildingId != 0) {
        // The camera moves only if the snapshot held the chosen building, but the tank request
        // goes out after the delay either way. Touch input stays off until
        // TakeTankFromNewMapByActionEnd runs.
        if (ZVBtObject* spawn = pBattleFeild->latticeMap.find_bt_object(nTakeSpawnBuildingId)) {
            pBattleFeild->setCameraGridPos(spawn->nCellX, spawn->nCellY);
            pBattleFeild->SetTagVisible(false);
        }
        runAction(SequenceAction::create(
            {DelayAction::create(kTakeDelay), CallbackAction::create([this] { TakeTankFromNewMapByActionEnd(); })}));
    } else {
        if (pControlLayer)
            pControlLayer->setTouchEnabled(true);
        // A player who already controls a tank keeps it; only one without a tank is offered a
        // spawn.
        if (!pBattleFeild->GetControlTank())
            pBattleFeild->SelectNextSpawnTag(1);
    }

    store->UpdateBtFirstMissionGift(nCurMissionId, bt_map_levelhard(pBattleFeild->nLevelHard));

    // The bar counts skills from 0 while the button names count from 1, so Btn_Skill2 asks for
    // index 1 and Btn_Skill3 for index 2.
    if (Node* back = FindSkillButton(tankInfoBar, "Btn_Skill2"))
        back->setVisible(tankInfoBar.IsSkillButtonEnable(1));
    if (Node* binoculars = FindSkillButton(tankInfoBar, "Btn_Skill3"))
        binoculars->setVisible(tankInfoBar.IsSkillButtonEnable(2));
    if (pBtnMissionRecord)
        pBtnMissionRecord->setVisible(saveMission > 0);
    tankInfoBar.updateBtnSkillPos();

    // This request goes through ClientProcessor and not through SendBattleMsg, which carries the
    // other requests of the scene.
    if (pBattleFeild->nBattleFeildType == 1) {
        ZuvaPacket ask;
        ask.set_msg_type(kGhostPlayersRequest);
        ask.set_int(kGhostPlayersAsked);
        ClientProcessor::GetInstance()->send_msg(&ask);
    }
}

// Returns true only when the whole packet was read. ownSpawnPresent is only ever raised here, so
// the caller must pass it in as false.
bool BattleFeildScene::start_battle_game_r(ZuvaPacket* pk, bool& ownSpawnPresent)
{
    BattleFeild* view = pBattleFeild.get();
    if (!pk || !view)
        return false;
    ZVBattleRecordReader in(pk, "snapshot");
    PlayerDataBase* store = PlayerDataBase::CreateSingleInstance();

    // Declarators in one declaration are evaluated left to right, so these reads keep the packet's
    // order. As arguments of one call they would have no fixed order.
    const int32_t type = in.Int(), team = in.Int(), junka = in.Int();
    const int32_t mapId = in.Int(), width = in.Int(), height = in.Int();
    if (!in.ok())
        return in.Fail("its head is cut short");
    // Outside input: both layers must fit the 4,096-cell buffers.
    if (width <= 0 || height <= 0 || int64_t(width) * int64_t(height) > kMapCellsMax) {
        // The product is taken in 64 bits, since 65536 x 65536 would wrap to 0 in 32 bits and pass
        // the limit. A 100 x 41 map has 4,100 cells and is refused.
        std::printf("error! the snapshot's map is %d x %d cells; dropped\n", width, height);
        // selectBattleMap turned touch off for the switch, so it is given back when the map is
        // refused.
        if (pControlLayer)
            pControlLayer->setTouchEnabled(true);
        return false;
    }
    const int cells = width * height;
    uint8_t ground[kMapCellsMax] = {}, upper[kMapCellsMax] = {};
    in.Bytes(ground, cells);
    in.Bytes(upper, cells);
    const int32_t levelHard = in.Int(), teamInfo = in.Int();
    if (!in.ok())
        return in.Fail("its layers are cut short");

    // Nothing in the view or the store has been changed up to here, so a packet cut in its head or
    // layers leaves the old state standing.
    view->nBattleFeildType = type;
    view->nMyTeam = team;
    store->nBattleJunka = junka;
    view->nLevelHard = levelHard;
    view->nTeamInfoValue = teamInfo;
    // The map comes before all objects, which are placed on it, and the row is read from the view
    // only after this call.
    view->init_map(mapId, bt_map_levelhard(levelHard), ground, upper, width, height);
    UpdateMapInfoText();
    const Table_MapInfo* row = view->pMapInfo;
    if (row && row->m_nMapType == kMissionMapMode)
        store->nBattleStartTick = ZVGetTimeTick();

    // The smallest item is a record plus its moving flag; the two coordinates follow only when the
    // flag is set. A count the remaining bytes cannot hold comes back as 0 and fails the reader.
    const int32_t buildings = in.Count(sizeof(ZVBuildingPk) + 1);
    for (int i = 0; i < buildings && in.ok(); ++i) {
        ZVBuildingPk rec {};
        in.Record(rec);
        const bool moving = in.Int8() != 0;
        int32_t x = 0, y = 0;
        if (moving) {
            x = in.Int();
            y = in.Int();
        }
        // Leaves before a half-read building is created. The reader stays failed, so the later
        // loops are skipped and the check after the mission id reports it.
        if (!in.ok())
            break;
        ZVBattleRecordReader::Terminate(rec.szName);
        ZVBtObject* b = view->create_building(rec);
        if (b && b->pBuildingRow && b->pBuildingRow->m_nId == kOwnSpawnBuilding && b->nTeam == team)
            ownSpawnPresent = true;
        // The move names its building by id, so it can be applied only once the building exists.
        if (moving) {
            ZVBuildingMovePk move {};
            move.nMapId = rec.nMapId;
            move.nClientObjId = rec.nClientObjId;
            move.x = x;
            move.y = y;
            view->DoBuildingMove(move);
        }
    }
    const int32_t players = in.Count(sizeof(ZVPlayerTankBasePk));
    for (int i = 0; i < players && in.ok(); ++i) {
        ZVPlayerTankBasePk rec {};
        if (in.Record(rec)) {
            ZVBattleRecordReader::TerminateTexts(rec.base);
            view->create_tank(rec, tank_spwan_none);
        }
    }
    const int32_t aiTanks = in.Count(sizeof(ZVTankBasePk) + 1);
    for (int i = 0; i < aiTanks && in.ok(); ++i) {
        ZVTankBasePk rec {};
        in.Record(rec);
        const bool moving = in.Int8() != 0;
        int32_t aimX = 0, aimY = 0;
        if (moving) {
            aimX = in.Int();
            aimY = in.Int();
        }
        if (!in.ok())
            break;
        ZVBattleRecordReader::TerminateTexts(rec);
        BattleTank* tank = view->create_tank(rec, tank_spwan_none);
        // The target and the remote flag are set before the move is tried, and a tank that cannot
        // start towards its target is stopped.
        if (tank && moving) {
            tank->m_nMoveTargetX = aimX;
            tank->m_nMoveTargetY = aimY;
            tank->m_bRemoteMove = 1;
            if (!view->DoTankVecMove(tank))
                view->stopTankMove(tank);
        }
    }
    // Nine bytes an item: two ints for the cell and one byte for the kind.
    const int32_t events = in.Count(9);
    for (int i = 0; i < events && in.ok(); ++i) {
        const int32_t x = in.Int(), y = in.Int();
        const int8_t kind = in.Int8();
        if (in.ok())
            view->create_eventobj(x, y, obj_map_event(kind));
    }
    const int32_t storage = in.Count(sizeof(ZVStorageTankPk));
    // The snapshot replaces the storage as a whole, so a valid count of 0 empties it. A failed
    // reader leaves the old entries alone.
    if (in.ok() && baseManager)
        baseManager->ClearStorage();
    for (int i = 0; i < storage && in.ok(); ++i) {
        ZVStorageTankPk rec {};
        if (in.Record(rec) && baseManager)
            baseManager->AddStorage(rec);
    }
    bLockAttachment = uint8_t(in.Int8());
    const int8_t activeIndex = in.Int8();
    const int32_t missionId = in.Int();
    // Also catches a failure in any of the loops above, as a failed reader never recovers. Fail
    // prints only the first reason.
    if (!in.ok())
        return in.Fail("its storage or mission is cut short");
    tankInfoBar.SetAttachmentLock(bLockAttachment);
    view->latticeMap.nActiveIndex = activeIndex;
    nCurMissionId = missionId;

    const int32_t ranges = in.Count(sizeof(PlRangeList));
    Table_MapInfo* rangeRow = row ? MapInfoTableManager::GetInstance()->GetDataById(row->m_nId) : nullptr;
    // The ranges are kept in the shared table row and only when it has none yet, so a later
    // snapshot of the same map does not replace them.
    const bool keep = rangeRow && !rangeRow->m_pRangeList;
    auto list = keep ? std::make_unique<std::vector<PlRangeList>>() : nullptr;
    // The records are read even when they are not kept, so a cut list is still noticed.
    for (int i = 0; i < ranges && in.ok(); ++i) {
        PlRangeList range {};
        if (in.Record(range) && list)
            list->push_back(range);
    }
    if (keep)
        rangeRow->m_pRangeList = std::move(list);

    view->check_team_name();
    SetJunka(store->nBattleJunka);
    // The damage total starts again at 0 on every map but a training one, where it carries over. A
    // map without a row counts as not training.
    if (!row || row->m_nMapType != kTrainingMapMode) {
        if (!store->nXunLianDamage)
            store->nXunLianDamage = std::make_unique<int32_t>(0);
        *store->nXunLianDamage = 0;
    }
    // The pointer can still be null on a training map, if no other map came before it; 0 is shown
    // then.
    SetXunLianDamage(store->nXunLianDamage ? *store->nXunLianDamage : 0);
    UpdateMapModeText();
    if (baseManager)
        baseManager->updateBaseUpgradeMune();
    return in.ok() || in.Fail("its ranges are cut short");
}
