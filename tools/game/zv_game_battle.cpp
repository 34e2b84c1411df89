/*
 * Connects the real battle scene to the shell and widget links, then runs timed checks on it.
 * BattleWatch takes its shots and keys as text before the run, and starts its clock in the first
 * Step that finds the battle scene running. From then on Step pushes key events and tells the
 * caller when a picture is due; the caller hands the frame to Write, which moves on to the next
 * shot.
 */
#include "tools/game/zv_game_battle.h"

#include "app/ZVShellLinks.h"
#include "battle/basepanel/BattleBaseManager.h"
#include "battle/scene/BattleFeildScene.h"
#include "battle/scene/ZVBattleSceneLinks.h"
#include "battle/view/BattleFeild.h"
#include "city/CitySceneUI.h"
#include "engine/core/Director.h"
#include "engine/render/Image.h"
#include "player/PlayerDataBase.h"
#include "sprites/tank/BattleTank.h"
#include "tools/game/zv_desktop_player.h"
#include "tools/game/zv_game_lan.h"
#include "ui/ZVWidgetLinks.h"
#include "ui/zvDialogBox.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>

namespace zvgame {

void WireBattleScene(ZVShellLinks& shell, ZVWidgetLinks& widgets)
{
    // The shell keeps a pointer to this object after the function returns, so it has to be static.
    static ZVBattleEntry entry;
    shell.battleEntry = &entry;
    shell.clients.battle = &ZVBattleScene();
    widgets.battle = &ZVBattleScene();
    ZVSetDialogBattleLink(&ZVBattleScene());
    // The city screen over city maps (and the world-map tank's link to it),
    // the base panel and the merge preview the scene makes for itself.
    CitySceneUI::InstallMaker();
    ZVInstallBasePanelParts();
}

bool IsBattleScene(zvengine::Scene* scene)
{
    // The null test matters before a battle exists, when both pointers would be null and compare
    // equal.
    return scene && scene == g_pBattleFeildScene;
}

bool BattleWatch::AddShot(const std::string& spec)
{
    const size_t colon = spec.find(':');
    if (colon == std::string::npos || colon == 0 || colon + 1 == spec.size())
        return false;
    char* end = nullptr;
    const double at = std::strtod(spec.c_str(), &end);
    // The number must end exactly at the first colon: "2.5:a.png" passes, "2.5x:a.png" does not.
    // Later colons belong to the file name.
    if (end != spec.c_str() + colon || at < 0)
        return false;
    m_Shots.push_back({at, spec.substr(colon + 1)});
    // m_Next walks the list from front to back, so it must be in time order; the stable sort keeps
    // shots of the same second in the order given.
    std::stable_sort(m_Shots.begin(), m_Shots.end(), [](const Shot& a, const Shot& b) { return a.at < b.at; });
    return true;
}

bool BattleWatch::AddKey(const std::string& spec)
{
    double at = 0, hold = 0;
    char key = 0;
    int used = 0;
    // The %n count is not part of sscanf's result, hence 3. For "3:w:1.5" it stores 7, the whole
    // length; trailing characters would make the two differ.
    if (std::sscanf(spec.c_str(), "%lf:%c:%lf%n", &at, &key, &hold, &used) != 3 || size_t(used) != spec.size() ||
        at < 0 || hold <= 0 || !std::isalnum(static_cast<unsigned char>(key)))
        return false;
    // SDL's key codes of letters and digits are their lower-case characters.
    m_Keys.push_back({at, hold, std::tolower(static_cast<unsigned char>(key)), 0});
    return true;
}

bool BattleWatch::Done() const
{
    if (!Entered() || m_Next < m_Shots.size())
        return false;
    // Without keys this is true, so the shots alone decide.
    return std::all_of(m_Keys.begin(), m_Keys.end(), [](const Key& k) { return k.state == 2; });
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
    const double since = now - m_Entered;
    BattleFeild* view = g_pBattleFeildScene ? g_pBattleFeildScene->GetBattleFeild() : nullptr;
    BattleTank* own = view ? view->GetControlTank() : nullptr;
    const int ownId = own ? own->GetBattleId() : 0;
    if (own && ownId != m_nOwnTankId) {
        std::printf("zvgame: own tank %d taken at cell (%d, %d) at %.2f s\n", ownId, own->GetGridX(), own->GetGridY(),
                    since);
        std::fflush(stdout);
    }
    // Stored as 0 while there is no own tank, so a tank that comes back is logged again even under
    // its old id.
    m_nOwnTankId = ownId;
    for (Key& k : m_Keys) {
        // The else keeps press and release in separate calls, however short the hold. A key at 3
        // held for 1.5 goes down in the first frame from 3 s and up in the first from 4.5 s.
        if (k.state == 0 && since >= k.at) {
            PushKey(k.code, true);
            k.state = 1;
            std::printf("zvgame: key %c down at %.2f s\n", char(k.code), since);
        } else if (k.state == 1 && since >= k.at + k.hold) {
            PushKey(k.code, false);
            k.state = 2;
            std::printf("zvgame: key %c up at %.2f s\n", char(k.code), since);
        }
    }
    // The shot is not used up here but in Write, so it is asked for again until Write is called.
    // Two shots of the same second come from two frames.
    return m_Next < m_Shots.size() && now - m_Entered >= m_Shots[m_Next].at;
}

// Where the own tank and the camera stand, for checks that read the log.
void BattleWatch::ReportView()
{
    BattleFeild* view = g_pBattleFeildScene ? g_pBattleFeildScene->GetBattleFeild() : nullptr;
    PlayerDataBase* db = PlayerDataBase::m_pPlayerDataBase;
    if (!view || !db)
        return;
    if (BattleTank* own = view->GetControlTank())
        std::printf("zvgame: own tank at cell (%d, %d)\n", own->GetGridX(), own->GetGridY());
    else
        std::printf("zvgame: no own tank\n");
    std::printf("zvgame: camera at cell (%d, %d)\n", db->nCameraCellX, db->nCameraCellY);
    LogViewTanks();
}

bool BattleWatch::Write(const zvengine::Image& frame)
{
    if (m_Next >= m_Shots.size())
        return true;
    // Moving on before saving means a file that cannot be written is reported once and not tried
    // again.
    const Shot& shot = m_Shots[m_Next++];
    if (!frame.saveToPng(shot.file)) {
        std::fprintf(stderr, "zvgame: cannot write %s\n", shot.file.c_str());
        return false;
    }
    std::printf("zvgame: battle scene at %.2f s written to %s\n", shot.at, shot.file.c_str());
    ReportView();
    std::fflush(stdout);
    return true;
}

} // namespace zvgame
