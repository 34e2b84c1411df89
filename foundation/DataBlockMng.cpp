#include "foundation/DataBlockMng.h"

#include <cstring>

DataBlockMng* DataBlockMng::m_pDataBlockMng = nullptr;

void DataBlock::_Init()
{
    std::memset(m_Data, 0, m_nDirty < sizeof(m_Data) ? m_nDirty : sizeof(m_Data));
    m_nDirty = 0;
}

DataBlockMng* DataBlockMng::Instance()
{
    // Start-up creates the pool before any other thread exists; the static
    // local only guards callers (tests, tools) that skip that step.
    if (!m_pDataBlockMng) {
        static DataBlockMng* created = new DataBlockMng();
        m_pDataBlockMng = created;
    }
    return m_pDataBlockMng;
}

DataBlock* DataBlockMng::Create()
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    auto* block = static_cast<DataBlock*>(m_FreeList.pop_front());
    if (!block) {
        // _Init below zeroes the whole payload of a new block (its dirty
        // mark starts at the block's length); no need to value-initialise.
        block = new DataBlock;
        ++m_nCreated;
    }
    m_UsedList.push_back(block);
    block->_Init();
    return block;
}

void DataBlockMng::Remove(DataBlock* block, uint32_t dirty)
{
    if (!block)
        return;
    std::lock_guard<std::mutex> lock(m_Mutex);
    // A block given back twice (or one of another pool) would be linked into
    // the free list a second time and corrupt both lists.
    if (block->m_pList != &m_UsedList)
        return;
    block->_Release();
    block->m_nDirty = dirty < DATA_BLOCK_LEN ? dirty : DATA_BLOCK_LEN;
    m_UsedList.unlink(block);
    m_FreeList.push_back(block);
}

int32_t DataBlockMng::GetUsedCount()
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    return m_UsedList.m_nCount;
}

int32_t DataBlockMng::GetFreeCount()
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    return m_FreeList.m_nCount;
}

int32_t DataBlockMng::GetCreatedCount()
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    return m_nCreated;
}

DataBlockMng::Counts DataBlockMng::GetCounts()
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    return {m_UsedList.m_nCount, m_FreeList.m_nCount, m_nCreated};
}
