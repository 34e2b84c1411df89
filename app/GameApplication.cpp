/*
 * Starts the game, wires its process-wide services together and carries it through background and
 * foreground. Launch goes in a fixed order: view, search paths, design size, random seed, base
 * texts, services, settings, first scene. Three small adapters at the top let the data store reach
 * user defaults, music and the dialog without knowing the engine. The services are singletons that
 * refer to each other, so they are all fetched before being linked. Going to the background during
 * a battle records a tick, and coming back uses it to shift the battle's start.
 */
#include "app/GameApplication.h"

#include "app/ClientProcessor.h"
#include "app/GameProcessor.h"
#include "app/LANCScaner.h"
#include "app/LogoFadeOutScene.h"
#include "app/ZVGameInfo.h"
#include "app/ZVShellLinks.h"
#include "data/ZVGameDataLoader.h"
#include "engine/audio/AudioEngine.h"
#include "engine/platform/UserDefaults.h"
#include "foundation/DataBlockMng.h"
#include "foundation/zv_clock.h"
#include "foundation/zv_screen.h"
#include "player/PlayerDataBase.h"
#include "sim/host/GhostProcessor.h"
#include "sim/host/GhostServer.h"

#include <cstdio>
#include <string>

namespace {

// The engine's user defaults, audio and the dialog as the data store
// reaches them.
class EngineUserDefaults final : public ZVUserDefaultsPort {
public:
    static zvengine::UserDefaults* D() { return zvengine::UserDefaults::Instance(); }
    bool getBoolForKey(const std::string& key, bool def) const override { return D()->getBoolForKey(key, def); }
    int getIntegerForKey(const std::string& key, int def) const override { return D()->getIntegerForKey(key, def); }
    std::string getStringForKey(const std::string& key, const std::string& def) const override
    {
        return D()->getStringForKey(key, def);
    }
    std::vector<uint8_t> getDataForKey(const std::string& key) const override { return D()->getDataForKey(key); }
    void setBoolForKey(const std::string& key, bool value) override { D()->setBoolForKey(key, value); }
    void setIntegerForKey(const std::string& key, int value) override { D()->setIntegerForKey(key, value); }
    void setStringForKey(const std::string& key, const std::string& value) override
    {
        D()->setStringForKey(key, value);
    }
    void setDataForKey(const std::string& key, const void* data, size_t len) override
    {
        D()->setDataForKey(key, data, len);
    }
    bool flush() override { return D()->flush(); }
};

class EngineMusic final : public ZVMusicLink {
public:
    void setVolume(int id, float volume) override { zvengine::AudioEngine::Instance()->setVolume(id, volume); }
    void resume(int id) override { zvengine::AudioEngine::Instance()->resume(id); }
    void pause(int id) override { zvengine::AudioEngine::Instance()->pause(id); }
};

class ShellDialog final : public ZVDialogLink {
public:
    void ShowOneButtonDialog(const char* text) override
    {
        // The dialog is looked up for each message, so one registered after launch is still found;
        // with none registered the text is dropped.
        if (ZVDialogBoxLink* dialog = ZVShell().clients.dialog)
            dialog->init_data2(text, nullptr, 1, 24, nullptr, nullptr, "");
    }
};

EngineUserDefaults s_userDefaults;
EngineMusic s_music;
ShellDialog s_dialog;

} // namespace

ZVShellLinks& ZVShell()
{
    // Built on the first call, so callers need not care about the order in which static objects
    // are initialised.
    static ZVShellLinks links;
    return links;
}

GameApplication::GameApplication(ZVAppEngine* engine) : m_pEngine(engine) {}

GameApplication::~GameApplication() = default;

ZVAppEngine* GameApplication::Engine()
{
    // With no engine passed in, the first call builds the real one. m_pOwnEngine owns it while
    // m_pEngine only points to it, so an engine given to the constructor is never deleted here.
    if (!m_pEngine) {
        m_pOwnEngine = std::make_unique<ZVDirectorEngine>();
        m_pEngine = m_pOwnEngine.get();
    }
    return m_pEngine;
}

zvengine::SurfaceAttributes GameApplication::surfaceAttributes() const
{
    return {8, 8, 8, 8, 24, 8};
}

