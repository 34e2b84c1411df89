// The login scene's three animation chains: the title sequence with its
// blast, sound and shake, the random explosions, and the demo tanks with
// their spread over the tank table.

#include "login_fixture.h"
#include "data/TankDataTableManager.h"
#include "engine/audio/RecordingAudioBackend.h"
#include "support/zv_table_fixture.h"

#include <gmock/gmock.h>

#include <algorithm>
#include <set>

namespace {

using namespace apptest;
using namespace zvengine;

// Puts the recording audio and the tank rows in place before a test calls Enter, so the sounds and
// tanks of the scene's first frames are covered too.
class LoginAnimationTest : public LoginTest {
protected:
    void SetUp() override
    {
        LoginTest::SetUp();
        auto backend = std::make_unique<RecordingAudioBackend>();
        // The raw pointer is taken before the move, which hands ownership to the audio engine; the
        // fixture only reads through it.
        audio = backend.get();
        AudioEngine::Instance()->setBackend(std::move(backend));
        // Every id of the demo list, facing by columns 9 and 20.
        TankDataTableManager::ReleaseInstance();
        std::vector<std::string> rows;
        const int last = TankDataTableManager::kHighestColumn;
        // Two rows stand out: id 2 has 5 in column 9 and id 3 has 8 in column 20. The others carry
        // -1 and 1, so these two supply the left-facing tanks.
        for (int id = 1; id <= 19; ++id)
            rows.push_back(zvtest::Row(id, last, {{1, "t" + std::to_string(id)}, {9, id == 2 ? "5" : "-1"},
                                                  {20, id == 3 ? "8" : "1"}}));
        ASSERT_TRUE(zvtest::LoadTableRows<TankDataTableManager>(rows));
    }
    void TearDown() override
    {
        // The base teardown goes first, so the table is still there while it runs.
        LoginTest::TearDown();
        TankDataTableManager::ReleaseInstance();
    }
    // The scale is compared exactly, so a caller must pass the same float the scene used. Scale is
    // also what tells the chains apart: 1.5 and 1.8 for the title, 0.5 and 1.0 for the random
    // blasts.
    std::vector<double> TimesOf(int kind, float scale)
    {
        std::vector<double> out;
        for (const auto& m : effects.made)
            if (m.what == "explode" && m.kind == kind && m.scale == scale)
                out.push_back(m.at);
        return out;
    }
    int SoundsOf(const std::string& file)
    {
        int n = 0;
        for (const auto& c : audio->calls())
            n += c.op == RecordingAudioBackend::Op::Play && c.file == file;
        return n;
    }

