#pragma once

#include "player/ZVBattleLinks.h"

class ZVCitySceneLink;

// The battle scene `g_pBattleFeildScene` as the app shell's clients call it;
// the scene implements the data store's view of it as well, so one object
// serves both. Calls are made only while HasBattleScene() holds.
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
    virtual void doneMissionOK() = 0;
    // The battlefield view exists and shows a map (it has its map row).
    virtual bool HasBattleMapRow() const = 0;
    // The city screen layer, or null outside the city maps.
    virtual ZVCitySceneLink* GetCityScene() = 0;
};
