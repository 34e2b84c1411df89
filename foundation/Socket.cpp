/*
 * Turns packets into framed, optionally signed messages on a socket and back. send_msg only queues
 * a frame in the send buffer, which write_buff empties as far as the system allows. Received bytes
 * gather in the receive buffer, where processRecv cuts out one frame at a time and passes it to
 * OnRecvPkMsgProcess. processRead is one poll: read, write, then check the heartbeat. Both ends
 * must agree on the connect key and on the count of signed frames. clear() resets this state and
 * raises m_nClearSerial, by which the parser notices a close made inside a handler.
 */
#include "foundation/Socket.h"

#include "foundation/zv_clock.h"
#include "foundation/zv_md5.h"
#include "foundation/zv_random.h"
#include "zv_build_settings.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <iterator>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>

#ifndef MSG_NOSIGNAL
// Where the system lacks the flag, 0 adds nothing to the flags of send.
#define MSG_NOSIGNAL 0
#endif

namespace {

// code7 is NUL-terminated within 8 bytes and key within 9.
void build_sign(const char* code7, uint64_t counter, const char* key, char out[32])
{
    char text[128];
    // Sender and receiver must build exactly the same text. Code abcdefg, counter 5 and key k1
    // give the prefix, then "abcdefg,5,k1," and the client version.
    std::snprintf(text, sizeof(text), "%s%s,%llu,%s,%s", ZV_SIGN_PREFIX, code7, static_cast<unsigned long long>(counter),
                  key, ZV_CLIENT_VERSION);
    md5_createSign(text, out);
}

} // namespace

Socket::Socket()
{
    std::memset(m_RecvBuff, 0, sizeof(m_RecvBuff));
    std::memset(m_SendBuff, 0, sizeof(m_SendBuff));
    std::memset(m_szConnectKey, 0, sizeof(m_szConnectKey));
}

Socket::~Socket()
{
    CloseDescriptor(false);
    // The list owns the saved packets, which clear() leaves alone, so they are freed here.
    while (ZVLinkNode* node = m_TempDataList.pop_front())
        delete static_cast<ZuvaPacket*>(node);
}

void Socket::OnConnect()
{
    SendHeartBeatForClient();
}

void Socket::OnClose(en_disconnet_ret reason, bool shutdownFirst)
{
    // Must come before clear(), which sets the descriptor to -1 and so loses it.
    CloseDescriptor(shutdownFirst);
    clear();
}

void Socket::Accept(int fd, const char* peerAddr) {}

void Socket::clear()
{
    m_bBlock = true;
    m_nSocket = -1;
    std::memset(m_RecvBuff, 0, sizeof(m_RecvBuff));
    std::memset(m_SendBuff, 0, sizeof(m_SendBuff));
    m_nRecvLen = 0;
    m_nSendTail = 0;
    // Both signature counters start again at zero with each connection, like those of the other
    // end.
    m_nSendCount = 0;
    m_nRecvCount = 0;
    std::memset(m_szConnectKey, 0, sizeof(m_szConnectKey));
    m_nHeartBeatTime = 0;
    m_bWaitHeartBeat = false;
    // Counted up, never reset, so that a caller can compare it before and after a handler.
    ++m_nClearSerial;
}

// Keeps at most 8 bytes and zeroes the rest, so the key stays terminated: ABCDEFGHIJ is stored as
// ABCDEFGH. The key passed in needs no terminator if it fills maxLen.
void Socket::StoreConnectKey(const char* key, size_t maxLen)
{
    std::memset(m_szConnectKey, 0, sizeof(m_szConnectKey));
    std::memcpy(m_szConnectKey, key, strnlen(key, std::min<size_t>(maxLen, 8)));
}

void Socket::SetLocalConnectKey(const char* key)
{
    if (!key || !key[0])
        return;
    StoreConnectKey(key, 8);
}