    RecordingAudioBackend* audio = nullptr;
};

TEST_F(LoginAnimationTest, TheTitleSequenceStepsEveryQuarterSecondThenWaitsFifteen)
{
    LoginMainScene* scene = Enter();
    ASSERT_NE(scene, nullptr);
    EXPECT_EQ(SoundsOf("audio/login.mp3"), 1);
    // Frames of 0.05 s, so the quarter seconds fall on frames.
    advance(0.05f, 38);
    EXPECT_TRUE(TimesOf(10, 1.5f).empty());
    // 374 frames in total end at 18.7 s. That takes in the restart at 3.5 + 15 = 18.5 s but not
    // the step due at 18.75 s.
    advance(0.05f, 336);
    std::vector<double> steps = TimesOf(10, 1.5f);
    ASSERT_EQ(steps.size(), 16u) << "two blasts a step, seven steps, then the first of the next cycle";
    const double expected[] = {2.0, 2.25, 2.5, 2.75, 3.0, 3.25, 3.5, 18.5};
    // Blasts come in pairs, so entries 2i and 2i + 1 belong to step i. The tolerance is one frame
    // plus a little rounding.
    for (size_t i = 0; i < 8; ++i) {
        EXPECT_NEAR(steps[2 * i], expected[i], 0.051) << i;
        EXPECT_NEAR(steps[2 * i + 1], expected[i], 0.051) << i;
    }
    // Only step 0 makes the big double blast, sounds and shakes the title;
    // its kind-10 blasts start late enough to be heard.
    EXPECT_EQ(TimesOf(8, 1.8f).size(), 4u);
    EXPECT_EQ(SoundsOf("audio/effect/expld3.mp3"), 2);
    for (const auto& m : effects.made) {
        if (m.what == "explode" && m.kind == 10) {
            const bool first = std::abs(m.at - 2.0) < 0.06 || std::abs(m.at - 18.5) < 0.06;
            EXPECT_FLOAT_EQ(m.startDelay, first ? 0.4f : 0.0f);
        }
    }
    // Step 0 of the second cycle has just played, so the index already points to step 1.
    EXPECT_EQ(scene->GetEffectExplodePlayIdx(), 1);
}

TEST_F(LoginAnimationTest, TheQuakeShakesAndReturnsInOnePointSixSeconds)
{
    LoginMainScene* scene = Enter();
    Node* title = Get(scene, "GameName");
    const Vec2 start = title->getPosition();
    // Clears whatever the scene has running on the title, so that the quake alone moves it.
    title->stopAllActions();
    Action* quake = LoginMainScene::PlayQuake(8, 3.5f, 0, 0.1f);
    // Both durations checked here fit a delay plus two intervals per shake: 0 + 8 * 2 * 0.1 = 1.6
    // and, at the end, 0.5 + 2 * 2 * 0.1 = 0.9.
    EXPECT_NEAR(quake->getDuration(), 1.6, 1e-6);
    title->runAction(quake);
    float most = 0;
    for (int i = 0; i < 16; ++i) {
        advance(0.1f);
        most = std::max(most, std::abs(title->getPosition().x - start.x) + std::abs(title->getPosition().y - start.y));
    }
    EXPECT_NEAR(title->getPosition().x, start.x, 1e-3);
    EXPECT_NEAR(title->getPosition().y, start.y, 1e-3);
    // The offset is the sum of both axes, so a strength of 3.5 allows at most 3.5 + 3.5 = 7.
    EXPECT_LE(most, 7.0f + 1e-3);
    EXPECT_NEAR(LoginMainScene::PlayQuake(2, 1, 0.5f, 0.1f)->getDuration(), 0.9, 1e-6);
}

TEST_F(LoginAnimationTest, SevenRandomChainsPauseBetweenTwoTenthsAndOneAndAHalfSeconds)
{
    Enter();
    const size_t first = effects.made.size();
    EXPECT_EQ(first, 7u) << "seven chains start at once";
    for (const auto& m : effects.made) {
        EXPECT_TRUE((m.kind == 8 && m.scale == 0.5f) || (m.kind == 9 && m.scale == 1.0f));
        EXPECT_EQ(m.startDelay, 0.0f);
    }
    run(30.0);
    int random = 0;
    for (const auto& m : effects.made)
        random += m.what == "explode" && (m.scale == 0.5f || m.scale == 1.0f);
    // Thirty seconds of seven chains: between 30 / 1.5 and 30 / 0.2 each.
    EXPECT_GE(random, 7 * 20);
    // At the shortest pause a chain makes 30 / 0.2 = 150 blasts after its first one at time zero,
    // hence 151.
    EXPECT_LE(random, 7 * 151);
}

TEST_F(LoginAnimationTest, DemoTanksStartEveryFiveSecondsAndDriveAlongTheLines)
{
    LoginMainScene* scene = Enter();
    run(0.9);
    EXPECT_EQ(effects.Count("tank"), 0);
    // Stops at 25.5 s, after the fifth start at 21 s and before the one at 26 s.
    run(24.6);
    // Eight chains start at 1, 6, ..., 36 s; none re-arms before 26 s.
    std::vector<double> times;
    for (const auto& m : effects.made)
        if (m.what == "tank")
            times.push_back(m.at);
    ASSERT_EQ(times.size(), 5u);
    for (size_t i = 0; i < times.size(); ++i)
        EXPECT_NEAR(times[i], 1.0 + 5.0 * double(i), 0.051);
    // The count begins at 70 and the five tanks driven so far bring it to 75.
    EXPECT_EQ(scene->GetTankMoveCount(), 75);
    EXPECT_EQ(std::count_if(effects.log.begin(), effects.log.end(),
                            [](const std::string& s) { return s.rfind("PlayForManeuverDemo 25 ", 0) == 0; }),
              5);
    // Reaches 36.5 s, past the eighth start at 36 s. Earlier chains may have re-armed by then, so
    // the check sets just a lower bound.
    run(11.0);
    EXPECT_GE(effects.Count("tank"), 8);
}

TEST_F(LoginAnimationTest, DemoTanksSpreadOverTheTableAsMoreHaveDriven)
{
    LoginMainScene* scene = Enter();
    // From 70 the tanks come from the first 15 entries (ids 1..11); once
    // the count reaches 110 any of the 23 entries may come.
    std::set<int> early, late;
    for (int i = 0; i < 300; ++i) {
        // Read before the call, because the call itself raises the count and the old value decides
        // which entries may come. Tanks made at counts 75 to 109 go into neither set.
        const int count = scene->GetTankMoveCount();
        scene->CreateRandomTankMove();
        if (count < 75)
            early.insert(effects.made.back().kind);
        else if (count >= 110)
            late.insert(effects.made.back().kind);
    }
    // The sets must not be empty before rbegin is dereferenced below.
    ASSERT_FALSE(early.empty());
    ASSERT_FALSE(late.empty());
    EXPECT_LE(*early.rbegin(), 11);
    EXPECT_EQ(*late.rbegin(), 19);
    int facingLeft = 0;
    for (const std::string& s : effects.log)
        facingLeft += s == "SetDirectType 4";
    EXPECT_GT(facingLeft, 0) << "rows 2 (column 9) and 3 (column 20 = 8) face left";
}

TEST_F(LoginAnimationTest, AMissingStartPointLeavesTheTankAtTheOrigin)
{
    LoginMainScene* scene = Enter();
    Node* container = Get(scene, "Node_EffectExplode");
    // All four lines go, so the random choice cannot land on one that still has a start point.
    for (int m = 0; m < 4; ++m)
        container->removeChildByName("Node_TankLine" + std::to_string(m));
    const int count = scene->GetTankMoveCount();
    // Forgets earlier entries, so the final loop proves that this tank got no drive order.
    effects.log.clear();
    scene->CreateRandomTankMove();
    ASSERT_EQ(effects.Count("tank"), 1);
    Node* tank = effects.made.back().node;
    EXPECT_EQ(tank->getParent(), container);
    EXPECT_EQ(tank->getPosition().x, 0);
    EXPECT_EQ(tank->getPosition().y, 0);
    EXPECT_FLOAT_EQ(tank->getScale(), 1.25f);
    // A tank that does not drive leaves the count alone, so it does not widen the range of later
    // tanks.
    EXPECT_EQ(scene->GetTankMoveCount(), count);
    for (const std::string& s : effects.log)
        EXPECT_EQ(s.rfind("PlayForManeuverDemo", 0), std::string::npos);
}

} // namespace
