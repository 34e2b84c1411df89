#include "tools/game/zv_game_end.h"

#include "battle/hud/BattleMissionRecord.h"
#include "battle/scene/BattleFeildScene.h"
#include "battle/view/BattleFeild.h"
#include "data/MapInfoTableManager.h"
#include "player/PlayerDataBase.h"
#include "tools/game/zv_desktop_player.h"
#include "tools/game/zv_game_battle.h"
#include "engine/ui/LayoutLoader.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

using namespace zvengine;

namespace zvgame {

namespace {

constexpr const char* kButtons[] = {"Btn_OK", "Btn_ResetGame", "Btn_Back"};

bool Shown(const Node* node)
{
    for (const Node* n = node; n; n = n->getParent())
        if (!n->isVisible())
            return false;
    return node != nullptr;
}

} // namespace

bool BattleEndWatch::SetMap(const std::string& spec)
{
    char* end = nullptr;
    const long id = std::strtol(spec.c_str(), &end, 10);
    if (spec.empty() || *end != '\0' || id <= 0 || id > 1000000)
        return false;
    m_nMap = int(id);
    return true;
}

// The login reply has written the battle save and the login scene's
// curtain is closing; the battle scene is made and entered in one frame at
// its end, and its entry starts the saved map. So the chosen map goes into
// the save now, as a saved battle of that map would be entered; the
// server's cleared save at the back button then leads on as from any
// battle.
void BattleEndWatch::ChooseMap()
{
    PlayerDataBase* store = PlayerDataBase::m_pPlayerDataBase;
    if (m_nMap <= 0 || m_bMapChosen || !store || !store->m_login_done || !store->m_game_save || !store->m_player)
        return;
    m_bMapChosen = true;
    if (g_pBattleFeildScene) {
        std::fprintf(stderr, "zvgame: the battle started before map %d could be chosen\n", m_nMap);
        return;
    }
    if (!MapInfoTableManager::GetInstance()->GetDataById(m_nMap)) {
        std::fprintf(stderr, "zvgame: no map %d in the map table\n", m_nMap);
        return;
    }
    store->m_game_save->nMapId = m_nMap;
    store->m_game_save->nLevelHard = std::max(1, int(store->m_player->nLevelHard));
}

void BattleEndWatch::Report()
{
    BattleFeildScene* scene = g_pBattleFeildScene;
    BattleFeild* view = scene ? scene->GetBattleFeild() : nullptr;
    if (!view)
        return;
    if (view->pMapInfo && view->pMapInfo->m_nId != m_nShownMap) {
        m_nShownMap = view->pMapInfo->m_nId;
        std::printf("zvgame: battle map %d\n", m_nShownMap);
    }
    // The battle-end view: the panel with its win or lose banner.
    BattleMissionRecord& panel = scene->GetMissionRecord();
    Node* layout = panel.GetLayout();
    const bool shown = panel.isVisible() && Shown(FindChild(layout, "sp_win_or_lose"));
    if (shown && !m_bPanelShown) {
        const bool win = scene->GetGameOverResult() == view->nMyTeam;
        std::printf("zvgame: the result panel shows: %s", win ? "won" : "lost");
        for (const char* name : kButtons) {
            int x = 0, y = 0;
            if (NodeCentre(FindChild(layout, name), x, y))
                std::printf(", %s at (%d, %d)", name, x, y);
        }
        std::printf("\n");
    }
    m_bPanelShown = shown;
    if (scene->GetCityScene() && !m_bCityLayer)
        std::printf("zvgame: the city screen layer is made\n");
    m_bCityLayer = scene->GetCityScene() != nullptr;
    const bool inCity = scene->IsInCityScene() && scene->GetCityScene();
    if (inCity && !m_bInCity)
        std::printf("zvgame: the city screen shows\n");
    m_bInCity = inCity;
    std::fflush(stdout);
}

void BattleEndWatch::Step(const BattleWatch& battle)
{
    ChooseMap();
    if (battle.Entered())
        Report();
}

} // namespace zvgame
