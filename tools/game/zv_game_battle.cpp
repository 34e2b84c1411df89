#include "tools/game/zv_game_battle.h"

#include "app/ZVShellLinks.h"
#include "battle/scene/BattleFeildScene.h"
#include "battle/scene/ZVBattleSceneLinks.h"
#include "city/CitySceneUI.h"
#include "engine/core/Director.h"
#include "engine/render/Image.h"
#include "ui/ZVWidgetLinks.h"
#include "ui/zvDialogBox.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

namespace zvgame {

void WireBattleScene(ZVShellLinks& shell, ZVWidgetLinks& widgets)
{
    static ZVBattleEntry entry;
    shell.battleEntry = &entry;
    shell.clients.battle = &ZVBattleScene();
    widgets.battle = &ZVBattleScene();
    ZVSetDialogBattleLink(&ZVBattleScene());
    // The city screen over city maps, and the world-map tank's link to it.
    CitySceneUI::InstallMaker();
}

bool IsBattleScene(zvengine::Scene* scene)
{
    return scene && scene == g_pBattleFeildScene;
}

bool BattleWatch::AddShot(const std::string& spec)
{
    const size_t colon = spec.find(':');
    if (colon == std::string::npos || colon == 0 || colon + 1 == spec.size())
        return false;
    char* end = nullptr;
    const double at = std::strtod(spec.c_str(), &end);
    if (end != spec.c_str() + colon || at < 0)
        return false;
    m_Shots.push_back({at, spec.substr(colon + 1)});
    std::stable_sort(m_Shots.begin(), m_Shots.end(), [](const Shot& a, const Shot& b) { return a.at < b.at; });
    return true;
}

bool BattleWatch::Step(double now)
{
    if (!Entered()) {
        if (!IsBattleScene(zvengine::Director::Instance()->getRunningScene()))
            return false;
        m_Entered = now;
        std::printf("zvgame: the battle scene is entered\n");
        std::fflush(stdout);
    }
    return m_Next < m_Shots.size() && now - m_Entered >= m_Shots[m_Next].at;
}

bool BattleWatch::Write(const zvengine::Image& frame)
{
    if (m_Next >= m_Shots.size())
        return true;
    const Shot& shot = m_Shots[m_Next++];
    if (!frame.saveToPng(shot.file)) {
        std::fprintf(stderr, "zvgame: cannot write %s\n", shot.file.c_str());
        return false;
    }
    std::printf("zvgame: battle scene at %.2f s written to %s\n", shot.at, shot.file.c_str());
    std::fflush(stdout);
    return true;
}

} // namespace zvgame
