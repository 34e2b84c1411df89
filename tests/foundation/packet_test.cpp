/*
 * Tests the packet as a byte body with an append end and a separate read cursor, kept in a
 * fixed-size block borrowed from a process-wide pool. Appends grow the body up to 65534 bytes;
 * reads move the cursor and may run past the body into zeros, which a flag records. The later
 * tests fix what clear(), _Init(), _Release() and the two clone calls reset or keep, and that
 * blocks go back to the pool. Pool counts are compared with the count at the start of the test,
 * since other packets may share that pool.
 */
#include "foundation/ZuvaPacket.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

// Appends n bytes of value fill in chunks, as a writer of many fields would.
void fill_body(ZuvaPacket& pk, uint32_t n, uint8_t fill = 0x5a)
{
    // The last chunk is shorter, so n is met exactly: 65533 bytes go in as fifteen chunks of 4096
    // and one of 4093.
    std::vector<uint8_t> chunk(4096, fill);
    while (n > 0) {
        uint32_t step = n < chunk.size() ? n : uint32_t(chunk.size());
        pk.set(chunk.data(), int(step));
        n -= step;
    }
}

} // namespace

TEST(ZuvaPacketBody, ValuesReadBackInWriteOrderAsLittleEndian)
{
    ZuvaPacket pk;
    pk.set_msg_type(42);
    pk.set_int8(-3);
    pk.set_int(0x11223344);
    pk.set_float(1.5f);
    pk.set_int64(-0x0102030405060708LL);
    pk.set_uint64(0xfedcba9876543210ULL);
    const char name[8] = {'t', 'a', 'n', 'k'};
    pk.set(name, sizeof(name));

    EXPECT_EQ(pk.get_msg_type(), 42);
    // The message type is not part of the body, so the length is the sum of the six fields, 33
    // bytes.
    EXPECT_EQ(pk.get_msg_len(), 1u + 4 + 4 + 8 + 8 + 8);
    const uint8_t* raw = pk.data();
    // -3 is 0xfd in two's complement. The int follows at byte 1 without padding, from its low byte
    // 0x44 to its high byte 0x11 at byte 4.
    EXPECT_EQ(raw[0], 0xfd);
    EXPECT_EQ(raw[1], 0x44);
    EXPECT_EQ(raw[4], 0x11);

    EXPECT_EQ(pk.get_int8(), -3);
    EXPECT_EQ(pk.get_int(), 0x11223344);
    EXPECT_EQ(pk.get_float(), 1.5f);
    EXPECT_EQ(pk.get_int64(), -0x0102030405060708LL);
    EXPECT_EQ(pk.get_uint64(), 0xfedcba9876543210ULL);
    char back[8] = {};
    EXPECT_EQ(pk.get(back, sizeof(back)), 8);
    EXPECT_EQ(std::memcmp(back, name, sizeof(name)), 0);
    // The last read stops exactly at the end of the body, which is the end but not a failed read.
    EXPECT_TRUE(pk.it_end());
    EXPECT_EQ(pk.remaining(), 0u);
    EXPECT_FALSE(pk.read_failed());
}

TEST(ZuvaPacketBody, AppendBeyondLimitIsRefusedWhole)
{
    ZuvaPacket pk;
    // One byte short of the limit, so the next single byte lands at index 65533 and fills the
    // body.
    fill_body(pk, 65533);
    pk.set_int8(7);
    ASSERT_EQ(pk.get_msg_len(), 65534u);

    struct Case {
        const char* what;
        int bytes;
    } cases[] = {{"one byte", 1}, {"an int", 4}, {"an int64", 8}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        uint8_t src[8] = {1, 2, 3, 4, 5, 6, 7, 8};
        testing::internal::CaptureStdout();
        pk.set(src, c.bytes);
        EXPECT_EQ(testing::internal::GetCapturedStdout(), "error! out of ZuvaPacket mData range!\n");
        EXPECT_EQ(pk.get_msg_len(), 65534u);
        EXPECT_EQ(pk.data()[65533], 7);
        // Index 65534 is in the block but outside the body; a zero there shows that nothing of the
        // refused field was written.
        EXPECT_EQ(pk.data()[65534], 0);
    }

    // A field that would only partly fit is refused as well, not cut.
    ZuvaPacket pk2;
    // 65531 + 4 is 65535, one over the limit. The three single bytes appended afterwards fill
    // exactly the gap that is left, which shows that the refusal did not move the append position.
    fill_body(pk2, 65531);
    testing::internal::CaptureStdout();
    pk2.set_int(-1);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "error! out of ZuvaPacket mData range!\n");
    EXPECT_EQ(pk2.get_msg_len(), 65531u);
    pk2.set_int8(1);
    pk2.set_int8(2);
    pk2.set_int8(3);
    EXPECT_EQ(pk2.get_msg_len(), 65534u);
}

