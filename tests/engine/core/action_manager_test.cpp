/*
 * Steps a running scene with advance and checks what the action manager keeps for its nodes: which
 * actions are found by tag, how many run, in what order they run and how many target slots stay in
 * use. Time passes only through advance, called with the length of a frame and optionally a number
 * of frames, so each expected position or count follows from the frames before it. The later tests
 * run many short-lived nodes to see that ended actions give their slots back while the remaining
 * ones are still found.
 */
#include "engine/core/Actions.h"
#include "support/zv_engine_fixture.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using namespace zvengine;

// Every test starts with m_pNode as the one child of the running scene, so expected child counts
// include it.
class ActionManagerTest : public zvtest::EngineTest {
protected:
    void SetUp() override
    {
        // The base fixture goes first, since runScene comes from it.
        EngineTest::SetUp();
        m_pScene = runScene();
        m_pNode = Node::create();
        m_pScene->addChild(m_pNode);
    }
    // Neither pointer owns anything; the scene keeps m_pNode alive as its child.
    Scene* m_pScene = nullptr;
    Node* m_pNode = nullptr;
};

TEST_F(ActionManagerTest, ATaggedActionIsFoundWhileItRunsAlsoInItsDelayAndGoneAfterItsLastStep)
{
    // The login time-out: a delay, then a callback, under tag 101.
    bool foundInLastStep = false;
    // The sequence lasts 1.0 + 0.5 = 1.5 s and the callback adds nothing. The tag is set after the
    // start, so the lookup has to see tags given to an action that already runs.
    Action* a = m_pNode->runAction(SequenceAction::create(
        {DelayAction::create(1.0), FadeAction::out(0.5),
         CallbackAction::withNode([&](Node* n) { foundInLastStep = n->getActionByTag(101) != nullptr; })}));
    a->setTag(101);
    advance(0.5f);
    EXPECT_EQ(m_pNode->getActionByTag(101), a); // inside the delay
    // The delay is over at 1.0 s, but the tag belongs to the whole sequence, which still has the
    // fade to run.
    advance(0.5f);
    EXPECT_EQ(m_pNode->getActionByTag(101), a);
    advance(0.25f);
    EXPECT_EQ(m_pNode->getActionByTag(101), a);
    // This frame reaches 1.5 s. The callback runs in it and still finds the action; once the frame
    // is done the action is gone.
    advance(0.25f);
    EXPECT_TRUE(foundInLastStep);
    EXPECT_EQ(m_pNode->getActionByTag(101), nullptr);
    EXPECT_EQ(m_pNode->getNumberOfRunningActions(), 0u);
}

TEST_F(ActionManagerTest, StopByTagStopsEveryActionWithTheTag)
{
    // Three actions share tag 3, and the one with tag 4 sits between them to show that it is
    // passed over.
    for (int tag : {3, 3, 4, 3})
        m_pNode->runAction(DelayAction::create(5))->setTag(tag);
    EXPECT_EQ(m_pNode->getNumberOfRunningActions(), 4u);
    m_pNode->stopActionByTag(3);
    EXPECT_EQ(m_pNode->getNumberOfRunningActions(), 1u);
    EXPECT_EQ(m_pNode->getActionByTag(3), nullptr);
    EXPECT_NE(m_pNode->getActionByTag(4), nullptr);
    // The manager's total must agree with the node's own count, as no other node has actions.
    EXPECT_EQ(director()->getActionManager().getNumberOfRunningActions(), 1u);
}

TEST_F(ActionManagerTest, ElapsedAndDurationOfARunningAction)
{
    // The cooldown of a weapon slot: remaining = duration - elapsed.
    Action* cd = m_pNode->runAction(DelayAction::create(2.0));
    // Five frames of 0.1 s leave 1.5 s, or 1500 ms, of the 2 s. The elapsed time is a sum of float
    // steps and is compared with a tolerance.
    advance(0.1f, 5);
    EXPECT_DOUBLE_EQ(cd->getDuration(), 2.0);
    EXPECT_NEAR(cd->getElapsed(), 0.5, 1e-6);
    EXPECT_NEAR((cd->getDuration() - cd->getElapsed()) * 1000, 1500, 1e-3);
    auto* seq = SequenceAction::create({DelayAction::create(0.5), MoveAction::by(0.25, {1, 1})});
    // Durations add up, 0.5 + 0.25 = 0.75, and a repeat multiplies them, 4 * 0.75 = 3.
    EXPECT_DOUBLE_EQ(seq->getDuration(), 0.75);
    EXPECT_DOUBLE_EQ(RepeatAction::create(seq, 4)->getDuration(), 3.0);
}

