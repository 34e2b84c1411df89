/*
 * Tests the pool that lends fixed-size data blocks, both directly and through packets, which take
 * a block when built and return it when destroyed. Create() reuses the block that has been free
 * longest and makes a new one when none is free; Remove() queues a block again, optionally with
 * the number of bytes written to it. Two rules run through the tests: used plus free equals
 * created, and a block is zeroed whenever it is handed out. The last test checks both while eight
 * threads share the process-wide pool.
 */
#include "foundation/DataBlockMng.h"
#include "foundation/ZuvaPacket.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <thread>
#include <vector>

namespace {

// Compares the whole block, so one leftover byte at any index fails the check.
bool all_zero(const DataBlock* block)
{
    static const uint8_t zeros[DATA_BLOCK_LEN] = {};
    return std::memcmp(block->m_Data, zeros, DATA_BLOCK_LEN) == 0;
}

void expect_consistent(DataBlockMng& pool)
{
    // The three numbers come from one call; separate getters could straddle a change made by
    // another thread.
    DataBlockMng::Counts c = pool.GetCounts();
    EXPECT_EQ(c.used + c.free, c.created);
}

} // namespace

// The pools of these tests live as long as the process, as the real one does:
// blocks are never given back to the system.

TEST(DataBlockPool, FreeListIsFirstInFirstOut)
{
    static DataBlockMng pool;
    DataBlock* a = pool.Create();
    DataBlock* b = pool.Create();
    DataBlock* c = pool.Create();
    EXPECT_EQ(pool.GetCreatedCount(), 3);

    // The blocks go back in another order than they were created, so the calls below can tell
    // which order the list follows. Once b and c are taken only a is left; b then queues behind
    // it, and the next two calls give a, then b.
    pool.Remove(b);
    pool.Remove(c);
    pool.Remove(a);
    EXPECT_EQ(pool.GetUsedCount(), 0);
    EXPECT_EQ(pool.GetFreeCount(), 3);

    EXPECT_EQ(pool.Create(), b);
    EXPECT_EQ(pool.Create(), c);
    pool.Remove(b);
    EXPECT_EQ(pool.Create(), a);
    EXPECT_EQ(pool.Create(), b);
    EXPECT_EQ(pool.GetCreatedCount(), 3) << "nothing new while the free list had blocks";
    // The free list is empty here, so this has to be a new block, the fourth.
    EXPECT_NE(pool.Create(), nullptr);
    EXPECT_EQ(pool.GetCreatedCount(), 4);
    expect_consistent(pool);
}

TEST(DataBlockPool, BlocksAreZeroedWhenHandedOutAgain)
{
    static DataBlockMng pool;
    DataBlock* block = pool.Create();
    ASSERT_TRUE(all_zero(block));
    // Dirties the whole block. Remove() is given no length here, so nothing tells the pool how
    // much there is to clear.
    std::memset(block->m_Data, 0xa5, DATA_BLOCK_LEN);
    pool.Remove(block);
    DataBlock* again = pool.Create();
    ASSERT_EQ(again, block);
    EXPECT_TRUE(all_zero(again));

    // The same through packets on the process-wide pool.
    {
        ZuvaPacket pk;
        std::vector<uint8_t> bytes(ZUVA_PACKET_MAX_BODY, 0x3c);
        pk.set(bytes.data(), int(bytes.size()));
    }
    ZuvaPacket fresh;
    for (int i = 0; i < 16; ++i)
        EXPECT_EQ(fresh.get_int(), 0);
    fresh.it_pass(60000);
    EXPECT_EQ(fresh.get_int64(), 0);
}

// A holder that says how much it wrote gets back a zeroed block all the
// same: only those bytes are cleared, and a new block is cleared whole.
TEST(DataBlockPool, BlocksGivenBackWithTheirWrittenLengthComeBackZeroed)
{
    static DataBlockMng pool;
    // The last length is 100 bytes more than a block holds and must not make the clearing run past
    // its end. The memset below is capped for the same reason.
    const uint32_t lengths[] = {0, 1, 16, 4096, DATA_BLOCK_LEN - 1, DATA_BLOCK_LEN, DATA_BLOCK_LEN + 100};
    for (uint32_t written : lengths) {
        SCOPED_TRACE(written);
        DataBlock* block = pool.Create();
        ASSERT_TRUE(all_zero(block));
        std::memset(block->m_Data, 0x5a, written < DATA_BLOCK_LEN ? written : DATA_BLOCK_LEN);
        pool.Remove(block, written);
        // This pool has made one block only, so Create() has to return it and the check sees the
        // very bytes just written.
        DataBlock* again = pool.Create();
        ASSERT_EQ(again, block);
        EXPECT_TRUE(all_zero(again));
        // Nothing was written since the zero check, so 0 is the true length. A length that is too
        // small would leave old bytes for the next round.
        pool.Remove(again, 0);
    }

    // Packets give their blocks back with the bytes they wrote, including a
    // whole block written through data() and a body grown by encryption.
    {
        ZuvaPacket whole;
        std::memset(whole.data(), 0x77, DATA_BLOCK_LEN);
        ZuvaPacket body;
        const char text[] = "seventeen bytes!";
        // sizeof counts the closing NUL, which makes 17 bytes.
        body.set(text, int(sizeof(text)));
        body.xxtea_en();
    }
    // Every free block of the process-wide pool, those two among them.
    const int32_t free = DataBlockMng::Instance()->GetFreeCount();
    ASSERT_GE(free, 2);
    // Taking as many packets as there are free blocks empties the list, so the two blocks are
    // checked wherever they stand in it.
    std::vector<ZuvaPacket> fresh(static_cast<size_t>(free));
    static const uint8_t zeros[DATA_BLOCK_LEN] = {};
    for (const ZuvaPacket& pk : fresh)
        EXPECT_EQ(std::memcmp(pk.data(), zeros, DATA_BLOCK_LEN), 0);
}