TEST(ZuvaPacketBody, ReadLimitIsTheAppendLimitNotTheBody)
{
    ZuvaPacket pk;
    fill_body(pk, 65534, 0x21);

    // A read is allowed while cursor + size stays within 65534: 65530 + 4 just fits, 65531 + 4
    // does not, although three body bytes are left.
    struct Case {
        uint32_t cursor;
        int expected;
    } cases[] = {{65530, 4}, {65531, 0}, {65534, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.cursor);
        // it_pass() moves on from the current cursor, so the cursor has to go back to 0 before
        // each case.
        pk.restart();
        pk.it_pass(int(c.cursor));
        ASSERT_EQ(pk.get_read_pos(), c.cursor);
        uint8_t dst[4] = {9, 9, 9, 9};
        EXPECT_EQ(pk.get(dst, 4), c.expected);
        if (c.expected) {
            EXPECT_EQ(pk.get_read_pos(), c.cursor + 4);
            EXPECT_EQ(dst[0], 0x21);
            EXPECT_EQ(dst[3], 0x21);
        } else {
            EXPECT_EQ(pk.get_read_pos(), c.cursor);
            EXPECT_EQ(dst[0], 9) << "a refused read copies nothing";
        }
    }

    pk.restart();
    // A refused typed read returns zero and leaves the cursor, so the three reads below all start
    // from 65531.
    pk.it_pass(65531);
    EXPECT_EQ(pk.get_int(), 0);
    EXPECT_EQ(pk.get_float(), 0.0f);
    EXPECT_EQ(pk.get_int64(), 0);
    EXPECT_EQ(pk.get_read_pos(), 65531u);
    EXPECT_TRUE(pk.read_failed());
}

TEST(ZuvaPacketBody, ReadsPastTheBodyYieldZeros)
{
    ZuvaPacket pk;
    const uint8_t five[5] = {1, 2, 3, 4, 5};
    pk.set(five, 5);

    uint8_t dst[9];
    std::memset(dst, 0xee, sizeof(dst));
    // The body ends at 5 but the read limit does not, so the call reports nine bytes: five of the
    // body and four zeros behind it. The cursor is then past the body, and remaining() must give
    // 0, not the huge value of an unsigned 5 - 9.
    EXPECT_EQ(pk.get(dst, 9), 9);
    const uint8_t expected[9] = {1, 2, 3, 4, 5, 0, 0, 0, 0};
    EXPECT_EQ(std::memcmp(dst, expected, 9), 0);
    EXPECT_EQ(pk.get_read_pos(), 9u);
    EXPECT_TRUE(pk.it_end());
    EXPECT_EQ(pk.remaining(), 0u);
    EXPECT_TRUE(pk.read_failed());
    EXPECT_EQ(pk.get_int(), 0);
}

TEST(ZuvaPacketBody, RemainingAndReadFailedGuardShortBodies)
{
    ZuvaPacket pk;
    pk.set_int(5);
    pk.set_int8(1);
    EXPECT_EQ(pk.remaining(), 5u);
    pk.get_int();
    EXPECT_EQ(pk.remaining(), 1u);
    EXPECT_FALSE(pk.read_failed());
    // Starts at 4 in a body of 5, so one real byte and three zeros are read and the flag is
    // raised.
    pk.get_int();
    EXPECT_TRUE(pk.read_failed()) << "an int read over a 1-byte rest";
    EXPECT_EQ(pk.remaining(), 0u);

    pk.clear_read_failed();
    EXPECT_FALSE(pk.read_failed());
    pk.restart();
    pk.get_int8();
    EXPECT_FALSE(pk.read_failed());

    pk.get_int();
    pk._Init();
    EXPECT_FALSE(pk.read_failed());
    EXPECT_EQ(pk.remaining(), 0u);
}

