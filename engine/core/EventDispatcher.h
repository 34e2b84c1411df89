#pragma once

#include "engine/core/Events.h"

#include <array>
#include <deque>
#include <string>
#include <vector>

namespace zvengine {

// Delivers touches, keys and custom events to listeners in priority order:
// fixed priorities below 0 (lowest first), then node-bound listeners from
// the front node to the back one (the reverse of draw order in the running
// scene; two on one node in the order they were added), then fixed
// priorities above 0. Listeners added while an event is delivered hear the
// next one; removed ones hear nothing more, at once.
class EventDispatcher {
public:
    static constexpr size_t kMaxTouches = 10;

    EventDispatcher() = default;
    ~EventDispatcher();
    EventDispatcher(const EventDispatcher&) = delete;
    EventDispatcher& operator=(const EventDispatcher&) = delete;

    // Retains the listener. False for a null or already registered listener,
    // a null node, or fixed priority 0 (that is the nodes' place).
    bool addListenerWithSceneGraphPriority(EventListener* listener, Node* node);
    bool addListenerWithFixedPriority(EventListener* listener, int priority);
    void removeListener(EventListener* listener);
    void removeListenersForNode(Node* node);
    void removeCustomListeners(const std::string& eventName);
    void removeAllListeners();
    // Enables or disables the listeners of one kind bound to the node.
    void setNodeListenersEnabled(Node* node, EventListener::Kind kind, bool enabled);
    size_t getListenerCount() const;

    // One finger; location in design points. A touch id that did not begin
    // is ignored; at most kMaxTouches at once.
    void dispatchTouch(TouchPhase phase, int id, Vec2 location);
    void dispatchKey(KeyCode code, bool pressed);
    void dispatchCustomEvent(const std::string& eventName, void* userData = nullptr);

private:
    bool add(EventListener* listener);
    std::vector<EventListener*>& enter();
    void leave();
    void collect(EventListener::Kind kind, std::vector<EventListener*>& out, const std::string* name);
    void markRemoved(EventListener* listener);
    void takeOut(EventListener* listener);
    void compact();
    // Drops the empty slots removals left and numbers the rest again.
    void closeHoles();
    bool isLive(const EventListener* listener) const;
    void deliverTouch(TouchPhase phase, Touch& touch);
    Touch* touchFor(int id, bool create);

    // Registered listeners in no particular order, with empty slots where
    // listeners were taken out (m_Holes of them).
    std::vector<RefPtr<EventListener>> m_Listeners;
    size_t m_Holes = 0;
    // One scratch list per nesting level (a listener may dispatch an event).
    std::deque<std::vector<EventListener*>> m_Scratch;
    std::vector<Touch*> m_MultiScratch;
    std::array<Touch, kMaxTouches> m_Touches{};
    std::array<bool, kMaxTouches> m_TouchUsed{};
    uint64_t m_NextOrder = 1;
    uint32_t m_Walk = 0;
    int m_Depth = 0;
    bool m_bNeedsCompact = false;
};

} // namespace zvengine
