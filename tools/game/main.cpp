// zvgame: the game on the desktop. It starts as the phone does (logo,
// update check, tables and maps, login scene) in an SDL window, or offscreen
// without a display, with the Java side of a phone without channel SDKs:
// the guest login answers with the device account.
//
//   zvgame [--content DIR] [--writable DIR] [--account-server HOST:PORT]
//          [--update-server HTTPS_BASE] [--package-server HTTP_BASE] [--ca-file PEM]
//          [--offscreen] [--size WxH]
//          [--guest NICKNAME] [--screenshot FILE] [--battle-shot SECONDS:FILE]...
//          [--battle-key SECONDS:KEY:HOLD]... [--until-battle] [--timeout SECONDS]
//          [--debug-bridge]
//          [--battle-map N]
//
// Without --update-server there is no update check: the game starts on the
// files of --content ("no new version"). --account-server points every
// account server of the server list at that address (the local account
// server). --guest plays the guest login as a player once the login scene
// shows, with clicks and typing put into SDL's event queue: accept the
// privacy terms, click the nickname field, type the nickname, Enter, Start;
// --screenshot writes the login scene's frame first (and ends the program
// when there is nothing else to do); --battle-shot writes the battle scene's
// frame that many seconds after it is entered (the loading curtain opens over
// its first 1.5 s) and logs where the own tank and the camera stand;
// --battle-key holds a key (a letter or digit) that many seconds after the
// battle scene is entered, for HOLD seconds, through SDL's event queue (the
// seconds are the game's frame clock, so a slow machine plays the same
// frames); --until-battle ends the program (status 0) when the
// battle scene is entered and every battle frame asked for is written, and
// --timeout ends it with status 1 before. Every dialog the game opens is
// written as a line "zvgame: dialog NAME: TEXT". When the game ends itself
// (content that does not load) the status is 1. --debug-bridge logs every
// call of the Java side.
//
// Checked runs of a battle's end: --battle-map enters map N instead of the
// guest's first battle (as a saved battle of that map would be entered).
// The run then logs "zvgame: battle map N" for every map
// the view shows, "zvgame: the result panel shows: won|lost" with the
// centres of its buttons on the screen, "zvgame: the city screen layer is
// made" once a city map made it, and "zvgame: the city screen shows" when
// its overlay is entered.
// Two games on one machine (checked runs; the defaults stay the phone's):
//   [--lan-scan 127.0.0.1] [--lan-ports LISTEN:PEER] [--battle-port PORT]
//   [--lan-join-port PORT] [--click SECONDS:X:Y | --click SECONDS:NAME/NAME]...
//   [--tank-log-signal] [--device-account NAME]
// --lan-scan 127.0.0.1 makes 127.0.0.1 the own address and the only address
// a LAN scan probes (the scanner and the battle listener bind it alone);
// --lan-ports binds the scan port LISTEN (0: any) and sends probes and
// answers to PEER, the other game's; --battle-port is the battle listener's
// port (0: any free one) and --lan-join-port the port the LAN page joins at;
// --click clicks at frame pixel (X, Y) (y down, as in the frames written),
// or the middle of the widget found by
// names from the scene down (a number is a list's item), that many seconds
// after the battle scene is entered (once it shows; with --lan-scan the
// timers keep the system clock, which the other game's share, and the
// window stays in the foreground without the focus); --tank-log-signal logs
// every tank of the view on SIGUSR1 (and --battle-shot logs them too);
// --device-account is the account the guest login reports.
#include "app/GameApplication.h"
#include "app/LoginMainScene.h"
#include "app/UpdateLayerScene.h"
#include "app/ZVDeviceSDKCom.h"
#include "app/ZVDirectorSceneLink.h"
#include "app/ZVGhostHostLink.h"
#include "app/ZVShellLinks.h"
#include "ui/ZVEngineWidgets.h"
#include "ui/ZVUiClientLinks.h"
#include "ui/ZVWidgetLinks.h"
#include "data/ServiceListTableManager.h"
#include "engine/core/Director.h"
#include "engine/desktop/DesktopApp.h"
#include "engine/net/HttpClient.h"
#include "engine/platform/DesktopJavaBridge.h"
#include "engine/platform/FileUtils.h"
#include "engine/render/Image.h"
#include "engine/ui/CheckBox.h"
#include "foundation/zv_clock.h"
#include "engine/ui/LayoutLoader.h"
#include "engine/ui/Text.h"
#include "engine/ui/TextField.h"
#include "player/PlayerDataBase.h"
#include "sim/host/GhostServer.h"
#include "sprites/tank/zvTank.h"
#include "tests/support/zv_gl_leaks.h"
#include "tools/game/zv_desktop_player.h"
#include "tools/game/zv_desktop_shell.h"
#include "tools/game/zv_game_battle.h"
#include "tools/game/zv_game_end.h"
#include "tools/game/zv_game_lan.h"
#include "ui/zvDialogBox.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