bool GameApplication::launch()
{
    ZVAppEngine* engine = Engine();
    if (!engine->HasView())
        engine->CreateView(kViewName);

    static const char* const kFolders[] = {"base", "main", "main/ui", "res"};
    const std::string writable = engine->GetWritablePath();
    for (const char* folder : kFolders)
        engine->AddSearchPath(folder);
    engine->AddSearchPath(writable);
    // The folder name is appended directly, so the writable path has to end with a separator:
    // "/x/" gives "/x/main/ui", but "/x" would give "/xmain/ui".
    for (const char* folder : kFolders)
        engine->AddSearchPath(writable + folder);

    engine->SetAnimationInterval(kFrameInterval);

    float frameW = 0, frameH = 0;
    engine->GetFrameSize(frameW, frameH);
    // A frame without height is classified as ratio 0 instead of being divided by zero.
    const zv_screen_type type = zv_sceentype_w_ratid_h(frameH > 0 ? frameW / frameH : 0);
    float winW = 0, winH = 0;
    engine->GetWindowSize(winW, winH);
    // The height is fixed and the width follows the window's shape: 1600 x 900 gives 1600 / 900 *
    // 750, about 1333. A window without height falls back to a 750 x 750 square.
    const float designW = winH > 0 ? winW / winH * kDesignHeight : kDesignHeight;

    const std::string classFolder = zv_screen_ratio_uipath(type);
    engine->AddSearchPath("main/ui/" + classFolder);
    engine->AddSearchPath(writable + "main/ui/" + classFolder);
    engine->AddSearchPath("base/" + classFolder);
    engine->AddSearchPath(writable + "base/" + classFolder);
    engine->SetDesignResolution(designW, kDesignHeight);

    engine->SeedRandom(unsigned(ZVGetDateTime()));

    // This comes before CreateServices, so a failed load returns false with no service created and
    // no scene started by this function.
    if (!ZVLoadBaseChat()) {
        // The base texts are what every message of these scenes says, so
        // this one is fixed: a black screen would tell the player nothing.
        std::fprintf(stderr, "error! %s does not load; the game cannot start\n", kBaseChatFile);
        engine->ShowMessageBox("ZuvaGame", ZVBadContentText(kBaseChatFile));
        return false;
    }

    // The store must have its links before LoadSetting, because it reaches the user defaults
    // through the port set here. The static pointer on the next line likewise relies on the
    // instance having been created.
    CreateServices();
    PlayerDataBase* store = PlayerDataBase::m_pPlayerDataBase;
    store->LoadSetting();
    store->bUseCheckVersion = zvengine::UserDefaults::Instance()->getBoolForKey("UseCheckVersion", false) ? 1 : 0;

    engine->ScheduleUpdate([](float) {});

    // A logo scene that fails its init leaves the director without a scene.
    if (LogoFadeOutScene* logo = LogoFadeOutScene::create())
        engine->RunWithScene(logo);
    return true;
}

void GameApplication::CreateServices()
{
    DataBlockMng::Instance();
    PlayerDataBase* store = PlayerDataBase::CreateSingleInstance();
    ClientProcessor* client = ClientProcessor::GetInstance();
    GameProcessor* battleClient = GameProcessor::GetInstance();
    GhostServer* host = GhostServer::GetInstance();
    GhostProcessor::GetInstance();
    LANCScaner* scanner = LANCScaner::GetInstance();

    // The battle client keeps its own copy of these links, so the shell has to fill them in before
    // launch; a link set later would not reach it.
    const ZVClientLinks& links = ZVShell().clients;
    ZVPlayerLinks playerLinks;
    // The adapters have static storage, so these pointers stay valid after the local playerLinks
    // is gone.
    playerLinks.userDefaults = &s_userDefaults;
    playerLinks.account = client;
    playerLinks.host = host;
    playerLinks.scene = links.battle;
    playerLinks.battleClient = battleClient;
    playerLinks.dialog = &s_dialog;
    playerLinks.music = &s_music;
    store->SetLinks(playerLinks);
    client->SetDataBase(store);
    client->SetLinks(links);
    battleClient->SetLinks(links);
    scanner->SetLinks(links);
    // From here the in-process host hands its messages straight to the battle client, without a
    // socket.
    host->SetLocalClientSink(battleClient);
}

bool GameApplication::HasBattleScene() const
{
    // Reads the shell's current links, not the copies handed out at launch.
    const ZVBattleFeildSceneLink* battle = ZVShell().clients.battle;
    return battle && battle->HasBattleScene();
}

void GameApplication::enterBackground()
{
    ZVAppEngine* engine = Engine();
    engine->StopAnimation();
    PlayerDataBase* store = PlayerDataBase::CreateSingleInstance();
    engine->PauseAudio(store->nBgmAudioId);
    if (HasBattleScene()) {
        // Taken only during a battle; 0 means that no time away is being measured.
        m_nBackgroundTick = ZVGetTimeTick();
        ClientProcessor::GetInstance()->SendHeartBeatForClient();
    }
}

// Moves the battle's start forward by the time away. Started at tick 10000, left at 50000 and
// resumed at 80000, the start becomes 40000, so the elapsed time is 40000 both before and after
// the pause.
void GameApplication::enterForeground()
{
    ZVAppEngine* engine = Engine();
    engine->StartAnimation();
    PlayerDataBase* store = PlayerDataBase::CreateSingleInstance();
    if (HasBattleScene()) {
        ZVShell().clients.battle->SendAskGameTime();
        // A stopped clock (0) stays stopped, and without a background tick
        // taken in this battle there is no time away to leave out.
        if (store->nBattleStartTick != 0 && m_nBackgroundTick != 0)
            store->nBattleStartTick += ZVGetTimeTick() - m_nBackgroundTick;
    }
    // Cleared outside a battle too, so a tick from a battle that has since ended cannot shift the
    // clock of the next one.
    m_nBackgroundTick = 0;
    engine->ResumeAudio(store->nBgmAudioId);
}
