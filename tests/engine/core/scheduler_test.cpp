/*
 * Checks when scheduled callbacks run: their order within a frame, how intervals and delays add
 * up, and what pausing, rescheduling and a node's death do to them. The first group drives a
 * scheduler of its own by calling its update with chosen steps, so each expected time can be
 * worked out by hand. The second group goes through a running scene, where timers have to agree
 * with the engine's clock and with nodes entering the tree or being freed.
 */
#include "engine/core/Scheduler.h"

#include "engine/core/Node.h"
#include "foundation/zv_clock.h"
#include "support/zv_engine_fixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using namespace zvengine;

TEST(Scheduler, PerFrameUpdatesRunByPriorityThenTimersInSchedulingOrder)
{
    // Targets are retained while their callbacks run, so they are real objects.
    AutoreleaseScope pool;
    Node* ta = Node::create();
    Node* tb = Node::create();
    Node* tc = Node::create();
    Scheduler s;
    std::vector<std::string> log;
    // Scheduled before all the others and still last to run, since timers wait until the per-frame
    // updates are through.
    s.schedule(nullptr, "timer", [&](float) { log.push_back("timer"); }, 0);
    s.scheduleUpdate(nullptr, 5, [&](float) { log.push_back("p5"); });
    s.scheduleUpdate(ta, -1, [&](float) { log.push_back("a-1"); });
    s.scheduleUpdate(tb, 0, [&](float) { log.push_back("b0"); });
    s.scheduleUpdate(tc, 0, [&](float) { log.push_back("c0"); });
    s.update(0.016f);
    EXPECT_EQ(log, (std::vector<std::string>{"a-1", "b0", "c0", "p5", "timer"}));
    // Scheduling a target's update again replaces it and its priority.
    log.clear();
    // The old entry at priority 0 must go: b runs once, now behind p5, because 10 is greater than
    // 5.
    s.scheduleUpdate(tb, 10, [&](float) { log.push_back("b10"); });
    s.unscheduleUpdate(tc);
    s.update(0.016f);
    EXPECT_EQ(log, (std::vector<std::string>{"a-1", "p5", "b10", "timer"}));
}

TEST(Scheduler, IntervalTimersKeepExactTimeUnderEvenAndUnevenFrames)
{
    for (const auto& steps : {std::vector<float>{1.0f / 60}, zvtest::UnevenSteps()}) {
        Scheduler s;
        double now = 0;
        std::vector<double> fired;
        s.schedule(nullptr, "tick", [&](float) { fired.push_back(now); }, 0.1f);
        size_t i = 0;
        while (now < 1.0 - 1e-9) {
            float dt = steps[i++ % steps.size()];
            // Moved on before the scheduler runs, so a callback records the time at the end of its
            // frame.
            now += dt;
            s.update(dt);
        }
        ASSERT_EQ(fired.size(), 10u);
        for (size_t k = 0; k < fired.size(); ++k) {
            // Fired in the first frame that reached (k + 1) * 0.1 s.
            EXPECT_GE(fired[k] + 1e-6, 0.1 * double(k + 1));
            // A timer can be late by the rest of the frame it fires in, but that lateness must not
            // build up: the tenth fire has the same 0.051 s limit as the first.
            EXPECT_LT(fired[k] - 0.1 * double(k + 1), 0.051);
        }
    }
}

// One second spans four intervals of 0.25 s, but the count of 3 stops the timer after the third.
// Each call is given the interval and not the length of the frame.
TEST(Scheduler, ALongFrameFiresATimerOncePerIntervalItSpans)
{
    Scheduler s;
    std::vector<float> dts;
    s.schedule(nullptr, "t", [&](float dt) { dts.push_back(dt); }, 0.25f, 3);
    s.update(1.0f);
    EXPECT_EQ(dts, (std::vector<float>{0.25f, 0.25f, 0.25f}));
    EXPECT_FALSE(s.isScheduled(nullptr, "t"));
}

TEST(Scheduler, DelayTimesAndOnce)
{
    Scheduler s;
    int once = 0, twice = 0;
    s.schedule(nullptr, "once", [&](float) { ++once; }, 0, 1, 1.0f);
    // The last three numbers are the interval, how often it fires and the delay. The delay stands
    // in for the first interval, so this fires at 0.25 s and 0.75 s, not at 0.75 s and 1.25 s.
    s.schedule(nullptr, "twice", [&](float) { ++twice; }, 0.5f, 2, 0.25f);
    s.update(0.5f);
    EXPECT_EQ(once, 0);
    EXPECT_EQ(twice, 1); // at 0.25 s
    s.update(0.5f);
    EXPECT_EQ(once, 1); // at 1.0 s
    EXPECT_EQ(twice, 2); // at 0.75 s, then done
    s.update(5.0f);
    EXPECT_EQ(once, 1);
    EXPECT_EQ(twice, 2);
    EXPECT_EQ(s.timerCount(), 0u);
}

// The timer has 0.75 s of its second behind it when the pause begins; the ten seconds in between
// add nothing, and another 0.25 s completes it.
TEST(Scheduler, APausedTargetLosesNoTimeAndResumesWhereItWas)
{
    AutoreleaseScope pool;
    Node* target = Node::create();
    Scheduler s;
    int fired = 0, updates = 0;
    s.schedule(target, "t", [&](float) { ++fired; }, 1.0f);
    s.scheduleUpdate(target, 0, [&](float) { ++updates; });
    s.update(0.75f);
    s.pauseTarget(target);
    EXPECT_TRUE(s.isTargetPaused(target));
    s.update(10.0f);
    EXPECT_EQ(fired, 0);
    EXPECT_EQ(updates, 1);
    s.resumeTarget(target);
    s.update(0.25f);
    EXPECT_EQ(fired, 1);
    EXPECT_EQ(updates, 2);
}