void Socket::send_msg(ZuvaPacket* pk)
{
    // Without a connection the packet is dropped silently.
    if (!pk || !isConnect())
        return;
    // Rewinds the packet so the body is copied from its start, wherever the caller had read to;
    // the second rewind at the end lets it be read or sent again.
    pk->restart();
    uint32_t bodyLen = pk->get_msg_len();
    // Added in 64 bits, since a body length near the 32-bit limit would wrap round to a small sum
    // and pass the check.
    uint64_t frameLen = uint64_t(ZV_FRAME_HEADER_LEN) + bodyLen;
    if (uint64_t(m_nSendTail) + frameLen > uint64_t(SEND_BUFFER_SIZE)) {
        // An overflow ends the connection instead of skipping one frame, and the frames already
        // queued go with it.
        OnClose(en_disconnet_send_overflow, true);
        std::printf("m_nSendTail + nPkTotalLen > SEND_BUFFER_SIZE\n");
        return;
    }

    ZVFrameHeader header{};
    header.magic = ZV_FRAME_MAGIC;
    header.msgType = pk->get_msg_type();
    header.bodyLen = bodyLen;
    if (m_bSign) {
        GetRandomStrCode(header.code, 7);
        header.code[7] = 0;
        build_sign(header.code, m_nSendCount, m_szConnectKey, header.sign);
        // Counts signed frames only, in step with the receiver, which counts the frames it
        // verifies.
        ++m_nSendCount;
    }

    uint8_t* dst = m_SendBuff + m_nSendTail;
    std::memcpy(dst, &header, sizeof(header));
    if (bodyLen > 0)
        pk->get(dst + ZV_FRAME_HEADER_LEN, int(bodyLen));
    m_nSendTail += int(frameLen);
    pk->restart();
}

bool Socket::write_buff()
{
    if (m_nSocket < 0)
        return false;
    if (m_nSendTail == 0)
        return true;
    // Never blocks the main thread: what the system cannot take now stays
    // queued for the next poll.
    ssize_t sent = ::send(m_nSocket, m_SendBuff, size_t(m_nSendTail), MSG_NOSIGNAL | MSG_DONTWAIT);
    if (sent > 0) {
        // The unsent rest moves to the front: with 300 bytes queued and 120 sent, 180 remain and
        // the next frame is added after them.
        std::memmove(m_SendBuff, m_SendBuff + sent, size_t(m_nSendTail - sent));
        m_nSendTail -= int(sent);
        return true;
    }
    if (sent == 0)
        return true;
    int err = errno;
    // A full system buffer or an interrupted call keeps the queue for the next poll. EPIPE does
    // not close here either; read_buff closes when recv reports the end of the stream.
    if (err != EAGAIN && err != EWOULDBLOCK && err != EINTR && err != EPIPE)
        OnClose(en_disconnet_socket_error, true);
    return false;
}

void Socket::SendHeartBeatForServer()
{
    ZuvaPacket pk;
    pk.set_msg_type(ZV_MSG_SOCKET_PONG);
    send_msg(&pk);
}

void Socket::SendHeartBeatForClient()
{
    ZuvaPacket pk;
    pk.set_msg_type(ZV_MSG_SOCKET_HEARTBEAT);
    send_msg(&pk);
    // One deadline serves two ends: if the answer is still missing then, the connection times out,
    // otherwise the next heartbeat is sent.
    m_nHeartBeatTime = ZVGetTimeTick() + ZV_HEARTBEAT_TIMEOUT_MS;
    m_bWaitHeartBeat = true;
}

bool Socket::read_buff()
{
    if (m_nSocket < 0)
        return false;
    // Without free space recv would be asked for 0 bytes and its 0 would look like a close by the
    // peer.
    if (m_nRecvLen >= RECV_BUFFER_SIZE) {
        OnClose(en_disconnet_recv_overflow, true);
        return false;
    }
    ssize_t got = ::recv(m_nSocket, m_RecvBuff + m_nRecvLen, size_t(RECV_BUFFER_SIZE - m_nRecvLen), 0);
    if (got < 0) {
        // Saved before printf, which may change errno.
        int err = errno;
        std::printf("read_buff???????????????GETERROR = %d\n", err);
        if (err != EAGAIN && err != EWOULDBLOCK && err != EINTR)
            OnClose(en_disconnet_socket_error, true);
        return false;
    }
    if (got == 0) {
        OnClose(en_disconnet_socket_error, true);
        return false;
    }
    m_nRecvLen += int(got);
    ParseBufferedFrames(nullptr, 0);
    return true;
}

void Socket::ParseBufferedFrames(const char* senderAddr, int senderPort)
{
    // Goes on while processRecv answers true, as one read may bring several frames; an incomplete
    // one stays buffered until more bytes arrive.
    while (m_nRecvLen > 2 && processRecv(senderAddr, senderPort)) {
    }
}

