#pragma once

// The battle scene on a headless director drawn into the recording
// backend, with both clocks driven, over the packed sample content (tables,
// maps, layouts and placeholder art of the build) and a fresh writable
// folder. The process-wide services are made anew per test and wired as
// the game wires them; the battle host listens on loopback only.

#include "app/ClientProcessor.h"
#include "app/GameProcessor.h"
#include "app/LANCScaner.h"
#include "app/ZVDirectorSceneLink.h"
#include "app/ZVGameInfo.h"
#include "app/ZVShellLinks.h"
#include "battle/hud/BattleLoading.h"
#include "battle/hud/zvSettingBox.h"
#include "battle/input/ControlLayer.h"
#include "data/ChatTableManager.h"
#include "battle/scene/BattleFeildScene.h"
#include "battle/scene/ZVBattlePumps.h"
#include "battle/scene/ZVBattleSceneLinks.h"
#include "battle/view/BattleFeild.h"
#include "engine/audio/AudioEngine.h"
#include "engine/audio/RecordingAudioBackend.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/UserDefaults.h"
#include "engine/render/FrameCache.h"
#include "engine/render/RecordingBackend.h"
#include "engine/render/Renderer.h"
#include "engine/render/TextureCache.h"
#include "player/PlayerDataBase.h"
#include "sim/host/GhostProcessor.h"
#include "sim/host/GhostServer.h"
#include "tests/support/zv_engine_fixture.h"
#include "tests/support/zv_test_support.h"
#include "ui/ZVUiClientLinks.h"
#include "ui/zvDialogBox.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace battletest {

// The per-frame pumps, logged in order.
class PumpLog final : public ZVBattlePumps {
public:
    void PumpAccountClient(float) override { calls.push_back("account"); }
    void PumpHost(float) override { calls.push_back("host"); }
    void HostHeartBeat(unsigned ms) override { calls.push_back("heartbeat " + std::to_string(ms)); }
    void PumpLanScanner(float) override { calls.push_back("lan"); }
    void PumpBattleClient(float) override { calls.push_back("battle client"); }
    std::vector<std::string> calls;
};

inline void DeleteServices()
{
    delete ClientProcessor::m_pClientProcessor;
    ClientProcessor::m_pClientProcessor = nullptr;
    delete GameProcessor::m_pGameProcessor;
    GameProcessor::m_pGameProcessor = nullptr;
    delete LANCScaner::m_pLANCScaner;
    LANCScaner::m_pLANCScaner = nullptr;
    delete GhostServer::m_pGhostServer;
    GhostServer::m_pGhostServer = nullptr;
    delete PlayerDataBase::m_pPlayerDataBase;
    PlayerDataBase::m_pPlayerDataBase = nullptr;
}