TEST(Scheduler, CallbacksMayUnscheduleAndRescheduleThemselves)
{
    Scheduler s;
    int selfStop = 0, rearm = 0, added = 0;
    s.schedule(nullptr, "stop", [&](float) {
        ++selfStop;
        // Removes the entry whose callback is running, so the scheduler has to keep the callback
        // and its walk over the timers intact until it returns.
        s.unschedule(nullptr, "stop");
    }, 0.1f);
    s.schedule(nullptr, "rearm", [&](float) {
        ++rearm;
        // Re-armed from inside its own call: counts afresh from this frame.
        s.schedule(nullptr, "rearm", [&](float) { ++rearm; }, 0.3f, 1);
        s.schedule(nullptr, "added", [&](float) { ++added; }, 0);
    }, 0.1f, 1);
    s.update(0.1f);
    EXPECT_EQ(selfStop, 1);
    EXPECT_EQ(rearm, 1);
    EXPECT_EQ(added, 0); // added during the frame: first runs in the next one
    s.update(0.1f);
    EXPECT_EQ(selfStop, 1);
    EXPECT_EQ(added, 1);
    // Since the re-arming, 0.1 s and now 0.2 s have passed, which completes the new 0.3 s
    // interval.
    s.update(0.2f);
    EXPECT_EQ(rearm, 2);
}

class NodeSchedules : public zvtest::EngineTest {};

TEST_F(NodeSchedules, ATimerScheduledInsideAFrameCountsFromThatFrame)
{
    Scene* scene = runScene();
    Node* n = Node::create();
    scene->addChild(n);
    std::vector<uint64_t> firedAt;
    uint64_t start = 0;
    // A MainQueue-style start: from a per-frame update in the first frame.
    n->schedule("start", [&](float) {
        start = ZVGetTimeTick();
        n->schedule("sec", [&](float) { firedAt.push_back(ZVGetTimeTick() - start); }, 1.0f);
    }, 0, 1);
    // The first frame runs the start step and the 180 after it make exactly three seconds. Were
    // that first frame counted towards the new timer, the fires would come early and miss the
    // round thousands.
    advance(1.0f / 60, 60 * 3 + 1);
    EXPECT_EQ(firedAt, (std::vector<uint64_t>{1000, 2000, 3000}));
}

TEST_F(NodeSchedules, EngineTimersAndFoundationDeadlinesStayInStep)
{
    // A host-style millisecond deadline and an engine timer of the same
    // period fire in the same frames under the test driver.
    Scene* scene = runScene();
    Node* n = Node::create();
    scene->addChild(n);
    int engineFires = 0, hostFires = 0, together = 0;
    uint64_t deadline = ZVGetTimeTick() + 500;
    n->schedule("half", [&](float) { ++engineFires; }, 0.5f);
    const auto& steps = zvtest::UnevenSteps();
    for (size_t i = 0; i < 400; ++i) {
        int before = engineFires;
        advance(steps[i % steps.size()]);
        bool hostDue = ZVGetTimeTick() >= deadline;
        if (hostDue) {
            ++hostFires;
            // Moved on from the old deadline and not from the current time, so a late frame does
            // not push back the ones after it; the engine's timer has to behave the same way to
            // stay in step.
            deadline += 500;
        }
        if (hostDue && engineFires == before + 1)
            ++together;
    }
    // Makes sure the run was long enough for the equal counts below to mean something.
    EXPECT_GT(hostFires, 15);
    EXPECT_EQ(engineFires, hostFires);
    EXPECT_EQ(together, hostFires);
}

TEST_F(NodeSchedules, ANodeFreedWhileScheduledTakesItsEntriesAlong)
{
    // Scheduled on the scheduler itself, as a scene's building step does.
    runScene();
    Scheduler& s = director()->getScheduler();
    int calls = 0;
    {
        RefPtr<Node> n = Node::create();
        // The last argument says not paused, although the node is in no tree; otherwise neither
        // entry would run and the count below would prove nothing.
        s.schedule(n.get(), "update1sec", [&](float) { ++calls; }, 1.0f, Scheduler::kForever, 0, false);
        s.scheduleUpdate(n.get(), 0, [&](float) { ++calls; });
        EXPECT_EQ(s.timerCount(), 1u);
    }
    advance(0); // the frame's drain frees the node
    // Long enough for the one-second timer to fire, had it outlived its node.
    advance(1.0f);
    EXPECT_EQ(calls, 1); // the update of the frame that freed it
    EXPECT_EQ(s.timerCount(), 0u);
    EXPECT_EQ(s.updateCount(), 0u);
}

TEST_F(NodeSchedules, UpdatesOfNodesRunOnlyWhileTheyRun)
{
    class Counter : public Node {
    public:
        void update(float dt) override { total += dt; }
        float total = 0;
    };
    Scene* scene = runScene();
    RefPtr<Counter> c = create<Counter>();
    // Accepted before the node is in the tree, but held back until it runs; adding it to the scene
    // is enough to start it.
    c->scheduleUpdate();
    advance(0.5f);
    EXPECT_EQ(c->total, 0); // not in the tree yet
    scene->addChild(c.get());
    advance(0.5f);
    EXPECT_FLOAT_EQ(c->total, 0.5f);
    c->pause();
    advance(0.5f);
    c->resume();
    advance(0.25f);
    // Half a second before the pause and a quarter after it; the half second spent paused is lost,
    // not made up later.
    EXPECT_FLOAT_EQ(c->total, 0.75f);
}

} // namespace
