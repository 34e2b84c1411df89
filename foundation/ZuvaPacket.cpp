/*
 * Builds and reads message bodies in a block borrowed from DataBlockMng. Appending moves the
 * length while reading moves a separate cursor, so a packet can be filled and then read from its
 * start. The dirty mark bounds the bytes that may be non-zero; it goes back to the pool with the
 * block and tells ClearFrom() how much to wipe. Encryption and decryption replace the body and its
 * length.
 */
#include "foundation/ZuvaPacket.h"

#include "foundation/zv_xxtea.h"
#include "zv_build_settings.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace {

const uint8_t* packet_key() { return reinterpret_cast<const uint8_t*>(ZV_PACKET_KEY); }

// Scratch for encrypting and decrypting a body: a failed decryption must
// leave the body as received, and padding may need one word more than the
// block holds. Per thread, because the LAN scan threads build packets too.
uint8_t* cipher_scratch()
{
    thread_local uint8_t scratch[DATA_BLOCK_LEN + 8];
    return scratch;
}

} // namespace

ZuvaPacket::ZuvaPacket()
{
    _Init();
}

ZuvaPacket::~ZuvaPacket()
{
    _Release();
}

void ZuvaPacket::_Init()
{
    DataBlockMng* pool = DataBlockMng::Instance();
    // A packet that is initialised again gives its old block back first, or the pool would never
    // get it.
    if (m_pBlock)
        pool->Remove(m_pBlock, m_nDirty);
    m_pBlock = pool->Create();
    m_nLen = 0;
    m_nDirty = 0;
    m_nMsgType = 0;
    m_nReadPos = 0;
    std::memset(m_szSenderAddr, 0, sizeof(m_szSenderAddr));
    m_nSenderPort = 0;
    m_bReadFailed = false;
}

void ZuvaPacket::_Release()
{
    if (m_pBlock) {
        DataBlockMng::Instance()->Remove(m_pBlock, m_nDirty);
        // Nulling the pointer keeps the destructor from returning the block twice after an
        // explicit _Release().
        m_pBlock = nullptr;
    }
}

void ZuvaPacket::clear()
{
    // The bytes stay in the block, so the dirty mark is left alone and still covers them.
    m_nLen = 0;
    m_nMsgType = 0;
    m_nReadPos = 0;
    std::memset(m_szSenderAddr, 0, sizeof(m_szSenderAddr));
    m_bReadFailed = false;
}

void ZuvaPacket::set(const void* src, int n)
{
    if (!m_pBlock || n < 0)
        return;
    // The sum is taken in 64 bits so it cannot wrap; an append that does not fit leaves the body
    // as it was.
    if (uint64_t(m_nLen) + uint64_t(n) > ZUVA_PACKET_MAX_BODY) {
        std::printf("error! out of ZuvaPacket mData range!\n");
        return;
    }
    if (n > 0)
        std::memcpy(m_pBlock->m_Data + m_nLen, src, size_t(n));
    m_nLen += uint32_t(n);
    m_nDirty = std::max(m_nDirty, m_nLen);
}

int ZuvaPacket::get(void* dst, int n)
{
    if (!m_pBlock || n < 0)
        return 0;
    if (int64_t(m_nReadPos) + int64_t(n) > int64_t(ZUVA_PACKET_MAX_BODY))
        return 0;
    // A read past the body but inside the block's limit still copies and returns n. With length 6
    // and cursor 4, a 4-byte read sets the flag, copies bytes 4 to 7 and leaves the cursor at 8.
    if (uint64_t(m_nReadPos) + uint64_t(n) > m_nLen)
        m_bReadFailed = true;
    if (n > 0)
        std::memcpy(dst, m_pBlock->m_Data + m_nReadPos, size_t(n));
    m_nReadPos += uint32_t(n);
    return n;
}

int32_t ZuvaPacket::get_int()
{
    int32_t v = 0;
    // Catches the reads get() refuses without setting the flag; the value then stays 0.
    if (get(&v, 4) != 4)
        m_bReadFailed = true;
    return v;
}

