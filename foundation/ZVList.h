#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <list>
#include <new>
#include <type_traits>

// Blocks of one element's size come from the C allocator. A container takes
// another source as a template argument (tests use one that can fail).
struct ZVMallocBlocks {
    static void* Alloc(std::size_t size) { return std::malloc(size); }
    static void Free(void* block) { std::free(block); }
};

namespace zv_pool_detail {

// Plain records are handed out with every byte zero (padding included), so a
// reused block never shows the previous object's bytes. Classes run their own
// constructor; one without a user-written constructor is value-initialised,
// which also zeroes it before its member initialisers run.
template <class T>
T* Construct(void* block)
{
    if constexpr (std::is_trivially_default_constructible_v<T>) {
        T* obj = new (block) T;
        std::memset(static_cast<void*>(obj), 0, sizeof(T));
        return obj;
    } else {
        return new (block) T();
    }
}

template <class T>
void Destroy(T* obj)
{
    obj->~T();
}

} // namespace zv_pool_detail

// The live objects of one kind in creation order, in recycled blocks. A removed
// object's block goes to the end of the pool and the oldest pooled block is
// handed out first, so a steady-state battle takes no new memory for objects.
// Main thread only; no lock.
template <class T, class Blocks = ZVMallocBlocks>
class ZVList {
    static_assert(alignof(T) <= alignof(std::max_align_t), "blocks from the C allocator are not aligned for this type");

public:
    using iterator = typename std::list<T*>::const_iterator;

    ZVList() = default;
    ~ZVList() { free_objs(); }
    ZVList(const ZVList&) = delete;
    ZVList& operator=(const ZVList&) = delete;

    // Null when no block can be had; the container is then unchanged.
    T* create_obj()
    {
        if (!m_pool.empty()) {
            T* obj = zv_pool_detail::Construct<T>(m_pool.front());
            // Moving the entry keeps the pool's list node: no allocation here.
            m_objs.splice(m_objs.end(), m_pool, m_pool.begin());
            ++m_nCount;
            return obj;
        }
        void* block = Blocks::Alloc(sizeof(T));
        if (!block)
            return nullptr;
        try {
            m_objs.push_back(static_cast<T*>(block));
        } catch (const std::bad_alloc&) {
            Blocks::Free(block);
            return nullptr;
        }
        T* obj;
        try {
            obj = zv_pool_detail::Construct<T>(block);
        } catch (...) {
            m_objs.pop_back();
            Blocks::Free(block);
            throw;
        }
        ++m_nCount;
        return obj;
    }

    // Walks the list up to the object: its entry is destroyed and parked (the
    // list node moves to the pool, so nothing is allocated), empty entries on
    // the way are dropped. An object that is not in the list changes nothing.
    void remove_obj(T* obj)
    {
        for (auto it = m_objs.begin(); it != m_objs.end();) {
            auto cur = it++;
            if (*cur == nullptr) {
                m_objs.erase(cur);
            } else if (*cur == obj) {
                Park(cur);
                return;
            }
        }
    }

    // The object at a position of a walk (as begin() gives them), destroyed
    // and parked at once, without the walk of remove_obj; returns the
    // position after it.
    iterator remove_at(iterator pos)
    {
        auto next = std::next(pos);
        if (*pos == nullptr)
            m_objs.erase(pos);
        else
            Park(pos);
        return next;
    }

    // Parks every live block without running a destructor, so it is only
    // offered for element types that have nothing to destroy.
    void clear_objs()
    {
        static_assert(std::is_trivially_destructible_v<T>, "clear_objs would skip this type's destructor");
        for (auto it = m_objs.begin(); it != m_objs.end();) {
            auto cur = it++;
            if (*cur == nullptr)
                m_objs.erase(cur);
        }
        m_pool.splice(m_pool.end(), m_objs);
        m_nCount = 0;
    }

    // Destroys every live object and gives every block back to the allocator.
    void free_objs()
    {
        for (T* obj : m_objs) {
            if (obj) {
                zv_pool_detail::Destroy(obj);
                Blocks::Free(obj);
            }
        }
        m_objs.clear();
        for (T* block : m_pool)
            Blocks::Free(block);
        m_pool.clear();
        m_nCount = 0;
    }

    int32_t count() const { return m_nCount; }
    bool empty() const { return m_objs.empty(); }
    int32_t pool_count() const { return int32_t(m_pool.size()); }

    // The live objects, oldest first. Removing an object invalidates only the
    // iterator on that object: a walk steps past it before removing it.
    iterator begin() const { return m_objs.begin(); }
    iterator end() const { return m_objs.end(); }
    T* front() const { return m_objs.empty() ? nullptr : m_objs.front(); }

private:
    void Park(iterator pos)
    {
        T* obj = *pos;
        zv_pool_detail::Destroy(obj);
        m_pool.splice(m_pool.end(), m_objs, pos);
        --m_nCount;
    }

    std::list<T*> m_objs;
    std::list<T*> m_pool;
    int32_t m_nCount = 0;
};
