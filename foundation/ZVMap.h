#pragma once

#include "foundation/ZVList.h"

#include <map>

// Objects under a key, in recycled blocks with the same rules as ZVList:
// removed blocks go to the end of the pool, the oldest pooled block is used
// first, memory goes back only in free_objs. Main thread only; no lock.
template <class K, class V, class Blocks = ZVMallocBlocks>
class ZVMap {
    static_assert(alignof(V) <= alignof(std::max_align_t), "blocks from the C allocator are not aligned for this type");

public:
    using iterator = typename std::map<K, V*>::const_iterator;

    ZVMap() = default;
    ~ZVMap() { free_objs(); }
    ZVMap(const ZVMap&) = delete;
    ZVMap& operator=(const ZVMap&) = delete;

    // The object under the key; a new one is constructed only when the key has
    // none. Null when no block can be had; the container is then unchanged.
    V* create_obj(const K& key)
    {
        auto found = m_objs.find(key);
        if (found != m_objs.end() && found->second)
            return found->second;

        bool pooled = !m_pool.empty();
        void* block = pooled ? static_cast<void*>(m_pool.front()) : Blocks::Alloc(sizeof(V));
        if (!block)
            return nullptr;
        auto slot = found;
        if (slot == m_objs.end()) {
            try {
                slot = m_objs.emplace(key, nullptr).first;
            } catch (const std::bad_alloc&) {
                if (!pooled)
                    Blocks::Free(block);
                return nullptr;
            }
        }
        V* obj;
        try {
            obj = zv_pool_detail::Construct<V>(block);
        } catch (...) {
            m_objs.erase(slot);
            if (!pooled)
                Blocks::Free(block);
            throw;
        }
        if (pooled)
            m_pool.pop_front();
        slot->second = obj;
        ++m_nCount;
        return obj;
    }

    V* find(const K& key) const
    {
        auto it = m_objs.find(key);
        return it == m_objs.end() ? nullptr : it->second;
    }

    // Walks every entry in key order: the object's entry is destroyed, parked
    // and erased, so its key is free again; empty entries are erased too.
    void remove_obj(V* obj)
    {
        for (auto it = m_objs.begin(); it != m_objs.end();) {
            auto cur = it++;
            if (cur->second == nullptr) {
                m_objs.erase(cur);
            } else if (obj && cur->second == obj) {
                zv_pool_detail::Destroy(obj);
                m_objs.erase(cur);
                Park(obj);
                --m_nCount;
            }
        }
    }

    void free_objs()
    {
        for (auto& entry : m_objs) {
            if (entry.second) {
                zv_pool_detail::Destroy(entry.second);
                Blocks::Free(entry.second);
            }
        }
        m_objs.clear();
        for (V* block : m_pool)
            Blocks::Free(block);
        m_pool.clear();
        m_nCount = 0;
    }

    int32_t count() const { return m_nCount; }
    bool empty() const { return m_objs.empty(); }
    int32_t pool_count() const { return int32_t(m_pool.size()); }

    // Entries in ascending key order; removing one invalidates only its iterator.
    iterator begin() const { return m_objs.begin(); }
    iterator end() const { return m_objs.end(); }

private:
    void Park(V* block)
    {
        try {
            m_pool.push_back(block);
        } catch (const std::bad_alloc&) {
            Blocks::Free(block);
        }
    }

    std::map<K, V*> m_objs;
    std::list<V*> m_pool;
    int32_t m_nCount = 0;
};
