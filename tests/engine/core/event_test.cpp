/*
 * Feeds touches, keys and named events straight into the event dispatcher and checks which
 * listeners hear them and in what order. Callbacks run inside the dispatch call, so the logs can
 * be compared right after it; frames are stepped just where the freeing of nodes matters. A
 * listener tied to a node follows that node: the front one hears first, it is silent while its
 * node is out of the scene, and it goes when the node is cleaned up or freed. Listeners with a
 * fixed priority stand around these, negative numbers before and positive ones after. A one-by-one
 * touch listener that accepts the began phase hears the rest of that touch.
 */
#include "test_nodes.h"

#include "engine/core/EventDispatcher.h"
#include "support/zv_engine_fixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using namespace zvengine;

class Events : public zvtest::EngineTest {
protected:
    void SetUp() override
    {
        EngineTest::SetUp();
        // Listeners tied to nodes hear nothing unless the node is running, so the tests need a
        // live scene under their nodes.
        m_pScene = runScene();
    }
    EventDispatcher& events() { return director()->getEventDispatcher(); }

    Node* addNode(Node* parent, int z)
    {
        Node* n = Node::create();
        parent->addChild(n, z);
        return n;
    }
    // A one-by-one listener that takes every touch and logs "name:phase".
    TouchListener* taker(const std::string& name, bool swallow)
    {
        TouchListener* l = TouchListener::create();
        l->setSwallowTouches(swallow);
        // The name is copied into the callbacks because they run long after the caller's string
        // may be gone. Returning true takes the touch; without that neither moved, ended nor
        // cancelled would follow.
        l->began = [this, name](Touch&, Event&) {
            m_Log.push_back(name + ":began");
            return true;
        };
        l->moved = [this, name](Touch&, Event&) { m_Log.push_back(name + ":moved"); };
        l->ended = [this, name](Touch&, Event&) { m_Log.push_back(name + ":ended"); };
        l->cancelled = [this, name](Touch&, Event&) { m_Log.push_back(name + ":cancelled"); };
        return l;
    }
    // Both phases carry the same id, which is how the dispatcher matches the end of a touch to the
    // listeners that took its start.
    void tap(Vec2 at, int id = 1)
    {
        events().dispatchTouch(TouchPhase::Began, id, at);
        events().dispatchTouch(TouchPhase::Ended, id, at);
    }

    Scene* m_pScene = nullptr;
    std::vector<std::string> m_Log;
};

TEST_F(Events, ASwallowingListenerOnAFrontNodeTakesTheTouchFromOneBehindIt)
{
    Node* back = addNode(m_pScene, 0);
    Node* dialog = addNode(m_pScene, 100); // a modal dialog at z 100
    events().addListenerWithSceneGraphPriority(taker("back", false), back);
    events().addListenerWithSceneGraphPriority(taker("dialog", true), dialog);
    tap({10, 10});
    EXPECT_EQ(m_Log, (std::vector<std::string>{"dialog:began", "dialog:ended"}));

    // Without swallowing both hear it, front first.
    m_Log.clear();
    // The swallowing listener leaves with its node. Otherwise the dialog at z 100 would still take
    // the touch before the new node at z 5.
    dialog->removeFromParent();
    Node* hud = addNode(m_pScene, 5);
    events().addListenerWithSceneGraphPriority(taker("hud", false), hud);
    tap({10, 10});
    // One phase goes through all listeners before the next is dispatched, so both began entries
    // come before the first ended.
    EXPECT_EQ(m_Log, (std::vector<std::string>{"hud:began", "back:began", "hud:ended", "back:ended"}));
}

TEST_F(Events, DrawOrderDecidesAmongNestedNodes)
{
    // The front one is the last drawn: a child above its parent, a negative
    // z child behind it, a later sibling's subtree above an earlier one's.
    Node* first = addNode(m_pScene, 0);
    Node* firstChild = addNode(first, 0);
    Node* behindFirst = addNode(first, -1);
    Node* second = addNode(m_pScene, 0);
    // The listeners are added in an order that differs from the expected one, so the result can
    // only come from the tree. It is drawn as behindFirst, first, firstChild, second, and touches
    // go through that list backwards.
    for (auto [name, node] : std::vector<std::pair<std::string, Node*>>{
             {"first", first}, {"firstChild", firstChild}, {"behindFirst", behindFirst}, {"second", second}})
        events().addListenerWithSceneGraphPriority(taker(name, false), node);
    events().dispatchTouch(TouchPhase::Began, 1, {0, 0});
    EXPECT_EQ(m_Log, (std::vector<std::string>{"second:began", "firstChild:began", "first:began",
                                                "behindFirst:began"}));
}

