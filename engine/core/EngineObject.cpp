#include "engine/core/EngineObject.h"

#include <cassert>
#include <cstdio>

namespace zvengine {

namespace {

// Innermost open pool first; the frame pool is never on this stack.
std::vector<AutoreleasePool*>& ScopeStack()
{
    static std::vector<AutoreleasePool*>* s_pStack = new std::vector<AutoreleasePool*>();
    return *s_pStack;
}

} // namespace

EngineObject::~EngineObject() = default;

void EngineObject::retain()
{
    assert(m_RefCount > 0);
    ++m_RefCount;
}

void EngineObject::release()
{
    assert(m_RefCount > 0);
    if (m_RefCount == 0) {
        std::fprintf(stderr, "error! EngineObject released more often than retained\n");
        return;
    }
    if (--m_RefCount == 0)
        delete this;
}

EngineObject* EngineObject::autorelease()
{
    AutoreleasePool::current().add(this);
    return this;
}

AutoreleasePool& AutoreleasePool::frame()
{
    static AutoreleasePool* s_pFrame = new AutoreleasePool();
    return *s_pFrame;
}

AutoreleasePool& AutoreleasePool::current()
{
    auto& stack = ScopeStack();
    return stack.empty() ? frame() : *stack.back();
}

void AutoreleasePool::add(EngineObject* object)
{
    if (object)
        m_Objects.push_back(object);
}

void AutoreleasePool::drain()
{
    // Swapping keeps both buffers' capacity: a steady frame allocates nothing.
    m_Draining.swap(m_Objects);
    for (EngineObject* object : m_Draining)
        object->release();
    m_Draining.clear();
}

AutoreleasePool::~AutoreleasePool()
{
    while (!m_Objects.empty())
        drain();
}

AutoreleaseScope::AutoreleaseScope()
{
    ScopeStack().push_back(&m_Pool);
}

AutoreleaseScope::~AutoreleaseScope()
{
    auto& stack = ScopeStack();
    if (!stack.empty() && stack.back() == &m_Pool)
        stack.pop_back();
    m_Pool.drain();
}

} // namespace zvengine
