#pragma once

#include <cstdint>

class ZVLinkList;

// A node of the intrusive lists that packets, payload blocks and host links sit
// in. A node is in at most one list at a time.
class ZVLinkNode {
public:
    virtual ~ZVLinkNode() = default;
    virtual void _Init() = 0;
    virtual void _Release() = 0;

    ZVLinkNode* m_pPrev = nullptr;
    ZVLinkNode* m_pNext = nullptr;
    ZVLinkList* m_pList = nullptr;
};

// Header of an intrusive list: first node, last node, count.
class ZVLinkList {
public:
    ZVLinkNode* m_pFirst = nullptr;
    ZVLinkNode* m_pLast = nullptr;
    int32_t m_nCount = 0;

    void push_back(ZVLinkNode* node)
    {
        node->m_pPrev = m_pLast;
        node->m_pNext = nullptr;
        node->m_pList = this;
        if (m_pLast)
            m_pLast->m_pNext = node;
        else
            m_pFirst = node;
        m_pLast = node;
        ++m_nCount;
    }

    // Unlinks a node of this list; a node of another list (or none) is left alone.
    bool unlink(ZVLinkNode* node)
    {
        if (!node || node->m_pList != this)
            return false;
        if (node->m_pPrev)
            node->m_pPrev->m_pNext = node->m_pNext;
        else
            m_pFirst = node->m_pNext;
        if (node->m_pNext)
            node->m_pNext->m_pPrev = node->m_pPrev;
        else
            m_pLast = node->m_pPrev;
        node->m_pPrev = node->m_pNext = nullptr;
        node->m_pList = nullptr;
        --m_nCount;
        return true;
    }

    ZVLinkNode* pop_front()
    {
        ZVLinkNode* node = m_pFirst;
        if (node)
            unlink(node);
        return node;
    }
};
