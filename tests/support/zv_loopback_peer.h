#pragma once

// Scripted peers for socket tests: plain BSD sockets on 127.0.0.1 that write
// raw bytes and frames as another endpoint would, and capture what the socket
// under test sends. The frame layout is written out here on its own, so tests
// check the socket code against it rather than against itself.
// Waits use the system's steady clock (tests drive the game clock), and every
// wait is bounded.

#include <cstdint>
#include <string>
#include <vector>

namespace zvtest {

constexpr int kPeerWaitMs = 3000;

struct PeerFrame {
    int16_t type = 0;
    uint32_t bodyLen = 0;
    std::string sign; // 32 bytes as sent
    std::string code; // 8 bytes as sent
    std::string body;
};

// A frame as a peer writes it: magic 55 AA, int16 type, uint32 body length,
// 32 signature bytes, 8 code bytes (zeros when not given), then the body.
std::string MakeFrame(int16_t type, const std::string& body, const std::string& sign = {},
                      const std::string& code = {});
// Only the 48-byte header, with any declared body length.
std::string MakeFrameHeader(int16_t type, uint32_t bodyLen, const std::string& sign = {},
                            const std::string& code = {});

// Waits until fd is readable (or has hung up).
bool WaitReadable(int fd, int waitMs = kPeerWaitMs);
// Waits until at least n bytes are queued for reading on a stream descriptor.
bool WaitBytesQueued(int fd, size_t n, int waitMs = kPeerWaitMs);

// A TCP listener on 127.0.0.1 with an ephemeral port.
class LoopbackListener {
public:
    explicit LoopbackListener(int backlog = 8);
    ~LoopbackListener();
    LoopbackListener(const LoopbackListener&) = delete;
    LoopbackListener& operator=(const LoopbackListener&) = delete;

    uint16_t port() const { return m_Port; }
    int fd() const { return m_Fd; }
    // The next connection's descriptor, or -1 when none came in time.
    int AcceptFd(int waitMs = kPeerWaitMs);

private:
    int m_Fd = -1;
    uint16_t m_Port = 0;
};

// One end of a TCP connection, owned.
class LoopbackPeer {
public:
    LoopbackPeer() = default;
    explicit LoopbackPeer(int fd) : m_Fd(fd) {}
    ~LoopbackPeer();
    LoopbackPeer(const LoopbackPeer&) = delete;
    LoopbackPeer& operator=(const LoopbackPeer&) = delete;

    // Connects to 127.0.0.1:port (blocking).
    static int ConnectTo(uint16_t port);

    int fd() const { return m_Fd; }
    bool Send(const std::string& bytes);
    void Close();

    // Reads until `count` complete frames are captured or the wait ends, and
    // returns the captured frames not returned before (possibly fewer).
    std::vector<PeerFrame> ReadFrames(size_t count, int waitMs = kPeerWaitMs);
    // Bytes received but not yet part of a complete frame.
    size_t pending() const { return m_Buffer.size(); }

private:
    void ParseFrames();

    int m_Fd = -1;
    std::string m_Buffer;
    std::vector<PeerFrame> m_Frames;
};

// A UDP socket bound to 127.0.0.1 with an ephemeral port.
class LoopbackUdpPeer {
public:
    LoopbackUdpPeer();
    ~LoopbackUdpPeer();
    LoopbackUdpPeer(const LoopbackUdpPeer&) = delete;
    LoopbackUdpPeer& operator=(const LoopbackUdpPeer&) = delete;

    uint16_t port() const { return m_Port; }
    bool SendTo(uint16_t port, const std::string& datagram);
    // The next datagram, or empty when none came in time.
    std::string Receive(int waitMs = kPeerWaitMs);

private:
    int m_Fd = -1;
    uint16_t m_Port = 0;
};

// Binds fd to 127.0.0.1 with an ephemeral port and returns the port (0 on failure).
uint16_t BindLoopback(int fd);

} // namespace zvtest
