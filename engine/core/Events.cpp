/*
 * Makes the listener objects and maps a touch into a node's space; each create() hands its new
 * listener to the current autorelease pool, so it must be registered or retained before that pool
 * drains.
 */
#include "engine/core/Events.h"

#include "engine/core/Node.h"

#include <new>

namespace zvengine {

Vec2 Touch::getLocationIn(const Node& node) const
{
    return node.convertToNodeSpace(m_Location);
}

TouchListener* TouchListener::create()
{
    return autoreleased(new (std::nothrow) TouchListener());
}

MultiTouchListener* MultiTouchListener::create()
{
    return autoreleased(new (std::nothrow) MultiTouchListener());
}

KeyListener* KeyListener::create()
{
    return autoreleased(new (std::nothrow) KeyListener());
}

CustomListener* CustomListener::create(const std::string& eventName, std::function<void(CustomEvent&)> fn)
{
    return autoreleased(new (std::nothrow) CustomListener(eventName, std::move(fn)));
}

} // namespace zvengine
