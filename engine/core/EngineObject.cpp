#include "engine/core/EngineObject.h"

#include <atomic>
#include <cassert>
#include <cstdio>
#include <cstdlib>
#include <mutex>

#if __has_include(<sys/mman.h>)
#include <sys/mman.h>
#define ZV_HAS_MMAP 1
#else
#define ZV_HAS_MMAP 0
#endif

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

// Blocks of up to 1 KiB are cut from slabs of one size class each, and the
// slabs from one range of addresses reserved at the first block: a block
// starts on a cache line and has no header (its class is its slab's, found
// by its address), so an object spans only the lines of its own size, a
// walk over a large tree's first lines meets one line a node, and objects
// made one after another lie one after another. Slab blocks are never
// given back to the heap (a thread that ends hands its free ones on).
// Larger objects, and all of them under the address sanitizer, are the
// heap's.
constexpr size_t kLine = 64;
constexpr size_t kClasses = 16; // 64 B to 1 KiB
constexpr size_t kSlab = size_t(64) << 10;
constexpr size_t kReserve = size_t(1) << 30;
constexpr size_t kSlabs = kReserve / kSlab;

constexpr size_t BlockSize(size_t cls)
{
    return (cls + 1) * kLine;
}

struct FreeBlock {
    FreeBlock* next;
};

struct SlabRange {
    unsigned char* base = nullptr;
    std::atomic<size_t> nextSlab{0};
    uint8_t slabClass[kSlabs] = {};
    // The free blocks of threads that ended, by class.
    std::mutex orphansLock;
    FreeBlock* orphans[kClasses] = {};
    size_t orphanCounts[kClasses] = {};
};

// The range for the frees, without the guard of Range()'s static; set
// before the base below.
std::atomic<SlabRange*> g_pRange{nullptr};

