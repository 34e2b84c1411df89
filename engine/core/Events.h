#pragma once

#include "engine/core/EngineObject.h"
#include "engine/core/Geometry.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace zvengine {

class Node;

// Engine key codes; the desktop maps real keys to them. Letters are
// consecutive from A = 124 (the codes the game's controls name: A 124,
// D 127, J 133, K 134, S 142, W 146).
enum class KeyCode : int {
    None = 0,
    A = 124, B, C, D, E, F, G, H, I, J, K, L, M, N, O, P, Q, R, S, T, U, V, W, X, Y, Z,
};

enum class TouchPhase { Began, Moved, Ended, Cancelled };

// One finger, in design points (y up).
class Touch {
public:
    int getId() const { return m_Id; }
    Vec2 getLocation() const { return m_Location; }
    Vec2 getPreviousLocation() const { return m_Previous; }
    Vec2 getStartLocation() const { return m_Start; }
    Vec2 getDelta() const { return m_Location - m_Previous; }
    // The location in the node's own space.
    Vec2 getLocationIn(const Node& node) const;

private:
    friend class EventDispatcher;
    int m_Id = 0;
    Vec2 m_Location;
    Vec2 m_Previous;
    Vec2 m_Start;
};

// What a listener is handed besides its arguments: the node it is bound to
// (null for fixed-priority listeners) and a way to keep the event from
// the listeners after it.
class Event {
public:
    Node* getCurrentTarget() const { return m_pCurrentTarget; }
    void stopPropagation() { m_bStopped = true; }
    bool isStopped() const { return m_bStopped; }

private:
    friend class EventDispatcher;
    Node* m_pCurrentTarget = nullptr;
    bool m_bStopped = false;
};

class CustomEvent : public Event {
public:
    const std::string& getName() const { return *m_pName; }
    void* getUserData() const { return m_pUserData; }

private:
    friend class EventDispatcher;
    const std::string* m_pName = nullptr;
    void* m_pUserData = nullptr;
};

// Base of the listeners. A listener is bound either to a node (scene-graph
// priority: front nodes first, and it hears nothing while its node is not
// running or is paused; it is removed with the node's clean-up and when the
// node is freed) or to a fixed priority (negative before every node,
// positive after).
class EventListener : public EngineObject {
public:
    enum class Kind { Touch, MultiTouch, Keyboard, Custom };

    Kind getKind() const { return m_Kind; }
    void setEnabled(bool enabled) { m_bEnabled = enabled; }
    bool isEnabled() const { return m_bEnabled; }
    bool isRegistered() const { return m_bRegistered; }
    Node* getNode() const { return m_pNode; }
    int getFixedPriority() const { return m_FixedPriority; }

protected:
    explicit EventListener(Kind kind) : m_Kind(kind) {}

private:
    friend class EventDispatcher;
    Kind m_Kind;
    bool m_bEnabled = true;
    bool m_bRegistered = false;
    bool m_bRemoved = false;
    Node* m_pNode = nullptr;
    int m_FixedPriority = 0;
    uint64_t m_Order = 0;
    // The dispatcher's list position, and the other listeners of the same
    // node (so a node's listeners are found and taken out without a scan).
    size_t m_Index = SIZE_MAX;
    EventListener* m_pPrevOnNode = nullptr;
    EventListener* m_pNextOnNode = nullptr;
};

// One touch at a time. A touch goes on to a listener's moved, ended and
// cancelled only when its began answered true; with swallowing, a touch
// that a listener took goes to no listener after it.
class TouchListener : public EventListener {
    // Ahead of the callbacks, on the lines the removal already reads (it
    // clears the claims; the callbacks are read only when it is freed).
    bool m_bSwallow = false;
    std::vector<int> m_Claimed;

public:
    static TouchListener* create();

    std::function<bool(Touch&, Event&)> began;
    std::function<void(Touch&, Event&)> moved;
    std::function<void(Touch&, Event&)> ended;
    std::function<void(Touch&, Event&)> cancelled;
    void setSwallowTouches(bool swallow) { m_bSwallow = swallow; }
    bool isSwallowTouches() const { return m_bSwallow; }

private:
    TouchListener() : EventListener(Kind::Touch) {}
    friend class EventDispatcher;
};

// Every touch of a phase at once, after the one-by-one listeners (the
// touches they swallowed left out).
class MultiTouchListener : public EventListener {
public:
    static MultiTouchListener* create();

    std::function<void(const std::vector<Touch*>&, Event&)> began;
    std::function<void(const std::vector<Touch*>&, Event&)> moved;
    std::function<void(const std::vector<Touch*>&, Event&)> ended;
    std::function<void(const std::vector<Touch*>&, Event&)> cancelled;

private:
    MultiTouchListener() : EventListener(Kind::MultiTouch) {}
};

class KeyListener : public EventListener {
public:
    static KeyListener* create();

    std::function<void(KeyCode, Event&)> pressed;
    std::function<void(KeyCode, Event&)> released;

private:
    KeyListener() : EventListener(Kind::Keyboard) {}
};

class CustomListener : public EventListener {
public:
    static CustomListener* create(const std::string& eventName, std::function<void(CustomEvent&)> fn);

    const std::string& getEventName() const { return m_Name; }

private:
    CustomListener(const std::string& name, std::function<void(CustomEvent&)> fn)
        : EventListener(Kind::Custom), m_Name(name), m_Fn(std::move(fn))
    {
    }
    friend class EventDispatcher;
    std::string m_Name;
    std::function<void(CustomEvent&)> m_Fn;
};

} // namespace zvengine
