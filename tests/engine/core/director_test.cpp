/*
 * Steps the director frame by frame and checks what a frame runs, in which order, and when scenes
 * and objects go away. Each test sets up a scene or a view, moves the loop on with advance(dt),
 * then compares a shared string log, a counter or the director's own state. Scene changes and
 * end() are requests that the next frame carries out, so a test needs an advance between the
 * request and the check. advance(0) does just that without moving time. Objects made in a frame
 * and held by nobody live until the drain that closes it, which is what the death counters
 * measure.
 */
#include "test_nodes.h"

#include "engine/core/Actions.h"
#include "engine/platform/MainQueue.h"
#include "foundation/zv_clock.h"
#include "support/zv_engine_fixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <thread>
#include <vector>

namespace {

using namespace zvengine;
using zvtest::LogNode;
using zvtest::LogScene;

// Counts frames and keeps the flat fills (the fade's overlay).
class FakeRenderer : public FrameRenderer {
public:
    void beginFrame(const Color4F& clear) override
    {
        // The fills are emptied at the start of a frame, so after an advance they describe that
        // frame alone. lastRect is not reset and can stem from an earlier one.
        clearColor = clear;
        fills.clear();
        ++frames;
    }
    void endFrame() override {}
    void fillRect(const Mat4&, const Rect& rect, const Color4B& color, float) override
    {
        fills.push_back(color);
        lastRect = rect;
    }
    Color4F clearColor;
    std::vector<Color4B> fills;
    Rect lastRect;
    int frames = 0;
};

class DirectorTest : public zvtest::EngineTest {
protected:
    std::vector<std::string> lifeOnly() const
    {
        std::vector<std::string> out;
        // Life entries have the form "A.enter", while a drawn scene logs its bare name "A". The
        // dot tells them apart, so scene names used with this filter must not contain one.
        std::copy_if(m_Log.begin(), m_Log.end(), std::back_inserter(out),
                     [](const std::string& s) { return s.find('.') != std::string::npos; });
        return out;
    }
    // deaths may be null when a test does not count. Otherwise the counter has to outlive the
    // scene, which writes to it when it dies.
    LogScene* scene(const std::string& name, int* deaths = nullptr)
    {
        LogScene* s = LogScene::make(&m_Log, name, deaths);
        s->lifeLog = true;
        return s;
    }
    std::vector<std::string> m_Log;
};

TEST_F(DirectorTest, AFrameRunsQueueUpdatesTimersActionsVisitAndDrainInThatOrder)
{
    Scene* s = runScene();
    // Its destructor is the only sign the log gets of the drain, so the object must have no owner
    // other than the pool.
    class Dropped : public Node {
    public:
        explicit Dropped(std::vector<std::string>* log) : m_pLog(log) {}
        ~Dropped() override { m_pLog->push_back("drain"); }
        std::vector<std::string>* m_pLog;
    };
    class Frame : public Node {
    public:
        explicit Frame(std::vector<std::string>* log) : m_pLog(log) {}
        void update(float) override
        {
            m_pLog->push_back("update");
            // Made and dropped in this frame: freed by the frame's drain.
            zvengine::create<Dropped>(m_pLog);
        }
        void draw(FrameRenderer&, const Mat4&) override { m_pLog->push_back("visit"); }
        std::vector<std::string>* m_pLog;
    };
    auto* frame = create<Frame>(&m_Log);
    s->addChild(frame);
    frame->scheduleUpdate();
    // An interval of 0 means once per frame, whatever the dt.
    frame->schedule("timer", [this](float) { m_Log.push_back("timer"); }, 0);
    frame->runAction(RepeatForeverAction::create(CallbackAction::create([this] { m_Log.push_back("action"); })));
    // Posted last but logged first, so the expected order comes from the frame and not from the
    // order of registration. A post runs once, which is why the second frame's list has no
    // "queue".
    MainQueue::Instance()->post([this] { m_Log.push_back("queue"); });
    advance(1.0f / 60);
    EXPECT_EQ(m_Log, (std::vector<std::string>{"queue", "update", "timer", "action", "visit", "drain"}));
    m_Log.clear();
    advance(1.0f / 60);
    EXPECT_EQ(m_Log, (std::vector<std::string>{"update", "timer", "action", "visit", "drain"}));
}

TEST_F(DirectorTest, AReplaceWithAFadeEndsTheOldSceneBeforeTheNewOneHearsItsEntryIsDone)
{
    FakeRenderer renderer;
    director()->setRenderer(&renderer);
    int oldDeaths = 0;
    LogScene* a = scene("A", &oldDeaths);
    director()->runWithScene(a);
    advance(0);
    int ticks = 0;
    // The count shows how long the old scene stays alive: one tick in the frame that starts the
    // fade and one in each of the four quarter steps, 1 + 4 = 5.
    a->schedule("ticker", [&](float) { ++ticks; }, 0);
    LogScene* b = scene("B");
    director()->replaceScene(b, 1.0);
    advance(0); // the fade takes over in this frame
    // During a fade the running scene is the transition itself, and the new scene is reached
    // through it.
    EXPECT_EQ(dynamic_cast<FadeTransition*>(director()->getRunningScene())->getIncoming(), b);

    std::vector<int> overlay;
    std::vector<std::string> drawn;
    for (int i = 0; i < 4; ++i) {
        m_Log.clear();
        advance(0.25f);
        // The alpha climbs to 255 in the first half of the fade and falls in the second. At 0.25
        // of 1.0 it is half way up, 127.5 rounded to 128; at 0.5 it is 255; at 0.75 it is back at
        // 128. A frame without a fill is recorded as -1, which no alpha can equal.
        overlay.push_back(renderer.fills.empty() ? -1 : renderer.fills.back().a);
        drawn.push_back(m_Log.empty() ? "" : m_Log.front());
    }
    // Darker to the middle over the old scene, lighter after it over the new.
    EXPECT_EQ(overlay[0], 128);
    EXPECT_EQ(overlay[1], 255);
    EXPECT_EQ(overlay[2], 128);
    EXPECT_EQ(drawn[0], "A");
    EXPECT_EQ(drawn[2], "B");
    EXPECT_EQ(renderer.lastRect.size, (Size{1334, 750}));
    EXPECT_EQ(director()->getRunningScene(), b);
    EXPECT_EQ(ticks, 5); // the old scene ran while it faded out, then was cleaned up
    advance(0.25f);
    EXPECT_EQ(ticks, 5);
    EXPECT_EQ(oldDeaths, 1);
}

TEST_F(DirectorTest, SceneLifeCyclesOfAPlainAndAFadingReplace)
{
    LogScene* a = scene("A");
    director()->runWithScene(a);
    EXPECT_EQ(director()->getRunningScene(), nullptr); // from the next frame on
    advance(0);
    LogScene* b = scene("B");
    director()->replaceScene(b);
    EXPECT_EQ(director()->getRunningScene(), a);
    advance(0);
    LogScene* c = scene("C");
    director()->replaceScene(c, 0.5);
    advance(0);
    // One step as long as the whole fade, so it passes the middle and the end in a single frame.
    advance(0.5f);
    // A plain replace finishes the old scene first: A.exit comes before B.enter. With a fade the
    // two overlap: C enters while B has just begun to exit, and C.done waits until B.exit.
    EXPECT_EQ(lifeOnly(), (std::vector<std::string>{"A.enter", "A.done", "A.exitStart", "A.exit", "B.enter",
                                                     "B.done", "B.exitStart", "C.enter", "B.exit", "C.done"}));
}

TEST_F(DirectorTest, AutoreleasedObjectsNotRetainedAreFreedAtTheFrameEnd)
{
    Scene* s = runScene();
    int deaths = 0;
    LogNode* kept = LogNode::make(&m_Log, "kept", &deaths);
    LogNode::make(&m_Log, "dropped", &deaths);
    s->addChild(kept);
    EXPECT_EQ(deaths, 0);
    advance(1.0f / 60);
    EXPECT_EQ(deaths, 1);
    // The parent held the last reference, since the pool gave up its own in the frame before. The
    // node therefore dies at once, without another advance.
    kept->removeFromParent();
    EXPECT_EQ(deaths, 2);
}

TEST_F(DirectorTest, StoppedDrawingRunsNothingButTheDrain)
{
    Scene* s = runScene();
    int updates = 0;
    s->schedule("u", [&](float) { ++updates; }, 0);
    int deaths = 0;
    director()->stopDrawing();
    LogNode::make(&m_Log, "temp", &deaths);
    advance(0.5f);
    EXPECT_EQ(updates, 0);
    EXPECT_EQ(deaths, 1);
    director()->startDrawing();
    advance(0.5f);
    // One update and not two: the frame skipped while stopped is not made up for later.
    EXPECT_EQ(updates, 1);
}

TEST_F(DirectorTest, TheFixedHeightPolicyKeepsTheDesignHeightAndFollowsTheScreenRatio)
{
    struct Screen {
        float w, h, designW;
    };
    // The expected width is the screen ratio times the design height of 750. For 1024x768 that is
    // 1024 / 768 * 750 = 1000, and for 2560x1440 it is 1333.33.
    for (Screen sc : {Screen{2400, 1080, 2400.0f / 1080 * 750}, Screen{1024, 768, 1000}, Screen{1334, 750, 1334},
                      Screen{2560, 1440, 1333.3334f}}) {
        SCOPED_TRACE(std::to_string(int(sc.w)) + "x" + std::to_string(int(sc.h)));
        View* view = View::create("ZuvaGame", {sc.w, sc.h});
        view->setDesignResolution({sc.w / sc.h * 750, 750}, View::Policy::FixedHeight);
        director()->setView(view);
        EXPECT_NEAR(director()->getVisibleSize().width, sc.designW, 1e-2);
        EXPECT_EQ(director()->getVisibleSize().height, 750);
        // The top left pixel is the top left design point.
        Vec2 p = view->frameToDesign({0, 0});
        EXPECT_NEAR(p.y, 750, 1e-3);
        // Frame y runs down and design y runs up, so the bottom right pixel lands at the full
        // design width and y 0.
        Vec2 q = view->frameToDesign({sc.w, sc.h});
        EXPECT_NEAR(q.x, sc.designW, 1e-2);
        EXPECT_NEAR(q.y, 0, 1e-3);
    }
}

TEST_F(DirectorTest, EndExitsTheSceneAndDropsEveryScheduleActionAndListener)
{
    LogScene* a = scene("A");
    director()->runWithScene(a);
    advance(0);
    a->schedule("u", [](float) {}, 0);
    a->runAction(DelayAction::create(10));
    // This listener is given no node, so it cannot go along with the scene's nodes. The zero
    // listener count below depends on the director dropping it.
    director()->getEventDispatcher().addListenerWithFixedPriority(KeyListener::create(), 1);
    director()->end();
    EXPECT_FALSE(director()->isEnded());
    advance(0);
    EXPECT_TRUE(director()->isEnded());
    EXPECT_EQ(director()->getRunningScene(), nullptr);
    EXPECT_EQ(director()->getScheduler().timerCount(), 0u);
    EXPECT_EQ(director()->getActionManager().getNumberOfRunningActions(), 0u);
    EXPECT_EQ(director()->getEventDispatcher().getListenerCount(), 0u);
    EXPECT_EQ(lifeOnly(), (std::vector<std::string>{"A.enter", "A.done", "A.exitStart", "A.exit"}));
    uint64_t frames = director()->getFrameCount();
    // Once ended, the director ignores further frames, and the frame count stands still.
    advance(0.1f);
    EXPECT_EQ(director()->getFrameCount(), frames);
}

TEST_F(DirectorTest, PurgeHooksClearColourAndFrameInterval)
{
    std::vector<int> purged;
    size_t one = director()->addPurgeHook([&] { purged.push_back(1); });
    size_t two = director()->addPurgeHook([&] { purged.push_back(2); });
    director()->purgeCachedData();
    EXPECT_EQ(purged, (std::vector<int>{1, 2}));
    director()->removePurgeHook(one);
    director()->purgeCachedData();
    // The second handle still works after the first hook is gone, so handles do not shift. The
    // three purges add 1 and 2, then 2, then nothing.
    director()->removePurgeHook(two);
    director()->purgeCachedData();
    EXPECT_EQ(purged, (std::vector<int>{1, 2, 2}));

    FakeRenderer renderer;
    director()->setRenderer(&renderer);
    // Has to come before runScene(), whose own frame hands the colour to the renderer.
    director()->setClearColor({0.3f, 0.3f, 0.3f, 1.0f});
    director()->setAnimationInterval(0.016666668);
    runScene();
    EXPECT_EQ(renderer.clearColor, (Color4F{0.3f, 0.3f, 0.3f, 1.0f}));
    EXPECT_DOUBLE_EQ(director()->getAnimationInterval(), 0.016666668);
}

TEST_F(DirectorTest, WorkerTasksRunOnTheMainLoopInTheNextFrame)
{
    runScene();
    auto mainThread = std::this_thread::get_id();
    bool ranOnMain = false;
    std::thread worker([&] { MainQueue::Instance()->post([&] { ranOnMain = std::this_thread::get_id() == mainThread; }); });
    // Joining first makes sure the task is queued before the checks. Without it the advance could
    // run before the post, and the flag could be read while the worker is still busy.
    worker.join();
    EXPECT_FALSE(ranOnMain);
    advance(1.0f / 60);
    EXPECT_TRUE(ranOnMain);
}

TEST_F(DirectorTest, AdvanceMovesTheFoundationClockWithTheFrames)
{
    runScene();
    uint64_t start = ZVGetTimeTick();
    advance(1.0f / 60, 60);
    // A frame of 1/60 s is 16.67 ms, so the clock must carry the fraction from frame to frame.
    // Cutting each one to 16 ms would give 960 after 60 frames.
    EXPECT_EQ(ZVGetTimeTick() - start, 1000u);
    EXPECT_NEAR(director()->getDeltaTime(), 1.0f / 60, 1e-7);
    // Without a driven clock a frame still runs with the dt it is given.
    EngineClock::Instance().release();
    double total = director()->getTotalTime();
    director()->advance(0.5f);
    EXPECT_NEAR(director()->getTotalTime() - total, 0.5, 1e-9);
    // The clock is a shared instance, so the driven state released above is put back before the
    // test ends.
    EngineClock::Instance().drive(ClockDriver::kDefaultStartMs);
}

} // namespace
