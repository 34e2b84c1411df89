// The application delegate: the launch steps in their order against a
// recording engine, the stop at a bad base text file, a second launch, and
// the background and foreground during a battle and outside one.

#include "shell_fixture.h"
#include "app/GameApplication.h"
#include "app/LogoFadeOutScene.h"
#include "data/BaseChatTableManager.h"
#include "foundation/DataBlockMng.h"
#include "foundation/zv_clock.h"
#include "player/SettingData.h"
#include "sim/host/ZVLocalClientSink.h"

#include <gmock/gmock.h>

#include <cstdio>

namespace {

using namespace apptest;
using testing::ElementsAreArray;

// Every engine call of the delegate, in order, with what the services were
// at that moment (so the order between engine steps and services shows).
class RecordingEngine final : public ZVAppEngine {
public:
    // One width and height pair answers both the frame size and the window size, so a test picks
    // its screen class with these two numbers.
    RecordingEngine(float w, float h) : m_W(w), m_H(h) {}

    bool HasView() override { return hasView; }
    void CreateView(const std::string& name) override { Log("CreateView " + name); }
    void AddSearchPath(const std::string& path) override { Log("AddSearchPath " + path); }
    // The trailing slash matters: the launch list expects "/w/" itself and "/w/base" as search
    // paths.
    std::string GetWritablePath() override { return "/w/"; }
    void SetAnimationInterval(double s) override { Log("SetAnimationInterval " + Num(s)); }
    void GetFrameSize(float& w, float& h) override { w = m_W, h = m_H; }
    void GetWindowSize(float& w, float& h) override { w = m_W, h = m_H; }
    void SetDesignResolution(float w, float h) override { Log("SetDesignResolution " + Num(w) + " " + Num(h)); }
    void SeedRandom(unsigned seed) override
    {
        // The value is kept apart from the call log, so the expected call list does not depend on
        // the clock.
        seeds.push_back(seed);
        Log("SeedRandom");
    }
    void ScheduleUpdate(std::function<void(float)> update) override
    {
        // The update runs once before its own log entry. An engine call made inside that first
        // frame would therefore appear ahead of "ScheduleUpdate" and break the expected list.
        update(0.016f);
        Log("ScheduleUpdate");
    }
    void RunWithScene(zvengine::Scene* scene) override
    {
        // A null scene is logged as "null" rather than dereferenced, so a launch without a scene
        // shows up as a failed comparison instead of a crash.
        Log(std::string("RunWithScene ") + (scene ? scene->kindName() : "null"));
    }
    void StopAnimation() override { Log("StopAnimation"); }
    void StartAnimation() override { Log("StartAnimation"); }
    void PauseAudio(int id) override { Log("PauseAudio " + std::to_string(id)); }
    void ResumeAudio(int id) override { Log("ResumeAudio " + std::to_string(id)); }
    void ShowMessageBox(const std::string& title, const std::string& text) override { Log("MessageBox " + title); }

    // Four decimals keep the expected strings stable: 1/60 becomes "0.0167" and 1666.666...
    // becomes "1666.6667".
    static std::string Num(double v)
    {
        char buf[32];
        std::snprintf(buf, sizeof buf, "%.4f", v);
        return buf;
    }
    // Adds one entry to all three lists at once, so index i in the service lists describes the
    // moment of calls[i]. The singletons are read here, during the call, because after the launch
    // they would all look present.
    void Log(const std::string& call)
    {
        calls.push_back(call);
        services.push_back(PlayerDataBase::m_pPlayerDataBase != nullptr);
        // Sums five pointer tests, giving 0 before any service exists and 5 once all do; a value
        // between would show an engine call made halfway through their creation.
        allServices.push_back(int(PlayerDataBase::m_pPlayerDataBase != nullptr) +
                              int(ClientProcessor::m_pClientProcessor != nullptr) +
                              int(GameProcessor::m_pGameProcessor != nullptr) +
                              int(GhostServer::m_pGhostServer != nullptr) + int(LANCScaner::m_pLANCScaner != nullptr));
    }