TEST(ZuvaPacketCursor, ItPassClampsToTheBodyAndItEndFollows)
{
    ZuvaPacket pk;
    // Value i stands at offset 4 * i, so skipping 4 bytes makes the next read give 1.
    for (int i = 0; i < 4; ++i)
        pk.set_int(i);
    EXPECT_FALSE(pk.it_end());

    pk.it_pass(4);
    EXPECT_EQ(pk.get_int(), 1);
    // The cursor is at 8 of 16. A skip stops at the end of the body, unlike a read, which may go
    // past it.
    pk.it_pass(100);
    EXPECT_EQ(pk.get_read_pos(), 16u);
    EXPECT_TRUE(pk.it_end());

    pk.restart();
    EXPECT_EQ(pk.get_read_pos(), 0u);
    EXPECT_FALSE(pk.it_end());
    pk.it_pass(16);
    EXPECT_TRUE(pk.it_end());

    ZuvaPacket empty;
    EXPECT_TRUE(empty.it_end());
    empty.it_pass(3);
    EXPECT_EQ(empty.get_read_pos(), 0u);
}

TEST(ZuvaPacketLife, InitSwapsTheBlockAndClearKeepsIt)
{
    ZuvaPacket pk;
    pk.set_msg_type(9);
    pk.set_int(0x01020304);
    pk.set_sender_addr("127.0.0.1");
    pk.set_sender_port(28100);
    // Moves the cursor off zero, so the check after clear() shows a real reset.
    pk.get_int8();

    pk.clear();
    EXPECT_EQ(pk.get_msg_len(), 0u);
    EXPECT_EQ(pk.get_msg_type(), 0);
    EXPECT_EQ(pk.get_read_pos(), 0u);
    EXPECT_STREQ(pk.get_sender_addr(), "");
    EXPECT_EQ(pk.get_sender_port(), 28100);
    EXPECT_EQ(pk.data()[0], 0x04) << "clear keeps the block's bytes";

    // Unlike clear(), this also resets the port and leaves the packet with a zeroed block.
    pk._Init();
    EXPECT_EQ(pk.get_sender_port(), 0);
    EXPECT_EQ(pk.data()[0], 0);
    EXPECT_EQ(pk.get_msg_len(), 0u);
}

TEST(ZuvaPacketLife, SenderAddressKeepsAtMost65Characters)
{
    ZuvaPacket pk;
    // Fifteen characters too many: a long address is cut, not refused. A null pointer afterwards
    // counts as an empty address.
    std::string longAddr(80, '1');
    pk.set_sender_addr(longAddr.c_str());
    EXPECT_EQ(std::strlen(pk.get_sender_addr()), 65u);
    pk.set_sender_addr(nullptr);
    EXPECT_STREQ(pk.get_sender_addr(), "");
}

TEST(ZuvaPacketClone, CloneSetCopiesWholeBlockButNotCursorOrPort)
{
    ZuvaPacket src;
    src.set_msg_type(31);
    src.set_int(77);
    src.set_int(88);
    src.set_sender_addr("127.0.0.1");
    src.set_sender_port(1111);
    // Bytes beyond the body are copied too: the whole block moves.
    src.data()[60000] = 0xab;
    src.data()[DATA_BLOCK_LEN - 1] = 0xcd;

    ZuvaPacket dst;
    dst.set_int(1);
    dst.set_int(2);
    dst.set_int(3);
    // Two int reads put the cursor at 8, which the copy must keep. The source's body is 8 bytes
    // long too, so the clone starts at its end and needs restart() before it can be read.
    dst.get_int();
    dst.get_int();
    dst.set_sender_port(2222);

    dst.clone_set(&src);
    EXPECT_EQ(dst.get_msg_type(), 31);
    EXPECT_EQ(dst.get_msg_len(), 8u);
    EXPECT_STREQ(dst.get_sender_addr(), "127.0.0.1");
    EXPECT_EQ(dst.get_sender_port(), 2222);
    EXPECT_EQ(dst.get_read_pos(), 8u);
    EXPECT_EQ(std::memcmp(dst.data(), src.data(), DATA_BLOCK_LEN), 0);
    EXPECT_NE(dst.data(), src.data()) << "the clone has its own block";
    dst.restart();
    EXPECT_EQ(dst.get_int(), 77);
    EXPECT_EQ(dst.get_int(), 88);

    dst.clone_set(nullptr);
    EXPECT_EQ(dst.get_msg_type(), 31);
}

TEST(ZuvaPacketClone, CloneGetCopiesIntoTheTarget)
{
    ZuvaPacket src;
    src.set_msg_type(5);
    src.set_int64(123456789012345LL);
    // The source's cursor is at 1 and the target's at 0, so the checks can tell them apart.
    src.get_int8();
    src.set_sender_port(10);

    ZuvaPacket target;
    target.set_sender_port(20);
    src.clone_get(&target);
    EXPECT_EQ(target.get_msg_type(), 5);
    EXPECT_EQ(target.get_msg_len(), 8u);
    EXPECT_EQ(target.get_read_pos(), 0u);
    EXPECT_EQ(target.get_sender_port(), 20);
    EXPECT_EQ(target.get_int64(), 123456789012345LL);
    EXPECT_EQ(src.get_read_pos(), 1u) << "the source is not touched";
    src.clone_get(nullptr);
}

