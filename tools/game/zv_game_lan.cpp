/*
 * Sets up and drives a checked run that may share its battle with a second game on the same
 * machine. Parse collects the options, Install hands them to the scanner, the host, the player
 * store and the settings box before launch, and Step then runs once a frame. Step answers a
 * signal's request for the tank log and pushes the clicks that are due, at most one a frame and in
 * time order. Options not given keep their initial values, by which Install knows to leave the
 * matching setting alone.
 */
#include "tools/game/zv_game_lan.h"

#include "app/LANCScaner.h"
#include "app/ZVLanNetwork.h"
#include "battle/hud/zvSettingBox.h"
#include "battle/scene/BattleFeildScene.h"
#include "battle/view/BattleFeild.h"
#include "engine/core/Director.h"
#include "engine/desktop/DesktopApp.h"
#include "engine/ui/ListView.h"
#include "player/PlayerDataBase.h"
#include "sim/host/GhostServer.h"
#include "sprites/tank/BattleTank.h"
#include "tools/game/zv_desktop_player.h"

#include <SDL.h>

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>

using namespace zvengine;

namespace zvgame {

namespace {

// A signal handler may safely write little more than this type, and printing is not allowed there.
// So the handler just raises the flag and Step does the logging.
volatile std::sig_atomic_t g_TankLogAsked = 0;

void AskTankLog(int)
{
    g_TankLogAsked = 1;
}

bool ParsePort(const char* text, int& port, bool anyAllowed)
{
    char* end = nullptr;
    const long v = text ? std::strtol(text, &end, 10) : -1;
    // Zero passes only where any port will do. Text with trailing characters is refused, and port
    // keeps its old value on failure.
    if (!text || end == text || *end || v < (anyAllowed ? 0 : 1) || v > 0xffff)
        return false;
    port = int(v);
    return true;
}

// A widget by its names from the running scene down; a number names the
// list view's item of that index.
Node* FindPath(const std::string& path)
{
    Node* node = Director::Instance()->getRunningScene();
    size_t from = 0;
    while (node && from <= path.size()) {
        const size_t slash = path.find('/', from);
        const std::string part = path.substr(from, slash == std::string::npos ? std::string::npos : slash - from);
        // In "list/2/Btn_OK" the 2 picks an item because the node found so far is a list view;
        // under another kind of node it would be looked up as a name. A part that is not found
        // makes node null and ends the walk.
        auto* list = dynamic_cast<ListView*>(node);
        if (list && !part.empty() && std::all_of(part.begin(), part.end(), [](char c) { return c >= '0' && c <= '9'; }))
            node = list->getItem(size_t(std::atoi(part.c_str())));
        else
            node = node->findDescendantByName(part);
        if (slash == std::string::npos)
            break;
        from = slash + 1;
    }
    return node;
}

// Two windows on one display: the one without focus would go to the
// background (a phone's game pauses there) and its host or view would stop.
// Each phone of a LAN battle is in front of its player, so the focus's loss
// is dropped.
int KeepForeground(void*, SDL_Event* e)
{
    // SDL drops an event when its filter returns 0 and queues it otherwise.
    return !(e->type == SDL_WINDOWEVENT && e->window.event == SDL_WINDOWEVENT_FOCUS_LOST);
}

} // namespace

bool LanRun::Parse(const std::string& option, const char* value, int& used)
{
    used = 0;
    if (option == "--tank-log-signal") {
        m_bTankSignal = true;
        used = 1;
        return true;
    }
    const bool known = option == "--lan-scan" || option == "--lan-ports" || option == "--battle-port" ||
                       option == "--lan-join-port" || option == "--click" || option == "--device-account";
    // True with used at 0 tells the caller that the option is not one of these, which is different
    // from a bad value.
    if (!known)
        return true;
    // Set before the value is checked, so a missing or bad value still counts as this block's
    // option.
    used = 2;
    if (!value)
        return false;
    if (option == "--lan-scan") {
        // Only the loopback address: a checked run never probes a network.
        m_bLoopback = std::strcmp(value, ZVLoopbackLanNetwork::kAddress) == 0;
        return m_bLoopback;
    }
    if (option == "--lan-ports") {
        const char* colon = std::strchr(value, ':');
        if (!colon)
            return false;
        const std::string listen(value, colon);
        // The listening port may be 0, but the peer port must be a real one: "0:7001" passes and
        // "7001:0" fails.
        return ParsePort(listen.c_str(), m_nListenPort, true) && ParsePort(colon + 1, m_nPeerPort, false);
    }
    if (option == "--device-account") {
        m_DeviceAccount = value;
        return !m_DeviceAccount.empty();
    }
    if (option == "--battle-port")
        return ParsePort(value, m_nBattlePort, true);
    if (option == "--lan-join-port")
        return ParsePort(value, m_nJoinPort, false);
    return AddClick(value);
}

bool LanRun::AddClick(const std::string& spec)
{
    Click c;
    char* end = nullptr;
    c.at = std::strtod(spec.c_str(), &end);
    if (end == spec.c_str() || *end != ':' || c.at < 0)
        return false;
    const std::string rest(end + 1);
    int x = 0, y = 0, used = 0;
    // Two numbers that use up the whole rest are a point, and other text is a path: "5:100:200"
    // clicks (100, 200) at 5 s, while "5:Panel/Btn_OK" looks for a widget.
    if (std::sscanf(rest.c_str(), "%d:%d%n", &x, &y, &used) == 2 && size_t(used) == rest.size()) {
        if (x < 0 || y < 0)
            return false;
        c.x = x;
        c.y = y;
    } else if (!rest.empty()) {
        c.path = rest;
    } else {
        return false;
    }
    m_Clicks.push_back(c);
    // Step goes through the clicks in list order and lets one hold up those after it, so the list
    // must follow time; clicks of the same second keep the order given.
    std::stable_sort(m_Clicks.begin(), m_Clicks.end(), [](const Click& a, const Click& b) { return a.at < b.at; });
    return true;
}

void LanRun::Install()
{
    LANCScaner* scanner = LANCScaner::GetInstance();
    if (m_bLoopback) {
        // Static, because the scanner is given its address and goes on after Install returns.
        static ZVLoopbackLanNetwork loopback;
        scanner->SetNetwork(&loopback);
        scanner->SetBindAddress(ZVLoopbackLanNetwork::kAddress);
        GhostServer::GetInstance()->SetListenAddress(ZVLoopbackLanNetwork::kAddress);
    }
    // Port 0 is a valid choice here and for the battle port, so the unset value is -1 and the test
    // lets 0 through. The join port cannot be 0, hence its stricter test.
    if (m_nListenPort >= 0)
        scanner->SetPorts(m_nListenPort, m_nPeerPort);
    if (m_nBattlePort >= 0)
        PlayerDataBase::CreateSingleInstance()->m_battle_port = m_nBattlePort;
    if (m_nJoinPort > 0)
        zvSettingBox::s_nJoinPort = m_nJoinPort;
    if (m_bTankSignal)
        std::signal(SIGUSR1, AskTankLog);
}

bool LanRun::Done() const
{
    return std::all_of(m_Clicks.begin(), m_Clicks.end(), [](const Click& c) { return c.done; });
}

void LanRun::Step(const DesktopApp& app, double sinceBattle)
{
    if (m_bLoopback && !m_bFilterSet) {
        m_bFilterSet = true;
        SDL_SetEventFilter(KeepForeground, nullptr);
    }
    if (g_TankLogAsked) {
        // Cleared before logging, so a signal that arrives during the log asks for another one.
        // Several signals between two frames give one log.
        g_TankLogAsked = 0;
        LogViewTanks();
    }
    // The tank log above also works before the battle; clicks have no time to count from until
    // then.
    if (sinceBattle < 0)
        return;
    // If the click at 5 s waits for a widget that shows at 8 s, it goes out at 8 s and the one set
    // for 6 s follows in a later frame.
    for (Click& c : m_Clicks) {
        if (c.done || sinceBattle < c.at)
            continue;
        if (c.path.empty()) {
            if (!ClickAt(app, c.x, c.y)) {
                std::fprintf(stderr, "zvgame: no window to click in\n");
                // Marked as done although nothing was pushed, so that Done can still become true
                // without a window.
                c.done = true;
                break;
            }
            std::printf("zvgame: click (%d, %d) at %.2f s\n", c.x, c.y, sinceBattle);
        } else if (ClickNode(app, FindPath(c.path))) {
            std::printf("zvgame: click %s at %.2f s\n", c.path.c_str(), sinceBattle);
        } else {
            // Not on the screen yet: tried again every frame, and the clicks
            // after it wait for it.
            break;
        }
        std::fflush(stdout);
        c.done = true;
        // One click a frame, so a press and its release stay apart from
        // the next click's.
        break;
    }
}

void LogViewTanks()
{
    BattleFeild* view = g_pBattleFeildScene ? g_pBattleFeildScene->GetBattleFeild() : nullptr;
    int n = 0;
    if (view) {
        for (const auto& tank : view->latticeMap.vecTanks) {
            if (!tank)
                continue;
            std::printf("zvgame: tank %d team %d at cell (%d, %d)\n", tank->GetBattleId(), tank->GetTeamId(),
                        tank->GetGridX(), tank->GetGridY());
            ++n;
        }
    }
    // Printed without a view too, as "tanks 0", so a reader of the log can take this line as the
    // end of each listing.
    std::printf("zvgame: tanks %d\n", n);
    std::fflush(stdout);
}

} // namespace zvgame
