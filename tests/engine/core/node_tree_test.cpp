/*
 * Checks a node tree from the outside: draw order, lookups, ownership, life-cycle steps,
 * transforms, cascaded colour and the text dump. Logging nodes built by the fixture write to one
 * shared list and count their deaths in one shared counter, and the tests compare both with exact
 * expected values. Tests that need time, timers or events first start a running scene and then
 * step frames by hand. A frame also drains the autorelease pool, so tests about lifetime step one
 * frame before they count who still holds a node.
 */
#include "test_nodes.h"

#include "engine/core/Actions.h"
#include "engine/core/EventDispatcher.h"
#include "engine/core/NodeDump.h"
#include "support/zv_engine_fixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

namespace {

using namespace zvengine;
using zvtest::LogNode;

class NodeTree : public zvtest::EngineTest {
protected:
    // The returned pointer is borrowed: once a frame's drain has dropped the creation reference,
    // only the parent keeps the node alive.
    LogNode* add(Node* parent, const std::string& name, int z)
    {
        LogNode* n = LogNode::make(&m_Log, name, &m_Deaths);
        parent->addChild(n, z);
        return n;
    }
    std::vector<std::string> drawOrder(Node* root)
    {
        // Cleared first because life-cycle steps write to the same list; the result then holds
        // this one visit and is returned as a copy that later visits leave alone.
        m_Log.clear();
        NullFrameRenderer r;
        root->visit(r, Mat4{});
        return m_Log;
    }

