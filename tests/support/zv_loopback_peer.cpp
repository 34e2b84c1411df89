/*
 * Builds length-prefixed frames byte by byte and moves them, or raw bytes, over TCP and UDP
 * sockets bound to loopback. A listener hands out accepted descriptors, which a LoopbackPeer can
 * then own and close. Received bytes pile up in the peer's buffer, are cut into frames there, and
 * leave through ReadFrames. Timed waits fix a deadline at the start, so retries spend what is left
 * of the budget instead of restarting it.
 */
#include "support/zv_loopback_peer.h"

#include <chrono>
#include <cstring>
#include <thread>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <unistd.h>

#ifndef MSG_NOSIGNAL
#define MSG_NOSIGNAL 0
#endif

namespace zvtest {

namespace {

using SteadyClock = std::chrono::steady_clock;

// Clamped at 0 because poll takes a negative timeout as "wait forever". Fractions are dropped, so
// 0.9 ms left gives 0, a plain check without waiting.
int remaining_ms(SteadyClock::time_point deadline)
{
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - SteadyClock::now()).count();
    return left > 0 ? int(left) : 0;
}

sockaddr_in loopback_addr(uint16_t port)
{
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_port = htons(port);
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    return addr;
}

// Lowest byte first whatever the host order: 300 (0x12C) in 4 bytes becomes 2C 01 00 00.
void put_le(std::string& out, uint64_t v, int width)
{
    for (int i = 0; i < width; ++i)
        out.push_back(char((v >> (8 * i)) & 0xff));
}

uint64_t get_le(const std::string& in, size_t at, int width)
{
    uint64_t v = 0;
    // The uint8_t cast matters where char is signed: without it a byte such as 0xAA would widen to
    // a negative value and set all the higher bits.
    for (int i = 0; i < width; ++i)
        v |= uint64_t(uint8_t(in[at + size_t(i)])) << (8 * i);
    return v;
}

// Longer text is cut and shorter text is padded with zeros, which keeps the header at 2 + 2 + 4 +
// 32 + 8 = 48 bytes.
std::string fixed(const std::string& text, size_t width)
{
    std::string out = text.substr(0, width);
    out.resize(width, '\0');
    return out;
}

} // namespace

std::string MakeFrameHeader(int16_t type, uint32_t bodyLen, const std::string& sign, const std::string& code)
{
    std::string out;
    out.push_back(char(0x55));
    out.push_back(char(0xAA));
    put_le(out, uint16_t(type), 2);
    put_le(out, bodyLen, 4);
    out += fixed(sign, 32);
    out += fixed(code, 8);
    return out;
}

std::string MakeFrame(int16_t type, const std::string& body, const std::string& sign, const std::string& code)
{
    return MakeFrameHeader(type, uint32_t(body.size()), sign, code) + body;
}

bool WaitReadable(int fd, int waitMs)
{
    pollfd p{fd, POLLIN, 0};
    auto deadline = SteadyClock::now() + std::chrono::milliseconds(waitMs);
    for (;;) {
        int r = ::poll(&p, 1, remaining_ms(deadline));
        if (r > 0)
            return true;
        // A negative result, such as an interrupted poll, is retried with the remaining time until
        // the deadline passes.
        if (r == 0 || SteadyClock::now() >= deadline)
            return false;
    }
}

bool WaitBytesQueued(int fd, size_t n, int waitMs)
{
    auto deadline = SteadyClock::now() + std::chrono::milliseconds(waitMs);
    for (;;) {
        int queued = 0;
        if (ioctl(fd, FIONREAD, &queued) == 0 && size_t(queued) >= n)
            return true;
        if (SteadyClock::now() >= deadline)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}

uint16_t BindLoopback(int fd)
{
    // Port 0 lets the kernel pick a free port; getsockname then overwrites addr with the real one.
    sockaddr_in addr = loopback_addr(0);
    if (::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof(addr)) != 0)
        return 0;
    socklen_t len = sizeof(addr);
    if (getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len) != 0)
        return 0;
    return ntohs(addr.sin_port);
}

LoopbackListener::LoopbackListener(int backlog)
{
    m_Fd = ::socket(AF_INET, SOCK_STREAM, 0);
    if (m_Fd < 0)
        return;
    m_Port = BindLoopback(m_Fd);
    if (m_Port == 0 || ::listen(m_Fd, backlog) != 0) {
        ::close(m_Fd);
        m_Fd = -1;
        m_Port = 0;
    }
}

LoopbackListener::~LoopbackListener()
{
    if (m_Fd >= 0)
        ::close(m_Fd);
}