    bool hasView = false;
    std::vector<std::string> calls;
    std::vector<bool> services;
    // How many of the store, the two clients, the battle host and the LAN
    // scanner existed at each call.
    std::vector<int> allServices;
    std::vector<unsigned> seeds;

private:
    float m_W, m_H;
};

// Drops the chat table around each test, so a launch has to read the base text file itself and
// cannot pass on rows left by an earlier test.
class LaunchTest : public ShellTest {
protected:
    void SetUp() override
    {
        ShellTest::SetUp();
        BaseChatTableManager::ReleaseInstance();
    }
    void TearDown() override
    {
        BaseChatTableManager::ReleaseInstance();
        ShellTest::TearDown();
    }
};

// The design member is the whole log line expected from the engine, not just a size.
struct ScreenCase {
    float width, height;
    const char* classFolder;
    const char* design;
};

TEST_F(LaunchTest, LaunchRunsItsStepsInOrderForEachScreenClass)
{
    // The design height stays 750 and the width follows the screen ratio: 2400 / 1080 * 750 =
    // 1666.6667 and 1024 / 768 * 750 = 1000. The numbers in the folder name are therefore not the
    // design size: the wide case uses ui_1560x750.
    const ScreenCase cases[] = {
        {2400, 1080, "ui_1560x750", "SetDesignResolution 1666.6667 750.0000"},
        {1024, 768, "ui_1000x750", "SetDesignResolution 1000.0000 750.0000"},
    };
    for (const ScreenCase& c : cases) {
        SCOPED_TRACE(c.classFolder);
        // The services are static and outlive the previous turn's app; without this the second
        // case would see them present from its first engine call.
        DeleteServices();
        // Stored before the launch so that the store can pick it up; the check on bUseCheckVersion
        // below expects it as 1.
        zvengine::UserDefaults::Instance()->setBoolForKey("UseCheckVersion", true);
        RecordingEngine engine(c.width, c.height);
        GameApplication app(&engine);
        ASSERT_TRUE(app.launch());
        const std::string cls = c.classFolder;
        const std::vector<std::string> expected = {
            "CreateView ZuvaGame",
            "AddSearchPath base",
            "AddSearchPath main",
            "AddSearchPath main/ui",
            "AddSearchPath res",
            "AddSearchPath /w/",
            "AddSearchPath /w/base",
            "AddSearchPath /w/main",
            "AddSearchPath /w/main/ui",
            "AddSearchPath /w/res",
            "SetAnimationInterval 0.0167",
            "AddSearchPath main/ui/" + cls,
            "AddSearchPath /w/main/ui/" + cls,
            "AddSearchPath base/" + cls,
            "AddSearchPath /w/base/" + cls,
            c.design,
            "SeedRandom",
            "ScheduleUpdate",
            "RunWithScene LogoFadeOutScene",
        };
        // Compares order and length as well as content, so an extra, missing or swapped engine
        // call fails here.
        EXPECT_THAT(engine.calls, ElementsAreArray(expected));
        // The base texts and the services come between the seed and the
        // update: none before, all after.
        const size_t seed = 16;
        // Index 16 is "SeedRandom" in the list above, counting "CreateView" as 0, and 17 is
        // "ScheduleUpdate". A step added before the seed moves both, so the constant has to follow
        // the list.
        for (size_t i = 0; i <= seed; ++i) {
            EXPECT_FALSE(engine.services[i]) << engine.calls[i];
            EXPECT_EQ(engine.allServices[i], 0) << engine.calls[i];
        }
        EXPECT_TRUE(engine.services[seed + 1]);
        EXPECT_EQ(engine.allServices[seed + 1], 5) << "all made in one step";
        // Expects exactly one seed, equal to the current date and time cut to unsigned. This
        // relies on the clock reading the same now as it did during the launch.
        EXPECT_EQ(engine.seeds, std::vector<unsigned>{unsigned(ZVGetDateTime())});
        EXPECT_NE(BaseChatTableManager::GetInstance()->GetDataById(1), nullptr);
        ASSERT_NE(PlayerDataBase::m_pPlayerDataBase, nullptr);
        EXPECT_EQ(PlayerDataBase::m_pPlayerDataBase->bUseCheckVersion, 1);
        EXPECT_NE(ClientProcessor::m_pClientProcessor, nullptr);
        EXPECT_NE(GameProcessor::m_pGameProcessor, nullptr);
        EXPECT_NE(GhostServer::m_pGhostServer, nullptr);
        EXPECT_NE(LANCScaner::m_pLANCScaner, nullptr);
        // This one is not part of the count of five above, so it gets its own check.
        EXPECT_NE(DataBlockMng::m_pDataBlockMng, nullptr);
    }
}

// The services exist and are wired to each other before the stored settings
// load: the settings come from the user defaults through the store's links
// (a store without them falls back to the defaults), so a launch finds the
// saved record.
TEST_F(LaunchTest, TheServicesAreWiredBeforeTheSettingsLoad)
{
    SettingData saved {};
    saved.SetDefaults();
    saved.fMusicVolume = 0.25f;
    saved.bShowDamage = 0;
    std::snprintf(saved.szAccount, sizeof saved.szAccount, "%s", "kept-acc");
    const std::vector<uint8_t> blob = zv_setting_encode(saved);
    zvengine::UserDefaults::Instance()->setDataForKey("SettingData", blob.data(), blob.size());
    // The settings record is static, so it is reset after encoding. The saved values can then
    // reach the checks below only through the load during launch.
    PlayerDataBase::m_settingdata.SetDefaults();

    RecordingEngine engine(1024, 768);
    GameApplication app(&engine);
    ASSERT_TRUE(app.launch());
    EXPECT_STREQ(PlayerDataBase::m_settingdata.szAccount, "kept-acc");
    EXPECT_FLOAT_EQ(PlayerDataBase::m_settingdata.fMusicVolume, 0.25f);
    EXPECT_EQ(PlayerDataBase::m_settingdata.bShowDamage, 0);
    ASSERT_NE(ClientProcessor::m_pClientProcessor, nullptr);
    EXPECT_EQ(ClientProcessor::m_pClientProcessor->GetDataBase(), PlayerDataBase::m_pPlayerDataBase);
    ASSERT_NE(GhostServer::m_pGhostServer, nullptr);
    // The cast compares the pointers as the sink base type, since a base subobject need not share
    // the address of the whole object.
    EXPECT_EQ(GhostServer::m_pGhostServer->GetLocalClientSink(),
              static_cast<ZVLocalClientSink*>(GameProcessor::m_pGameProcessor));
    // Replaces the saved record with zero bytes so that it does not reach later tests; the dummy
    // byte just supplies a valid address.
    const uint8_t none = 0;
    zvengine::UserDefaults::Instance()->setDataForKey("SettingData", &none, 0);
}

TEST_F(LaunchTest, AnExistingViewIsKeptAndASecondLaunchMakesNoSecondService)
{
    RecordingEngine engine(1334, 750);
    engine.hasView = true;
    GameApplication app(&engine);
    ASSERT_TRUE(app.launch());
    // With a view already present, the first logged call is the first search path, so "CreateView"
    // was skipped.
    EXPECT_EQ(engine.calls.front(), "AddSearchPath base");
    PlayerDataBase* store = PlayerDataBase::m_pPlayerDataBase;
    ClientProcessor* client = ClientProcessor::m_pClientProcessor;
    GhostServer* host = GhostServer::m_pGhostServer;
    // The second launch goes through the same app with the services alive. It must succeed and
    // leave the three pointers taken above unchanged.
    ASSERT_TRUE(app.launch());
    EXPECT_EQ(PlayerDataBase::m_pPlayerDataBase, store);
    EXPECT_EQ(ClientProcessor::m_pClientProcessor, client);
    EXPECT_EQ(GhostServer::m_pGhostServer, host);
}

TEST_F(LaunchTest, ABadBaseTextFileStopsBeforeTheServicesWithAMessage)
{
    struct Case {
        const char* name;
        bool write;
        std::string bytes;
    };
    // The second case is readable table text with a row of id 1, so it is the lack of encryption,
    // not a missing row, that has to stop the launch.
    const Case cases[] = {
        {"missing", false, ""},
        {"not encrypted", true, "id\ttext\r\n1\tplain\r\n@\r\n"},
        {"empty", true, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DeleteServices();
        BaseChatTableManager::ReleaseInstance();
        zvtest::TempDir root;
        if (c.write)
            zvtest::WritePlainFile(root.file("base/basechat.txt"), c.bytes);
        // Each case gets a fresh directory as resource root, so a file written for one case cannot
        // serve the next.
        zvengine::FileUtils::Instance()->setResourceRoot(root.path());
        RecordingEngine engine(1334, 750);
        GameApplication app(&engine);
        EXPECT_FALSE(app.launch());
        // Guards the size() - 2 below, which would wrap around on a shorter list.
        ASSERT_GE(engine.calls.size(), 2u);
        // The message comes directly after the seed and is the last call, so neither
        // "ScheduleUpdate" nor "RunWithScene" followed the failed load.
        EXPECT_EQ(engine.calls[engine.calls.size() - 2], "SeedRandom");
        EXPECT_EQ(engine.calls.back(), "MessageBox ZuvaGame");
        EXPECT_EQ(PlayerDataBase::m_pPlayerDataBase, nullptr);
        EXPECT_EQ(ClientProcessor::m_pClientProcessor, nullptr);
    }
}

TEST_F(LaunchTest, BackgroundAndForegroundDuringABattleShiftTheBattleClock)
{
    RecordingEngine engine(1334, 750);
    GameApplication app(&engine);
    ASSERT_TRUE(app.launch());
    PlayerDataBase* store = PlayerDataBase::m_pPlayerDataBase;
    store->nBgmAudioId = 7;

    // Outside a battle only drawing and music change.
    store->nBattleStartTick = 5000;
    // Clears the launch calls alone. The two service lists keep their entries, so their indexes no
    // longer match calls from here on.
    engine.calls.clear();
    app.enterBackground();
    m_Clock.advance(30);
    app.enterForeground();
    EXPECT_THAT(engine.calls, ElementsAreArray({"StopAnimation", "PauseAudio 7", "StartAnimation", "ResumeAudio 7"}));
    EXPECT_EQ(store->nBattleStartTick, 5000u);
    EXPECT_FALSE(screens.Has("battle.SendAskGameTime"));
    EXPECT_FALSE(ClientProcessor::m_pClientProcessor->IsWaitHeartBeat());

    // In a battle the time away does not count.
    screens.hasBattleScene = true;
    screens.running = ZVRunningSceneLink::Kind::battle;
    // Example with now = T: the start is T - 60000, so 60000 ticks have elapsed. After an absence
    // of D the clock reads T + D, and the start must have moved to T - 60000 + D for the elapsed
    // time to stay 60000.
    const uint64_t start = ZVGetTimeTick() - 60'000;
    store->nBattleStartTick = start;
    const uint64_t elapsedBefore = ZVGetTimeTick() - store->nBattleStartTick;
    app.enterBackground();
    EXPECT_EQ(app.GetBackgroundTick(), ZVGetTimeTick());
    EXPECT_TRUE(ClientProcessor::m_pClientProcessor->IsWaitHeartBeat()) << "the heartbeat went out";
    // Checked before the clock advances, because the expected value is counted from the tick at
    // which the app went to the background.
    EXPECT_EQ(ClientProcessor::m_pClientProcessor->GetHeartBeatTime(), ZVGetTimeTick() + 50'000);
    m_Clock.advance(30);
    app.enterForeground();
    EXPECT_TRUE(screens.Has("battle.SendAskGameTime"));
    EXPECT_EQ(ZVGetTimeTick() - store->nBattleStartTick, elapsedBefore);

    // A stopped clock stays stopped (the battle is over: 0 shows 00:00), and
    // a foreground without a background taken in the battle moves nothing.
    store->nBattleStartTick = 0;
    app.enterBackground();
    m_Clock.advance(30);
    app.enterForeground();
    EXPECT_EQ(store->nBattleStartTick, 0u);
    // A nonzero start is put back, since a zero one would stay put anyway. The foreground above
    // has already used up its background tick, so this second one has nothing to add.
    store->nBattleStartTick = start;
    app.enterForeground();
    EXPECT_EQ(store->nBattleStartTick, start) << "no time away was measured";
}

} // namespace
