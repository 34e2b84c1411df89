#pragma once

// Frame of every TCP message and every UDP datagram (little-endian):
//
//   offset  0         2         4                   8
//           +---------+---------+-------------------+
//           | 55  AA  |  type   |    body length    |
//           | magic   |  int16  |      uint32       |
//           +---------+---------+-------------------+
//   offset  8                                      40
//           +-----------------------------------------+
//           | signature: 32 lower-case hex characters |
//           | (no NUL; 32 zero bytes when unsigned)   |
//           +-----------------------------------------+
//   offset 40                            47  48
//           +-------------------------------+----+
//           | code: 7 chars of [0-9a-z]     | 00 |
//           | (8 zero bytes when unsigned)  |    |
//           +-------------------------------+----+
//   offset 48: body, `body length` bytes (at most 65,534)
//
// Signature text: "%s%s,%llu,%s,%s" of (ZV_SIGN_PREFIX, code, frame counter,
// connection key, ZV_CLIENT_VERSION); the signature is md5_createSign of it.
// Both sides count frames from 0 after each connect.

#include "foundation/ZVLinkNode.h"
#include "foundation/ZuvaPacket.h"

#include <bit>
#include <cstddef>
#include <cstdint>
#include <type_traits>

static_assert(std::endian::native == std::endian::little, "frames are copied as raw little-endian bytes");

constexpr uint16_t ZV_FRAME_MAGIC = 0xAA55;
constexpr int ZV_FRAME_HEADER_LEN = 48;
constexpr uint32_t ZV_FRAME_MAX_BODY = ZUVA_PACKET_MAX_BODY;
constexpr int RECV_BUFFER_SIZE = 0x20000;
constexpr int SEND_BUFFER_SIZE = 0x10000;
constexpr uint64_t ZV_HEARTBEAT_TIMEOUT_MS = 50000;
constexpr int ZV_SOCKET_CONNECT_TIMEOUT_MS = 5000;

struct ZVFrameHeader {
    uint16_t magic;
    int16_t msgType;
    uint32_t bodyLen;
    char sign[32];
    char code[8];
};
static_assert(sizeof(ZVFrameHeader) == ZV_FRAME_HEADER_LEN);
static_assert(std::is_trivially_copyable_v<ZVFrameHeader>);
static_assert(offsetof(ZVFrameHeader, msgType) == 2);
static_assert(offsetof(ZVFrameHeader, bodyLen) == 4);
static_assert(offsetof(ZVFrameHeader, sign) == 8);
static_assert(offsetof(ZVFrameHeader, code) == 40);

// Control messages every socket understands. All bodies are empty except the
// hello: char[9] connection key, NUL-terminated.
constexpr int16_t ZV_MSG_SOCKET_HELLO = 82;            // peer -> socket
constexpr int16_t ZV_MSG_SOCKET_PING = 83;             // peer -> socket, answered by 84
constexpr int16_t ZV_MSG_SOCKET_PONG = 84;             // socket -> peer
constexpr int16_t ZV_MSG_SOCKET_HEARTBEAT = 85;        // socket -> peer, answered by 86
constexpr int16_t ZV_MSG_SOCKET_HEARTBEAT_ANSWER = 86; // peer -> socket

enum en_disconnet_ret {
    en_disconnet_send_overflow = 0,
    en_disconnet_socket_error = 1,
    en_disconnet_recv_overflow = 2,
    en_disconnet_bad_sign = 3,
    en_disconnet_heartbeat_timeout = 4,
};

// A polled network endpoint: one descriptor, a fixed receive and send buffer,
// framing, optional signing, keep-alive and saved requests. Nothing runs on its
// own; the owner polls it from the main thread and every readiness check has a
// zero timeout. Objects are large (about 192 KiB): allocate them on the heap.
class Socket {
public:
    Socket();
    Socket(const Socket&) = delete;
    Socket& operator=(const Socket&) = delete;

