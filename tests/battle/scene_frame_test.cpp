#include "battle_scene_fixture.h"

#include "data/BtMissionTableManager.h"
#include "data/MapInfoTableManager.h"
#include "engine/ui/Text.h"
#include "foundation/zv_clock.h"
#include "tests/support/zv_table_fixture.h"

#include <gmock/gmock.h>

#include <cstring>

namespace {

using battletest::BattleSceneTest;
using battletest::PumpLog;
using testing::ElementsAre;

// Entering selects the battle first (the host listens and the world
// snapshot has come back through the local link: the view exists, the
// curtain opens, the lock is clear), then the per-frame step pumps the
// account client, the host, its heartbeat and the LAN scanner.
TEST_F(BattleSceneTest, EnteringSelectsTheBattleAndThenPumpsEveryFrameInOrder)
{
    PumpLog pumps;
    ZVSetBattlePumps(&pumps);
    PlayerDataBase::ctl_lock = true;
    BattleFeildScene* scene = Build();
    ASSERT_NE(scene, nullptr);
    director()->runWithScene(scene);
    advance(0);
    EXPECT_TRUE(host->IsListening());
    EXPECT_TRUE(BattleFeild::bLocalHost);
    ASSERT_NE(scene->GetBattleFeild(), nullptr);
    EXPECT_EQ(scene->GetBattleFeild()->getParent(), scene->GetBattlePlane());
    EXPECT_EQ(scene->GetLoading()->GetLoadingType(), BattleLoading::open);
    EXPECT_FALSE(PlayerDataBase::ctl_lock);
    EXPECT_THAT(pumps.calls, ElementsAre()) << "the step starts in the frame after the entry";

    advance(0.016f);
    EXPECT_THAT(pumps.calls, ElementsAre("account", "host", "heartbeat 10", "lan"));

    pumps.calls.clear();
    BattleFeild::bLocalHost = false;
    advance(0.016f);
    EXPECT_THAT(pumps.calls, ElementsAre("account", "battle client"));

    // The curtain has opened after its 1.25 s.
    run(1.5);
    EXPECT_FALSE(scene->GetLoading()->isVisible());
}

// With the real singletons the frames run the local battle without harm,
// and the view's input delay counts down by the frame time.
TEST_F(BattleSceneTest, FramesPumpTheRealServicesAndTheViewsInputRepeat)
{
    BattleFeildScene* scene = Enter();
    ASSERT_NE(scene, nullptr);
    ASSERT_NE(scene->GetBattleFeild(), nullptr);
    scene->GetBattleFeild()->fInputDelay = 0.4f;
    run(0.2, 0.05f);
    EXPECT_NEAR(scene->GetBattleFeild()->fInputDelay, 0.2f, 0.02f);
    // Expired: the held input is fed and, with the own tank the host made,
    // re-armed every 0.1 s.
    run(0.5, 0.05f);
    ASSERT_NE(scene->GetBattleFeild()->GetControlTank(), nullptr);
    EXPECT_NEAR(scene->GetBattleFeild()->fInputDelay, 0.1f, 0.02f);
    EXPECT_GT(host->GetBattleFeild().GetPlayerCount(), 0);
}

class BattleClockTest : public BattleSceneTest {
protected:
    static constexpr int kTimedMission = 9001;
    static constexpr int kOtherMission = 9002;

    void SetUp() override
    {
        BattleSceneTest::SetUp();
        BtMissionTableManager::ReleaseInstance();
        ASSERT_TRUE(zvtest::LoadTableRows<BtMissionTableManager>(
            {zvtest::Row(kTimedMission, 13, {{4, "8"}, {5, "5"}}), zvtest::Row(kOtherMission, 13, {{4, "3"}})}));
        ZVSetBattlePumps(&pumps);
        scene = Build();
        ASSERT_NE(scene, nullptr);
        scene->start_battle_game(nullptr);
        ASSERT_NE(scene->GetBattleFeild(), nullptr);
        time = scene->GetTimeText();
        ASSERT_NE(time, nullptr);
    }
    void TearDown() override
    {
        BtMissionTableManager::ReleaseInstance();
        BattleSceneTest::TearDown();
    }
    void Map(int mode, std::vector<int> missions)
    {
        row.m_nMapType = mode;
        row.m_vMissions = std::move(missions);
        scene->GetBattleFeild()->pMapInfo = &row;
        scene->GetBattleFeild()->latticeMap.pMapRow = &row;
    }
    void Offset(int64_t ms)
    {
        std::memcpy(reinterpret_cast<uint8_t*>(store->m_game_save.get()) + 1528, &ms, sizeof ms);
    }
    std::string Colour() const
    {
        zvengine::Color4B c = time->getTextColor();
        return std::to_string(c.r) + "," + std::to_string(c.g) + "," + std::to_string(c.b);
    }

