#pragma once

#include "foundation/DataBlockMng.h"
#include "foundation/ZVLinkNode.h"

#include <cstdint>

// Largest body that can be built by appending: one byte less than the block.
constexpr uint32_t ZUVA_PACKET_MAX_BODY = 0xfffe;

// One message: a 16-bit type and a body of raw little-endian values held in a
// pooled payload block. Writers append in order; readers read back in the same
// order and widths. Readers of outside input check `remaining()` (or
// `read_failed()`) before they change any state.
class ZuvaPacket : public ZVLinkNode {
public:
    ZuvaPacket();
    ~ZuvaPacket() override;
    ZuvaPacket(const ZuvaPacket&) = delete;
    ZuvaPacket& operator=(const ZuvaPacket&) = delete;

    void _Init() override;
    void _Release() override;
    void clear();

    void set_msg_type(int16_t type) { m_nMsgType = type; }
    int16_t get_msg_type() const { return m_nMsgType; }
    uint32_t get_msg_len() const { return m_nLen; }

    void set(const void* src, int n);
    void set_int(int32_t v) { set(&v, 4); }
    void set_float(float v) { set(&v, 4); }
    void set_int64(int64_t v) { set(&v, 8); }
    void set_uint64(uint64_t v) { set(&v, 8); }
    void set_int8(int8_t v) { set(&v, 1); }

    int get(void* dst, int n);
    int32_t get_int();
    float get_float();
    int64_t get_int64();
    uint64_t get_uint64();
    int8_t get_int8();

    void restart() { m_nReadPos = 0; }
    bool it_end() const { return m_nReadPos >= m_nLen; }
    void it_pass(int n);

    // Body bytes not yet read (0 once the cursor is at or past the body's end).
    uint32_t remaining() const { return m_nReadPos < m_nLen ? m_nLen - m_nReadPos : 0; }
    uint32_t get_read_pos() const { return m_nReadPos; }
    // Set by a read that went past the body's end since the last `_Init`,
    // `clear` or `clear_read_failed`.
    bool read_failed() const { return m_bReadFailed; }
    void clear_read_failed() { m_bReadFailed = false; }

    void clone_set(const ZuvaPacket* src);
    void clone_get(ZuvaPacket* dst) const;

    void xxtea_en();
    bool xxtea_de();

    const uint8_t* data() const { return m_pBlock ? m_pBlock->m_Data : nullptr; }
    // The caller may write anywhere in the block.
    uint8_t* data()
    {
        m_nDirty = DATA_BLOCK_LEN;
        return m_pBlock ? m_pBlock->m_Data : nullptr;
    }

    const char* get_sender_addr() const { return m_szSenderAddr; }
    void set_sender_addr(const char* addr);
    int32_t get_sender_port() const { return m_nSenderPort; }
    void set_sender_port(int32_t port) { m_nSenderPort = port; }

private:
    // Zeroes the block from end up to the mark of written bytes, which
    // becomes end.
    void ClearFrom(uint32_t end);

    DataBlock* m_pBlock = nullptr;
    uint32_t m_nLen = 0;
    // Bytes from the block's start that may not be zero; every byte past
    // them is. The block comes zeroed from the pool, so rewriting a body
    // clears only what its new content leaves behind.
    uint32_t m_nDirty = 0;
    int16_t m_nMsgType = 0;
    uint32_t m_nReadPos = 0;
    char m_szSenderAddr[66] = {};
    int32_t m_nSenderPort = 0;
    bool m_bReadFailed = false;
};