    // Nodes keep the addresses of this list and the counter below, so they must be gone before the
    // fixture object is.
    std::vector<std::string> m_Log;
    int m_Deaths = 0;
};

// Children with z below 0 draw before their parent and the rest after it. From the list below that
// gives e (-5), b and g (-1), the parent, a and d (0), then c and f (2), with equal values in the
// order added.
TEST_F(NodeTree, VisitsNegativeZBeforeTheParentAndEqualZInInsertionOrder)
{
    LogNode* root = LogNode::make(&m_Log, "P");
    for (auto [name, z] : std::vector<std::pair<std::string, int>>{
             {"a", 0}, {"b", -1}, {"c", 2}, {"d", 0}, {"e", -5}, {"f", 2}, {"g", -1}})
        add(root, name, z);
    LogNode* a = static_cast<LogNode*>(root->getChildByName("a"));
    // A grandchild behind its parent still draws after the parent's earlier siblings.
    add(a, "a.back", -1);
    // Zero counts as the front side, so this one draws after "a" but still before the sibling "d":
    // a subtree is drawn whole before the next sibling starts.
    add(a, "a.front", 0);
    EXPECT_EQ(drawOrder(root),
              (std::vector<std::string>{"e", "b", "g", "P", "a.back", "a", "a.front", "d", "c", "f"}));

    // Re-sorting: a child given a z goes after the siblings that already had it;
    // the others keep their order. Giving a child its own z again changes nothing.
    root->reorderChild(root->getChildByName("d"), 2);
    // b already has -1. Were this treated as a move, b would go behind g, which shares that value,
    // and the order below would change.
    root->getChildByName("b")->setLocalZOrder(-1);
    // With d moved up to 2, only "a" is left at 0, so h lands right after a's subtree and ahead of
    // c.
    add(root, "h", 0);
    EXPECT_EQ(drawOrder(root),
              (std::vector<std::string>{"e", "b", "g", "P", "a.back", "a", "a.front", "h", "c", "f", "d"}));

    root->getChildByName("c")->setVisible(false);
    // Hiding "a" takes its two children out of the drawing as well, although they are still
    // visible themselves.
    a->setVisible(false);
    EXPECT_EQ(drawOrder(root), (std::vector<std::string>{"e", "b", "g", "P", "h", "f", "d"}));

    // Children crossing zero either way, or leaving from behind, move the
    // parent's own place among them.
    root->reorderChild(root->getChildByName("e"), 1);
    // e has just gone from behind to the front and h now goes the other way. Together with g
    // leaving, this leaves h (-2) and b (-1) behind the parent, and e (1) ahead of f and d (2).
    root->reorderChild(root->getChildByName("h"), -2);
    root->removeChild(root->getChildByName("g"));
    EXPECT_EQ(drawOrder(root), (std::vector<std::string>{"h", "b", "P", "e", "f", "d"}));
    // The tree is filled again from empty to show that no count of children behind the parent
    // survives the removal: with one left over, i or j could land on the wrong side.
    root->removeAllChildren();
    add(root, "i", 0);
    add(root, "j", -3);
    EXPECT_EQ(drawOrder(root), (std::vector<std::string>{"j", "P", "i"}));
}

// The tree is a single chain, root, panel, button, label, so each lookup can be judged by depth:
// the plain ones stop at the first level, the descendant ones go down to the third.
TEST_F(NodeTree, ChildLookupsSeeDirectChildrenAndTheRecursiveFindSeesGrandchildren)
{
    Node* root = Node::create();
    Node* panel = add(root, "panel", 0);
    panel->setTag(7);
    Node* button = add(panel, "Btn_Start", 0);
    button->setTag(42);
    Node* deeper = add(button, "label", 0);

    EXPECT_EQ(root->getChildByName("panel"), panel);
    EXPECT_EQ(root->getChildByTag(7), panel);
    // The button is two levels down, so both direct lookups miss it, while the descendant lookups
    // below find it by the same name and tag.
    EXPECT_EQ(root->getChildByName("Btn_Start"), nullptr);
    EXPECT_EQ(root->getChildByTag(42), nullptr);
    EXPECT_EQ(root->findDescendantByName("Btn_Start"), button);
    EXPECT_EQ(root->findDescendantByTag(42), button);
    EXPECT_EQ(root->findDescendantByName("label"), deeper);
    EXPECT_EQ(root->findDescendantByName("missing"), nullptr);
    EXPECT_EQ(button->getParent(), panel);
}

// The refusal has to come before anything is written to the child: it keeps its parent, its z of 3
// and its unset tag, although the refused call carried z 0 and tag 99.
TEST_F(NodeTree, AChildWithAParentIsRefusedElsewhere)
{
    Node* one = Node::create();
    Node* two = Node::create();
    Node* child = add(one, "child", 3);
    two->addChild(child, 0, 99);
    EXPECT_EQ(child->getParent(), one);
    EXPECT_EQ(two->getChildrenCount(), 0u);
    EXPECT_EQ(child->getTag(), Node::kNoTag);
    EXPECT_EQ(child->getLocalZOrder(), 3);
}

// The same action and timer run on three nodes. The one that stays is the control, showing that
// the clean-up reaches the removed node and its child but nothing beside them.
TEST_F(NodeTree, RemovalWithCleanupStopsTheSubtreesActionsAndSchedules)
{
    Scene* scene = runScene();
    Node* keep = add(scene, "keep", 0);
    Node* gone = add(scene, "gone", 0);
    Node* goneChild = add(gone, "goneChild", 0);
    int ticks = 0;
    for (Node* n : {keep, gone, goneChild}) {
        n->runAction(RepeatForeverAction::create(MoveAction::by(0.1, {1, 0})));
        n->schedule("tick", [&ticks](float) { ++ticks; }, 0.1f);
    }
    // Held across the removal and the frame after it, because the parent gives up its reference
    // and the drain gives up the creation one.
    gone->retain();
    gone->removeFromParent(true);
    EXPECT_EQ(gone->getNumberOfRunningActions(), 0u);
    EXPECT_EQ(goneChild->getNumberOfRunningActions(), 0u);
    EXPECT_FALSE(goneChild->isScheduled("tick"));
    EXPECT_TRUE(keep->isScheduled("tick"));
    advance(0.1f);
    // One tick, from the kept node only; without the clean-up of the other two it could be up to
    // three.
    EXPECT_EQ(ticks, 1);
    EXPECT_FLOAT_EQ(keep->getPositionX(), 1);
    // Put back, the cleaned node has nothing left to run.
    scene->addChild(gone);
    // Released only after the scene has taken its own reference, so the count never reaches zero
    // in between.
    gone->release();
    advance(0.1f);
    EXPECT_EQ(ticks, 2);
    // Still 0: its move was taken away before the first frame, and going back into a running tree
    // did not restart it.
    EXPECT_EQ(gone->getPositionX(), 0);
}

// Actions, schedules and listeners given to the managers directly, not
// through the node's own calls: removal pauses them, re-adding resumes
// them, clean-up and destruction take them all away.
TEST_F(NodeTree, RegistrationsMadeThroughTheManagersFollowTheNodesLifeCycle)
{
    // One way of registering work on a node. Each start function adds to the counter it is given
    // whenever its registration runs, so the steps below are the same for all four kinds.
    struct Case {
        const char* name;
        std::function<void(Node*, int*)> start;
    };
    const Case cases[] = {
        {"action",
         [](Node* n, int* hits) {
             // The managers take a paused flag from the caller, here worked out from whether the
             // node is running; a direct registration does not go through the node, which would
             // otherwise supply it.
             director()->getActionManager().addAction(
                 RepeatForeverAction::create(
                     SequenceAction::create({DelayAction::create(0.05), CallbackAction::create([hits] { ++*hits; })})),
                 n, !n->isRunning());
         }},
        {"update",
         [](Node* n, int* hits) {
             director()->getScheduler().scheduleUpdate(n, 0, [hits](float) { ++*hits; }, !n->isRunning());
         }},
        {"timer",
         [](Node* n, int* hits) {
             director()->getScheduler().schedule(n, "t", [hits](float) { ++*hits; }, 0, Scheduler::kForever, 0,
                                                 !n->isRunning());
         }},
        {"listener",
         [](Node* n, int* hits) {
             TouchListener* l = TouchListener::create();
             l->began = [hits](Touch&, Event&) {
                 ++*hits;
                 // Only the began half is counted, and returning false declines the touch.
                 return false;
             };
             // No paused flag is passed here, unlike the three cases above, so pausing this
             // listener depends wholly on the node leaving and joining the tree.
             director()->getEventDispatcher().addListenerWithSceneGraphPriority(l, n);
         }},
    };
    EventDispatcher& events = director()->getEventDispatcher();
    Scheduler& scheduler = director()->getScheduler();
    // A frame and a touch: whatever is registered and running hears one.
    auto poke = [&] {
        // The kinds may hit a different number of times in one frame (the action repeats every
        // 0.05 s, the update runs once), so the checks compare the counter before and after and
        // expect no exact number.
        advance(0.1f);
        events.dispatchTouch(TouchPhase::Began, 1, {10, 10});
        // Each touch is ended again so that the next poke can begin one with the same id.
        events.dispatchTouch(TouchPhase::Ended, 1, {10, 10});
    };
    Scene* scene = runScene();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Counts taken before the case starts; the end of the case compares with these and not
        // with zero, so registrations that were there already do not matter.
        const size_t actions = director()->getActionManager().getNumberOfRunningActions();
        const size_t schedules = scheduler.updateCount() + scheduler.timerCount();
        const size_t listeners = events.getListenerCount();
        int hits = 0, deaths = 0;
        LogNode* n = LogNode::make(&m_Log, "n", &deaths);
        LogNode* child = LogNode::make(&m_Log, "child", &deaths);
        n->addChild(child);
        scene->addChild(n);
        // The registration goes on the child while the parent is the one moved about, so every
        // check also shows that pausing, resuming and clean-up travel down the subtree.
        c.start(child, &hits);
        poke();
        EXPECT_GT(hits, 0);
        n->retain();
        // Without clean-up the registration stays in its manager but is paused; re-adding must
        // then resume it without another start.
        n->removeFromParent(false);
        int before = hits;
        poke();
        EXPECT_EQ(hits, before) << "paused while off the tree";
        scene->addChild(n);
        poke();
        EXPECT_GT(hits, before) << "resumed";
        n->removeFromParent(true);
        // Put back into the running tree on purpose: a registration that had only been paused
        // would start again here and raise the counter.
        scene->addChild(n);
        before = hits;
        poke();
        EXPECT_EQ(hits, before) << "taken away by the clean-up";
        // Registered again and destroyed with the registration: nothing is left.
        c.start(child, &hits);
        // No clean-up this time, so the registration is still in its manager when the node dies,
        // and the destructor has to take it out.
        n->removeFromParent(false);
        // The frames run above have drained the creation references, so this is the last one. Both
        // deaths follow at once, which also shows that a registration does not keep its node
        // alive.
        n->release();
        EXPECT_EQ(deaths, 2);
        before = hits;
        poke();
        EXPECT_EQ(hits, before);
        EXPECT_EQ(director()->getActionManager().getNumberOfRunningActions(), actions);
        EXPECT_EQ(scheduler.updateCount() + scheduler.timerCount(), schedules);
        EXPECT_EQ(events.getListenerCount(), listeners);
    }
}

