#pragma once

#include "foundation/ZVLinkNode.h"

#include <cstdint>
#include <mutex>

constexpr uint32_t DATA_BLOCK_LEN = 0xffff;

// One pooled payload buffer behind a packet.
class DataBlock : public ZVLinkNode {
public:
    // Zeroes the bytes that may be non-zero, so the block is handed out
    // zeroed without clearing all of it for every packet.
    void _Init() override;
    void _Release() override {}

    uint8_t m_Data[DATA_BLOCK_LEN];
    // Bytes from the start that may not be zero; every byte past them is.
    uint32_t m_nDirty = DATA_BLOCK_LEN;
};

// The process-wide pool of payload blocks. Blocks are created on demand and
// never returned to the system; the free list is first-in first-out. The LAN
// scan threads build packets too, so both lists sit behind one mutex.
class DataBlockMng {
public:
    DataBlockMng() = default;
    DataBlockMng(const DataBlockMng&) = delete;
    DataBlockMng& operator=(const DataBlockMng&) = delete;

    // A zeroed block.
    DataBlock* Create();
    // dirty: how many bytes from the start the holder may have written (a
    // holder that cannot tell gives the whole block); only those are
    // cleared when the block is handed out again.
    void Remove(DataBlock* block, uint32_t dirty = DATA_BLOCK_LEN);

    int32_t GetUsedCount();
    int32_t GetFreeCount();
    // Blocks ever allocated; always equals used + free.
    int32_t GetCreatedCount();

    // All three counts read under one lock, so they agree while other
    // threads create and release blocks.
    struct Counts {
        int32_t used;
        int32_t free;
        int32_t created;
    };
    Counts GetCounts();

    // The instance, created by the first caller when start-up has not made it.
    static DataBlockMng* Instance();
    static DataBlockMng* m_pDataBlockMng;

private:
    ZVLinkList m_UsedList;
    ZVLinkList m_FreeList;
    std::mutex m_Mutex;
    int32_t m_nCreated = 0;
};