bool Socket::processRecv(const char* senderAddr, int senderPort)
{
    int start = -1;
    for (int i = 0; i + 1 < m_nRecvLen; ++i) {
        if (m_RecvBuff[i] == 0x55 && m_RecvBuff[i + 1] == 0xAA) {
            start = i;
            break;
        }
    }
    if (start < 0) {
        // A trailing 0x55 may be the first half of the next magic.
        bool keepLast = m_nRecvLen > 0 && m_RecvBuff[m_nRecvLen - 1] == 0x55;
        m_RecvBuff[0] = keepLast ? 0x55 : 0;
        m_nRecvLen = keepLast ? 1 : 0;
        return false;
    }
    if (start > 0) {
        // Bytes before the magic are dropped: with 01 02 55 AA the start is 2 and 55 AA moves to
        // the front.
        std::memmove(m_RecvBuff, m_RecvBuff + start, size_t(m_nRecvLen - start));
        m_nRecvLen -= start;
    }
    if (m_nRecvLen < ZV_FRAME_HEADER_LEN)
        return false;

    ZVFrameHeader header;
    std::memcpy(&header, m_RecvBuff, sizeof(header));
    // Such a frame can never be built into a packet; waiting for it would
    // stall the stream, so the connection goes.
    if (header.bodyLen > ZV_FRAME_MAX_BODY) {
        OnClose(en_disconnet_recv_overflow, true);
        m_nRecvLen = 0;
        return false;
    }
    int frameLen = ZV_FRAME_HEADER_LEN + int(header.bodyLen);
    if (m_nRecvLen < frameLen)
        return false;

    if (m_bVerify) {
        char code[8] = {};
        // At most 7 bytes go into the zeroed array, so the code is terminated even if the header's
        // is not.
        std::memcpy(code, header.code, strnlen(header.code, 7));
        char expected[32];
        build_sign(code, m_nRecvCount, m_szConnectKey, expected);
        // Reached only once the whole frame is here, so a frame that arrives in pieces is counted
        // once. Counting it on each attempt would break every later signature.
        ++m_nRecvCount;
        if (std::memcmp(expected, header.sign, sizeof(expected)) != 0) {
            OnClose(en_disconnet_bad_sign, true);
            m_nRecvLen = 0;
            return true;
        }
    }

    ZuvaPacket pk;
    pk.set(m_RecvBuff + ZV_FRAME_HEADER_LEN, int(header.bodyLen));
    pk.set_msg_type(header.msgType);
    if (senderAddr)
        pk.set_sender_addr(senderAddr);
    pk.set_sender_port(senderPort);

    // The handler may close the connection, which empties the buffer. Removing a 60-byte frame
    // from a length of 0 would then give -60, a huge size for memmove.
    uint32_t serial = m_nClearSerial;
    OnRecvPkMsgProcess(&pk);
    if (serial != m_nClearSerial) {
        m_nRecvLen = 0;
        return true;
    }
    std::memmove(m_RecvBuff, m_RecvBuff + frameLen, size_t(m_nRecvLen - frameLen));
    m_nRecvLen -= frameLen;
    return true;
}

void Socket::processUdpRecvFrom()
{
    if (!select_read())
        return;
    if (m_nRecvLen >= RECV_BUFFER_SIZE) {
        OnClose(en_disconnet_recv_overflow, true);
        return;
    }
    sockaddr_in from{};
    socklen_t fromLen = sizeof(from);
    ssize_t got = ::recvfrom(m_nSocket, m_RecvBuff + m_nRecvLen, size_t(RECV_BUFFER_SIZE - m_nRecvLen), 0,
                             reinterpret_cast<sockaddr*>(&from), &fromLen);
    // Unlike in read_buff, an error or an empty datagram does not close the socket.
    if (got <= 0)
        return;
    m_nRecvLen += int(got);
    char addr[INET_ADDRSTRLEN] = {};
    inet_ntop(AF_INET, &from.sin_addr, addr, sizeof(addr));
    ParseBufferedFrames(addr, ntohs(from.sin_port));
}

void Socket::processAccept()
{
    if (!select_read())
        return;
    sockaddr_in peer{};
    socklen_t peerLen = sizeof(peer);
    int fd = ::accept(m_nSocket, reinterpret_cast<sockaddr*>(&peer), &peerLen);
    char addr[INET_ADDRSTRLEN] = {};
    inet_ntop(AF_INET, &peer.sin_addr, addr, sizeof(addr));
    Accept(fd, addr);
}

void Socket::set_recv_buff(const void* bytes, int n)
{
    if (!bytes || n <= 2 || n > RECV_BUFFER_SIZE)
        return;
    // Replaces what was buffered instead of adding to it; memmove allows bytes to point into the
    // buffer itself.
    std::memmove(m_RecvBuff, bytes, size_t(n));
    m_nRecvLen = n;
    ParseBufferedFrames(nullptr, 0);
}

