/*
 * Carries out one-shot steps on a target node: changing its visibility, calling a function, or
 * taking it out of the tree. The work happens in update, which ignores the progress it is given,
 * so every call repeats the effect. Factories and clones hand their new object through
 * autoreleased.
 */
#include "engine/core/InstantActions.h"

#include "engine/core/Node.h"

#include <new>

namespace zvengine {

VisibilityAction* VisibilityAction::show()
{
    return autoreleased(new (std::nothrow) VisibilityAction(Kind::Show));
}

VisibilityAction* VisibilityAction::hide()
{
    return autoreleased(new (std::nothrow) VisibilityAction(Kind::Hide));
}

VisibilityAction* VisibilityAction::toggle()
{
    return autoreleased(new (std::nothrow) VisibilityAction(Kind::Toggle));
}

// Needs a target already set, as the pointer is used unchecked.
void VisibilityAction::update(double)
{
    Node* target = getTarget();
    switch (m_Kind) {
    case Kind::Show:
        target->setVisible(true);
        break;
    case Kind::Hide:
        target->setVisible(false);
        break;
    case Kind::Toggle:
        target->setVisible(!target->isVisible());
        break;
    }
}

Action* VisibilityAction::clone() const
{
    return autoreleased(new (std::nothrow) VisibilityAction(m_Kind));
}

Action* VisibilityAction::reverse() const
{
    switch (m_Kind) {
    case Kind::Show:
        return hide();
    case Kind::Hide:
        return show();
    case Kind::Toggle:
        break;
    }
    // Only a toggle gets here; the other kinds returned above.
    return toggle();
}

CallbackAction* CallbackAction::create(std::function<void()> fn)
{
    auto* a = new (std::nothrow) CallbackAction();
    if (a)
        a->m_Fn = std::move(fn);
    return autoreleased(a);
}

CallbackAction* CallbackAction::withNode(std::function<void(Node*)> fn)
{
    auto* a = new (std::nothrow) CallbackAction();
    if (a)
        a->m_NodeFn = std::move(fn);
    return autoreleased(a);
}

CallbackAction* CallbackAction::withData(std::function<void(Node*, void*)> fn, void* data)
{
    auto* a = new (std::nothrow) CallbackAction();
    if (a) {
        a->m_DataFn = std::move(fn);
        // Kept as a bare pointer and not freed here; it must stay valid while this action or a
        // clone can still run.
        a->m_pData = data;
    }
    return autoreleased(a);
}

void CallbackAction::update(double)
{
    // Each factory fills one function, so at most one branch runs; an action made from an empty
    // function does nothing.
    if (m_Fn)
        m_Fn();
    else if (m_NodeFn)
        m_NodeFn(getTarget());
    else if (m_DataFn)
        m_DataFn(getTarget(), m_pData);
}

Action* CallbackAction::clone() const
{
    auto* a = new (std::nothrow) CallbackAction();
    if (a) {
        a->m_Fn = m_Fn;
        a->m_NodeFn = m_NodeFn;
        a->m_DataFn = m_DataFn;
        // Clones share the data itself; only the pointer is copied.
        a->m_pData = m_pData;
    }
    return autoreleased(a);
}

RemoveSelfAction* RemoveSelfAction::create()
{
    return autoreleased(new (std::nothrow) RemoveSelfAction());
}

void RemoveSelfAction::update(double)
{
    // The parent lets go of its hold on the target here, which may destroy the node, so nothing
    // after this may use it. A target without a parent is left as it is.
    getTarget()->removeFromParent(true);
}

} // namespace zvengine
