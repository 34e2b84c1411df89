#pragma once

#include <functional>

// The engine's running scene as the app shell reaches it: which screen runs,
// its children by node name and its tagged actions. The engine's director
// sits above this layer's callers, so the app binds it at start-up (tests
// bind a recording fake).
class ZVRunningSceneLink {
public:
    enum class Kind { none, login, battle, other };

    virtual ~ZVRunningSceneLink() = default;

    virtual Kind GetRunningSceneKind() const = 0;
    // Removes (with clean-up) every direct child of the running scene with
    // that node name; nothing without a running scene.
    virtual void RemoveChildByName(const char* name) = 0;
    // An action with the tag runs on the running scene (also while it waits).
    virtual bool IsActionRunning(int tag) const = 0;
    // Runs a delay of `seconds` followed by `call` on the running scene,
    // tagged; nothing without a running scene.
    virtual void RunDelayedCall(int tag, float seconds, std::function<void()> call) = 0;
    // Stops every action with the tag on the running scene (a delayed call
    // stopped this way never runs).
    virtual void StopActionByTag(int tag) = 0;
};