bool Socket::processRead()
{
    // Reading comes first, so answers queued by the handlers can leave in the same poll, and a
    // heartbeat answer that has arrived counts before the deadline is checked.
    if (select_read())
        read_buff();
    if (select_write())
        write_buff();
    return processHeartBeat();
}

bool Socket::processHeartBeat()
{
    // A time of 0 means that no heartbeat has been sent yet on this connection.
    if (!isConnect() || m_nHeartBeatTime == 0)
        return true;
    if (ZVGetTimeTick() < m_nHeartBeatTime)
        return true;
    if (m_bWaitHeartBeat) {
        OnClose(en_disconnet_heartbeat_timeout, true);
        m_nHeartBeatTime = 0;
        m_bWaitHeartBeat = false;
        return false;
    }
    m_nHeartBeatTime = 0;
    m_bWaitHeartBeat = false;
    SendHeartBeatForClient();
    return true;
}

void Socket::OnRecvPkMsgProcess(ZuvaPacket* pk)
{
    using Handler = void (*)(Socket&, ZuvaPacket*);
    // Indexed by message type minus the first type: 83 gives index 1, the ping, while 81 gives -1
    // and 87 gives 5, both ignored. The assertion below checks the length only, so the order must
    // be kept by hand.
    static constexpr Handler kHandlers[] = {
        [](Socket& s, ZuvaPacket* p) { s.ProcessHello(p); },           // 82
        [](Socket& s, ZuvaPacket* p) { s.ProcessPing(p); },            // 83
        [](Socket& s, ZuvaPacket* p) { s.ProcessIgnored(p); },         // 84: only ever sent
        [](Socket& s, ZuvaPacket* p) { s.ProcessIgnored(p); },         // 85: only ever sent
        [](Socket& s, ZuvaPacket* p) { s.ProcessHeartBeatAnswer(p); }, // 86
    };
    static_assert(std::size(kHandlers) == ZV_MSG_SOCKET_HEARTBEAT_ANSWER - ZV_MSG_SOCKET_HELLO + 1);
    if (!pk)
        return;
    int index = pk->get_msg_type() - ZV_MSG_SOCKET_HELLO;
    if (index < 0 || index >= int(std::size(kHandlers)))
        return;
    kHandlers[index](*this, pk);
}

void Socket::ProcessHello(ZuvaPacket* pk)
{
    // A further hello is ignored, so the key cannot change during a connection.
    if (isConnect())
        return;
    char key[9] = {};
    pk->restart();
    uint32_t n = std::min<uint32_t>(pk->remaining(), 8);
    if (n > 0)
        pk->get(key, int(n));
    // Derived handlers may read the hello themselves after this one.
    pk->restart();
    if (key[0] == 0)
        return;
    // Stored before OnConnect, whose first heartbeat may already be signed with it.
    StoreConnectKey(key, 8);
    OnConnect();
}

void Socket::ProcessPing(ZuvaPacket* pk)
{
    if (isConnect())
        SendHeartBeatForServer();
}

void Socket::ProcessHeartBeatAnswer(ZuvaPacket* pk)
{
    // The deadline stays as it is, so the next heartbeat waits for it instead of following at
    // once.
    m_bWaitHeartBeat = false;
}

void Socket::SaveTempData(ZuvaPacket* pk)
{
    if (!pk)
        return;
    for (ZVLinkNode* node = m_TempDataList.m_pFirst; node; node = node->m_pNext) {
        auto* saved = static_cast<ZuvaPacket*>(node);
        if (saved->get_msg_type() == pk->get_msg_type()) {
            // One packet is kept per type: a newer one overwrites the older in its place, so the
            // sending order stays that of the first saves.
            saved->clone_set(pk);
            return;
        }
    }
    auto* copy = new ZuvaPacket();
    copy->clone_set(pk);
    m_TempDataList.push_back(copy);
}

void Socket::RemoveTempDataByMsgType(int16_t type)
{
    for (ZVLinkNode* node = m_TempDataList.m_pFirst; node; node = node->m_pNext) {
        auto* saved = static_cast<ZuvaPacket*>(node);
        if (saved->get_msg_type() == type) {
            // Unlinked before it is deleted, and the loop ends here, so the freed node is not read
            // for its successor.
            m_TempDataList.unlink(node);
            delete saved;
            return;
        }
    }
}

void Socket::SendTempData()
{
    ZVLinkNode* node = m_TempDataList.m_pFirst;
    while (node) {
        ZVLinkNode* next = node->m_pNext;
        // Sending does not remove a packet: it stays saved, and goes out again at the next call,
        // until RemoveTempDataByMsgType drops it.
        send_msg(static_cast<ZuvaPacket*>(node));
        node = next;
    }
}