using namespace zvengine;

// Sanitised builds: Mesa's drivers keep memory until the process ends.
ZV_GL_LEAK_SUPPRESSIONS()

namespace {

int Usage()
{
    std::fprintf(stderr, "usage: zvgame [--content DIR] [--writable DIR] [--account-server HOST:PORT] "
                         "[--update-server HTTPS_BASE] [--package-server HTTP_BASE] [--ca-file PEM] [--offscreen] "
                         "[--size WxH] [--guest NICKNAME] [--screenshot FILE] [--battle-shot SECONDS:FILE]... "
                         "[--battle-key SECONDS:KEY:HOLD]... [--until-battle] [--timeout SECONDS] [--debug-bridge] "
                         "[--battle-map N] "
                         "[--lan-scan 127.0.0.1] [--lan-ports LISTEN:PEER] [--battle-port PORT] [--lan-join-port PORT] "
                         "[--click SECONDS:X:Y|SECONDS:NAME]... [--tank-log-signal] [--device-account NAME]\n");
    return 2;
}

std::string WithSlash(std::string s)
{
    if (!s.empty() && s.back() != '/')
        s += '/';
    return s;
}

// Every account server of the list at one address.
void PointServersAt(const std::string& host, const std::string& port)
{
    for (auto& [id, row] : ServiceListTableManager::GetInstance()->GetDataMap()) {
        if (row && row->m_szName.rfind("mainServer", 0) == 0) {
            row->m_szAddr = host;
            row->m_szPort = port;
        }
    }
    PlayerDataBase* store = PlayerDataBase::CreateSingleInstance();
    store->SelectMainServer(store->m_server_no);
}

// Writes a line for every dialog that has come onto the running scene
// since the last frame (tests and the terminal see what the player sees).
void ReportDialogs(std::vector<RefPtr<zvDialogBox>>& seen)
{
    Scene* running = Director::Instance()->getRunningScene();
    std::erase_if(seen, [](const RefPtr<zvDialogBox>& d) { return d->getParent() == nullptr; });
    if (!running)
        return;
    for (Node* child : running->getChildren()) {
        auto* dialog = dynamic_cast<zvDialogBox*>(child);
        if (!dialog || std::find(seen.begin(), seen.end(), dialog) != seen.end())
            continue;
        seen.emplace_back(dialog);
        std::printf("zvgame: dialog %s: %s\n", dialog->getName().c_str(),
                    dialog->getText() ? dialog->getText()->getString().c_str() : "");
        std::fflush(stdout);
    }
}

} // namespace

