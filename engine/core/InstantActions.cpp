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
    return toggle();
}

CallbackAction* CallbackAction::create(std::function<void()> fn)
{
    if (!fn)
        return autoreleased(new (std::nothrow) CallbackAction(nullptr, nullptr));
    return autoreleased(new (std::nothrow) CallbackAction([fn = std::move(fn)](Node*, void*) { fn(); }, nullptr));
}

CallbackAction* CallbackAction::withNode(std::function<void(Node*)> fn)
{
    if (!fn)
        return autoreleased(new (std::nothrow) CallbackAction(nullptr, nullptr));
    return autoreleased(
        new (std::nothrow) CallbackAction([fn = std::move(fn)](Node* node, void*) { fn(node); }, nullptr));
}

CallbackAction* CallbackAction::withData(std::function<void(Node*, void*)> fn, void* data)
{
    return autoreleased(new (std::nothrow) CallbackAction(std::move(fn), data));
}

void CallbackAction::update(double)
{
    if (m_Fn)
        m_Fn(getTarget(), m_pData);
}

Action* CallbackAction::clone() const
{
    return autoreleased(new (std::nothrow) CallbackAction(m_Fn, m_pData));
}

RemoveSelfAction* RemoveSelfAction::create()
{
    return autoreleased(new (std::nothrow) RemoveSelfAction());
}

void RemoveSelfAction::update(double)
{
    getTarget()->removeFromParent(true);
}

} // namespace zvengine