TEST(DataBlockPool, NullAndRepeatedRemovesLeaveTheListsIntact)
{
    static DataBlockMng pool;
    DataBlock* a = pool.Create();
    pool.Remove(nullptr);
    pool.Remove(a);
    // If a were queued twice, two later holders would get the same memory.
    pool.Remove(a);
    EXPECT_EQ(pool.GetFreeCount(), 1);
    EXPECT_EQ(pool.GetUsedCount(), 0);
    expect_consistent(pool);

    static DataBlockMng other;
    DataBlock* foreign = other.Create();
    pool.Remove(foreign);
    EXPECT_EQ(pool.GetFreeCount(), 1) << "a block of another pool is not taken";
    EXPECT_EQ(other.GetUsedCount(), 1);

    DataBlock* first = pool.Create();
    DataBlock* second = pool.Create();
    EXPECT_EQ(first, a);
    EXPECT_NE(second, a) << "a block given back twice is handed out once";
    expect_consistent(pool);
}

TEST(DataBlockPool, ConcurrentPacketsNeverLoseOrShareABlock)
{
    // At most 8 * 3 = 24 blocks are held at once by the workers, which is the growth the check on
    // created blocks allows.
    constexpr int kThreads = 8;
    constexpr int kRounds = 600;
    constexpr int kHeld = 3;
    DataBlockMng& pool = *DataBlockMng::Instance();
    DataBlockMng::Counts before = pool.GetCounts();
    ASSERT_EQ(before.used + before.free, before.created);

    // The workers wait on go so that they start together; running tells the sampling loop when the
    // last one is done.
    std::atomic<bool> go{false};
    std::atomic<int> running{kThreads};
    std::atomic<int> dirty{0};
    std::atomic<int> shared{0};
    std::vector<std::thread> workers;
    for (int t = 0; t < kThreads; ++t) {
        workers.emplace_back([&, t] {
            while (!go.load())
                std::this_thread::yield();
            for (int r = 0; r < kRounds; ++r) {
                // Staggered by thread: in round 0, threads 0, 1 and 2 hold 1, 2 and 3 packets.
                int n = 1 + (r + t) % kHeld;
                ZuvaPacket* held[kHeld] = {};
                for (int i = 0; i < n; ++i) {
                    held[i] = new ZuvaPacket();
                    const uint8_t* d = held[i]->data();
                    if (d[0] || d[100] || d[DATA_BLOCK_LEN - 1])
                        dirty.fetch_add(1);
                    held[i]->set_int(t * 1000 + i);
                    // t + 1 is never 0, so the mark of thread 0 also differs from a cleared byte.
                    held[i]->data()[DATA_BLOCK_LEN - 1] = uint8_t(t + 1);
                }
                std::this_thread::yield();
                // Another thread writing into one of these blocks would show here.
                for (int i = 0; i < n; ++i) {
                    held[i]->restart();
                    if (held[i]->get_int() != t * 1000 + i || held[i]->data()[DATA_BLOCK_LEN - 1] != uint8_t(t + 1))
                        shared.fetch_add(1);
                }
                for (int i = n - 1; i >= 0; --i)
                    delete held[i];
            }
            running.fetch_sub(1);
        });
    }

    go.store(true);
    int samples = 0;
    int bad = 0;
    // A do loop takes at least one sample even if the workers finish first.
    do {
        DataBlockMng::Counts c = pool.GetCounts();
        if (c.used + c.free != c.created || c.used < 0 || c.free < 0)
            ++bad;
        ++samples;
        std::this_thread::yield();
    } while (running.load() > 0);
    for (std::thread& w : workers)
        w.join();

    EXPECT_EQ(bad, 0) << "of " << samples << " samples";
    EXPECT_EQ(dirty.load(), 0) << "blocks must come out zeroed";
    EXPECT_EQ(shared.load(), 0) << "a block was handed to two packets at once";

    // The workers have been joined, so the counts stand still and the separate getters can be
    // compared as well.
    DataBlockMng::Counts after = pool.GetCounts();
    EXPECT_EQ(after.used + after.free, after.created);
    EXPECT_EQ(after.used, before.used);
    EXPECT_LE(after.created, before.created + kThreads * kHeld) << "released blocks are reused";
    EXPECT_EQ(pool.GetUsedCount() + pool.GetFreeCount(), pool.GetCreatedCount());
}