// Time off the tree does not count: 0.25 s moves the node to 25, the next four quarter seconds
// pass while it is paused, and the last 0.75 s covers the remaining 75.
TEST_F(NodeTree, RemovalWithoutCleanupPausesAndReAddingResumes)
{
    Scene* scene = runScene();
    Node* n = add(scene, "n", 0);
    n->runAction(MoveAction::by(1.0, {100, 0}));
    advance(0.25f);
    n->retain();
    n->removeFromParent(false);
    advance(0.25f, 4);
    EXPECT_FLOAT_EQ(n->getPositionX(), 25);
    EXPECT_EQ(n->getNumberOfRunningActions(), 1u);
    scene->addChild(n);
    n->release();
    advance(0.75f);
    EXPECT_FLOAT_EQ(n->getPositionX(), 100);
}

// Each of the three nodes loses its parent's reference while code called on its behalf is still
// running, so whoever makes the call has to keep the node alive until it returns.
TEST_F(NodeTree, ANodeRemovedInsideItsOwnCallbackIsSafe)
{
    Scene* scene = runScene();
    // From an action callback, from a timer, and from its own update.
    Node* byAction = add(scene, "byAction", 0);
    // The move after the callback is there so that the sequence still has a step left when its
    // node is removed.
    byAction->runAction(SequenceAction::create(
        {DelayAction::create(0.1), CallbackAction::withNode([](Node* n) { n->removeFromParent(); }),
         MoveAction::by(1.0, {5, 5})}));
    Node* byTimer = add(scene, "byTimer", 0);
    byTimer->schedule("t", [byTimer](float) { byTimer->removeFromParent(); }, 0.1f);

    class SelfRemoving : public Node {
    public:
        explicit SelfRemoving(int* deaths) : m_pDeaths(deaths) {}
        ~SelfRemoving() override { ++*m_pDeaths; }
        void update(float) override
        {
            // Drops the parent's reference; the write to a member after it needs the object to be
            // still there.
            removeFromParent();
            m_bAfter = true; // the node is still alive here
        }
        bool m_bAfter = false;
        int* m_pDeaths;
    };
    auto* byUpdate = create<SelfRemoving>(&m_Deaths);
    scene->addChild(byUpdate);
    byUpdate->scheduleUpdate();

    // Four frames make 0.2 s, past the 0.1 s at which the action and the timer fire; the update
    // removes its node in the first frame.
    advance(0.05f, 4);
    EXPECT_EQ(scene->getChildrenCount(), 0u);
    EXPECT_EQ(m_Deaths, 3);
}