TEST_F(Events, PhasesArriveInOrderWithPositionsInNodeSpace)
{
    Node* panel = addNode(m_pScene, 0);
    panel->setPosition(100, 100);
    panel->setScale(2);
    std::vector<std::string> seen;
    TouchListener* l = TouchListener::create();
    l->began = [&](Touch& t, Event& e) {
        // The panel sits at 100,100 with scale 2, so the touch at 110,120 becomes (10 / 2, 20 / 2)
        // = 5,10 in its space.
        Vec2 p = t.getLocationIn(*e.getCurrentTarget());
        seen.push_back("began " + std::to_string(int(p.x)) + "," + std::to_string(int(p.y)));
        return true;
    };
    l->moved = [&](Touch& t, Event& e) {
        Vec2 p = e.getCurrentTarget()->convertToNodeSpace(t.getLocation());
        // The delta stays in world units: 130 - 110 = 20, not halved by the panel's scale as the
        // position is.
        Vec2 d = t.getDelta();
        seen.push_back("moved " + std::to_string(int(p.x)) + "," + std::to_string(int(p.y)) + " by " +
                       std::to_string(int(d.x)));
    };
    l->ended = [&](Touch& t, Event&) {
        Vec2 s = t.getStartLocation();
        seen.push_back("ended from " + std::to_string(int(s.x)));
    };
    l->cancelled = [&](Touch&, Event&) { seen.push_back("cancelled"); };
    events().addListenerWithSceneGraphPriority(l, panel);
    events().dispatchTouch(TouchPhase::Began, 3, {110, 120});
    events().dispatchTouch(TouchPhase::Moved, 3, {130, 120});
    events().dispatchTouch(TouchPhase::Ended, 3, {130, 120});
    events().dispatchTouch(TouchPhase::Moved, 3, {150, 150}); // over: ignored
    // A new id starts a new touch, here exactly on the panel's origin, hence "began 0,0".
    events().dispatchTouch(TouchPhase::Began, 4, {100, 100});
    events().dispatchTouch(TouchPhase::Cancelled, 4, {100, 100});
    EXPECT_EQ(seen, (std::vector<std::string>{"began 5,10", "moved 15,10 by 20", "ended from 110", "began 0,0",
                                               "cancelled"}));
}

TEST_F(Events, ATouchRefusedOnBeganGetsNoLaterPhases)
{
    Node* n = addNode(m_pScene, 0);
    TouchListener* l = taker("n", false);
    l->began = [this](Touch& t, Event&) {
        m_Log.push_back("n:began");
        // The touch at x 80 is refused and leaves only its began entry. The one at x 20 is taken
        // and gets its ended as well.
        return t.getLocation().x < 50; // a hit test
    };
    events().addListenerWithSceneGraphPriority(l, n);
    tap({80, 0});
    tap({20, 0});
    EXPECT_EQ(m_Log, (std::vector<std::string>{"n:began", "n:began", "n:ended"}));
}