    PumpLog pumps;
    BattleFeildScene* scene = nullptr;
    zvengine::Text* time = nullptr;
    Table_MapInfo row;
};

// Before a view has a map row the clock keeps the layout's text.
TEST_F(BattleClockTest, WithoutAMapRowTheClockIsLeftAlone)
{
    time->setString("layout");
    store->nBattleStartTick = ZVGetTimeTick() - 5000;
    scene->update1sec(1);
    EXPECT_EQ(time->getString(), "layout");
}

// The five rows of the clock, from the start tick and the host's offset.
TEST_F(BattleClockTest, TheClockShowsElapsedOrRemainingTimeByMapMode)
{
    struct Case {
        const char* what;
        int mode;
        std::vector<int> missions;
        int64_t sinceStartMs; // < 0: start tick 0
        int64_t offsetMs;
        const char* text;     // null: unchanged
        const char* colour;
    };
    const Case cases[] = {
        {"stopped clock", 2, {}, -1, 0, "00:00", "235,235,235"},
        {"mode 3, not timed", 3, {kOtherMission}, 61000, 0, nullptr, nullptr},
        {"mode 3, mission missing", 3, {4242}, 61000, 0, nullptr, nullptr},
        {"mode 3, timed at 61 s", 3, {kTimedMission}, 61000, 0, "03:59", "50,235,50"},
        {"mode 3, timed past the limit", 3, {kTimedMission}, 301000, 0, "00:00", "50,235,50"},
        {"mode 3, timed with an offset", 3, {kTimedMission}, 61000, 60000, "02:59", "50,235,50"},
        {"training at 0 s", 4, {}, 0, 0, "02:00", "50,235,50"},
        {"training at 45 s, offset ignored", 4, {}, 45000, 99000, "01:15", "50,235,50"},
        {"training past 120 s", 4, {}, 130000, 0, "00:00", "50,235,50"},
        {"mode 3 without missions", 3, {}, 125000, 0, "02:05", "235,235,235"},
        {"other mode with an offset", 1, {}, 59000, 3000, "01:02", "235,235,235"},
        {"an offset below the start shows 00:00", 1, {}, 5000, -60000, "00:00", "235,235,235"},
    };
    for (const Case& c : cases) {
        Map(c.mode, c.missions);
        Offset(c.offsetMs);
        store->nBattleStartTick = c.sinceStartMs < 0 ? 0 : ZVGetTimeTick() - uint64_t(c.sinceStartMs);
        time->setString("before");
        time->setTextColor({1, 2, 3, 255});
        scene->update1sec(1);
        EXPECT_EQ(time->getString(), c.text ? c.text : "before") << c.what;
        EXPECT_EQ(Colour(), c.colour ? c.colour : "1,2,3") << c.what;
    }
}

// The 1 s timer runs the step by itself once the scene runs.
TEST_F(BattleClockTest, TheTimerTicksTheClockEverySecond)
{
    director()->runWithScene(scene);
    advance(0);
    // Entering selected the battle, which releases the view's map.
    Map(1, {});
    Offset(0);
    store->nBattleStartTick = ZVGetTimeTick();
    run(3.0, 0.1f);
    EXPECT_THAT(time->getString(), testing::AnyOf("00:02", "00:03"));
}

// Message 25 restarts the clock only on the timed map modes.
TEST_F(BattleClockTest, SetLeftTimeRestartsTheClockOnModesThreeAndFour)
{
    for (int mode : {1, 2, 3, 4}) {
        Map(mode, {});
        store->nBattleStartTick = 1;
        scene->setLeftTime(123456);
        EXPECT_EQ(store->nBattleStartTick, mode >= 3 ? ZVGetTimeTick() : 1u) << mode;
    }
}

} // namespace