class BattleSceneTest : public zvtest::EngineTest {
protected:
    void SetUp() override
    {
        std::srand(7);
        EngineTest::SetUp();
        director()->setRenderer(&m_Renderer);
        zvengine::AudioEngine::Instance()->setBackend(std::make_unique<zvengine::RecordingAudioBackend>());
        auto* files = zvengine::FileUtils::Instance();
        m_SavedPaths = files->getSearchPaths();
        m_SavedRoot = files->getResourceRoot();
        m_SavedWritable = files->getWritablePath();
        files->setResourceRoot(ZV_PACKED_CONTENT_DIR);
        files->setSearchPaths({"", "base", "main", "main/ui", "res"});
        files->setWritablePath(writable.path() + "/");
        zvengine::InstallFileUtilsAsFileReader();
        zvengine::UserDefaults::Instance()->setBoolForKey(BattleFeildScene::kUseCheckVersionKey, false);

        DeleteServices();
        PlayerDataBase::m_settingdata.SetDefaults();
        PlayerDataBase::ctl_lock = false;
        BattleFeild::bLocalHost = false;
        BattleLoading::m_3dActionType = 0;
        ASSERT_TRUE(ZVInitGameInfo());

        ZVShellLinks& shell = ZVShell();
        shell = {};
        shell.clients.scene = &sceneLink;
        shell.clients.login = &sceneLink;
        shell.clients.dialog = &dialogs;
        shell.clients.battle = &ZVBattleScene();
        shell.battleEntry = &entry;
        ZVSetDialogBattleLink(&ZVBattleScene());

        store = PlayerDataBase::CreateSingleInstance();
        host = GhostServer::GetInstance();
        host->SetListenAddress("127.0.0.1");
        store->m_battle_port = 0; // any free loopback port
        GhostProcessor::GetInstance();
        ZVPlayerLinks links;
        links.host = host;
        links.scene = &ZVBattleScene();
        links.battleClient = GameProcessor::GetInstance();
        store->SetLinks(links);
        ClientProcessor::GetInstance()->SetDataBase(store);
        GameProcessor::GetInstance()->SetDataBase(store);
        LANCScaner::GetInstance()->SetDataBase(store);
        ClientProcessor::GetInstance()->SetLinks(shell.clients);
        GameProcessor::GetInstance()->SetLinks(shell.clients);
        LANCScaner::GetInstance()->SetLinks(shell.clients);
        host->SetLocalClientSink(GameProcessor::GetInstance());
    }

    void TearDown() override
    {
        ZVSetBattlePumps(nullptr);
        director()->purge();
        g_pBattleFeildScene = nullptr;
        ZVSetDialogBattleLink(nullptr);
        ZVShell() = {};
        DeleteServices();
        PlayerDataBase::ctl_lock = false;
        BattleFeild::bLocalHost = false;
        BattleLoading::m_3dActionType = 0;
        zvengine::FrameCache::Instance()->removeAllFrames();
        zvengine::TextureCache::Instance()->removeAllTextures();
        auto* files = zvengine::FileUtils::Instance();
        files->setSearchPaths(m_SavedPaths);
        files->setResourceRoot(m_SavedRoot);
        files->setWritablePath(m_SavedWritable);
        PlayerDataBase::m_settingdata.SetDefaults();
        EngineTest::TearDown();
    }

    // The scene built as the login scene builds it, not yet running.
    BattleFeildScene* Build()
    {
        auto* scene = static_cast<BattleFeildScene*>(entry.CreateBattleScene());
        EXPECT_NE(scene, nullptr);
        EXPECT_EQ(g_pBattleFeildScene, scene);
        return scene;
    }
    // Built and run: one frame of 0 s enters it (and selects the battle).
    BattleFeildScene* Enter()
    {
        BattleFeildScene* scene = Build();
        if (scene) {
            director()->runWithScene(scene);
            advance(0);
        }
        return scene;
    }
    // Frames of step seconds for seconds.
    void run(double seconds, float step = 0.05f)
    {
        for (int i = 0, n = int(seconds / step + 0.5); i < n; ++i)
            advance(step);
    }
    zvengine::Scene* running() const { return director()->getRunningScene(); }
    template <class T>
    static int CountChildren(zvengine::Node* parent)
    {
        int n = 0;
        for (zvengine::Node* c : parent->getChildren())
            n += dynamic_cast<T*>(c) != nullptr;
        return n;
    }

    zvtest::TempDir writable;
    zvengine::RecordingBackend m_Backend;
    zvengine::Renderer m_Renderer{&m_Backend};
    ZVDirectorSceneLink sceneLink{[](zvengine::Scene* s) { return s && s == g_pBattleFeildScene; }};
    ZVDialogBoxOpener dialogs;
    ZVBattleEntry entry;
    PlayerDataBase* store = nullptr;
    GhostServer* host = nullptr;

private:
    std::vector<std::string> m_SavedPaths;
    std::string m_SavedRoot;
    std::string m_SavedWritable;
};

} // namespace battletest