// The caller owns the returned descriptor and must close it.
int LoopbackListener::AcceptFd(int waitMs)
{
    if (m_Fd < 0 || !WaitReadable(m_Fd, waitMs))
        return -1;
    return ::accept(m_Fd, nullptr, nullptr);
}

LoopbackPeer::~LoopbackPeer()
{
    Close();
}

int LoopbackPeer::ConnectTo(uint16_t port)
{
    int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    if (fd < 0)
        return -1;
    sockaddr_in addr = loopback_addr(port);
    if (::connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof(addr)) != 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}

// Loops because send may take only part of the data. After false, some leading bytes may already
// have gone out.
bool LoopbackPeer::Send(const std::string& bytes)
{
    size_t done = 0;
    while (done < bytes.size()) {
        ssize_t n = ::send(m_Fd, bytes.data() + done, bytes.size() - done, MSG_NOSIGNAL);
        if (n <= 0)
            return false;
        done += size_t(n);
    }
    return true;
}

void LoopbackPeer::Close()
{
    if (m_Fd >= 0)
        ::close(m_Fd);
    // Resetting to -1 makes a second Close, or the destructor after it, harmless; the number may
    // belong to another socket by then.
    m_Fd = -1;
}

void LoopbackPeer::ParseFrames()
{
    for (;;) {
        size_t magic = m_Buffer.find("\x55\xAA");
        if (magic == std::string::npos)
            return;
        if (m_Buffer.size() - magic < 48)
            return;
        uint32_t bodyLen = uint32_t(get_le(m_Buffer, magic + 4, 4));
        // Subtracting is safe since at least 48 bytes are known to follow magic. An incomplete
        // frame stays in the buffer for the next call.
        if (m_Buffer.size() - magic - 48 < bodyLen)
            return;
        PeerFrame frame;
        frame.type = int16_t(get_le(m_Buffer, magic + 2, 2));
        frame.bodyLen = bodyLen;
        frame.sign = m_Buffer.substr(magic + 8, 32);
        frame.code = m_Buffer.substr(magic + 40, 8);
        frame.body = m_Buffer.substr(magic + 48, bodyLen);
        m_Frames.push_back(frame);
        // Drops the frame and any stray bytes before it: magic at 3 with a 5-byte body erases 3 +
        // 48 + 5 = 56 bytes.
        m_Buffer.erase(0, magic + 48 + bodyLen);
    }
}

std::vector<PeerFrame> LoopbackPeer::ReadFrames(size_t count, int waitMs)
{
    auto deadline = SteadyClock::now() + std::chrono::milliseconds(waitMs);
    ParseFrames();
    while (m_Frames.size() < count && m_Fd >= 0) {
        pollfd p{m_Fd, POLLIN, 0};
        if (::poll(&p, 1, remaining_ms(deadline)) <= 0)
            break;
        char chunk[65536];
        ssize_t n = ::recv(m_Fd, chunk, sizeof(chunk), 0);
        if (n <= 0)
            break;
        m_Buffer.append(chunk, size_t(n));
        ParseFrames();
    }
    // Swapping empties m_Frames, so no frame is returned twice. One recv can complete several
    // frames, so the result may exceed count.
    std::vector<PeerFrame> out;
    out.swap(m_Frames);
    return out;
}

LoopbackUdpPeer::LoopbackUdpPeer()
{
    m_Fd = ::socket(AF_INET, SOCK_DGRAM, 0);
    if (m_Fd >= 0)
        m_Port = BindLoopback(m_Fd);
}

LoopbackUdpPeer::~LoopbackUdpPeer()
{
    if (m_Fd >= 0)
        ::close(m_Fd);
}

bool LoopbackUdpPeer::SendTo(uint16_t port, const std::string& datagram)
{
    sockaddr_in addr = loopback_addr(port);
    ssize_t n = ::sendto(m_Fd, datagram.data(), datagram.size(), 0, reinterpret_cast<sockaddr*>(&addr), sizeof(addr));
    return n == ssize_t(datagram.size());
}

std::string LoopbackUdpPeer::Receive(int waitMs)
{
    if (m_Fd < 0 || !WaitReadable(m_Fd, waitMs))
        return {};
    char buf[65536];
    // MSG_DONTWAIT keeps recv from blocking if the datagram poll reported is gone. The buffer
    // exceeds the largest UDP payload over IPv4, so nothing is truncated; a zero-length datagram
    // looks like a timeout.
    ssize_t n = ::recv(m_Fd, buf, sizeof(buf), MSG_DONTWAIT);
    return n > 0 ? std::string(buf, size_t(n)) : std::string();
}

} // namespace zvtest