int main(int argc, char** argv)
{
    DesktopOptions options;
    std::string content = ZV_CONTENT_DIR;
    std::string writable, account, updateServer, packageServer, caFile, guest, screenshot;
    bool untilBattle = false;
    zvgame::BattleWatch battle;
    zvgame::BattleEndWatch battleEnd;
    bool debugBridge = false;
    double timeout = 0;
    // Two games on one machine.
    zvgame::LanRun lan;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        bool more = i + 1 < argc;
        // The LAN block's options.
        int used = 0;
        if (!lan.Parse(a, more ? argv[i + 1] : nullptr, used))
            return Usage();
        if (used > 0) {
            i += used - 1;
            continue;
        }
        if (a == "--offscreen") {
            options.window.offscreen = true;
        } else if (a == "--until-battle") {
            untilBattle = true;
        } else if (a == "--debug-bridge") {
            debugBridge = true;
        } else if (a == "--content" && more) {
            content = argv[++i];
        } else if (a == "--writable" && more) {
            writable = argv[++i];
        } else if (a == "--account-server" && more) {
            account = argv[++i];
        } else if (a == "--update-server" && more) {
            updateServer = argv[++i];
        } else if (a == "--package-server" && more) {
            packageServer = argv[++i];
        } else if (a == "--ca-file" && more) {
            caFile = argv[++i];
        } else if (a == "--guest" && more) {
            guest = argv[++i];
        } else if (a == "--screenshot" && more) {
            screenshot = argv[++i];
        } else if (a == "--battle-shot" && more) {
            if (!battle.AddShot(argv[++i]))
                return Usage();
        } else if (a == "--battle-key" && more) {
            if (!battle.AddKey(argv[++i]))
                return Usage();
        // Checked runs of a battle's end.
        } else if (a == "--battle-map" && more) {
            if (!battleEnd.SetMap(argv[++i]))
                return Usage();
        } else if (a == "--timeout" && more) {
            timeout = std::atof(argv[++i]);
        } else if (a == "--size" && more) {
            if (std::sscanf(argv[++i], "%dx%d", &options.window.width, &options.window.height) != 2 ||
                options.window.width < 16 || options.window.height < 16)
                return Usage();
        } else {
            return Usage();
        }
    }
    std::string accountHost, accountPort;
    if (!account.empty()) {
        size_t colon = account.rfind(':');
        if (colon == std::string::npos || colon == 0 || colon + 1 == account.size())
            return Usage();
        accountHost = account.substr(0, colon);
        accountPort = account.substr(colon + 1);
    }

    FileUtils* files = FileUtils::Instance();
    files->setResourceRoot(content);
    // The app package itself, as the phone searches its assets first.
    files->setSearchPaths({""});
    if (!writable.empty())
        files->setWritablePath(WithSlash(writable));
    InstallFileUtilsAsFileReader();
    if (!caFile.empty())
        HttpClient::Instance()->setCaFile(caFile);
    UpdateLayerScene::SetUpdateServer(WithSlash(updateServer),
                                      WithSlash(packageServer.empty() ? updateServer : packageServer));
    if (!accountHost.empty())
        UpdateLayerScene::SetLoadedHook([=] { PointServersAt(accountHost, accountPort); });

    zvgame::DesktopShell shell;
    ZVDirectorSceneLink sceneLink(zvgame::IsBattleScene);
    ZVGhostServerLink hostLink(GhostServer::GetInstance());
    ZVShellLinks& links = ZVShell();
    links.clients.scene = &sceneLink;
    links.clients.login = &sceneLink;
    ZVDialogBoxOpener dialogs;
    ZVSoundPlayer sounds;
    links.clients.dialog = &dialogs;
    links.clients.sound = &sounds;
    links.clients.sdk = ZVDeviceSDKCom::Link();
    links.clients.host = &hostLink;
    links.effects = &shell;
    ZVEngineButtonMaker buttons;
    ZVEngineTextFieldMaker fields;
    ZVWidgetLinks widgets;
    widgets.button = &buttons;
    widgets.textField = &fields;
    widgets.sound = &sounds;
    widgets.scene = &sceneLink;
    widgets.dialog = &dialogs;
    zvgame::WireBattleScene(links, widgets);
    // The LAN block's settings.
    lan.Install();
    widgets.tankView = ZVMakeTankView;
    ZVSetWidgetLinks(widgets);

    // The Java side's calls are logged only when asked for.
    DesktopJavaBridge::Options bridgeOptions;
    bridgeOptions.log = debugBridge ? stderr : nullptr;
    if (!lan.DeviceAccount().empty())
        bridgeOptions.account = lan.DeviceAccount();
    DesktopJavaBridge bridge(bridgeOptions);
    JavaBridge::SetInstance(&bridge);
    ZVDeviceSDKCom::RegisterNatives();
    bridge.start();

    GameApplication game;
    options.window.surface = game.surfaceAttributes();
    DesktopApp app;
    std::string error;
    if (!app.open(options, &game, &error)) {
        std::fprintf(stderr, "zvgame: %s\n", error.c_str());
        return 1;
    }
    zvtest::PinLoadedLibraries();
    if (!app.isLaunched()) {
        std::fprintf(stderr, "zvgame: the game could not start\n");
        app.close();
        return 1;
    }

    Director* director = Director::Instance();
    const float dt = float(director->getAnimationInterval());
    double loginShown = -1;
    bool shot = screenshot.empty();
    bool loggedIn = guest.empty();
    zvgame::GuestPlayer player(guest);
    std::vector<RefPtr<zvDialogBox>> shownDialogs;
    int status = 0;
    // A checked run (frames or keys at battle seconds) plays every timer on
    // the frame clock, the battle host's included: a slow machine then plays
    // the same battle, only slower.
    const bool frameClock = (battle.HasChecks() || battleEnd.HasChecks() || lan.HasClicks()) && !lan.SharesBattle();
    const uint64_t clockStart = ZVGetTimeTick();
    for (double t = 0;; t += dt) {
        if (frameClock)
            ZVClock::Drive(clockStart + uint64_t(t * 1000));
        if (timeout > 0 && t > timeout) {
            std::fprintf(stderr, "zvgame: %s not reached in %.0f s\n", untilBattle ? "the battle scene" : "the end",
                         timeout);
            status = 1;
            break;
        }
        auto* login = dynamic_cast<LoginMainScene*>(director->getRunningScene());
        if (login && loginShown < 0) {
            loginShown = t;
            std::printf("zvgame: the login scene shows\n");
            std::fflush(stdout);
        }
        // The title's first blast comes after 2 s; the frame after it shows
        // the whole layout.
        const bool settled = login && t - loginShown > 2.3;
        Image frame;
        battleEnd.Step(battle);
        const bool battleShot = battle.Step(t);
        // The LAN block's clicks and tank log.
        lan.Step(app, battle.Entered() ? t - battle.EnteredAt() : -1);
        if (!app.frame(dt, (settled && !shot) || battleShot ? &frame : nullptr))
            break;
        if (battleShot && !battle.Write(frame)) {
            status = 1;
            break;
        }
        if (settled && !shot) {
            shot = true;
            if (!frame.saveToPng(screenshot)) {
                std::fprintf(stderr, "zvgame: cannot write %s\n", screenshot.c_str());
                status = 1;
                break;
            }
            std::printf("zvgame: login scene written to %s\n", screenshot.c_str());
            // A screenshot alone is the whole run.
            if (guest.empty() && !untilBattle)
                break;
        }
        if (settled && shot && !loggedIn)
            loggedIn = player.step(app, login);
        ReportDialogs(shownDialogs);
        if (untilBattle && battle.Done() && lan.Done())
            break;
    }
    // The game ended itself (content that does not load).
    if (director->isEnded() && status == 0)
        status = 1;
    app.close();
    director->purge();
    if (frameClock)
        ZVClock::Release();
    JavaBridge::SetInstance(nullptr);
    return status;
}
