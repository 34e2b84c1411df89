#pragma once

#include <cassert>
#include <cstddef>
#include <cstdint>
#include <new>
#include <utility>
#include <vector>

namespace zvengine {

// Base of every engine object with a shared lifetime (nodes, actions,
// listeners). A new object holds one reference; release() of the last
// reference deletes it. autorelease() hands that reference to the current
// pool, which the director drains at the end of every frame: an object that
// nobody retained by then is freed.
class EngineObject {
public:
    EngineObject(const EngineObject&) = delete;
    EngineObject& operator=(const EngineObject&) = delete;

    // Inline: a tree's walks hold and let go of every child they visit.
    void retain()
    {
        assert(m_RefCount > 0);
        ++m_RefCount;
    }
    void release()
    {
        assert(m_RefCount > 0);
        if (m_RefCount > 1) [[likely]]
            --m_RefCount;
        else
            releaseLast();
    }
    EngineObject* autorelease();
    uint32_t getReferenceCount() const { return m_RefCount; }

    // Engine objects come from per-size free lists of this thread: a battle
    // makes and drops bullets, explosions and their actions every frame, and
    // a steady frame should not reach the heap for them. Pooled blocks start
    // on a cache line and stay pooled; objects larger than the pooled sizes
    // use the heap as usual. Under the address sanitizer every block goes
    // back to the heap at once.
    static void* operator new(std::size_t size);
    static void* operator new(std::size_t size, const std::nothrow_t&) noexcept;
    static void operator delete(void* p) noexcept;
    static void operator delete(void* p, const std::nothrow_t&) noexcept;

protected:
    EngineObject() = default;
    virtual ~EngineObject();

private:
    // The last reference goes (or one more than there were: logged).
    void releaseLast();

    friend class ActionManager;
    friend class EventDispatcher;
    friend class Node;
    friend class Scheduler;

    // What the object was ever registered with, set by the action manager,
    // the scheduler and the dispatcher and never cleared: tearing down the
    // many nodes that never had any asks none of them. Kept in the base's
    // padding, on the line the exit walks read anyway.
    enum Registration : uint8_t { kHadActions = 1, kHadSchedules = 2, kHadListeners = 4 };

    uint32_t m_RefCount = 1;
    uint8_t m_Registrations = 0;
};

// The free lists of the calling thread (for tests and benchmarks).
struct EngineObjectPoolStats {
    bool pooling = false;  // off under the address sanitizer
    size_t heapBlocks = 0; // blocks made new (not reused) so far
    size_t freeBlocks = 0; // blocks waiting for reuse now
};
EngineObjectPoolStats GetEngineObjectPoolStats();

// A pool of references to give back later. Pools stack: autorelease() uses
// the innermost one; the outermost is the frame pool that the director drains.
class AutoreleasePool {
public:
    // The innermost pool (the frame pool when no scope is open).
    static AutoreleasePool& current();
    // The frame pool.
    static AutoreleasePool& frame();

    void add(EngineObject* object);
    // Releases every object added before this call, once per add. Objects
    // autoreleased while draining wait for the next drain.
    void drain();
    size_t size() const { return m_Objects.size(); }

    AutoreleasePool() = default;
    ~AutoreleasePool();
    AutoreleasePool(const AutoreleasePool&) = delete;
    AutoreleasePool& operator=(const AutoreleasePool&) = delete;

private:
    std::vector<EngineObject*> m_Objects;
    std::vector<EngineObject*> m_Draining;
};

// Opens a pool for its lifetime (a loop that makes many temporary objects
// outside the frame loop); drained when the scope ends.
class AutoreleaseScope {
public:
    AutoreleaseScope();
    ~AutoreleaseScope();
    AutoreleaseScope(const AutoreleaseScope&) = delete;
    AutoreleaseScope& operator=(const AutoreleaseScope&) = delete;

private:
    AutoreleasePool m_Pool;
};

// A retaining pointer for our own members: assigning retains the new object
// and releases the old one.
template <class T>
class RefPtr {
public:
    RefPtr() = default;
    RefPtr(T* p) : m_p(p)
    {
        if (m_p)
            m_p->retain();
    }
    RefPtr(const RefPtr& o) : RefPtr(o.m_p) {}
    RefPtr(RefPtr&& o) noexcept : m_p(std::exchange(o.m_p, nullptr)) {}
    template <class U>
    RefPtr(const RefPtr<U>& o) : RefPtr(o.get())
    {
    }
    ~RefPtr() { reset(); }

    RefPtr& operator=(T* p)
    {
        if (p)
            p->retain();
        T* old = std::exchange(m_p, p);
        if (old)
            old->release();
        return *this;
    }
    RefPtr& operator=(const RefPtr& o) { return *this = o.m_p; }
    RefPtr& operator=(RefPtr&& o) noexcept
    {
        if (this != &o) {
            T* old = std::exchange(m_p, std::exchange(o.m_p, nullptr));
            if (old)
                old->release();
        }
        return *this;
    }

    void reset() { *this = nullptr; }
    T* get() const { return m_p; }
    T* operator->() const { return m_p; }
    T& operator*() const { return *m_p; }
    explicit operator bool() const { return m_p != nullptr; }
    bool operator==(const T* p) const { return m_p == p; }

private:
    T* m_p = nullptr;
};

// The engine's create pattern: construct without throwing, run init(), and
// autorelease. Null when allocation or init() fails (the object is freed).
template <class T, class... Args>
T* create(Args&&... args)
{
    T* object = new (std::nothrow) T(std::forward<Args>(args)...);
    if (!object)
        return nullptr;
    if (!object->init()) {
        object->release();
        return nullptr;
    }
    object->autorelease();
    return object;
}

// Hands a fresh object (or null) to the current pool; for factories that
// construct with arguments and have no init step.
template <class T>
T* autoreleased(T* object)
{
    if (object)
        object->autorelease();
    return object;
}

} // namespace zvengine