TEST_F(NodeTree, AChildDyingWithItsParentMayTakeASiblingOffIt)
{
    // A child whose destructor removes a sibling from the same parent (a
    // bullet taking its beams off the map) while the parent goes away.
    class TakesSibling : public Node {
    public:
        TakesSibling(Node* sibling, int* deaths) : m_pSibling(sibling), m_pDeaths(deaths) {}
        ~TakesSibling() override
        {
            // Runs while the parent is letting go of its children, so the child list changes under
            // whatever is walking it.
            m_pSibling->removeFromParent();
            ++*m_pDeaths;
        }
        // A plain pointer that holds nothing; it stays valid here because the test retains the
        // sibling itself.
        Node* m_pSibling;
        int* m_pDeaths;
    };
    Node* parent = Node::create();
    parent->retain();
    Node* before = LogNode::make(&m_Log, "before", &m_Deaths);
    Node* sibling = LogNode::make(&m_Log, "sibling", &m_Deaths);
    sibling->retain();
    // The one that takes the sibling sits in the middle, with a child before it and two after, so
    // the change falls inside the list and not at its end.
    parent->addChild(before);
    parent->addChild(create<TakesSibling>(sibling, &m_Deaths));
    parent->addChild(sibling);
    parent->addChild(LogNode::make(&m_Log, "after", &m_Deaths));
    advance(0); // only the parent (and our hold on the sibling) keep them now
    parent->release();
    // Three deaths: "before", the taker and "after". The sibling was taken off but lives on
    // through the test's reference, and must no longer point at the dead parent.
    EXPECT_EQ(m_Deaths, 3);
    EXPECT_EQ(sibling->getParent(), nullptr);
    sibling->release();
    EXPECT_EQ(m_Deaths, 4);
}