    // Virtual operations, in this order; derived endpoints override them.
    virtual void OnConnect();
    virtual void OnClose(en_disconnet_ret reason, bool shutdownFirst);
    virtual void Accept(int fd, const char* peerAddr);
    virtual void send_msg(ZuvaPacket* pk);
    virtual void OnRecvPkMsgProcess(ZuvaPacket* pk);
    // Closes a descriptor still open and frees the saved requests.
    virtual ~Socket();

    void clear();
    bool open_fd(int type, int protocol, int family);
    void set_block(bool block);
    bool connect(const char* host, uint16_t port, int16_t family, int* error);
    static bool is_dot_dec_ip(const char* text);
    // Writes the first non-loopback IPv4 address of an interface that is up
    // ("eth0" preferred, then "en0", then any other) as dotted text into buf;
    // empty text and false when there is none.
    static bool get_local_ip(char* buf, int size);

    bool isConnect() const { return m_szConnectKey[0] != 0; }
    // Marks the socket connected with a key, as a hello would, without calling
    // OnConnect: for links whose peer never sends a hello (accepted LAN links,
    // the battle client). A null or empty key changes nothing.
    void SetLocalConnectKey(const char* key);
    // Takes over an accepted descriptor (closing one still open first).
    void AttachSocket(int fd);

    bool write_buff();
    void SendHeartBeatForServer();
    void SendHeartBeatForClient();

    bool select_read();
    bool select_write();
    bool read_buff();
    bool processRecv(const char* senderAddr, int senderPort);
    void processUdpRecvFrom();
    void processAccept();
    void set_recv_buff(const void* bytes, int n);

    bool processRead();
    bool processHeartBeat();

    void SaveTempData(ZuvaPacket* pk);
    void RemoveTempDataByMsgType(int16_t type);
    int GetTempDataListSize() const { return m_TempDataList.m_nCount; }
    void SendTempData();

    int GetSocket() const { return m_nSocket; }
    bool IsBlock() const { return m_bBlock; }
    int GetSendTail() const { return m_nSendTail; }
    int GetRecvLen() const { return m_nRecvLen; }
    void SetSign(bool sign) { m_bSign = sign; }
    bool IsSign() const { return m_bSign; }
    uint64_t GetSendCount() const { return m_nSendCount; }
    void SetVerify(bool verify) { m_bVerify = verify; }
    bool IsVerify() const { return m_bVerify; }
    uint64_t GetRecvCount() const { return m_nRecvCount; }
    const char* GetConnectKey() const { return m_szConnectKey; }
    uint64_t GetHeartBeatTime() const { return m_nHeartBeatTime; }
    bool IsWaitHeartBeat() const { return m_bWaitHeartBeat; }
    void SetConnectTimeout(int ms) { m_nConnectTimeoutMs = ms; }
    int GetConnectTimeout() const { return m_nConnectTimeoutMs; }

protected:
    int m_nSocket = -1;
    bool m_bBlock = true;
    uint8_t m_RecvBuff[RECV_BUFFER_SIZE];
    int m_nRecvLen = 0;
    uint8_t m_SendBuff[SEND_BUFFER_SIZE];
    int m_nSendTail = 0;
    bool m_bSign = false;
    uint64_t m_nSendCount = 0;
    bool m_bVerify = false;
    uint64_t m_nRecvCount = 0;
    // At most 8 characters; the ninth byte always stays 0.
    char m_szConnectKey[9];
    ZVLinkList m_TempDataList;
    uint64_t m_nHeartBeatTime = 0;
    bool m_bWaitHeartBeat = false;

private:
    void ProcessHello(ZuvaPacket* pk);
    void ProcessPing(ZuvaPacket* pk);
    void ProcessHeartBeatAnswer(ZuvaPacket* pk);
    void ProcessIgnored(ZuvaPacket* pk) {}
    void StoreConnectKey(const char* key, size_t maxLen);
    void CloseDescriptor(bool shutdownFirst);
    void ParseBufferedFrames(const char* senderAddr, int senderPort);

    int m_nConnectTimeoutMs = ZV_SOCKET_CONNECT_TIMEOUT_MS;
    // Bumped by every clear, so parsing can tell that a handler closed the socket.
    uint32_t m_nClearSerial = 0;
};
