#pragma once

#include "app/ZVBattleFeildSceneLink.h"
#include "app/ZVLoginEffectsLink.h"
#include "ui/zvDialogBox.h"

// The battle scene as the layers below reach it, wired once at start-up
// while no scene exists yet: every call goes to `g_pBattleFeildScene` when
// it is there and does nothing (or answers "none") when it is not. It also
// makes the scene after the login reply and gives the login scene its
// loading curtain, the real `BattleLoading`.
class ZVBattleSceneLinks final : public ZVBattleFeildSceneLink, public ZVDialogBattleLink {
public:
    // ZVBattleSceneLink (the data store's view)
    bool HasBattleScene() const override;
    void ReleaseBattleView() override;
    bool IsLocalHost() const override;
    void SetLocalHost(bool local) override;

    // ZVBattleFeildSceneLink
    void exitGameScene() override;
    void restartBattleFeild(int mapId) override;
    void ReportChat(const char* text, int kind) override;
    void acceptMissionOK() override;
    void SendAskGameTime() override;
    void sendUpdateGame() override;
    void doneMissionOK() override;
    void start_battle_game(ZuvaPacket* pk) override;
    void battle_action(ZuvaPacket* pk) override;
    void store_tank_ok(ZuvaPacket* pk) override;
    void store_tank_updateHp(ZuvaPacket* pk) override;
    void store_tank_remove(ZuvaPacket* pk) override;
    void battle_gobase_reset_cd(ZuvaPacket* pk) override;
    void update_mydate(ZuvaPacket* pk) override;
    void battle_gameover(ZuvaPacket* pk) override;
    void setLeftTime(int64_t ms) override;
    void SetLockAttchment(uint8_t locked) override;
    void SetMissionRecord() override;
    void CloseBase() override;
    void SetGameOverResult(int winner) override;
    void BattleEndDalay() override;
    void EnterCityScene(bool animate, bool flag) override;
    void OutCityScene(bool animate, bool flag) override;
    void CheckBGMTrans() override;
    void selectBattleMap(int spawnBuildingId, int storageTankId) override;
    ZVBattleFeildViewLink* GetBattleFeild() override;
    ZVBattleTankInfoBarLink* GetTankInfoBar() override;
    ZVBattleBaseManagerLink* GetBaseManager() override;
    ZVControlLayerLink* GetControlLayer() override;
    ZVSettingBoxLink* GetSettingBox() override;
    ZVCitySceneLink* GetCityScene() override;

    // ZVDialogBattleLink
    bool IsBattleSceneWithView(const zvengine::Node* node) const override;
    void SetControlsTouchEnabled(bool enabled) override;
    void ClearHeldInput(float repeatSeconds) override;
};

// `LoginMainScene::PushWordScene`'s maker of the scene and the login
// scene's curtain.
class ZVBattleEntry final : public ZVBattleEntryLink {
public:
    // Builds the scene; on success `g_pBattleFeildScene` points to it.
    zvengine::Scene* CreateBattleScene() override;
};

// The login scene's loading curtain (its other effects come from the
// sprites layer).
zvengine::Node* ZVCreateLoadingCurtain();
float ZVDoLoading(zvengine::Node* curtain, int kind, float seconds);

// The one instance the program wires into the shell's, the data store's
// and the dialog box's links.
ZVBattleSceneLinks& ZVBattleScene();
