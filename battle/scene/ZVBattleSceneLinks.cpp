/*
 * Lets other parts of the program reach the running battle scene without holding a pointer to it.
 * Calls on the scene object look up g_pBattleFeildScene anew each time, so while there is no scene
 * they do nothing and the getters return null. The local-host flag and the scene's static
 * functions need no scene and skip that test. CreateBattleScene sets the pointer, which makes it
 * the step that brings the other calls to life.
 */
#include "battle/scene/ZVBattleSceneLinks.h"

#include "battle/hud/BattleLoading.h"
#include "battle/hud/zvSettingBox.h"
#include "battle/input/ControlLayer.h"
#include "battle/scene/BattleFeildScene.h"
#include "battle/view/BattleFeild.h"

#include <cstdio>

using namespace zvengine;

namespace {

BattleFeildScene* S()
{
    return g_pBattleFeildScene;
}

} // namespace

ZVBattleSceneLinks& ZVBattleScene()
{
    // Built on the first call, so it can be used from other static initialisers whatever their
    // order.
    static ZVBattleSceneLinks links;
    return links;
}

bool ZVBattleSceneLinks::HasBattleScene() const
{
    return S() != nullptr;
}

void ZVBattleSceneLinks::ReleaseBattleView()
{
    if (S() && S()->GetBattleFeild())
        S()->GetBattleFeild()->Release();
}

bool ZVBattleSceneLinks::IsLocalHost() const
{
    // The flag is static on BattleFeild, so it can be read and set before a scene or a view
    // exists.
    return BattleFeild::bLocalHost;
}

void ZVBattleSceneLinks::SetLocalHost(bool local)
{
    BattleFeild::bLocalHost = local;
}

void ZVBattleSceneLinks::exitGameScene()
{
    // Static on the scene class, so it runs even when there is no current scene.
    BattleFeildScene::exitGameScene(nullptr);
}

void ZVBattleSceneLinks::restartBattleFeild(int mapId)
{
    BattleFeildScene::restartBattleFeild(mapId);
}

void ZVBattleSceneLinks::ReportChat(const char* text, int kind)
{
    if (BattleFeildScene* s = S())
        s->ReportChat(text, kind);
}

void ZVBattleSceneLinks::acceptMissionOK()
{
    if (BattleFeildScene* s = S())
        s->acceptMissionOK();
}

void ZVBattleSceneLinks::doneMissionOK()
{
    if (BattleFeildScene* s = S())
        s->doneMissionOK();
}

void ZVBattleSceneLinks::SendAskGameTime()
{
    BattleFeildScene::SendAskGameTime();
}

void ZVBattleSceneLinks::sendUpdateGame()
{
    BattleFeildScene::sendUpdateGame();
}

// The name serves both as the method here and as the scene method it calls, so the two must match.
// With no scene the packet is dropped unread.
#define ZV_FORWARD_PACKET(name)                                                                                        \
    void ZVBattleSceneLinks::name(ZuvaPacket* pk)                                                                      \
    {                                                                                                                  \
        if (BattleFeildScene* s = S())                                                                                 \
            s->name(pk);                                                                                               \
    }
ZV_FORWARD_PACKET(start_battle_game)
ZV_FORWARD_PACKET(battle_action)
ZV_FORWARD_PACKET(store_tank_ok)
ZV_FORWARD_PACKET(store_tank_updateHp)
ZV_FORWARD_PACKET(store_tank_remove)
ZV_FORWARD_PACKET(battle_gobase_reset_cd)
ZV_FORWARD_PACKET(update_mydate)
ZV_FORWARD_PACKET(battle_gameover)
#undef ZV_FORWARD_PACKET

void ZVBattleSceneLinks::setLeftTime(int64_t ms)
{
    if (BattleFeildScene* s = S())
        s->setLeftTime(ms);
}

void ZVBattleSceneLinks::SetLockAttchment(uint8_t locked)
{
    if (BattleFeildScene* s = S())
        s->SetLockAttchment(locked);
}

void ZVBattleSceneLinks::SetMissionRecord()
{
    if (BattleFeildScene* s = S())
        s->SetMissionRecord();
}

void ZVBattleSceneLinks::CloseBase()
{
    if (BattleFeildScene* s = S())
        s->CloseBase();
}

