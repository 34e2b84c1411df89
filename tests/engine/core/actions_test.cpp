/*
 * Runs each kind of action on nodes of a running scene and checks end state, end time and the path
 * to it. The central test is a table of cases, each played with several frame lengths by runToEnd,
 * which steps time until the action's tag is no longer found. Other tests use nodes that record
 * their setter calls, or stop at chosen moments to compare positions worked out by hand.
 * Sequences, repeats, reverses and clones are then checked for order, leftover time and undoing.
 */
#include "test_nodes.h"

#include "engine/core/Actions.h"
#include "support/zv_engine_fixture.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

namespace {

using namespace zvengine;

// The tag by which runToEnd tells whether its action still runs.
constexpr int kTag = 77;

// A radial timer stand-in: the percentage that progress actions drive.
class Meter : public Node, public ProgressTarget {
public:
    void setPercentage(float percent) override { m_Percent = percent; }
    float getPercentage() const override { return m_Percent; }
    float m_Percent = 100;
};

// Counts the calls of every setter that actions use.
class Spy : public Node {
public:
    void setOpacity(uint8_t o) override
    {
        // The values themselves are kept and not just a count, so a test can check that a fade
        // goes steadily down.
        opacities.push_back(o);
        Node::setOpacity(o);
    }
    void setPosition(const Vec2& p) override
    {
        // The keys are the setters' names, as the table of setter cases spells them. Each override
        // then calls the base class, so the node really changes.
        ++calls["setPosition"];
        Node::setPosition(p);
    }
    void setPosition3D(const Vec3& p) override
    {
        ++calls["setPosition3D"];
        Node::setPosition3D(p);
    }
    void setScale(float s) override
    {
        ++calls["setScale"];
        Node::setScale(s);
    }
    void setScaleX(float s) override
    {
        ++calls["setScaleX"];
        Node::setScaleX(s);
    }
    void setRotation(float r) override
    {
        ++calls["setRotation"];
        Node::setRotation(r);
    }
    void setColor(const Color3B& c) override
    {
        ++calls["setColor"];
        Node::setColor(c);
    }
    void setVisible(bool v) override
    {
        // Counts changes from shown to hidden. It has to look before the base call alters the
        // state, and a repeated setVisible(false) adds nothing, so a blink that sets visibility in
        // every frame still counts once per hidden stretch.
        if (!v && isVisible())
            ++hides;
        ++calls["setVisible"];
        Node::setVisible(v);
    }
    std::vector<int> opacities;
    std::map<std::string, int> calls;
    int hides = 0;
};

class Actions : public zvtest::EngineTest {
protected:
    void SetUp() override
    {
        EngineTest::SetUp();
        m_pScene = runScene();
    }
    // The new node goes straight into the scene, which keeps it alive over the frames; the
    // returned pointer does not own it.
    template <class T = Node>
    T* add()
    {
        T* n = create<T>();
        m_pScene->addChild(n);
        return n;
    }
    // Runs the action under kTag with the steps (cyclic) until it is gone and
    // returns the time of the frame that ended it. Fails when it ends before
    // its duration or survives the first frame that reaches it.
    double runToEnd(Node* node, Action* action, const std::vector<float>& steps)
    {
        node->runAction(action);
        action->setTag(kTag);
        // Read before the first frame. The node lets go of an action that ends, so from here on
        // the loop asks for the tag and leaves the pointer alone.
        double duration = action->getDuration();
        double t = 0;
        size_t i = 0;
        while (node->getActionByTag(kTag)) {
            // Here t is the time already played. With a 0.75 s action and steps of 0.1 s it may
            // still be found at 0.7 but must be gone at 0.8. The margin covers the rounding of
            // summed float steps.
            EXPECT_LT(t, duration + 1e-5) << "still running after its end";
            // Gives up one second late, so an action that never ends fails the test instead of
            // hanging it.
            if (t > duration + 1)
                break;
            // The step list starts over when it runs out, so a list of one entry means a constant
            // frame length.
            float dt = steps[i++ % steps.size()];
            advance(dt);
            t += dt;
        }
        EXPECT_GE(t + 1e-5, duration) << "ended early";
        return t;
    }