// Made at the first pooled block and never freed (blocks outlive threads
// and statics).
SlabRange* Range()
{
    static SlabRange* s_pRange = [] {
        auto* range = new SlabRange();
#if ZV_HAS_MMAP
        void* at = mmap(nullptr, kReserve, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
        if (at != MAP_FAILED)
            range->base = static_cast<unsigned char*>(at);
#endif
        g_pRange.store(range, std::memory_order_relaxed);
        return range;
    }();
    return s_pRange;
}

// Set once the range exists; a block of the range lies within kReserve of it.
std::atomic<unsigned char*> g_RangeBase{nullptr};

bool InRange(const void* p, size_t& slab)
{
    const unsigned char* base = g_RangeBase.load(std::memory_order_relaxed);
    if (!base)
        return false;
    // Below the base the difference wraps past kReserve.
    const uintptr_t off = reinterpret_cast<uintptr_t>(p) - reinterpret_cast<uintptr_t>(base);
    if (off >= kReserve)
        return false;
    slab = size_t(off / kSlab);
    return true;
}

struct BlockLists {
    FreeBlock* heads[kClasses] = {};
    size_t counts[kClasses] = {};
    // The part of the class's current slab not cut yet.
    unsigned char* cut[kClasses] = {};
    unsigned char* cutEnd[kClasses] = {};
    size_t slabsCut[kClasses] = {};
    size_t heapBlocks = 0;
    ~BlockLists();
};

// 0 before this thread's lists are made, 1 while they exist, 2 after they
// went (objects made or freed by other statics at exit use the heap).
thread_local int t_listsState = 0;
// The lists while they exist: a plain thread-local, read without the
// initialisation check of the lists' own (they have a destructor), so
// freeing a large tree pays a load per block.
thread_local BlockLists* t_pLists = nullptr;

BlockLists* Lists()
{
    if (BlockLists* lists = t_pLists) [[likely]]
        return lists;
    if (t_listsState == 2)
        return nullptr;
    thread_local BlockLists s_lists;
    t_listsState = 1;
    t_pLists = &s_lists;
    return &s_lists;
}

void Orphan(SlabRange* range, size_t cls, FreeBlock* first, FreeBlock* last, size_t count)
{
    std::lock_guard<std::mutex> hold(range->orphansLock);
    last->next = range->orphans[cls];
    range->orphans[cls] = first;
    range->orphanCounts[cls] += count;
}

BlockLists::~BlockLists()
{
    t_listsState = 2;
    t_pLists = nullptr;
    for (size_t c = 0; c < kClasses; ++c) {
        if (!heads[c])
            continue;
        FreeBlock* last = heads[c];
        while (last->next)
            last = last->next;
        Orphan(Range(), c, heads[c], last, counts[c]);
    }
}

// A new block of the class: the rest of the slab being cut, the blocks of
// ended threads, or a new slab; null when the range is used up.
void* CutBlock(BlockLists* lists, size_t cls)
{
    const size_t size = BlockSize(cls);
    if (size_t(lists->cutEnd[cls] - lists->cut[cls]) < size) {
        SlabRange* range = Range();
        {
            std::lock_guard<std::mutex> hold(range->orphansLock);
            if (range->orphans[cls]) {
                lists->heads[cls] = range->orphans[cls];
                lists->counts[cls] = range->orphanCounts[cls];
                range->orphans[cls] = nullptr;
                range->orphanCounts[cls] = 0;
                return nullptr;
            }
        }
        if (!range->base)
            return nullptr;
        const size_t slab = range->nextSlab.fetch_add(1, std::memory_order_relaxed);
        if (slab >= kSlabs)
            return nullptr;
        range->slabClass[slab] = uint8_t(cls);
        g_RangeBase.store(range->base, std::memory_order_relaxed);
        // Blocks of 2^n lines would start on the same few cache sets (the
        // first lines, which every walk reads, most of all): each slab of
        // a class starts its blocks one line further on than the last.
        const size_t lines = size / kLine;
        lists->cut[cls] = range->base + slab * kSlab + (lists->slabsCut[cls]++ % lines) * kLine;
        lists->cutEnd[cls] = range->base + (slab + 1) * kSlab;
    }
    void* block = lists->cut[cls];
    lists->cut[cls] += size;
    ++lists->heapBlocks;
    return block;
}

void* PopBlock(BlockLists* lists, size_t cls)
{
    FreeBlock* b = lists->heads[cls];
    lists->heads[cls] = b->next;
    --lists->counts[cls];
    // A tree freed and built again (a screen's layout) meets its blocks
    // cold; fetching the next block of this size now, for writing, saves
    // its constructor and the next pop from waiting on memory one line
    // after another.
    if (FreeBlock* next = b->next) {
        auto* line = reinterpret_cast<const char*>(next);
        for (size_t at = 0; at < BlockSize(cls); at += kLine)
            __builtin_prefetch(line + at, 1);
    }
    return b;
}

void* Allocate(size_t size) noexcept
{
    const size_t cls = size == 0 ? 0 : (size - 1) / kLine;
    BlockLists* lists = kPooling && cls < kClasses ? Lists() : nullptr;
    if (lists) {
        if (lists->heads[cls])
            return PopBlock(lists, cls);
        if (void* block = CutBlock(lists, cls))
            return block;
        // The blocks of ended threads came to this one.
        if (lists->heads[cls])
            return PopBlock(lists, cls);
    }
    return std::malloc(size == 0 ? 1 : size);
}

void Deallocate(void* p) noexcept
{
    if (!p)
        return;
    size_t slab = 0;
    if (!InRange(p, slab)) {
        std::free(p);
        return;
    }
    SlabRange* range = g_pRange.load(std::memory_order_relaxed);
    const size_t cls = range->slabClass[slab];
    auto* b = static_cast<FreeBlock*>(p);
    BlockLists* lists = Lists();
    if (!lists) {
        Orphan(range, cls, b, b, 1);
        return;
    }
    b->next = lists->heads[cls];
    lists->heads[cls] = b;
    ++lists->counts[cls];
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

void EngineObject::releaseLast()
{
    if (m_RefCount == 0) {
        std::fprintf(stderr, "error! EngineObject released more often than retained\n");
        return;
    }
    m_RefCount = 0;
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