TEST_F(ActionManagerTest, AnActionRunsOnOneNodeAtATime)
{
    Node* other = Node::create();
    m_pScene->addChild(other);
    Action* a = m_pNode->runAction(DelayAction::create(1));
    // The second node is refused with null; the action is not moved over from the first.
    EXPECT_EQ(other->runAction(a), nullptr);
    EXPECT_EQ(other->getNumberOfRunningActions(), 0u);
    EXPECT_EQ(m_pNode->runAction(nullptr), nullptr);
    // A clone is a fresh action.
    EXPECT_NE(other->runAction(a->clone()), nullptr);
}

TEST_F(ActionManagerTest, ActionsOfANodeOutsideTheRunningTreeWaitUntilItEnters)
{
    // Held by a RefPtr because the node has no parent to keep it alive while frames drain the
    // pool.
    RefPtr<Node> loose = Node::create();
    loose->runAction(MoveAction::by(1.0, {100, 0}));
    advance(0.5f);
    EXPECT_EQ(loose->getPositionX(), 0);
    m_pScene->addChild(loose.get());
    advance(0.5f);
    // The half second outside the tree does not count: one half second inside gives 50 of 100, not
    // the full way.
    EXPECT_FLOAT_EQ(loose->getPositionX(), 50);
}

TEST_F(ActionManagerTest, AnActionStartedInsideAFrameStartsAtThatFramesTime)
{
    // Started from a per-frame update in frame 1, a 1 s move ends 60 frames later.
    class Starter : public Node {
    public:
        void update(float) override
        {
            // Starts the move once, however many frames follow.
            if (!m_pTarget || m_bStarted)
                return;
            m_bStarted = true;
            m_pTarget->runAction(MoveAction::by(1.0, {60, 0}));
        }
        Node* m_pTarget = nullptr;
        bool m_bStarted = false;
    };
    auto* starter = create<Starter>();
    starter->m_pTarget = m_pNode;
    m_pScene->addChild(starter);
    starter->scheduleUpdate();
    advance(1.0f / 60);
    // The move begins at the end time of this frame and gets none of its 1/60 s, so the node has
    // not moved yet. From here it goes 1 unit per frame: 59 after 59 frames, and 60 with the last.
    EXPECT_EQ(m_pNode->getPositionX(), 0);
    advance(1.0f / 60, 59);
    EXPECT_NEAR(m_pNode->getPositionX(), 59, 1e-3);
    EXPECT_EQ(m_pNode->getNumberOfRunningActions(), 1u);
    advance(1.0f / 60);
    EXPECT_FLOAT_EQ(m_pNode->getPositionX(), 60);
    EXPECT_EQ(m_pNode->getNumberOfRunningActions(), 0u);
}

TEST_F(ActionManagerTest, ACallbackMayStopEverythingAndRunSomethingNew)
{
    // The chat panel: stop its actions, show it, run a fresh fade chain.
    m_pNode->runAction(RepeatForeverAction::create(SequenceAction::create(
        {DelayAction::create(0.1), CallbackAction::withNode([](Node* n) {
             // This stops the very action whose callback is running, so the manager has to bear
             // that action's removal in the middle of its own step. The new chain must not be
             // swept away with it.
             n->stopAllActions();
             n->setOpacity(255);
             n->runAction(SequenceAction::create({DelayAction::create(0.2), FadeAction::to(0.3, 0)}));
         })})));
    advance(0.1f);
    // Only the new chain is left; the endless one did not come back after its callback returned.
    EXPECT_EQ(m_pNode->getNumberOfRunningActions(), 1u);
    // The chain lasts 0.2 + 0.3 = 0.5 s, which these five frames cover.
    advance(0.1f, 5);
    EXPECT_EQ(m_pNode->getOpacity(), 0);
    EXPECT_EQ(m_pNode->getNumberOfRunningActions(), 0u);
}

TEST_F(ActionManagerTest, ManyNodesRunTheirActionsInTheOrderTheyGotThem)
{
    std::vector<int> order;
    std::vector<Node*> nodes;
    for (int i = 0; i < 5; ++i) {
        Node* n = Node::create();
        m_pScene->addChild(n);
        nodes.push_back(n);
    }
    // The nodes joined the scene as 0 to 4 but get their actions in another order, so tree order
    // and action order can be told apart.
    for (int i : {3, 1, 4, 0, 2})
        nodes[size_t(i)]->runAction(CallbackAction::create([&order, i] { order.push_back(i); }));
    // A frame of zero length is enough to run callbacks, which take no time.
    advance(0);
    EXPECT_EQ(order, (std::vector<int>{3, 1, 4, 0, 2}));
}