    Scene* m_pScene = nullptr;
};

const std::vector<float> kSixtieth = {1.0f / 60};

// One row of the table: prepare the node, make the action, check the end. The action comes from a
// function because each row is played once per step set and needs a fresh action every time.
struct KindCase {
    const char* name;
    std::function<void(Node&)> setup;
    std::function<TimedAction*()> make;
    std::function<void(Node&)> expectEnd;
};

TEST_F(Actions, EveryKindReachesItsExactEndStateAtItsExactTime)
{
    // Most end values are compared exactly, so the last step has to land on the target whatever
    // rounding came before. Rotating from 0 to 270 ends at -90, a quarter turn back. A start of
    // 450 counts as 90, so turning to 180 adds 90. Tinting 100 by +200 and -200 stops at 255 and
    // 0.
    const std::vector<KindCase> cases = {
        {"move to (z untouched)", [](Node& n) { n.setPosition3D({10, 20, 5}); },
         [] { return MoveAction::to(0.75, {110, -30}); },
         [](Node& n) { EXPECT_EQ(n.getPosition3D(), (Vec3{110, -30, 5})); }},
        {"move by", [](Node& n) { n.setPosition(10, 20); }, [] { return MoveAction::by(0.5, {30, -40}); },
         [](Node& n) { EXPECT_EQ(n.getPosition(), (Vec2{40, -20})); }},
        {"3D move to keeps z", [](Node& n) { n.setPosition3D({0, 0, -120}); },
         [] { return MoveAction::to3D(1.0, {-300, 200, -120}); },
         [](Node& n) { EXPECT_EQ(n.getPosition3D(), (Vec3{-300, 200, -120})); }},
        {"3D move to moves z", [](Node& n) { n.setPosition3D({0, 0, 10}); },
         [] { return MoveAction::to3D(0.4, {5, 6, -200}); },
         [](Node& n) { EXPECT_EQ(n.getPosition3D(), (Vec3{5, 6, -200})); }},
        {"3D move by", [](Node& n) { n.setPosition3D({1, 1, 1}); }, [] { return MoveAction::by3D(0.3, {1, 2, 3}); },
         [](Node& n) { EXPECT_EQ(n.getPosition3D(), (Vec3{2, 3, 4})); }},
        {"scale to", [](Node&) {}, [] { return ScaleAction::to(0.5, 2.5f); },
         [](Node& n) {
             EXPECT_EQ(n.getScaleX(), 2.5f);
             EXPECT_EQ(n.getScaleY(), 2.5f);
         }},
        {"scale to x and y", [](Node&) {}, [] { return ScaleAction::to(0.5, 1.5f, 0.5f); },
         [](Node& n) {
             EXPECT_EQ(n.getScaleX(), 1.5f);
             EXPECT_EQ(n.getScaleY(), 0.5f);
         }},
        {"scale by", [](Node& n) { n.setScale(1.5f); }, [] { return ScaleAction::by(0.2, 2); },
         [](Node& n) { EXPECT_EQ(n.getScale(), 3.0f); }},
        {"rotate to turns the shorter way", [](Node&) {}, [] { return RotateAction::to(0.25, 270); },
         [](Node& n) { EXPECT_EQ(n.getRotation(), -90.0f); }},
        {"rotate to -180 turns back", [](Node&) {}, [] { return RotateAction::to(0.5, -180); },
         [](Node& n) { EXPECT_EQ(n.getRotation(), -180.0f); }},
        {"rotate to takes the start modulo 360", [](Node& n) { n.setRotation(450); },
         [] { return RotateAction::to(0.5, 180); }, [](Node& n) { EXPECT_EQ(n.getRotation(), 180.0f); }},
        {"rotate by", [](Node& n) { n.setRotation(10); }, [] { return RotateAction::by(1.0, 720); },
         [](Node& n) { EXPECT_EQ(n.getRotation(), 730.0f); }},
        {"fade in", [](Node& n) { n.setOpacity(0); }, [] { return FadeAction::in(1.0); },
         [](Node& n) { EXPECT_EQ(n.getOpacity(), 255); }},
        {"fade out", [](Node&) {}, [] { return FadeAction::out(0.3); }, [](Node& n) { EXPECT_EQ(n.getOpacity(), 0); }},
        {"fade to", [](Node&) {}, [] { return FadeAction::to(0.5, 160); },
         [](Node& n) { EXPECT_EQ(n.getOpacity(), 160); }},
        {"tint to", [](Node&) {}, [] { return TintAction::to(0.5, {10, 20, 30}); },
         [](Node& n) { EXPECT_EQ(n.getColor(), (Color3B{10, 20, 30})); }},
        {"tint by is relative", [](Node&) {}, [] { return TintAction::by(0.5, 0, -255, -255); },
         [](Node& n) { EXPECT_EQ(n.getColor(), (Color3B{255, 0, 0})); }},
        {"tint by stays within a byte", [](Node& n) { n.setColor({100, 100, 100}); },
         [] { return TintAction::by(0.2, 200, -200, 0); },
         [](Node& n) { EXPECT_EQ(n.getColor(), (Color3B{255, 0, 100})); }},
        {"blink ends shown", [](Node&) {}, [] { return BlinkAction::create(0.6, 3); },
         [](Node& n) { EXPECT_TRUE(n.isVisible()); }},
        {"blink of a hidden node ends hidden", [](Node& n) { n.setVisible(false); },
         [] { return BlinkAction::create(0.6, 3); }, [](Node& n) { EXPECT_FALSE(n.isVisible()); }},
        {"delay", [](Node& n) { n.setPosition(1, 2); }, [] { return DelayAction::create(0.4); },
         [](Node& n) { EXPECT_EQ(n.getPosition(), (Vec2{1, 2})); }},
        {"ease in rate 2", [](Node&) {}, [] { return EaseAction::in(MoveAction::by(1.0, {100, 0}), 2); },
         [](Node& n) { EXPECT_EQ(n.getPosition(), (Vec2{100, 0})); }},
        {"progress from-to", [](Node&) {}, [] { return ProgressAction::fromTo(2.0, 100, 0); },
         [](Node& n) { EXPECT_EQ(dynamic_cast<Meter&>(n).getPercentage(), 0.0f); }},
        {"spawn with unequal durations",
         [](Node&) {}, [] { return SpawnAction::create({MoveAction::by(1.0, {100, 0}), FadeAction::out(0.5)}); },
         [](Node& n) {
             // The fade is over at 0.5 s and its 0 has to hold until the longer move ends the
             // spawn at 1 s.
             EXPECT_EQ(n.getPosition(), (Vec2{100, 0}));
             EXPECT_EQ(n.getOpacity(), 0);
         }},
        {"repeat", [](Node&) {}, [] { return RepeatAction::create(MoveAction::by(0.1, {10, 0}), 3); },
         [](Node& n) { EXPECT_FLOAT_EQ(n.getPositionX(), 30); }},
        {"move by then its reverse", [](Node& n) { n.setPosition(7, 8); },
         [] {
             // The reverse is made before either part runs. Both offsets are exact in binary, so
             // going there and back can be compared without a tolerance.
             MoveAction* m = MoveAction::by(0.2, {3.5f, -1.25f});
             return SequenceAction::create({m, static_cast<TimedAction*>(m->reverse())});
         },
         [](Node& n) { EXPECT_EQ(n.getPosition(), (Vec2{7, 8})); }},
        {"scale by then its reverse", [](Node& n) { n.setScale(0.8f); },
         [] {
             // Scaling by 1.3 and back rounds, so this end value is compared with a float
             // tolerance.
             ScaleAction* s = ScaleAction::by(0.3, 1.3f);
             return SequenceAction::create({s, static_cast<TimedAction*>(s->reverse())});
         },
         [](Node& n) { EXPECT_FLOAT_EQ(n.getScale(), 0.8f); }},
        {"show, hide and toggle", [](Node&) {},
         [] {
             // Show and toggle both run in the frame that ends the delay: the node is shown and at
             // once hidden again, which is why it ends invisible.
             return SequenceAction::create({VisibilityAction::hide(), DelayAction::create(0.1),
                                            VisibilityAction::show(), VisibilityAction::toggle()});
         },
         [](Node& n) { EXPECT_FALSE(n.isVisible()); }},
    };
    // The end must not depend on the frame length. Steps of 0.1 s do not divide durations such as
    // 0.75 or 0.25, so the last frame overshoots the end.
    const std::vector<std::pair<const char*, std::vector<float>>> stepSets = {
        {" at 1/60 s", kSixtieth}, {" at uneven steps", zvtest::UnevenSteps()}, {" at 0.1 s", {0.1f}}};
    for (const auto& [stepName, steps] : stepSets) {
        for (const KindCase& c : cases) {
            SCOPED_TRACE(std::string(c.name) + stepName);
            // Every case gets a Meter, which is a plain node to most actions; the progress case
            // casts back to it.
            Node* node = add<Meter>();
            c.setup(*node);
            // Returns once the action is gone, so the end check sees the final state and not the
            // one before the last step.
            runToEnd(node, c.make(), steps);
            c.expectEnd(*node);
            node->removeFromParent();
        }
    }
}

TEST_F(Actions, EveryStepGoesThroughTheVirtualSetters)
{
    struct SetterCase {
        const char* setter;
        std::function<TimedAction*()> make;
    };
    // Related kinds use different setters: a flat move calls setPosition and a 3D move
    // setPosition3D, a uniform scale setScale and one with two factors setScaleX.
    const std::vector<SetterCase> cases = {
        {"setPosition", [] { return MoveAction::by(0.5, {10, 0}); }},
        {"setPosition3D", [] { return MoveAction::by3D(0.5, {10, 0, 1}); }},
        {"setScale", [] { return ScaleAction::to(0.5, 2); }},
        {"setScaleX", [] { return ScaleAction::to(0.5, 2, 3); }},
        {"setRotation", [] { return RotateAction::by(0.5, 90); }},
        {"setColor", [] { return TintAction::by(0.5, -100, 0, 0); }},
        {"setVisible", [] { return BlinkAction::create(0.5, 2); }},
    };
    for (const SetterCase& c : cases) {
        SCOPED_TRACE(c.setter);
        Spy* spy = add<Spy>();
        spy->runAction(c.make());
        // Half a second at 60 frames per second is 30 frames, and each must make exactly one call
        // of the setter.
        advance(1.0f / 60, 30);
        EXPECT_EQ(spy->calls[c.setter], 30);
    }

    // A node class that overrides setOpacity sees every fade step.
    Spy* spy = add<Spy>();
    spy->runAction(FadeAction::out(0.5));
    // One frame more than the fade needs: 30 recorded values show that nothing is set after the
    // end.
    advance(1.0f / 60, 31);
    ASSERT_EQ(spy->opacities.size(), 30u);
    // Read backwards the values must rise, which means the opacity never went up during the fade.
    EXPECT_TRUE(std::is_sorted(spy->opacities.rbegin(), spy->opacities.rend()));
    EXPECT_EQ(spy->opacities.back(), 0);
    // Index 14 is the 15th step, at 0.25 of 0.5 s, so half of 255 is expected, give or take the
    // rounding to a byte.
    EXPECT_NEAR(spy->opacities[14], 127.5, 1); // halfway
}

TEST_F(Actions, ASequenceRunsItsCallbackInTheFrameThatCrossesTheDelay)
{
    for (const auto& steps : {kSixtieth, zvtest::UnevenSteps()}) {
        Node* node = add();
        double t = 0;
        double calledAt = -1;
        node->runAction(SequenceAction::create({DelayAction::create(1.0), CallbackAction::create([&] { calledAt = t; }),
                                                MoveAction::by(1.0, {100, 0})}));
        size_t i = 0;
        double crossed = -1;
        while (t < 1.0 - 1e-6) {
            float dt = steps[i++ % steps.size()];
            // Added before the frame runs, because the callback reads t during it and must see the
            // time at which the frame ends.
            t += dt;
            advance(dt);
        }
        // If that frame ended at 1.03 s, the callback has noted 1.03 and the move has used the
        // left-over 0.03 s, which puts the node at 3.
        crossed = t;
        EXPECT_DOUBLE_EQ(calledAt, crossed);
        // The rest of that frame already moved the node.
        EXPECT_NEAR(node->getPositionX(), (crossed - 1.0) * 100, 1e-3);
        node->removeFromParent();
    }
}

TEST_F(Actions, RepeatRunsAThreeStepSequenceAfreshEachTime)
{
    Node* node = add();
    int calls = 0;
    // One pass takes 0.2 s and moves the node by (10, 10). Three passes take 0.6 s and end at (30,
    // 30), so each has to start from where the last one left the node.
    auto* seq = SequenceAction::create(
        {MoveAction::by(0.1, {10, 0}), CallbackAction::create([&] { ++calls; }), MoveAction::by(0.1, {0, 10})});
    double end = runToEnd(node, RepeatAction::create(seq, 3), zvtest::UnevenSteps());
    EXPECT_GE(end, 0.6 - 1e-6);
    EXPECT_EQ(calls, 3);
    EXPECT_EQ(node->getPosition(), (Vec2{30, 30}));
}

TEST_F(Actions, RepeatForeverRunsUntilItsTagIsStopped)
{
    Node* node = add();
    Action* spin = node->runAction(RepeatForeverAction::create(RotateAction::by(0.25, 90)));
    spin->setTag(7);
    // Four passes of 90 degrees take 1 s, and the remaining 0.05 s is a fifth of the next, 18
    // degrees: 360 + 18 = 378.
    advance(0.05f, 21); // 1.05 s: four turns and a fifth begun
    EXPECT_NEAR(node->getRotation(), 378, 1e-2);
    // An endless action has a marker as its duration, so code that works out the time left must
    // test for it.
    EXPECT_EQ(spin->getDuration(), Action::kForever);
    EXPECT_NEAR(spin->getElapsed(), 1.05, 1e-5);
    node->stopActionByTag(7);
    EXPECT_EQ(node->getActionByTag(7), nullptr);
    float stoppedAt = node->getRotation();
    advance(0.05f, 5);
    // Stopping leaves the rotation where it was; it neither finishes the pass nor returns to the
    // start.
    EXPECT_EQ(node->getRotation(), stoppedAt);
    EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
}

TEST_F(Actions, SpawnPartsEndAtTheirOwnTimes)
{
    Node* node = add();
    node->runAction(SpawnAction::create({MoveAction::by(1.0, {100, 0}), FadeAction::out(0.5)}));
    // At 0.5 s the fade is complete and the move half way. The spawn counts as one running action,
    // whatever number of its parts is left.
    advance(0.25f, 2);
    EXPECT_EQ(node->getOpacity(), 0);
    EXPECT_FLOAT_EQ(node->getPositionX(), 50);
    EXPECT_EQ(node->getNumberOfRunningActions(), 1u);
    advance(0.25f, 2);
    EXPECT_FLOAT_EQ(node->getPositionX(), 100);
    EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
}

TEST_F(Actions, EaseInOfRateTwoGoesAsTheSquareOfTheTime)
{
    Node* node = add();
    node->runAction(EaseAction::in(MoveAction::by(1.0, {100, 0}), 2));
    // Half the time squared is a quarter of the way, 25 of 100. At 0.75 s it is 0.5625, so 56.25.
    advance(0.25f, 2);
    EXPECT_NEAR(node->getPositionX(), 25, 1e-3);
    advance(0.25f);
    EXPECT_NEAR(node->getPositionX(), 56.25, 1e-3);
    // Its reverse eases out: fast first.
    auto* back = EaseAction::in(MoveAction::by(1.0, {100, 0}), 2)->reverse();
    Node* other = add();
    other->runAction(back);
    advance(0.5f);
    // The reverse runs the curve backwards: after half the time 1 - 0.5 * 0.5 = 0.75 of the way is
    // done, in the opposite direction.
    EXPECT_NEAR(other->getPositionX(), -75, 1e-3);
}

TEST_F(Actions, BlinkHidesTheNodeOncePerBlink)
{
    Spy* spy = add<Spy>();
    spy->runAction(BlinkAction::create(0.6, 3));
    // 36 frames make 0.6 s, so each of the three blinks takes 12 frames with one hidden stretch.
    advance(1.0f / 60, 36);
    EXPECT_EQ(spy->hides, 3);
    EXPECT_TRUE(spy->isVisible());
    // Stopped in a hidden half, the node shows again.
    spy->runAction(BlinkAction::create(1.0, 1))->setTag(3);
    // A quarter into a single one-second blink the node is in its hidden half.
    advance(0.25f);
    EXPECT_FALSE(spy->isVisible());
    spy->stopActionByTag(3);
    // Stopping early has to undo the hiding, or the node would stay invisible with no action left
    // to show it.
    EXPECT_TRUE(spy->isVisible());
}

TEST_F(Actions, CallbacksGetTheNodeAndTheUserData)
{
    Node* node = add();
    int data = 5;
    Node* seenNode = nullptr;
    Node* seenWithData = nullptr;
    void* seenData = nullptr;
    node->runAction(SequenceAction::create(
        {CallbackAction::withNode([&](Node* n) { seenNode = n; }),
         CallbackAction::withData(
             [&](Node* n, void* d) {
                 seenWithData = n;
                 seenData = d;
             },
             &data)}));
    // Both callbacks take no time, so a single frame of zero length runs the whole sequence.
    advance(0);
    EXPECT_EQ(seenNode, node);
    EXPECT_EQ(seenWithData, node);
    EXPECT_EQ(seenData, &data);
}

TEST_F(Actions, RemoveSelfAtTheEndOfASequenceTakesTheNodeAway)
{
    int deaths = 0;
    std::vector<std::string> log;
    auto* node = zvtest::LogNode::make(&log, "explode", &deaths);
    m_pScene->addChild(node);
    // The removal stands last, as parts behind it would not run once the node has left the scene.
    node->runAction(SequenceAction::create({FadeAction::out(0.5), RemoveSelfAction::create()}));
    advance(0.25f);
    EXPECT_EQ(m_pScene->getChildrenCount(), 1u);
    advance(0.25f);
    EXPECT_EQ(m_pScene->getChildrenCount(), 0u);
    // An empty child list shows only that the node was taken out; the count shows that it was also
    // destroyed, exactly once. The node pointer must not be used from here on.
    EXPECT_EQ(deaths, 1);
}

TEST_F(Actions, AShakeOfMovesAndTheirReversesEndsWhereItStarted)
{
    // The login title's quake: count pairs of a random move and its reverse.
    Node* node = add();
    node->setPosition(400, 300);
    // The delay of 0.2 s and four pairs of 0.2 s make 1.0 s in all.
    std::vector<TimedAction*> parts = {DelayAction::create(0.2)};
    const float offsets[][2] = {{3, -2}, {-1.5f, 4}, {2.25f, 2.25f}, {-4, -0.5f}};
    for (const auto& o : offsets) {
        MoveAction* m = MoveAction::by(0.1, {o[0], o[1]});
        parts.push_back(m);
        parts.push_back(static_cast<TimedAction*>(m->reverse()));
    }
    double end = runToEnd(node, SequenceAction::create(parts), zvtest::UnevenSteps());
    // The margin lets the last uneven frame run somewhat past the end.
    EXPECT_LT(end, 1.0 + 0.06);
    // Eight moves each add small float steps, so the return is close but need not be exact.
    EXPECT_NEAR(node->getPositionX(), 400, 1e-3);
    EXPECT_NEAR(node->getPositionY(), 300, 1e-3);
}

TEST_F(Actions, ConcurrentMovesAddUp)
{
    // A shake while the tank drives: both changes are kept.
    Node* node = add();
    // Both actions write the position of the same node. That works only if each adds its own
    // change to the present position; writing start plus progress would wipe out the other's part.
    node->runAction(MoveAction::to(1.0, {100, 0}));
    MoveAction* shake = MoveAction::by(0.1, {0, 4});
    node->runAction(SequenceAction::create({shake, static_cast<TimedAction*>(shake->reverse())}));
    advance(0.1f);
    // After 0.1 s the drive has done a tenth of its way, 10, and the shake is at its peak of 4.
    EXPECT_NEAR(node->getPositionX(), 10, 1e-3);
    EXPECT_NEAR(node->getPositionY(), 4, 1e-3);
    advance(0.1f, 9);
    // After one second the drive is complete and the shake has long taken back its 4.
    EXPECT_NEAR(node->getPositionX(), 100, 1e-3);
    EXPECT_NEAR(node->getPositionY(), 0, 1e-3);
}

TEST_F(Actions, UndefinedReversesAreNullAndSequencesOfThemToo)
{
    // A move to a point or a fade to a value does not say where it came from, so there is nothing
    // to go back to.
    EXPECT_EQ(MoveAction::to(1, {1, 1})->reverse(), nullptr);
    EXPECT_EQ(FadeAction::to(1, 10)->reverse(), nullptr);
    // One part without a reverse makes the whole sequence irreversible, so callers have to test
    // for null before they run the result.
    EXPECT_EQ(SequenceAction::create({DelayAction::create(1), TintAction::to(1, {1, 2, 3})})->reverse(), nullptr);
    // A scale by 0 cannot be undone, as that would need a division by zero.
    EXPECT_EQ(ScaleAction::by(1, 0)->reverse(), nullptr);
    EXPECT_NE(FadeAction::in(1)->reverse(), nullptr);
}

TEST_F(Actions, ALongSequenceAndItsCloneRunEveryPartInOrder)
{
    // Past the parts a sequence keeps in place; null parts are left out,
    // and a clone keeps each callback's kind.
    std::vector<std::string> log;
    int data = 7;
    // The callbacks hold references to log and data, which therefore have to outlive every
    // sequence built here and its clone.
    auto build = [&] {
        return SequenceAction::create(
            {CallbackAction::create([&] { log.push_back("a"); }), nullptr, DelayAction::create(0.1),
             CallbackAction::withNode([&](Node* n) { log.push_back(n ? "b" : "-"); }), DelayAction::create(0.1),
             nullptr, CallbackAction::withData([&](Node*, void* d) { log.push_back(std::to_string(*(int*)d)); }, &data),
             DelayAction::create(0.1), CallbackAction::create([&] { log.push_back("d"); })});
    };
    // Both are kept: the frames drain the pool they were made in.
    RefPtr<SequenceAction> seq = build();
    // Only the three delays of 0.1 s count; callbacks and null parts add no time.
    EXPECT_NEAR(seq->getDuration(), 0.3, 1e-9);
    // Cloned before the original has run, so the copy starts from an unused sequence.
    RefPtr<SequenceAction> copy = static_cast<SequenceAction*>(seq->clone());
    ASSERT_TRUE(copy);
    EXPECT_NEAR(copy->getDuration(), 0.3, 1e-9);
    for (SequenceAction* s : {seq.get(), copy.get()}) {
        // Original and clone write to the same log, so it is emptied before each run.
        log.clear();
        Node* node = add();
        node->runAction(s);
        // The first callback stands before any delay and runs at once; the second waits for 0.1 s.
        advance(0.05f);
        EXPECT_EQ(log, (std::vector<std::string>{"a"}));
        // This brings the time to 0.35 s, past the delays ending at 0.1, 0.2 and 0.3, so the other
        // three callbacks run one after the other. The 7 shows that the data pointer was kept, in
        // the clone as well.
        advance(0.1f, 3);
        EXPECT_EQ(log, (std::vector<std::string>{"a", "b", "7", "d"}));
        EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
    }
}

} // namespace