// The root sits at (100, 50) with scale 2, so a point (x, y) in its space maps to (100 + 2x, 50 +
// 2y); the child adds a quarter turn around its centre.
TEST_F(NodeTree, TransformsMapBetweenNodeAndWorld)
{
    Node* root = Node::create();
    root->setPosition(100, 50);
    root->setScale(2);
    Node* child = Node::create();
    child->setContentSize({40, 20});
    child->setAnchorPoint({0.5f, 0.5f});
    child->setPosition(10, 10);
    child->setRotation(90); // clockwise: local +x points down
    root->addChild(child);

    // The child's centre is its anchor: at (10, 10) in the root, (120, 70) in the world.
    Vec2 centre = child->convertToWorldSpace({20, 10});
    EXPECT_NEAR(centre.x, 120, 1e-4);
    EXPECT_NEAR(centre.y, 70, 1e-4);
    Vec2 right = child->convertToWorldSpace({30, 10}); // 10 along local x
    EXPECT_NEAR(right.x, 120, 1e-4);
    // Ten units along local x turn into ten down in the root's space, and the scale makes that
    // twenty in the world: 70 - 20 = 50.
    EXPECT_NEAR(right.y, 50, 1e-4);
    Vec2 back = child->convertToNodeSpace(right);
    EXPECT_NEAR(back.x, 30, 1e-4);
    EXPECT_NEAR(back.y, 10, 1e-4);

    // The box is in the parent's space, so the root's scale plays no part: half sizes of 10 and 20
    // around (10, 10) give the corner (0, -10).
    Rect box = child->getBoundingBox(); // turned: 20 wide, 40 high around (10, 10)
    EXPECT_NEAR(box.origin.x, 0, 1e-4);
    EXPECT_NEAR(box.origin.y, -10, 1e-4);
    EXPECT_NEAR(box.size.width, 20, 1e-4);
    EXPECT_NEAR(box.size.height, 40, 1e-4);

    child->setPosition3D({10, 10, -30});
    // The depth arrives unchanged: the root's scale of 2 applies to x and y but not to z.
    EXPECT_NEAR(child->getNodeToWorldTransform().transform(Vec3{20, 10, 0}).z, -30, 1e-4);
    EXPECT_EQ(child->getPosition(), (Vec2{10, 10}));
}

