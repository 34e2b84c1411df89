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
#include "engine/ui/Text.h"
#include "player/PlayerDataBase.h"
#include "sim/host/GhostProcessor.h"
#include "sim/host/GhostServer.h"
#include "tests/support/zv_engine_fixture.h"
#include "tests/support/zv_test_support.h"
#include "tools/service-wiring/zv_battle_wiring.h"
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

class BattleSceneTest : public zvtest::EngineTest {
protected:
    void SetUp() override
    {
        std::srand(7);
        EngineTest::SetUp();
        director()->setRenderer(&m_Renderer);
        zvengine::AudioEngine::Instance()->setBackend(std::make_unique<zvengine::RecordingAudioBackend>());
        m_Wiring.Wire(ZV_PACKED_CONTENT_DIR, writable.path() + "/");
        store = m_Wiring.store;
        host = m_Wiring.host;
        ASSERT_TRUE(ZVInitGameInfo());
    }

    void TearDown() override
    {
        m_Wiring.Unwire();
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
    // The dialog boxes on the running scene, newest last.
    std::vector<zvDialogBox*> Dialogs() const
    {
        std::vector<zvDialogBox*> out;
        if (zvengine::Node* scene = running())
            for (zvengine::Node* c : scene->getChildren())
                if (auto* d = dynamic_cast<zvDialogBox*>(c))
                    out.push_back(d);
        return out;
    }
    // The newest dialog's text; empty without one.
    std::string LastDialogText() const
    {
        auto d = Dialogs();
        return d.empty() || !d.back()->getText() ? std::string() : d.back()->getText()->getString();
    }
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
    zvwiring::BattleWiring m_Wiring;
    ZVDirectorSceneLink& sceneLink = m_Wiring.sceneLink;
    ZVDialogBoxOpener& dialogs = m_Wiring.dialogs;
    ZVBattleEntry& entry = m_Wiring.entry;
    PlayerDataBase* store = nullptr;
    GhostServer* host = nullptr;
};

} // namespace battletest