void ZVBattleSceneLinks::SetGameOverResult(int winner)
{
    if (BattleFeildScene* s = S())
        s->SetGameOverResult(winner);
}

// Shows the end panel at once, without the half second that battle_gameover waits. The winner must
// already be stored, because the panel takes it from nGameOverResult.
void ZVBattleSceneLinks::BattleEndDalay()
{
    if (BattleFeildScene* s = S())
        s->BattleEndDalay();
}

void ZVBattleSceneLinks::EnterCityScene(bool instant, bool force)
{
    if (BattleFeildScene* s = S())
        s->EnterCityScene(instant, force);
}

void ZVBattleSceneLinks::OutCityScene(bool instant, bool force)
{
    if (BattleFeildScene* s = S())
        s->OutCityScene(instant, force);
}

void ZVBattleSceneLinks::CheckBGMTrans()
{
    if (BattleFeildScene* s = S())
        s->CheckBGMTrans();
}

void ZVBattleSceneLinks::selectBattleMap(int spawnBuildingId, int storageTankId)
{
    if (BattleFeildScene* s = S())
        s->selectBattleMap(spawnBuildingId, storageTankId);
}

ZVBattleFeildViewLink* ZVBattleSceneLinks::GetBattleFeild()
{
    // Turning the scene's own pointer into the link type needs the full class definition, as do
    // the getters below, so the concrete headers must stay included.
    return S() ? S()->GetBattleFeild() : nullptr;
}

ZVBattleTankInfoBarLink* ZVBattleSceneLinks::GetTankInfoBar()
{
    // The bar is part of the scene and not a pointer, so the result is null only without a scene,
    // and it must not be kept after the scene is gone.
    return S() ? &S()->GetTankInfoBar() : nullptr;
}

ZVBattleBaseManagerLink* ZVBattleSceneLinks::GetBaseManager()
{
    return S() ? S()->GetBaseManager() : nullptr;
}

ZVControlLayerLink* ZVBattleSceneLinks::GetControlLayer()
{
    return S() ? S()->GetControlLayer() : nullptr;
}

ZVSettingBoxLink* ZVBattleSceneLinks::GetSettingBox()
{
    return S() ? S()->GetSettingBox() : nullptr;
}

ZVCitySceneLink* ZVBattleSceneLinks::GetCityScene()
{
    return S() ? S()->GetCityScene() : nullptr;
}

bool ZVBattleSceneLinks::IsBattleSceneWithView(const Node* node) const
{
    // Testing S() first means a null node never matches when there is no scene.
    return S() && node == S() && S()->GetBattleFeild();
}

void ZVBattleSceneLinks::SetControlsTouchEnabled(bool enabled)
{
    if (S() && S()->GetControlLayer())
        S()->GetControlLayer()->setTouchEnabled(enabled);
}

void ZVBattleSceneLinks::ClearHeldInput(float repeatSeconds)
{
    // Sets the same delay that selectBattleMap sets to 0.4 s at the start of a map switch.
    if (S() && S()->GetBattleFeild())
        S()->GetBattleFeild()->fInputDelay = repeatSeconds;
}

Scene* ZVBattleEntry::CreateBattleScene()
{
    BattleFeildScene* scene = BattleFeildScene::create();
    // Stored even when creation fails, so a null replaces any earlier scene and the forwarding
    // calls turn into no-ops.
    g_pBattleFeildScene = scene;
    if (!scene)
        std::fprintf(stderr, "error! the battle scene cannot be built\n");
    return scene;
}

// Null when the curtain cannot be created or its data cannot be loaded, so a caller never gets one
// that is half set up.
Node* ZVCreateLoadingCurtain()
{
    BattleLoading* curtain = BattleLoading::create();
    if (curtain && !curtain->init_data())
        return nullptr;
    return curtain;
}

float ZVDoLoading(Node* curtain, int kind, float seconds)
{
    // The cast also gives null for a null curtain. The caller then still gets a usable wait, the
    // asked seconds plus kExtraSeconds, so timed steps built on it go on without a curtain.
    if (auto* c = dynamic_cast<BattleLoading*>(curtain))
        return c->doing(BattleLoading::BattleLoadingType(kind), seconds);
    return seconds + BattleLoading::kExtraSeconds;
}