TEST_F(Events, AListenerDiesWithItsNode)
{
    int deaths = 0;
    std::vector<std::string> log;
    auto* box = zvtest::LogNode::make(&log, "box", &deaths);
    m_pScene->addChild(box);
    // Holding a reference keeps the listener alive after the dispatcher lets go of it, so its
    // state can still be asked for below.
    RefPtr<TouchListener> held = taker("box", true);
    events().addListenerWithSceneGraphPriority(held.get(), box);
    EXPECT_EQ(events().getListenerCount(), 1u);

    // Taken out without clean-up: silent while it is not running.
    box->retain();
    box->removeFromParent(false);
    tap({1, 1});
    EXPECT_TRUE(m_Log.empty());
    m_pScene->addChild(box);
    box->release();
    tap({1, 1});
    // The began and ended of the second tap alone. The listener stayed registered while its node
    // was out and works again without being added anew.
    EXPECT_EQ(m_Log.size(), 2u);

    // Removed with clean-up, the listener goes at once.
    box->removeFromParent(true);
    EXPECT_EQ(events().getListenerCount(), 0u);
    EXPECT_FALSE(held->isRegistered());
    // The link back to the node is cleared at clean-up, before the node itself is freed, so a held
    // listener is not left pointing at a dead node.
    EXPECT_EQ(held->getNode(), nullptr);
    tap({1, 1});
    EXPECT_EQ(m_Log.size(), 2u);
    // The node was made in this same frame, so the pool still holds it after the removal. The
    // drain gives up that last reference.
    advance(0);
    EXPECT_EQ(deaths, 1);

    // Freed without a clean-up, the node takes its listener along.
    Node* other = addNode(m_pScene, 0);
    events().addListenerWithSceneGraphPriority(taker("other", false), other);
    other->removeFromParent(false);
    // Still counted, because the pool keeps the removed node alive until the frame ends.
    EXPECT_EQ(events().getListenerCount(), 1u);
    advance(0);
    EXPECT_EQ(events().getListenerCount(), 0u);
}

TEST_F(Events, AClickThatClosesItsDialogIsSafeAndStopsTheTouch)
{
    // The dialog's button removes the dialog (and its listeners) in ended.
    Node* below = addNode(m_pScene, 0);
    events().addListenerWithSceneGraphPriority(taker("below", false), below);
    Node* dialog = addNode(m_pScene, 100);
    TouchListener* button = taker("button", false);
    button->ended = [this, dialog](Touch&, Event&) {
        m_Log.push_back("button:ended");
        // Removes the node, and both listeners on it, while the dispatcher is still going through
        // the ended phase. The listener behind the dialog must get its ended all the same.
        dialog->removeFromParent(true);
    };
    events().addListenerWithSceneGraphPriority(button, dialog);
    // A listener added while dispatching waits for the next event.
    TouchListener* swallow = taker("swallow", true);
    swallow->began = [this](Touch&, Event&) {
        m_Log.push_back("swallow:began");
        events().addListenerWithFixedPriority(taker("late", false), -5);
        // Swallowing takes effect only for a touch that is accepted. Returning false lets "below"
        // hear its began although the swallow flag is set.
        return false;
    };
    events().addListenerWithSceneGraphPriority(swallow, dialog);
    tap({0, 0});
    EXPECT_EQ(m_Log, (std::vector<std::string>{"button:began", "swallow:began", "below:began", "button:ended",
                                                "below:ended"}));
    m_Log.clear();
    tap({0, 0});
    // The dialog's listeners are gone, and the one added during the first tap now takes part. Its
    // priority of -5 puts it ahead of the listener tied to a node. It is there once, as the
    // callback that adds it ran once.
    EXPECT_EQ(m_Log, (std::vector<std::string>{"late:began", "below:began", "late:ended", "below:ended"}));
}

