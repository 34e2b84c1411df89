/*
 * Leaves, restarts and takes down the battle scene. exitGameScene and restartBattleFeild are the
 * entry points: each takes PlayerDataBase::ctl_lock, closes the curtain and runs its second step
 * on the scene once the curtain's time has passed. While the lock is held, further requests are
 * turned away. Exiting frees the battle, closes the connections and replaces the scene with the
 * login scene; restarting keeps the scene and swaps only the battle behind it.
 */
#include "battle/scene/BattleFeildScene.h"

#include "app/ClientProcessor.h"
#include "app/GameProcessor.h"
#include "app/LoginMainScene.h"
#include "battle/hud/BattleLoading.h"
#include "battle/hud/zvSettingBox.h"
#include "battle/input/ControlLayer.h"
#include "battle/view/BattleFeild.h"
#include "engine/core/ActionKinds.h"
#include "engine/core/ComposedActions.h"
#include "engine/core/Director.h"
#include "engine/core/InstantActions.h"
#include "engine/platform/UserDefaults.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "player/PlayerDataBase.h"
#include "sim/host/GhostServer.h"
#include "ui/zvDialogBox.h"

#include <cstdio>

using namespace zvengine;

namespace {

// Lowest map a restart takes from the player's data; a smaller id there is raised to this one.
constexpr int kFirstWorldMap = 1000;

// A delay of the curtain's time, then the step, on the scene.
void AfterCurtain(BattleFeildScene* scene, float seconds, std::function<void()> step)
{
    scene->runAction(SequenceAction::create({DelayAction::create(seconds), CallbackAction::create(std::move(step))}));
}

} // namespace

void BattleFeildScene::exitGameScene(void*)
{
    BattleFeildScene* scene = g_pBattleFeildScene;
    if (!scene || PlayerDataBase::ctl_lock)
        return;
    PlayerDataBase* store = PlayerDataBase::CreateSingleInstance();
    // Saved at the first exit only; later exits find the flag set and skip the write.
    if (!store->bUseCheckVersion) {
        store->bUseCheckVersion = 1;
        UserDefaults::Instance()->setBoolForKey(kUseCheckVersionKey, true);
    }
    PlayerDataBase::ctl_lock = true;
    GhostServer* host = GhostServer::GetInstance();
    // The local battle is freed before its listener closes, and the account and game connections
    // follow.
    host->GetBattleFeild().DoFree();
    host->OnClose(en_disconnet_send_overflow, true);
    ClientProcessor::GetInstance()->OnClose(en_disconnet_send_overflow, true);
    GameProcessor::GetInstance()->OnClose(en_disconnet_send_overflow, true);
    Director::Instance()->setClearColor({0, 0, 0, 1});
    // Without a loading curtain the same step still runs after a fixed delay, so the order of
    // events does not change.
    const float d = scene->pLoading ? scene->pLoading->doing(BattleLoading::close, kCurtainSeconds)
                                    : kCurtainSeconds + BattleLoading::kExtraSeconds;
    AfterCurtain(scene, d, [scene] { scene->DoExitToLogin(); });
}

void BattleFeildScene::DoExitToLogin()
{
    // The scene is held by the director until the login scene replaces it.
    Release();
    // Cleared only if it still names this scene, so a scene that has taken its place is left
    // alone.
    if (g_pBattleFeildScene == this)
        g_pBattleFeildScene = nullptr;
    // Let go before the purge, so that it may drop the units' page.
    ReleaseGlyphRoom();
    Director* director = Director::Instance();
    director->purgeCachedData();
    LoginMainScene* login = LoginMainScene::create();
    if (!login) {
        std::fprintf(stderr, "error! BattleFeildScene: the login scene cannot be made\n");
        return;
    }
    director->replaceScene(login);
}

void BattleFeildScene::restartBattleFeild(int mapId)
{
    BattleFeildScene* scene = g_pBattleFeildScene;
    if (!scene || PlayerDataBase::ctl_lock)
        return;
    PlayerDataBase::ctl_lock = true;
    const float d = scene->pLoading ? scene->pLoading->doing(BattleLoading::close, kCurtainSeconds)
                                    : kCurtainSeconds + BattleLoading::kExtraSeconds;
    // The map id is copied into the callback, since this call has long returned when the step
    // runs.
    AfterCurtain(scene, d, [scene, mapId] { scene->DoRestartBattleFeild(mapId); });
}

