#pragma once

#include "app/ZVBattleFeildViewLink.h"
#include "app/ZVBattlePanelLinks.h"
#include "player/ZVBattleLinks.h"

#include <cstdint>

class ZVCitySceneLink;
class ZuvaPacket;

// The battle scene `g_pBattleFeildScene` as the app shell's clients call it;
// the scene implements the data store's view of it as well, so one object
// serves both. Calls are made only while HasBattleScene() holds; the parts
// it holds (view, panels, city screen) are null while they do not exist.
class ZVBattleFeildSceneLink : public ZVBattleSceneLink {
public:
    // `BattleFeildScene::exitGameScene`: leaves for a new login scene,
    // closing the battle host and both clients.
    virtual void exitGameScene() = 0;
    // Restarts the local battle on a map (0 = the saved map).
    virtual void restartBattleFeild(int mapId) = 0;
    // Adds a line to the battle chat: kind 1 system, 2 notice or own chat,
    // 3 other players.
    virtual void ReportChat(const char* text, int kind) = 0;
    virtual void acceptMissionOK() = 0;
    // Asks the battle host for the battle time (the app is back in front).
    virtual void SendAskGameTime() = 0;
    // Account request 62, when the Java side reports an update of the game.
    virtual void sendUpdateGame() = 0;
    virtual void doneMissionOK() = 0;

    // Battle messages whose bodies the scene reads itself (cursor at the
    // body's start): 2, 8, 10, 11, 12, 15, 28 and 43.
    virtual void start_battle_game(ZuvaPacket* pk) = 0;
    virtual void battle_action(ZuvaPacket* pk) = 0;
    virtual void store_tank_ok(ZuvaPacket* pk) = 0;
    virtual void store_tank_updateHp(ZuvaPacket* pk) = 0;
    virtual void store_tank_remove(ZuvaPacket* pk) = 0;
    virtual void battle_gobase_reset_cd(ZuvaPacket* pk) = 0;
    virtual void update_mydate(ZuvaPacket* pk) = 0;
    virtual void battle_gameover(ZuvaPacket* pk) = 0;

    // Restarts the battle clock of the timed map modes (ms).
    virtual void setLeftTime(int64_t missionTimeMs) = 0;
    virtual void SetLockAttchment(uint8_t locked) = 0;
    // Copies the mission progress into the battle-end panel.
    virtual void SetMissionRecord() = 0;
    virtual void CloseBase() = 0;
    // The game-over result (the winning team) that message 43 otherwise sets.
    virtual void SetGameOverResult(int winner) = 0;
    // The battle-end step: result sound and panel.
    virtual void BattleEndDalay() = 0;
    virtual void EnterCityScene(bool animate, bool flag) = 0;
    virtual void OutCityScene(bool animate, bool flag) = 0;
    // Chooses the map or city music.
    virtual void CheckBGMTrans() = 0;
    // Stores the arrival building and the previous battle id in the scene's
    // fields, then changes the map.
    virtual void selectBattleMap(int arrivalBuilding, int previousTank) = 0;

    virtual ZVBattleFeildViewLink* GetBattleFeild() = 0;
    virtual ZVBattleTankInfoBarLink* GetTankInfoBar() = 0;
    virtual ZVBattleBaseManagerLink* GetBaseManager() = 0;
    virtual ZVControlLayerLink* GetControlLayer() = 0;
    virtual ZVSettingBoxLink* GetSettingBox() = 0;
    // The city screen layer, or null outside the city maps.
    virtual ZVCitySceneLink* GetCityScene() = 0;

    // The row of the map the battlefield view shows; null without the view
    // or before a map is shown.
    const Table_MapInfo* GetBattleMapRow()
    {
        ZVBattleFeildViewLink* view = GetBattleFeild();
        return view ? view->GetMapRow() : nullptr;
    }
};