TEST_F(NodeTree, OpacityAndColourCascadeUnlessTurnedOff)
{
    Node* root = Node::create();
    Node* mid = add(root, "mid", 0);
    Node* leaf = add(mid, "leaf", 0);
    root->setOpacity(128);
    mid->setOpacity(128);
    // Shown opacity is the product down the chain: 255 * 128 / 255 = 128 for mid's share from the
    // leaf's own full value, then 128 * 128 / 255 = 64.
    EXPECT_EQ(leaf->getDisplayedOpacity(), 64);
    root->setColor({255, 0, 128});
    leaf->setColor({128, 255, 255});
    // Each channel is multiplied on its own: 255 with 128 gives 128, 0 with 255 stays 0, and 128
    // with 255 stays 128.
    EXPECT_EQ(leaf->getDisplayedColor(), (Color3B{128, 0, 128}));

    // A node that passes its opacity to its parts itself stops the cascade.
    mid->setCascadeOpacityEnabled(false);
    EXPECT_EQ(mid->getDisplayedOpacity(), 64);
    // mid still takes the root's share and shows 64, but the leaf falls back to its own full value
    // at once, without being set again.
    EXPECT_EQ(leaf->getDisplayedOpacity(), 255);
    // Added after the root's opacity was set, so joining the parent has to bring the shown value
    // up to date.
    Node* late = add(root, "late", 0);
    EXPECT_EQ(late->getDisplayedOpacity(), 128);
}

TEST_F(NodeTree, TagNameUserValueAndUserDataAreKept)
{
    Node* n = Node::create();
    int payload = 0;
    n->setTag(1000 + 7);
    n->setName("itembase");
    n->setUserValue(2003);
    n->setUserData(&payload);
    EXPECT_EQ(n->getTag(), 1007);
    EXPECT_EQ(n->getName(), "itembase");
    EXPECT_EQ(n->getUserValue() % 1000, 3);
    EXPECT_EQ(n->getUserData(), &payload);
}

TEST_F(NodeTree, RunTimeTypeTestsWorkOnOurClasses)
{
    Scene* scene = Scene::create();
    Node* layer = Layer::create();
    Node* plain = add(scene, "plain", 0);
    scene->addChild(layer);
    // Seen through the base type, so that the cast back to a scene is a real run-time test.
    Node* asNode = scene;
    EXPECT_NE(dynamic_cast<Scene*>(asNode), nullptr);
    EXPECT_EQ(dynamic_cast<Scene*>(layer), nullptr);
    EXPECT_NE(dynamic_cast<Layer*>(layer), nullptr);
    EXPECT_NE(dynamic_cast<LogNode*>(plain), nullptr);
    EXPECT_EQ(plain->getScene(), scene);
    EXPECT_EQ(Node::create()->getScene(), nullptr);
}

TEST_F(NodeTree, LifeCycleStepsReachTheWholeSubtreeOfANodeJoiningOrLeavingARunningTree)
{
    Scene* scene = runScene();
    LogNode* parent = LogNode::make(&m_Log, "p");
    LogNode* child = add(parent, "c", 0);
    // Turned on before the parent joins the scene, because joining a running tree carries out the
    // enter steps straight away, without a frame.
    parent->lifeLog = child->lifeLog = true;
    scene->addChild(parent);
    EXPECT_TRUE(child->isRunning());
    parent->removeFromParent();
    // Each step covers the whole subtree, parent first, before the next one begins: both nodes
    // enter before either is done, and both start their exit before either leaves.
    EXPECT_EQ(m_Log, (std::vector<std::string>{"p.enter", "c.enter", "p.done", "c.done", "p.exitStart",
                                                "c.exitStart", "p.exit", "c.exit"}));
    EXPECT_FALSE(child->isRunning());
}