TEST_F(Events, KeysReachListenersByPriority)
{
    Node* back = addNode(m_pScene, 0);
    Node* front = addNode(m_pScene, 1);
    std::vector<std::string> log;
    auto key = [&](const std::string& name, bool stop = false) {
        KeyListener* l = KeyListener::create();
        // The log is shared by reference, while name and stop are copied, since they are gone when
        // the helper returns.
        l->pressed = [&log, name, stop](KeyCode code, Event& e) {
            log.push_back(name + " down " + std::to_string(int(code)));
            if (stop)
                e.stopPropagation();
        };
        l->released = [&log, name](KeyCode code, Event&) { log.push_back(name + " up " + std::to_string(int(code))); };
        return l;
    };
    // Added out of order on purpose of the check: -1 comes first, then the nodes from front to
    // back, then 2.
    events().addListenerWithFixedPriority(key("after"), 2);
    events().addListenerWithSceneGraphPriority(key("back"), back);
    events().addListenerWithFixedPriority(key("before"), -1);
    events().addListenerWithSceneGraphPriority(key("front"), front);
    // Zero is refused as a fixed priority. The listener is not added, so "zero" is missing from
    // the log below.
    EXPECT_FALSE(events().addListenerWithFixedPriority(key("zero"), 0));
    events().dispatchKey(KeyCode::W, true);
    events().dispatchKey(KeyCode::J, false);
    EXPECT_EQ(log, (std::vector<std::string>{"before down 146", "front down 146", "back down 146", "after down 146",
                                              "before up 133", "front up 133", "back up 133", "after up 133"}));
    // These pin the numeric values of the key codes. The letters tested count up from A at 124: D
    // is 124 + 3 = 127, J is 124 + 9 = 133 and W is 124 + 22 = 146.
    EXPECT_EQ(int(KeyCode::A), 124);
    EXPECT_EQ(int(KeyCode::D), 127);
    EXPECT_EQ(int(KeyCode::S), 142);
    EXPECT_EQ(int(KeyCode::K), 134);

    log.clear();
    // A priority of -2 comes ahead of -1, so this listener hears the key first and stops it for
    // the four added above.
    events().addListenerWithFixedPriority(key("stopper", true), -2);
    events().dispatchKey(KeyCode::A, true);
    EXPECT_EQ(log, (std::vector<std::string>{"stopper down 124"}));
}

TEST_F(Events, CustomEventsReachTheirNameByPriorityWithUserData)
{
    std::vector<std::string> log;
    int payload = 9;
    auto listen = [&](const std::string& tag) {
        return CustomListener::create("event_renderer_recreated", [&log, tag, &payload](CustomEvent& e) {
            // Compares the address and not the value, so " data" means that the very pointer given
            // to the dispatch has arrived.
            log.push_back(tag + (e.getUserData() == &payload ? " data" : " none") + " " + e.getName());
        });
    };
    Node* node = addNode(m_pScene, 0);
    events().addListenerWithSceneGraphPriority(listen("node"), node);
    events().addListenerWithFixedPriority(listen("shader"), -1);
    events().addListenerWithFixedPriority(CustomListener::create("other", [&](CustomEvent&) { log.push_back("other"); }),
                                          1);
    events().dispatchCustomEvent("event_renderer_recreated", &payload);
    EXPECT_EQ(log, (std::vector<std::string>{"shader data event_renderer_recreated",
                                              "node data event_renderer_recreated"}));
    // Removal goes by name and covers both kinds of listener, the one tied to a node and the one
    // with a fixed priority. The listener for "other" stays, as the last dispatch shows.
    events().removeCustomListeners("event_renderer_recreated");
    log.clear();
    events().dispatchCustomEvent("event_renderer_recreated");
    events().dispatchCustomEvent("other");
    EXPECT_EQ(log, (std::vector<std::string>{"other"}));
}

TEST_F(Events, MultiTouchListenersGetWhatWasNotSwallowedAndLayersCanMuteTouches)
{
    Layer* controls = Layer::create();
    m_pScene->addChild(controls, 1);
    MultiTouchListener* all = MultiTouchListener::create();
    // Only began is set, so the ended half of a tap adds no entry and one tap logs exactly
    // "all:1". The touches come as a list, here of one.
    all->began = [this](const std::vector<Touch*>& ts, Event&) { m_Log.push_back("all:" + std::to_string(ts.size())); };
    events().addListenerWithSceneGraphPriority(all, controls);
    tap({0, 0});
    EXPECT_EQ(m_Log, (std::vector<std::string>{"all:1"}));

    controls->setTouchEnabled(false);
    tap({0, 0});
    // The size is unchanged from the first tap: a layer with touches off mutes the listener tied
    // to it without removing it.
    EXPECT_EQ(m_Log.size(), 1u);
    // Needed for the last check. With the layer still muted, a missing "all" entry would say
    // nothing about swallowing.
    controls->setTouchEnabled(true);

    Node* dialog = addNode(m_pScene, 100);
    // A one-by-one listener that swallows also keeps the touch from listeners that take touches as
    // a list.
    events().addListenerWithSceneGraphPriority(taker("dialog", true), dialog);
    m_Log.clear();
    tap({0, 0});
    EXPECT_EQ(m_Log, (std::vector<std::string>{"dialog:began", "dialog:ended"}));
}

} // namespace