TEST(ZuvaPacketPool, PacketsHoldOneBlockFromConstructionToDestruction)
{
    DataBlockMng* pool = DataBlockMng::Instance();
    int32_t used = pool->GetUsedCount();
    {
        ZuvaPacket a;
        ZuvaPacket b;
        EXPECT_EQ(pool->GetUsedCount(), used + 2);
        a._Init();
        EXPECT_EQ(pool->GetUsedCount(), used + 2) << "_Init swaps, never adds";
        b._Release();
        EXPECT_EQ(pool->GetUsedCount(), used + 1);
        EXPECT_EQ(b.data(), nullptr);

        // Without a block every operation is a harmless no-op.
        b.set_int(1);
        EXPECT_EQ(b.get_msg_len(), 0u);
        EXPECT_EQ(b.get_int(), 0);
        b.xxtea_en();
        testing::internal::CaptureStdout();
        EXPECT_FALSE(b.xxtea_de());
        EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
        // Cloning is tried both from and into the packet without a block, and the second release
        // must not lower the count again.
        a.clone_set(&b);
        b.clone_set(&a);
        b._Release();
        EXPECT_EQ(pool->GetUsedCount(), used + 1);
    }
    // Leaving the scope destroys both packets, of which only a still had a block to return.
    EXPECT_EQ(pool->GetUsedCount(), used);
    EXPECT_EQ(pool->GetUsedCount() + pool->GetFreeCount(), pool->GetCreatedCount());
}

// A packet clears only the bytes its new content leaves behind; whatever
// wrote the old bytes (appends kept by clear(), writes through data(), a
// clone), none may show past the new body.
TEST(ZuvaPacketBlock, RewrittenBodiesLeaveNoStaleBytesBehind)
{
    constexpr uint32_t kStale = 3000;
    // A case dirties a packet with stale, refills it with rewrite and names the new length.
    // Encryption changes the length: 5 bytes become 12 and 4 become 8, as rounding up to a
    // multiple of 4 and adding 4 gives. Decryption brings back the 5.
    struct Case {
        const char* what;
        void (*stale)(ZuvaPacket& pk);
        void (*rewrite)(ZuvaPacket& pk);
        uint32_t len; // of the new body
    };
    const Case cases[] = {
        {"appends, then a shorter body encrypted", [](ZuvaPacket& pk) { fill_body(pk, kStale, 0xee); },
         [](ZuvaPacket& pk) {
             pk.clear();
             pk.set_int(7);
             pk.set_int8(1);
             pk.xxtea_en();
         },
         12},
        {"a write through data(), then a shorter body encrypted",
         [](ZuvaPacket& pk) { pk.data()[DATA_BLOCK_LEN - 1] = 0xee; },
         [](ZuvaPacket& pk) {
             // No clear() is needed, as the body is still empty: the stale byte went in through
             // data() and did not change the length.
             pk.set_int(7);
             pk.xxtea_en();
         },
         8},
        {"a long body encrypted, then decrypted to a short one",
         [](ZuvaPacket& pk) { fill_body(pk, kStale, 0xee); },
         [](ZuvaPacket& pk) {
             pk.clear();
             pk.set_int(7);
             pk.set_int8(1);
             pk.xxtea_en();
             pk.xxtea_de();
         },
         5},
        {"a clone of a short body", [](ZuvaPacket& pk) { fill_body(pk, kStale, 0xee); },
         [](ZuvaPacket& pk) {
             // The target is not cleared first, so clone_set() itself has to deal with the 3000
             // old bytes.
             ZuvaPacket src;
             src.set_int(7);
             src.set_int8(1);
             pk.clone_set(&src);
         },
         5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ZuvaPacket pk;
        c.stale(pk);
        c.rewrite(pk);
        ASSERT_EQ(pk.get_msg_len(), c.len);
        const ZuvaPacket& view = pk;
        // Counts the non-zero bytes from the new end to the end of the block, so a failure tells
        // how many were left.
        uint32_t stale = 0;
        for (uint32_t i = c.len; i < DATA_BLOCK_LEN; ++i)
            stale += view.data()[i] != 0;
        EXPECT_EQ(stale, 0u);
    }
}
