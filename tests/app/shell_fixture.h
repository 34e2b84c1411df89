/*
 * Lets a test step the app's scenes frame by frame and read back what they asked for. ShellTest
 * points the content paths, overwrites stored settings, deletes the services and then puts its own
 * members into the shared link table that ZVShell() returns. FakeEffects answers calls made
 * through that table with plain nodes and keeps records in made and log. The table holds addresses
 * of fixture members, so TearDown purges the director while they still exist and empties the table
 * before they are destroyed.
 */
#pragma once

// The app shell's scenes on a headless director, over the packed sample
// content (tables, maps, layouts and placeholder art of the build), with a
// fresh writable folder, the recording Java bridge, recording stand-ins for
// the layers above (dialogs, sounds, battle scene, explosions, tanks and
// the loading curtain) and the process-wide services made anew per test.

#include "screen_fakes.h"
#include "app/ClientProcessor.h"
#include "app/GameProcessor.h"
#include "app/LANCScaner.h"
#include "app/UpdateLayerScene.h"
#include "app/ZVDeviceSDKCom.h"
#include "app/ZVDirectorSceneLink.h"
#include "app/ZVLoginEffectsLink.h"
#include "app/ZVShellLinks.h"
#include "app/zv_texts.h"
#include "data/TankDataTableManager.h"
#include "engine/audio/AudioEngine.h"
#include "engine/audio/RecordingAudioBackend.h"
#include "engine/core/Director.h"
#include "engine/core/Scene.h"
#include "engine/platform/EngineClock.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/RecordingJavaBridge.h"
#include "engine/platform/UserDefaults.h"
#include "engine/render/FrameCache.h"
#include "player/PlayerDataBase.h"
#include "sim/host/GhostProcessor.h"
#include "sim/host/GhostServer.h"
#include "support/zv_engine_fixture.h"
#include "support/zv_test_support.h"
#include "tools/service-wiring/zv_service_wiring.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace apptest {

// Explosions, demo tanks and the curtain as plain nodes, every call logged
// with the time of the engine clock (seconds since the test began).
class FakeEffects final : public ZVLoginEffectsLink, public ZVBattleEntryLink {
public:
    // One created object; an explosion fills in all fields, while a tank reuses some of them for
    // other values.
    struct Made {
        std::string what;
        double at = 0;
        // The explosion kind, or for a tank the m_nId of its table row.
        int kind = 0;
        float startDelay = 0;
        float scale = 0;
        // Plain pointer that holds no reference, so it is usable only while something else keeps
        // the node alive.
        zvengine::Node* node = nullptr;
    };

    // The position is ignored. The checks are non-fatal: a wrong argument fails the test, but the
    // caller still gets its node and runs on.
    zvengine::Node* CreateExplode(int kind, zvengine::Vec2, float frameDelay, float startDelay, float scale, bool flag,
                                  int loops) override
    {
        zvengine::Node* n = zvengine::Node::create();
        made.push_back({"explode", Now(), kind, startDelay, scale, n});
        EXPECT_FLOAT_EQ(frameDelay, 0.1f);
        EXPECT_FALSE(flag);
        EXPECT_EQ(loops, 1);
        return n;
    }
    zvengine::Node* CreateDemoTank(const Table_TankData* row, int generation, bool flag) override
    {
        zvengine::Node* n = zvengine::Node::create();
        // The generation travels in the scale field, so generation 3 is read back as scale 3.0.
        // The row must not be null.
        made.push_back({"tank", Now(), row->m_nId, 0, float(generation), n});
        return n;
    }
    void SetDirectType(zvengine::Node*, int direction) override { log.push_back("SetDirectType " + std::to_string(direction)); }
    void PlayForManeuverDemo(zvengine::Node*, float seconds, zvengine::Vec2 to) override
    {
        // Seconds and coordinates lose their fractions: 1.5 s to (100.9, 20) is logged as
        // "PlayForManeuverDemo 1 100 20".
        log.push_back("PlayForManeuverDemo " + std::to_string(int(seconds)) + " " + std::to_string(int(to.x)) + " " +
                      std::to_string(int(to.y)));
    }
    zvengine::Node* CreateLoadingCurtain() override
    {
        // Kept by pointer only, with no entry in made or log.
        curtain = zvengine::Node::create();
        return curtain;
    }
    float DoLoading(zvengine::Node*, int kind, float seconds) override
    {
        log.push_back("DoLoading " + std::to_string(kind) + " at " + std::to_string(Now()));
        // Longer than the request, 1.0 becoming 1.25, so a caller that waits for the returned time
        // differs visibly from one that waits for its own argument.
        return seconds + 0.25f;
    }
    zvengine::Scene* CreateBattleScene() override
    {
        // Logged before the failure check, so a refused battle leaves an entry too.
        log.push_back("CreateBattleScene at " + std::to_string(Now()) + " mode " +
                      std::to_string(PlayerDataBase::CreateSingleInstance()->nBattleMode));
        if (failBattle)
            return nullptr;
        battle = zvengine::Scene::create();
        return battle;
    }