TEST_F(ActionManagerTest, TargetsWhoseActionsEndGiveUpTheirSlotsAndTheOrderHolds)
{
    // A battle frame: many short-lived views, each with its own action.
    ActionManager& manager = director()->getActionManager();
    std::vector<int> order;
    std::vector<Node*> nodes;
    for (int i = 0; i < 200; ++i) {
        Node* n = Node::create();
        m_pScene->addChild(n);
        nodes.push_back(n);
    }
    const size_t before = manager.getTargetSlots();
    // Each round the odd nodes' 0.05 s delays end within the 0.1 s frame and those nodes drop out,
    // to come back in the next round. The even nodes' 1 s delays all outlast the five rounds,
    // which take 0.5 s: 100 nodes * 5 = 500.
    for (int round = 0; round < 5; ++round) {
        for (size_t i = 0; i < nodes.size(); ++i)
            nodes[i]->runAction(DelayAction::create(i % 2 ? 0.05 : 1.0));
        advance(0.1f);
    }
    // The long delays of the even nodes still run; the rest went.
    EXPECT_EQ(manager.getNumberOfRunningActions(), 500u);
    // Room for the 100 even nodes, a third as many spare slots and one more: 134 above the start,
    // though 200 nodes were served in every round.
    EXPECT_LE(manager.getTargetSlots(), before + 100 + 100 / 3 + 1);
    for (size_t i = 0; i < nodes.size(); ++i)
        if (i % 2)
            EXPECT_EQ(nodes[i]->getNumberOfRunningActions(), 0u);
        else
            EXPECT_EQ(nodes[i]->getNumberOfRunningActions(), 5u);
    // Nodes still running come first, in the order they got their first
    // action; a node whose actions all ended comes after them.
    for (int i : {3, 2, 1, 0})
        nodes[size_t(i)]->runAction(CallbackAction::create([&order, i] { order.push_back(i); }));
    // Nodes 0 and 2 keep their early places although they got their callbacks late. Nodes 3 and 1
    // had lost theirs and line up anew in the order of the loop above, 3 before 1.
    advance(0);
    EXPECT_EQ(order, (std::vector<int>{0, 2, 3, 1}));
}

TEST_F(ActionManagerTest, ANodeFreedWhileItsActionRunsLeavesNothingBehind)
{
    ActionManager& manager = director()->getActionManager();
    const size_t before = manager.getTargetSlots();
    std::vector<int> ran;
    for (int i = 0; i < 50; ++i) {
        Node* n = Node::create();
        m_pScene->addChild(n);
        // The node goes in its own callback; the actions behind it never run.
        n->runAction(SequenceAction::create({DelayAction::create(0.01 * i), RemoveSelfAction::create(),
                                             CallbackAction::create([&ran, i] { ran.push_back(i); })}));
    }
    // The longest delay is 0.49 s, so six frames of 0.1 s see every node go.
    advance(0.1f, 6);
    EXPECT_TRUE(ran.empty());
    // The one child left is the fixture's own node.
    EXPECT_EQ(m_pScene->getChildrenCount(), 1u);
    EXPECT_EQ(manager.getNumberOfRunningActions(), 0u);
    EXPECT_LE(manager.getTargetSlots(), before + 50 / 3 + 1);
}

TEST_F(ActionManagerTest, ThousandsOfShortLivedNodesLeaveTheLongLivedOnesFound)
{
    // Explosions come and go around a tank that keeps its actions.
    ActionManager& manager = director()->getActionManager();
    // At 100 s it outlasts the whole test, which takes less than one second of frame time.
    Action* kept = m_pNode->runAction(DelayAction::create(100));
    kept->setTag(5);
    Node* other = Node::create();
    m_pScene->addChild(other);
    other->runAction(RepeatForeverAction::create(DelayAction::create(0.5)))->setTag(6);
    for (int frame = 0; frame < 40; ++frame) {
        for (int i = 0; i < 100; ++i) {
            Node* n = Node::create();
            m_pScene->addChild(n);
            // The delays are 0, 0.01 or 0.02 s, so nodes also leave from the middle of the list
            // and not just from its end.
            n->runAction(SequenceAction::create({DelayAction::create(0.01 * (i % 3)), RemoveSelfAction::create()}));
        }
        advance(0.02f);
        // Checked after each frame, as a lookup could lose the survivors whenever many targets go
        // at once.
        ASSERT_EQ(m_pNode->getActionByTag(5), kept) << "frame " << frame;
        ASSERT_NE(other->getActionByTag(6), nullptr) << "frame " << frame;
    }
    // As a float 0.02 is slightly smaller than the double, so a 0.02 s delay may need this further
    // frame.
    advance(0.02f);
    EXPECT_EQ(m_pScene->getChildrenCount(), 2u);
    EXPECT_EQ(manager.getNumberOfRunningActions(), 2u);
    // 4000 nodes have come and gone, and two targets are still running.
    EXPECT_LE(manager.getTargetSlots(), 4u);
    m_pNode->stopActionByTag(5);
    EXPECT_EQ(m_pNode->getActionByTag(5), nullptr);
    EXPECT_NE(other->getActionByTag(6), nullptr);
}

} // namespace
