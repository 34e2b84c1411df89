#include "engine/core/EngineObject.h"

#include <cassert>
#include <cstdio>
#include <cstdlib>

// Under the address sanitizer the lists are off: its own quarantine keeps a
// freed object's block from coming back at once, so a use after free of an
// engine object is still caught.
#if defined(__SANITIZE_ADDRESS__)
#define ZV_POOL_OFF 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define ZV_POOL_OFF 1
#endif
#endif
#if defined(ZV_POOL_OFF)
constexpr bool kPooling = false;
#else
constexpr bool kPooling = true;
#endif

namespace zvengine {

namespace {

// Innermost open pool first; the frame pool is never on this stack.
std::vector<AutoreleasePool*>& ScopeStack()
{
    static std::vector<AutoreleasePool*>* s_pStack = new std::vector<AutoreleasePool*>();
    return *s_pStack;
}

// Every block starts with a 16-byte header that names its size class (kLarge
// for a block of the heap's own), so the object behind it keeps the heap's
// alignment and a delete needs no size.
constexpr size_t kHeader = 16;
constexpr size_t kGranule = 16;
constexpr size_t kClasses = 64; // objects up to 1 KiB
constexpr size_t kLarge = SIZE_MAX;
// Blocks kept per size class; more than a battle's peak of one kind.
constexpr size_t kKeepPerClass = 8192;

struct FreeBlock {
    FreeBlock* next;
};

struct BlockLists {
    FreeBlock* heads[kClasses] = {};
    size_t counts[kClasses] = {};
    size_t heapBlocks = 0;
    ~BlockLists();
};

// 0 before this thread's lists are made, 1 while they exist, 2 after they
// went (objects made or freed by other statics at exit use the heap).
thread_local int t_listsState = 0;

BlockLists* Lists()
{
    if (t_listsState == 2)
        return nullptr;
    thread_local BlockLists s_lists;
    t_listsState = 1;
    return &s_lists;
}

BlockLists::~BlockLists()
{
    t_listsState = 2;
    for (size_t c = 0; c < kClasses; ++c)
        while (FreeBlock* b = heads[c]) {
            heads[c] = b->next;
            std::free(reinterpret_cast<unsigned char*>(b) - kHeader);
        }
}

size_t& HeaderOf(void* object)
{
    return *reinterpret_cast<size_t*>(static_cast<unsigned char*>(object) - kHeader);
}

void* Allocate(size_t size) noexcept
{
    const size_t cls = size == 0 ? 0 : (size - 1) / kGranule;
    BlockLists* lists = kPooling && cls < kClasses ? Lists() : nullptr;
    if (lists) {
        if (FreeBlock* b = lists->heads[cls]) {
            lists->heads[cls] = b->next;
            --lists->counts[cls];
            // A tree freed and built again (a screen's layout) meets its
            // blocks cold; fetching the next block of this size now, for
            // writing, saves its constructor and the next pop from waiting
            // on memory one line after another.
            if (FreeBlock* next = b->next) {
                auto* line = reinterpret_cast<const char*>(next) - kHeader;
                for (size_t at = 0; at < kHeader + (cls + 1) * kGranule; at += 64)
                    __builtin_prefetch(line + at, 1);
            }
            return b;
        }
        auto* raw = static_cast<unsigned char*>(std::malloc(kHeader + (cls + 1) * kGranule));
        if (!raw)
            return nullptr;
        ++lists->heapBlocks;
        *reinterpret_cast<size_t*>(raw) = cls;
        return raw + kHeader;
    }
    auto* raw = static_cast<unsigned char*>(std::malloc(kHeader + size));
    if (!raw)
        return nullptr;
    *reinterpret_cast<size_t*>(raw) = kLarge;
    return raw + kHeader;
}

void Deallocate(void* p) noexcept
{
    if (!p)
        return;
    const size_t cls = HeaderOf(p);
    BlockLists* lists = kPooling && cls < kClasses && t_listsState == 1 ? Lists() : nullptr;
    if (lists && lists->counts[cls] < kKeepPerClass) {
        auto* b = static_cast<FreeBlock*>(p);
        b->next = lists->heads[cls];
        lists->heads[cls] = b;
        ++lists->counts[cls];
        return;
    }
    std::free(static_cast<unsigned char*>(p) - kHeader);
}

} // namespace

void* EngineObject::operator new(std::size_t size)
{
    void* p = Allocate(size);
    if (!p)
        throw std::bad_alloc();
    return p;
}

void* EngineObject::operator new(std::size_t size, const std::nothrow_t&) noexcept
{
    return Allocate(size);
}

void EngineObject::operator delete(void* p) noexcept
{
    Deallocate(p);
}

void EngineObject::operator delete(void* p, const std::nothrow_t&) noexcept
{
    Deallocate(p);
}

EngineObjectPoolStats GetEngineObjectPoolStats()
{
    EngineObjectPoolStats stats;
    stats.pooling = kPooling;
    if (BlockLists* lists = Lists()) {
        stats.heapBlocks = lists->heapBlocks;
        for (size_t c = 0; c < kClasses; ++c)
            stats.freeBlocks += lists->counts[c];
    }
    return stats;
}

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