void BattleFeildScene::DoRestartBattleFeild(int mapId)
{
    GhostServer* host = GhostServer::GetInstance();
    GhostBattleFeild& battle = host->GetBattleFeild();
    // Action messages still queued in a running battle are processed before it is freed, so their
    // effects are not lost.
    if (battle.GetPlayerCount() > 0 && battle.GetType() != 0) {
        battle.ProcessActionMsgs();
        battle.DoFree();
    }
    // Copied after the old battle has ended, so the mission panel starts from the save as it
    // stands now.
    SetMissionRecord();
    host->OnClose(en_disconnet_send_overflow, true);

    PlayerDataBase* store = PlayerDataBase::CreateSingleInstance();
    // The old listener was closed just above, before this one opens. On failure the lock is
    // cleared, so the player can try again, and the old view is not released.
    if (!host->InitListien(store->m_battle_port)) {
        if (zvDialogBox* box = zvDialogBox::create())
            box->init_data2(kHostFailText, nullptr, 1, 24, nullptr, nullptr);
        PlayerDataBase::ctl_lock = false;
        return;
    }
    if (pBattleFeild)
        pBattleFeild->Release();
    BattleFeild::bLocalHost = true;

    int map = 0;
    bt_map_levelhard levelHard = bt_map_levelhard_normal;
    const ZV_DB_GameSaveTemp* save = store->m_game_save.get();
    const ZV_DB_PlayerBasePk* player = store->m_player.get();
    // A save with a map decides first, then the player's data. A player on map 12 starts on 1000;
    // with neither source the map stays 0 at normal difficulty.
    if (save && save->nMapId > 0) {
        map = save->nMapId;
        levelHard = bt_map_levelhard(save->nLevelHard);
    } else if (player) {
        map = player->nMapId < kFirstWorldMap ? kFirstWorldMap : player->nMapId;
        levelHard = bt_map_levelhard(player->nLevelHard);
    }
    // An explicit id replaces only the map; the difficulty still comes from the save or the
    // player.
    if (mapId != 0)
        map = mapId;
    // The snapshot of the new battle opens the curtain and clears the lock;
    // a battle that does not start sends none, so the lock is cleared here.
    if (!host->StartBattleFeild(map, levelHard)) {
        std::fprintf(stderr, "error! BattleFeildScene: the battle on map %d cannot start\n", map);
        PlayerDataBase::ctl_lock = false;
    }
}

// Drops the nodes and parts the scene holds. Parts with a Release of their own get that call while
// the pointer is still valid, and only then is the reference dropped.
void BattleFeildScene::Release()
{
    pPlaneBlock.reset();
    pMapInfoNode.reset();
    pTankInfoBarNode.reset();
    pTopRight.reset();
    pBtnMissionRecord.reset();
    pBattlePlane.reset();
    if (pBattleFeild) {
        pBattleFeild->Release();
        pBattleFeild.reset();
    }
    if (pCitySceneUI) {
        pCitySceneUI->Release();
        // Set to null before the city node is let go; from here on IsBusyForUI answers false.
        pCitySceneUI = nullptr;
        m_pCityNode.reset();
    }
    pLoading.reset();
    if (pSettingBox)
        pSettingBox->Release();
    tankInfoBar.Release();
    if (baseManager)
        baseManager->Release();
    pTxfJunka.reset();
    missionRecord.Release();
    if (pControlLayer) {
        pControlLayer->Release();
        pControlLayer.reset();
    }
    pTxfHelp.reset();
    pTxfTime.reset();
    if (assembleInfoDialog)
        assembleInfoDialog->Release();
    pAssembleInfoNode.reset();
    pGoBackBaseAction.reset();
}

// False when there is no city UI, so callers need not test for it first.
bool BattleFeildScene::IsBusyForUI() const
{
    return pCitySceneUI && pCitySceneUI->isUIopen();
}

bool BattleFeildScene::IsBaseVisible() const
{
    return baseManager && baseManager->isVisible();
}