    // Seconds since start (the login scene's entry).
    double Now() const { return zvengine::Director::Instance()->getTotalTime() - start; }
    int Count(const std::string& what) const
    {
        int n = 0;
        for (const Made& m : made)
            n += m.what == what;
        return n;
    }

    std::vector<Made> made;
    std::vector<std::string> log;
    zvengine::Node* curtain = nullptr;
    zvengine::Scene* battle = nullptr;
    bool failBattle = false;
    // At 0 the records show the director's total time; a test sets it to measure from a later
    // moment.
    double start = 0;
};

using zvwiring::DeleteServices;

class ShellTest : public zvtest::EngineTest {
protected:
    void SetUp() override
    {
        // A fixed seed gives std::rand() the same sequence in every test.
        std::srand(11);
        EngineTest::SetUp();
        zvengine::AudioEngine::Instance()->setBackend(std::make_unique<zvengine::RecordingAudioBackend>());

        m_Paths.Point(ZV_PACKED_CONTENT_DIR, writable.path() + "/");
        // These values outlive a test, so they are overwritten before a scene can read them.
        for (const char* key : {"firstOpenYinsiBox", "UseCheckVersion"})
            zvengine::UserDefaults::Instance()->setBoolForKey(key, false);
        zvengine::UserDefaults::Instance()->setStringForKey("youke_nickname", "");
        zvengine::UserDefaults::Instance()->setIntegerForKey("mainServer", 0);

        DeleteServices();
        PlayerDataBase::m_settingdata.SetDefaults();
        ZVDeviceSDKCom::Reset();
        ZVDeviceSDKCom::SetBridge(&bridge);
        ZVShellLinks& shell = ZVShell();
        shell.clients = screens.Links();
        // Links() assigns the whole struct, so the single links must be replaced after it, or they
        // would be overwritten.
        shell.clients.scene = &sceneLink;
        shell.clients.login = &sceneLink;
        shell.clients.sdk = ZVDeviceSDKCom::Link();
        shell.effects = &effects;
        // The same object stands behind both links, which puts effects and battle entry in one log
        // in call order.
        shell.battleEntry = &effects;
        screens.running = ZVRunningSceneLink::Kind::login;
    }

    void TearDown() override
    {
        // Comes first so that scenes are released while the links, bridge and services they may
        // use still exist.
        director()->purge();
        UpdateLayerScene::ReleaseAssetManager();
        UpdateLayerScene::SetUpdateServer("", "");
        UpdateLayerScene::SetHttpClient(nullptr);
        ZVShell() = {};
        ZVDeviceSDKCom::SetBridge(nullptr);
        ZVDeviceSDKCom::Reset();
        DeleteServices();
        zvengine::FrameCache::Instance()->removeAllFrames();
        m_Paths.Restore();
        PlayerDataBase::m_settingdata.SetDefaults();
        EngineTest::TearDown();
    }

    // Frames of 0.1 s for seconds.
    void run(double seconds)
    {
        // Adding 0.5 rounds to the nearest frame: 0.9 gives 9 frames, 0.25 gives 3 and 0.04 gives
        // none.
        for (int i = 0, n = int(seconds * 10 + 0.5); i < n; ++i)
            director()->advance(0.1f);
    }
    zvengine::Scene* running() const { return director()->getRunningScene(); }

    zvtest::TempDir writable;
    zvengine::RecordingJavaBridge bridge;
    FakeScreens screens;
    // Reads effects.battle at call time, so it follows the latest battle scene. The null test
    // keeps a null scene from matching while no battle exists yet.
    ZVDirectorSceneLink sceneLink{[this](zvengine::Scene* s) { return s && s == effects.battle; }};
    FakeEffects effects;

private:
    zvwiring::ContentPaths m_Paths;
};

} // namespace apptest
