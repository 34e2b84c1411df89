/*
 * Sets up and tears down the process-wide state a battle scene runs on. Wire clears old services
 * first, fills the shell's link table with pointers to this object's own members, then builds new
 * services from that table. Unwire drops the scene before the services and the caches, then
 * restores the file lookup and resets the settings. The shell holds pointers into the BattleWiring
 * object, so the object must stay alive until Unwire.
 */
#include "tools/service-wiring/zv_battle_wiring.h"

#include "app/ZVShellLinks.h"
#include "battle/hud/BattleLoading.h"
#include "battle/scene/BattleFeildScene.h"
#include "battle/scene/ZVBattlePumps.h"
#include "battle/view/BattleFeild.h"
#include "engine/core/Director.h"
#include "engine/platform/UserDefaults.h"
#include "engine/render/FrameCache.h"
#include "engine/render/TextureCache.h"
#include "player/PlayerDataBase.h"
#include "ui/zvDialogBox.h"

namespace zvwiring {

namespace {

// The per-process state a battle leaves behind.
void ResetBattleState()
{
    PlayerDataBase::ctl_lock = false;
    BattleFeild::bLocalHost = false;
    BattleLoading::m_3dActionType = 0;
}

} // namespace

// The null test matters: with no battle scene g_pBattleFeildScene is null, and a null s would
// compare equal.
BattleWiring::BattleWiring() : sceneLink([](zvengine::Scene* s) { return s && s == g_pBattleFeildScene; }) {}

void BattleWiring::Wire(const std::string& content, const std::string& writable, ZVLocalClientSink* sink)
{
    m_Paths.Point(content, writable);
    zvengine::UserDefaults::Instance()->setBoolForKey(BattleFeildScene::kUseCheckVersionKey, false);

    DeleteServices();
    PlayerDataBase::m_settingdata.SetDefaults();
    ResetBattleState();

    ZVShellLinks& shell = ZVShell();
    shell = {};
    shell.clients.scene = &sceneLink;
    shell.clients.login = &sceneLink;
    shell.clients.dialog = &dialogs;
    shell.clients.battle = &ZVBattleScene();
    shell.battleEntry = &entry;
    ZVSetDialogBattleLink(&ZVBattleScene());

    // Reads shell.clients, so the links above have to be filled in first.
    const Services made = WireServices(shell.clients, &ZVBattleScene(), sink);
    store = made.store;
    host = made.host;
}

void BattleWiring::Unwire()
{
    ZVSetBattlePumps(nullptr);
    zvengine::Director::Instance()->purge();
    g_pBattleFeildScene = nullptr;
    ZVSetDialogBattleLink(nullptr);
    ZVShell() = {};
    DeleteServices();
    store = nullptr;
    host = nullptr;
    ResetBattleState();
    zvengine::FrameCache::Instance()->removeAllFrames();
    zvengine::TextureCache::Instance()->removeAllTextures();
    m_Paths.Restore();
    PlayerDataBase::m_settingdata.SetDefaults();
}

} // namespace zvwiring
