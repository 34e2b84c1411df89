#include "battle/scene/BattleFeildScene.h"

#include "battle/hud/BattleLoading.h"
#include "battle/view/BattleFeild.h"
#include "data/MapInfoTableManager.h"
#include "engine/core/ComposedActions.h"
#include "engine/core/InstantActions.h"
#include "player/PlayerDataBase.h"
#include "sim/host/GhostServer.h"

#include <cstdio>

using namespace zvengine;

// Joining a LAN host from the battle this phone hosts.

void BattleFeildScene::JoinLanBattle()
{
    if (g_pBattleFeildScene != this || PlayerDataBase::ctl_lock)
        return;
    PlayerDataBase::ctl_lock = true;
    const float d =
        pLoading ? pLoading->doing(BattleLoading::close, kCurtainSeconds) : kCurtainSeconds + BattleLoading::kExtraSeconds;
    runAction(SequenceAction::create({DelayAction::create(d), CallbackAction::create([this] { DoJoinLanBattle(); })}));
}

void BattleFeildScene::DoJoinLanBattle()
{
    const int map = pBattleFeild && pBattleFeild->pMapInfo ? pBattleFeild->pMapInfo->m_nId : 0;
    // The own battle ends and its listener closes: the guest plays only the
    // host's battle, as the host's messages show it.
    GhostServer* host = GhostServer::GetInstance();
    // The join wrote the host's port over the own listener's (one field).
    const int ownPort = host->IsListening() ? host->GetListenPort() : PlayerDataBase::kBattlePort;
    GhostBattleFeild& battle = host->GetBattleFeild();
    if (battle.GetPlayerCount() > 0 && battle.GetType() != 0) {
        battle.ProcessActionMsgs();
        battle.DoFree();
    }
    host->OnClose(en_disconnet_send_overflow, true);
    if (pBattleFeild)
        pBattleFeild->Release();

    // Connects, leaves local hosting and sends the join; the host's snapshot
    // then builds the view and opens the curtain.
    PlayerDataBase* store = PlayerDataBase::CreateSingleInstance();
    if (store->SelectBattleFeild())
        return;
    // The store said why in its dialog; this phone hosts its own battle again.
    std::fprintf(stderr, "error! BattleFeildScene: the LAN host %s:%d cannot be joined\n", store->szBattleHostIp,
                 store->nBattleHostPort);
    store->nBattleMode = 0;
    store->nBattleHostPort = ownPort;
    DoRestartBattleFeild(map);
}