float ZuvaPacket::get_float()
{
    float v = 0.0f;
    if (get(&v, 4) != 4)
        m_bReadFailed = true;
    return v;
}

int64_t ZuvaPacket::get_int64()
{
    int64_t v = 0;
    if (get(&v, 8) != 8)
        m_bReadFailed = true;
    return v;
}

uint64_t ZuvaPacket::get_uint64()
{
    uint64_t v = 0;
    if (get(&v, 8) != 8)
        m_bReadFailed = true;
    return v;
}

int8_t ZuvaPacket::get_int8()
{
    int8_t v = 0;
    if (get(&v, 1) != 1)
        m_bReadFailed = true;
    return v;
}

void ZuvaPacket::it_pass(int n)
{
    // A negative n steps back. With length 10 and cursor 4, -6 gives 0 and 20 gives 10.
    int64_t pos = int64_t(m_nReadPos) + n;
    if (pos < 0)
        pos = 0;
    if (pos > int64_t(m_nLen))
        pos = m_nLen;
    m_nReadPos = uint32_t(pos);
}

void ZuvaPacket::clone_set(const ZuvaPacket* src)
{
    if (!src || !src->m_pBlock || !m_pBlock || src == this)
        return;
    m_nMsgType = src->m_nMsgType;
    m_nLen = src->m_nLen;
    std::memcpy(m_szSenderAddr, src->m_szSenderAddr, sizeof(m_szSenderAddr));
    // Copies up to the source's dirty mark, not just its length. If the source's mark is 40 and
    // ours is 100, bytes 0 to 39 are copied and 40 to 99 zeroed.
    std::memcpy(m_pBlock->m_Data, src->m_pBlock->m_Data, src->m_nDirty);
    ClearFrom(src->m_nDirty);
}

void ZuvaPacket::clone_get(ZuvaPacket* dst) const
{
    if (dst)
        dst->clone_set(this);
}

void ZuvaPacket::set_sender_addr(const char* addr)
{
    std::memset(m_szSenderAddr, 0, sizeof(m_szSenderAddr));
    // At most 65 of the 66 bytes are written, so the last zero always ends the string.
    if (addr)
        std::strncpy(m_szSenderAddr, addr, 65);
}

void ZuvaPacket::ClearFrom(uint32_t end)
{
    if (m_nDirty > end)
        std::memset(m_pBlock->m_Data + end, 0, m_nDirty - end);
    m_nDirty = end;
}

void ZuvaPacket::xxtea_en()
{
    if (!m_pBlock)
        return;
    size_t cipherLen = zv_xxtea_cipher_len(m_nLen);
    if (cipherLen > DATA_BLOCK_LEN) {
        std::printf("error! xxtea_en() nRetLen > DATA_BLOCK_LEN \n");
        return;
    }
    // The cipher fits the block (checked above), so it is made in place;
    // the encryption fails only before it writes.
    size_t got = zv_xxtea_encrypt(m_pBlock->m_Data, m_nLen, packet_key(), ZV_PACKET_KEY_LEN, m_pBlock->m_Data,
                                  DATA_BLOCK_LEN);
    if (got == 0) {
        std::printf("error! xxtea_en() retbuff == NULL \n");
        return;
    }
    m_nDirty = std::max(m_nDirty, uint32_t(got));
    ClearFrom(uint32_t(got));
    m_nLen = uint32_t(got);
}

bool ZuvaPacket::xxtea_de()
{
    if (!m_pBlock)
        return false;
    uint8_t* scratch = cipher_scratch();
    size_t plainLen = 0;
    if (!zv_xxtea_decrypt(m_pBlock->m_Data, m_nLen, packet_key(), ZV_PACKET_KEY_LEN, scratch, DATA_BLOCK_LEN + 8,
                          plainLen)) {
        std::printf("error! xxtea_de() retbuff == NULL \n");
        return false;
    }
    // Reached only after a successful decryption; the leftover cipher bytes behind the plain text
    // are zeroed next.
    std::memcpy(m_pBlock->m_Data, scratch, plainLen);
    ClearFrom(uint32_t(plainLen));
    m_nLen = uint32_t(plainLen);
    return true;
}
