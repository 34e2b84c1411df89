// Listeners taken out by node, one by one and during a dispatch: whatever
// goes and in whatever order, the ones left hear events in the same order
// as before, and a list changed during a dispatch is whole again after it.
#include "engine/core/EventDispatcher.h"
#include "support/zv_engine_fixture.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace {

using namespace zvengine;

class ListenerRemoval : public zvtest::EngineTest {
protected:
    void SetUp() override
    {
        EngineTest::SetUp();
        m_pScene = runScene();
    }
    EventDispatcher& events() { return director()->getEventDispatcher(); }
    // A node at the scene's top with a custom listener that logs its number.
    Node* listening(int number, int z = 0)
    {
        Node* n = Node::create();
        m_pScene->addChild(n, z);
        events().addListenerWithSceneGraphPriority(
            CustomListener::create("ping", [this, number](CustomEvent&) { m_Heard.push_back(number); }), n);
        return n;
    }
    std::vector<int> ping()
    {
        m_Heard.clear();
        events().dispatchCustomEvent("ping");
        return m_Heard;
    }

    Scene* m_pScene = nullptr;
    std::vector<int> m_Heard;
};

TEST_F(ListenerRemoval, WhatIsLeftKeepsItsOrderWhateverIsRemoved)
{
    std::vector<Node*> nodes;
    for (int i = 0; i < 40; ++i)
        nodes.push_back(listening(i));
    // Two on one node, and a fixed-priority one after the nodes.
    events().addListenerWithSceneGraphPriority(
        CustomListener::create("ping", [this](CustomEvent&) { m_Heard.push_back(100); }), nodes[7]);
    events().addListenerWithFixedPriority(CustomListener::create("ping", [this](CustomEvent&) { m_Heard.push_back(-1); }),
                                          1);
    std::srand(36);
    std::vector<int> left;
    for (int i = 39; i >= 0; --i)
        left.push_back(i);
    while (left.size() > 3) {
        size_t at = size_t(std::rand()) % left.size();
        nodes[size_t(left[at])]->removeFromParent();
        left.erase(left.begin() + std::ptrdiff_t(at));
        // Front (the last added) first; node 7's two in the order added.
        std::vector<int> expected;
        for (int n : left) {
            expected.push_back(n);
            if (n == 7)
                expected.push_back(100);
        }
        expected.push_back(-1);
        ASSERT_EQ(ping(), expected) << left.size();
    }
    EXPECT_EQ(events().getListenerCount(), left.size() + 1 + (std::find(left.begin(), left.end(), 7) != left.end()));
}

TEST_F(ListenerRemoval, SlotsLeftByRemovalsCloseWithoutLosingOrDoublingAListener)
{
    // The oldest go first (each leaves an empty slot ahead of the others),
    // then new ones come, round after round: the slots close at some add,
    // and every listener left hears once, front (the newest) first.
    std::vector<Node*> nodes;
    std::vector<int> left;
    for (int i = 0; i < 30; ++i) {
        nodes.push_back(listening(i));
        left.insert(left.begin(), i);
    }
    for (int round = 0; round < 4; ++round) {
        for (int k = 0; k < 8; ++k) {
            nodes[size_t(left.back())]->removeFromParent();
            left.pop_back();
        }
        ASSERT_EQ(ping(), left) << round;
        for (int k = 0; k < 4; ++k) {
            const int number = int(nodes.size());
            nodes.push_back(listening(number));
            left.insert(left.begin(), number);
        }
        ASSERT_EQ(ping(), left) << round;
        EXPECT_EQ(events().getListenerCount(), left.size());
    }
}

TEST_F(ListenerRemoval, RemovalsDuringADispatchAreSilentAtOnceAndCompactedAfter)
{
    Node* back = listening(1);
    Node* middle = listening(2);
    // The front one removes the middle node and its own node, then adds a
    // listener that hears only the next event.
    Node* front = Node::create();
    m_pScene->addChild(front);
    RefPtr<CustomListener> self = CustomListener::create("ping", [&](CustomEvent&) {
        m_Heard.push_back(3);
        middle->removeFromParent();
        events().removeListenersForNode(front);
        events().addListenerWithSceneGraphPriority(
            CustomListener::create("ping", [this](CustomEvent&) { m_Heard.push_back(4); }), back);
    });
    events().addListenerWithSceneGraphPriority(self.get(), front);
    EXPECT_EQ(ping(), (std::vector<int>{3, 1}));
    EXPECT_FALSE(self->isRegistered());
    EXPECT_EQ(events().getListenerCount(), 2u);
    EXPECT_EQ(ping(), (std::vector<int>{1, 4}));

    // Removed and added again within one dispatch: registered once.
    Node* again = listening(5, 10);
    RefPtr<CustomListener> twice = CustomListener::create("ping", [this](CustomEvent&) { m_Heard.push_back(6); });
    events().addListenerWithFixedPriority(twice.get(), -1);
    events().addListenerWithFixedPriority(CustomListener::create("ping",
                                                                 [&](CustomEvent&) {
                                                                     events().removeListener(twice.get());
                                                                     events().addListenerWithSceneGraphPriority(
                                                                         twice.get(), again);
                                                                 }),
                                          -2);
    ping();
    EXPECT_EQ(events().getListenerCount(), 5u);
    // Twice now sits on the node again, added after its first listener.
    std::vector<int> heard = ping();
    EXPECT_EQ(std::count(heard.begin(), heard.end(), 6), 1);
    EXPECT_EQ(heard.front(), 5);

    // Disabling a node's listeners of one kind reaches only that node's.
    events().setNodeListenersEnabled(back, EventListener::Kind::Custom, false);
    heard = ping();
    EXPECT_EQ(std::count(heard.begin(), heard.end(), 1), 0);
    EXPECT_EQ(std::count(heard.begin(), heard.end(), 4), 0);
    EXPECT_EQ(std::count(heard.begin(), heard.end(), 5), 1);
}

} // namespace