TEST_F(NodeTree, ChildrenTakenOffDuringTheExitWalkStayHeldUntilItEnds)
{
    // The first child's exit takes every odd sibling off the leaving parent:
    // the walk holds each child it set out with (on the stack up to 16 of
    // them, beyond on the heap), skips the ones no longer there and lets go
    // of them only when it is done.
    class TakesOddSiblings : public LogNode {
    public:
        using LogNode::LogNode;
        void onExit() override
        {
            // A copy of the list, since every removal below changes the parent's own one; indexes
            // into that would shift after the first removal.
            const std::vector<Node*> siblings = getParent()->getChildren();
            for (size_t i = 1; i < siblings.size(); i += 2) {
                siblings[i]->removeFromParent();
                // The sibling has already left its parent, so reading its count is valid only
                // because the walk still holds it.
                leastHeld = std::min(leastHeld, siblings[i]->getReferenceCount());
            }
            deathsMeanwhile = *deaths;
            LogNode::onExit();
        }
        uint32_t leastHeld = UINT32_MAX;
        // Starts at a value no count can have, so an exit that never ran cannot pass for one that
        // saw no deaths.
        int deathsMeanwhile = -1;
        int* deaths = nullptr;
    };
    // 16 is the last size that fits on the stack and 17 the first that goes to the heap; the
    // others lie well to either side.
    for (size_t count : {2, 3, 16, 17, 40}) {
        SCOPED_TRACE(count);
        Scene* scene = runScene();
        m_Deaths = 0;
        Node* parent = Node::create();
        parent->retain();
        auto* first = create<TakesOddSiblings>(&m_Log, "0", &m_Deaths);
        first->deaths = &m_Deaths;
        first->lifeLog = true;
        parent->addChild(first);
        for (size_t i = 1; i < count; ++i)
            add(parent, std::to_string(i), 0)->lifeLog = true;
        scene->addChild(parent);
        advance(0); // only the parent keeps its children now
        m_Log.clear();
        // Indexes 1, 3, 5 and so on are taken off: 1 of 3 children, 8 of 17, 20 of 40.
        const int odd = int(count / 2);

        scene->removeChild(parent);
        EXPECT_EQ(first->leastHeld, 1u); // the walk's hold only
        EXPECT_EQ(first->deathsMeanwhile, 0);
        EXPECT_EQ(m_Deaths, odd);
        std::vector<std::string> exits;
        // The "exitStart" lines do not end in ".exit" and drop out here. Siblings taken off log no
        // exit at all, so only the even numbers are expected.
        for (const std::string& line : m_Log)
            if (line.ends_with(".exit"))
                exits.push_back(line);
        std::vector<std::string> expected;
        for (size_t i = 0; i < count; i += 2)
            expected.push_back(std::to_string(i) + ".exit");
        EXPECT_EQ(exits, expected);
        EXPECT_EQ(parent->getChildrenCount(), count - size_t(odd));
        parent->release();
        EXPECT_EQ(m_Deaths, int(count));
    }
}

// The layer comes first in the dump although it was added second, because its z is lower. An unset
// tag prints as a dash while tag 0 prints as 0, the depth shows only where it is not zero, hidden
// nodes are listed too, and the layer's 127 does not appear in its child's line.
TEST_F(NodeTree, TheDumpShowsKindNameTagZPositionVisibilityAndOpacity)
{
    Scene* scene = Scene::create();
    Node* bar = Node::create();
    bar->setName("Plane_TargetHurBar");
    bar->setTag(0);
    bar->setPosition(12.5f, -3);
    bar->setVisible(false);
    scene->addChild(bar, 2);
    Layer* layer = Layer::create();
    layer->setOpacity(127);
    layer->setPosition3D({0, 0, -40});
    scene->addChild(layer, -1);
    layer->addChild(Node::create());
    EXPECT_EQ(DumpTree(*scene), "Scene \"\" tag=- z=0 pos=(0,0) visible opacity=255\n"
                                "  Layer \"\" tag=- z=-1 pos=(0,0,-40) visible opacity=127\n"
                                "    Node \"\" tag=- z=0 pos=(0,0) visible opacity=255\n"
                                "  Node \"Plane_TargetHurBar\" tag=0 z=2 pos=(12.5,-3) hidden opacity=255\n");
}

} // namespace
