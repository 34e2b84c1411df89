/*
 * Keeps one list of retained listeners and sends touches, keys and custom events through it. A
 * dispatch takes a scratch list with enter(), has collect() fill it with the live listeners of one
 * kind in order, calls them and ends with leave(). Removal has two steps: markRemoved() cuts the
 * listener off from its node at once, while the list's reference to it goes at once only when no
 * dispatch is open, otherwise at the end of the outermost one. That is why the plain pointers in
 * the scratch lists stay valid while callbacks remove listeners.
 */
#include "engine/core/EventDispatcher.h"

#include "engine/core/Director.h"
#include "engine/core/Node.h"
#include "engine/core/Scene.h"

#include <algorithm>
#include <cstdio>

namespace zvengine {

namespace {

// Hands the event to each listener of the list that is still registered and
// enabled, in order, until fn answers false (the event was stopped).
template <class L, class Fn>
void Deliver(const std::vector<EventListener*>& list, Fn fn)
{
    // The flags are read at each visit, not when the list was made: a callback may have removed or
    // disabled a listener further down.
    for (EventListener* l : list) {
        if (!l->isRegistered() || !l->isEnabled())
            continue;
        if (!fn(static_cast<L*>(l)))
            break;
    }
}

} // namespace

std::vector<EventListener*>& EventDispatcher::enter()
{
    // A deque keeps the outer levels' lists in place while a listener
    // dispatches another event.
    if (m_Scratch.size() <= size_t(m_Depth))
        m_Scratch.emplace_back();
    // The outermost dispatch gets list 0 and raises the depth to 1, so one started from a callback
    // gets list 1. Each call needs a matching leave().
    return m_Scratch[size_t(m_Depth++)];
}

void EventDispatcher::leave()
{
    // Lowered first, because compact() does nothing while the depth is above 0; so only the
    // outermost dispatch drops the marked listeners.
    --m_Depth;
    compact();
}

EventDispatcher::~EventDispatcher()
{
    removeAllListeners();
}

bool EventDispatcher::add(EventListener* listener)
{
    // Removed during a dispatch and added again before the list was
    // compacted: it is still in the list once.
    bool present = listener->m_Index < m_Listeners.size() && m_Listeners[listener->m_Index].get() == listener;
    listener->m_bRegistered = true;
    listener->m_bRemoved = false;
    listener->m_Order = m_NextOrder++;
    if (!present) {
        // The pass over the whole list waits until more than half of it is empty: of 10 slots, 6
        // holes are closed, 5 are not.
        if (m_Depth == 0 && m_Holes > m_Listeners.size() / 2)
            closeHoles();
        listener->m_Index = m_Listeners.size();
        m_Listeners.emplace_back(listener);
    }
    return true;
}

void EventDispatcher::closeHoles()
{
    std::erase_if(m_Listeners, [](const RefPtr<EventListener>& l) { return !l; });
    // takeOut() and add() find a listener by m_Index, so the numbers must follow the shift.
    for (size_t i = 0; i < m_Listeners.size(); ++i)
        m_Listeners[i]->m_Index = i;
    m_Holes = 0;
}

bool EventDispatcher::addListenerWithSceneGraphPriority(EventListener* listener, Node* node)
{
    if (!listener || !node || listener->m_bRegistered)
        return false;
    listener->m_pNode = node;
    listener->m_FixedPriority = 0;
    add(listener);
    // The node's own chain; the delivery order comes from m_Order, so the
    // chain's order does not matter.
    listener->m_pPrevOnNode = nullptr;
    // Goes in at the head; a null m_pPrevOnNode is how markRemoved() knows the first listener of
    // the chain.
    listener->m_pNextOnNode = node->m_pListeners;
    if (node->m_pListeners)
        node->m_pListeners->m_pPrevOnNode = listener;
    node->m_pListeners = listener;
    node->m_Registrations |= EngineObject::kHadListeners;
    return true;
}

bool EventDispatcher::addListenerWithFixedPriority(EventListener* listener, int priority)
{
    // Priority 0 marks a listener as node-bound in isLive() and collect(); with no node to go with
    // it, it would never be heard.
    if (!listener || listener->m_bRegistered || priority == 0)
        return false;
    listener->m_pNode = nullptr;
    listener->m_FixedPriority = priority;
    return add(listener);
}

// Leaves m_Listeners and its reference alone, so callers may use this while they walk that list.
// takeOut() or compact() must follow to let the object go.
void EventDispatcher::markRemoved(EventListener* listener)
{
    if (Node* node = listener->m_pNode) {
        if (listener->m_pPrevOnNode)
            listener->m_pPrevOnNode->m_pNextOnNode = listener->m_pNextOnNode;
        else if (node->m_pListeners == listener)
            node->m_pListeners = listener->m_pNextOnNode;
        if (listener->m_pNextOnNode)
            listener->m_pNextOnNode->m_pPrevOnNode = listener->m_pPrevOnNode;
    }
    listener->m_pPrevOnNode = listener->m_pNextOnNode = nullptr;
    listener->m_bRegistered = false;
    listener->m_bRemoved = true;
    listener->m_pNode = nullptr;
    // Otherwise a listener added again while the finger is still down would hear moves of a touch
    // it took before its removal.
    if (listener->m_Kind == EventListener::Kind::Touch)
        static_cast<TouchListener*>(listener)->m_Claimed.clear();
}

void EventDispatcher::takeOut(EventListener* listener)
{
    // During a dispatch the lists being walked hold plain pointers: the
    // listener only stays marked, and the list is compacted once after.
    if (m_Depth > 0) {
        m_bNeedsCompact = true;
        return;
    }
    size_t at = listener->m_Index;
    if (at >= m_Listeners.size() || m_Listeners[at].get() != listener)
        return;
    // The slot stays empty: moving another listener into it would fetch
    // that one's line too, a cold one when a large tree goes (its
    // listeners leave in the order they came). Holes at the end go at
    // once, the others when they are half the list (at the next add) or at
    // a compaction. Released after the list is whole again: a last release
    // may free a node whose destructor removes more listeners.
    RefPtr<EventListener> gone = std::move(m_Listeners[at]);
    ++m_Holes;
    // From [a, b, empty, c], taking out c raises the holes from 1 to 2, then both end slots go and
    // [a, b] is left with 0.
    while (!m_Listeners.empty() && !m_Listeners.back()) {
        m_Listeners.pop_back();
        --m_Holes;
    }
    listener->m_Index = SIZE_MAX;
}

void EventDispatcher::compact()
{
    if (m_Depth > 0 || !m_bNeedsCompact)
        return;
    m_bNeedsCompact = false;
    // Released outside the erase: a listener's last release may free a node
    // whose destructor removes more listeners.
    std::vector<RefPtr<EventListener>> gone;
    for (auto& l : m_Listeners)
        if (l && l->m_bRemoved) {
            l->m_Index = SIZE_MAX;
            gone.push_back(std::move(l));
        }
    closeHoles();
    gone.clear();
}

void EventDispatcher::removeListener(EventListener* listener)
{
    if (!listener || !listener->m_bRegistered)
        return;
    // Marking comes first: takeOut() may drop the last reference, after which the listener must
    // not be touched.
    markRemoved(listener);
    takeOut(listener);
}

void EventDispatcher::removeListenersForNode(Node* node)
{
    if (!node)
        return;
    // The head is read anew each round: markRemoved() has moved it on, and takeOut() may have
    // freed the listener just handled.
    while (EventListener* l = node->m_pListeners) {
        markRemoved(l);
        takeOut(l);
    }
}

void EventDispatcher::removeCustomListeners(const std::string& eventName)
{
    // Only marks inside the loop; takeOut() could shorten m_Listeners under the iteration.
    // compact() drops them now, or at the end of the outermost dispatch if one is open.
    for (auto& l : m_Listeners)
        if (l && !l->m_bRemoved && l->m_Kind == EventListener::Kind::Custom &&
            static_cast<CustomListener*>(l.get())->m_Name == eventName) {
            markRemoved(l.get());
            m_bNeedsCompact = true;
        }
    compact();
}

void EventDispatcher::removeAllListeners()
{
    for (auto& l : m_Listeners)
        if (l && !l->m_bRemoved) {
            markRemoved(l.get());
            m_bNeedsCompact = true;
        }
    compact();
}

void EventDispatcher::setNodeListenersEnabled(Node* node, EventListener::Kind kind, bool enabled)
{
    if (!node)
        return;
    for (EventListener* l = node->m_pListeners; l; l = l->m_pNextOnNode)
        if (l->m_Kind == kind)
            l->m_bEnabled = enabled;
}

size_t EventDispatcher::getListenerCount() const
{
    return size_t(std::count_if(m_Listeners.begin(), m_Listeners.end(),
                                [](const RefPtr<EventListener>& l) { return l && !l->m_bRemoved; }));
}

bool EventDispatcher::isLive(const EventListener* l) const
{
    if (l->m_bRemoved || !l->m_bEnabled)
        return false;
    if (l->m_FixedPriority != 0)
        return true;
    const Node* node = l->m_pNode;
    // The walk number matches only for nodes reached by the latest numbering in collect(), so a
    // running node outside the walked trees hears nothing.
    return node && node->isRunning() && !node->isPaused() && node->m_EventWalk == m_Walk;
}

void EventDispatcher::collect(EventListener::Kind kind, std::vector<EventListener*>& out, const std::string* name)
{
    out.clear();
    bool anyNode = false;
    for (auto& l : m_Listeners) {
        if (!l || l->m_bRemoved || l->m_Kind != kind)
            continue;
        if (name && static_cast<CustomListener*>(l.get())->m_Name != *name)
            continue;
        anyNode = anyNode || l->m_FixedPriority == 0;
        out.push_back(l.get());
    }
    if (anyNode) {
        // Number the running tree in draw order; the front node is highest.
        ++m_Walk;
        int next = 0;
        struct Walker {
            uint32_t walk;
            int& next;
            void operator()(Node* n)
            {
                const auto& children = n->getChildren();
                size_t i = 0;
                // Relies on the children with negative z order coming first. With childless
                // children at -1 and 0, the first gets number 0, the node 1 and the second 2, so
                // the second is served first.
                for (; i < children.size() && children[i]->getLocalZOrder() < 0; ++i)
                    (*this)(children[i]);
                n->m_EventWalk = walk;
                n->m_EventOrder = next++;
                for (; i < children.size(); ++i)
                    (*this)(children[i]);
            }
        };
        if (Scene* scene = Director::Instance()->getRunningScene()) {
            Walker walker{m_Walk, next};
            walker(scene);
            // A fade holds two scenes. The shared counter runs on through both, so the incoming
            // scene gets the highest numbers and its listeners go before those of the outgoing
            // one.
            if (auto* fade = dynamic_cast<FadeTransition*>(scene)) {
                if (fade->getOutgoing())
                    walker(fade->getOutgoing());
                walker(fade->getIncoming());
            }
        }
    }
    // Must follow the walk, since isLive() compares its number; it also drops node-bound listeners
    // whose node is null, so the sort may read m_pNode.
    std::erase_if(out, [this](const EventListener* l) { return !isLive(l); });
    auto group = [](const EventListener* l) { return l->m_FixedPriority < 0 ? 0 : (l->m_FixedPriority == 0 ? 1 : 2); };
    // Priorities 5, -1 and -3 with nodes numbered 2 and 7 come out as -3, -1, node 7, node 2, 5.
    std::stable_sort(out.begin(), out.end(), [&](const EventListener* a, const EventListener* b) {
        int ga = group(a), gb = group(b);
        if (ga != gb)
            return ga < gb;
        if (ga == 1) {
            if (a->m_pNode->m_EventOrder != b->m_pNode->m_EventOrder)
                return a->m_pNode->m_EventOrder > b->m_pNode->m_EventOrder;
        } else if (a->m_FixedPriority != b->m_FixedPriority) {
            return a->m_FixedPriority < b->m_FixedPriority;
        }
        return a->m_Order < b->m_Order;
    });
}

Touch* EventDispatcher::touchFor(int id, bool create)
{
    for (size_t i = 0; i < kMaxTouches; ++i)
        if (m_TouchUsed[i] && m_Touches[i].m_Id == id)
            return &m_Touches[i];
    if (!create)
        return nullptr;
    for (size_t i = 0; i < kMaxTouches; ++i)
        if (!m_TouchUsed[i]) {
            m_TouchUsed[i] = true;
            m_Touches[i] = Touch{};
            m_Touches[i].m_Id = id;
            return &m_Touches[i];
        }
    // All slots are taken: dispatchTouch() drops this touch, and its later phases find no slot
    // either.
    return nullptr;
}

void EventDispatcher::dispatchTouch(TouchPhase phase, int id, Vec2 location)
{
    Touch* touch = touchFor(id, phase == TouchPhase::Began);
    if (!touch)
        return;
    if (phase == TouchPhase::Began) {
        touch->m_Start = touch->m_Previous = touch->m_Location = location;
    } else {
        touch->m_Previous = touch->m_Location;
        touch->m_Location = location;
    }
    deliverTouch(phase, *touch);
    // Freed after delivery, because the callbacks are handed a reference to the slot.
    if (phase == TouchPhase::Ended || phase == TouchPhase::Cancelled)
        m_TouchUsed[size_t(touch - m_Touches.data())] = false;
}

void EventDispatcher::deliverTouch(TouchPhase phase, Touch& touch)
{
    std::vector<EventListener*>& list = enter();
    collect(EventListener::Kind::Touch, list, nullptr);
    bool swallowed = false;
    for (size_t i = 0; i < list.size() && !swallowed; ++i) {
        auto* l = static_cast<TouchListener*>(list[i]);
        if (l->m_bRemoved || !l->m_bEnabled)
            continue;
        Event event;
        event.m_pCurrentTarget = l->m_pNode;
        auto claim = std::find(l->m_Claimed.begin(), l->m_Claimed.end(), touch.m_Id);
        bool claimed = claim != l->m_Claimed.end();
        if (phase == TouchPhase::Began) {
            if (!l->began)
                continue;
            bool took = l->began(touch, event);
            // A listener removed in its own began has had its claims cleared; it gets no new one
            // and swallows nothing.
            if (took && !l->m_bRemoved) {
                if (!claimed)
                    l->m_Claimed.push_back(touch.m_Id);
                swallowed = l->m_bSwallow;
            }
        } else {
            if (!claimed)
                continue;
            // Erased before the callback, which may change m_Claimed and so invalidate the
            // iterator.
            if (phase == TouchPhase::Ended || phase == TouchPhase::Cancelled)
                l->m_Claimed.erase(claim);
            // Read ahead of the callback: a change made inside it counts from the next phase on.
            bool swallow = l->m_bSwallow;
            auto& fn = phase == TouchPhase::Moved ? l->moved : (phase == TouchPhase::Ended ? l->ended : l->cancelled);
            if (fn)
                fn(touch, event);
            swallowed = swallow;
        }
        if (event.m_bStopped)
            swallowed = true;
    }
    if (!swallowed) {
        // Collected only now, so removals and pauses made by the callbacks above count. The loop
        // is done with this level's list, so it can be refilled.
        collect(EventListener::Kind::MultiTouch, list, nullptr);
        m_MultiScratch.assign(1, &touch);
        Deliver<MultiTouchListener>(list, [&](MultiTouchListener* l) {
            Event event;
            event.m_pCurrentTarget = l->getNode();
            auto& fn = phase == TouchPhase::Began
                           ? l->began
                           : (phase == TouchPhase::Moved ? l->moved : (phase == TouchPhase::Ended ? l->ended : l->cancelled));
            if (fn)
                fn(m_MultiScratch, event);
            return !event.isStopped();
        });
    }
    leave();
}

void EventDispatcher::dispatchKey(KeyCode code, bool pressed)
{
    std::vector<EventListener*>& list = enter();
    collect(EventListener::Kind::Keyboard, list, nullptr);
    Deliver<KeyListener>(list, [&](KeyListener* l) {
        Event event;
        event.m_pCurrentTarget = l->getNode();
        auto& fn = pressed ? l->pressed : l->released;
        if (fn)
            fn(code, event);
        return !event.isStopped();
    });
    leave();
}

void EventDispatcher::dispatchCustomEvent(const std::string& eventName, void* userData)
{
    std::vector<EventListener*>& list = enter();
    collect(EventListener::Kind::Custom, list, &eventName);
    Deliver<CustomListener>(list, [&](CustomListener* l) {
        CustomEvent event;
        event.m_pCurrentTarget = l->getNode();
        // The event points to the caller's string, so callbacks must not keep the event beyond the
        // call.
        event.m_pName = &eventName;
        event.m_pUserData = userData;
        if (l->m_Fn)
            l->m_Fn(event);
        return !event.isStopped();
    });
    leave();
}

} // namespace zvengine
