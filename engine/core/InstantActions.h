#pragma once

#include "engine/core/Action.h"

#include <functional>

namespace zvengine {

// Actions of no duration: they happen in the frame that reaches them (inside
// a sequence, in the same frame as the step before them).
class InstantAction : public TimedAction {
protected:
    InstantAction() : TimedAction(0) {}
};

class VisibilityAction : public InstantAction {
public:
    static VisibilityAction* show();
    static VisibilityAction* hide();
    static VisibilityAction* toggle();

    void update(double progress) override;
    Action* clone() const override;
    // Show and hide undo each other; a toggle undoes itself.
    Action* reverse() const override;

private:
    enum class Kind { Show, Hide, Toggle };
    explicit VisibilityAction(Kind kind) : m_Kind(kind) {}

    Kind m_Kind;
};

// Calls back plainly, with the target node, or with the node and a user
// data pointer given at creation.
class CallbackAction : public InstantAction {
public:
    static CallbackAction* create(std::function<void()> fn);
    static CallbackAction* withNode(std::function<void(Node*)> fn);
    static CallbackAction* withData(std::function<void(Node*, void*)> fn, void* data);

    void update(double progress) override;
    Action* clone() const override;
    Action* reverse() const override { return clone(); }

private:
    CallbackAction() = default;

    // The function as it was given: wrapping one kind into another would
    // put a small capture (a view's this) on the heap.
    std::function<void()> m_Fn;
    std::function<void(Node*)> m_NodeFn;
    std::function<void(Node*, void*)> m_DataFn;
    void* m_pData = nullptr;
};

// Removes the target from its parent with clean-up (its actions, this one
// included, stop).
class RemoveSelfAction : public InstantAction {
public:
    static RemoveSelfAction* create();

    void update(double progress) override;
    Action* clone() const override { return create(); }
    Action* reverse() const override { return clone(); }

private:
    RemoveSelfAction() = default;
};

} // namespace zvengine
