// Descriptor life, connecting and address helpers of Socket.
#include "foundation/Socket.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

#include <arpa/inet.h>
#include <fcntl.h>
#include <ifaddrs.h>
#include <net/if.h>
#include <netdb.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

// A broken pipe must never raise SIGPIPE: Linux and Android suppress it per
// send (MSG_NOSIGNAL); Apple systems per descriptor.
void suppress_sigpipe(int fd)
{
#ifdef SO_NOSIGPIPE
    int on = 1;
    setsockopt(fd, SOL_SOCKET, SO_NOSIGPIPE, &on, sizeof(on));
#else
    (void)fd;
#endif
}

bool poll_ready(int fd, short events)
{
    // poll ignores a negative descriptor, so a closed socket is answered here without a system
    // call.
    if (fd < 0)
        return false;
    pollfd p{fd, events, 0};
    // A failed or interrupted poll looks the same as "not ready"; the caller just sees false.
    if (::poll(&p, 1, 0) <= 0 || (p.revents & POLLNVAL))
        return false;
    // Errors and hang-ups count as ready, as with select: the following
    // receive or send reports them.
    return (p.revents & (events | POLLERR | POLLHUP)) != 0;
}

// Reads a text that Socket::is_dot_dec_ip accepted. Parts are plain decimal:
// leading zeros do not make them octal as inet_addr would.
in_addr parse_dotted(const char* text)
{
    uint32_t host = 0, part = 0;
    for (const char* p = text; *p; ++p) {
        if (*p == '.') {
            host = (host << 8) | part;
            part = 0;
        } else {
            part = part * 10 + uint32_t(*p - '0');
        }
    }
    host = (host << 8) | part;
    in_addr addr{};
    addr.s_addr = htonl(host);
    return addr;
}

bool resolve_host(const char* host, int16_t family, sockaddr_in& out)
{
    // Dotted text needs no resolver, so a numeric address is not held up by a name lookup.
    if (Socket::is_dot_dec_ip(host)) {
        out.sin_addr = parse_dotted(host);
        return true;
    }
    addrinfo hints{};
    hints.ai_family = family;
    // Naming one socket type keeps getaddrinfo from listing the same address once per type.
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* found = nullptr;
    if (getaddrinfo(host, nullptr, &hints, &found) != 0 || !found)
        return false;
    // Only the first result is looked at: if it is not IPv4 the call fails, even when an IPv4
    // entry follows.
    bool ok = found->ai_family == AF_INET && found->ai_addrlen >= sizeof(sockaddr_in);
    if (ok)
        out.sin_addr = reinterpret_cast<const sockaddr_in*>(found->ai_addr)->sin_addr;
    freeaddrinfo(found);
    return ok;
}

// Connects a non-blocking descriptor, waiting at most timeoutMs (no bound when
// not positive); 0 or the system error number.
int connect_bounded(int fd, const sockaddr_in& addr, int timeoutMs)
{
    if (::connect(fd, reinterpret_cast<const sockaddr*>(&addr), sizeof(addr)) == 0)
        return 0;
    int err = errno;
    // An interrupted connect carries on in the background, so EINTR is waited out like EINPROGRESS
    // instead of calling connect again.
    if (err != EINPROGRESS && err != EINTR)
        return err;
    pollfd p{fd, POLLOUT, 0};
    int ready;
    do {
        ready = ::poll(&p, 1, timeoutMs > 0 ? timeoutMs : -1);
    } while (ready < 0 && errno == EINTR);
    if (ready == 0)
        return ETIMEDOUT;
    if (ready < 0)
        return errno;
    // Becoming writable only means the attempt is over. SO_ERROR tells how it ended: 0 when
    // connected, otherwise an error such as ECONNREFUSED.
    int soErr = 0;
    socklen_t len = sizeof(soErr);
    if (getsockopt(fd, SOL_SOCKET, SO_ERROR, &soErr, &len) != 0)
        return errno;
    return soErr;
}

} // namespace

void Socket::CloseDescriptor(bool shutdownFirst)
{
    if (m_nSocket < 0)
        return;
    if (shutdownFirst)
        ::shutdown(m_nSocket, SHUT_RDWR);
    ::close(m_nSocket);
    // With -1 stored, a second call does nothing; the system may already have given the old number
    // to another file.
    m_nSocket = -1;
}

bool Socket::open_fd(int type, int protocol, int family)
{
    // The old descriptor is closed before the new one is stored, or it would leak. This also
    // happens when the socket call below then fails.
    CloseDescriptor(true);
    clear();
    int fd = ::socket(family, type, protocol);
    if (fd < 0)
        return false;
    suppress_sigpipe(fd);
    m_nSocket = fd;
    return true;
}

void Socket::AttachSocket(int fd)
{
    CloseDescriptor(true);
    clear();
    // A negative descriptor therefore just closes and clears the socket. Any other belongs to this
    // object from here on.
    if (fd < 0)
        return;
    suppress_sigpipe(fd);
    m_nSocket = fd;
}

void Socket::set_block(bool block)
{
    // The wanted mode is recorded even without a descriptor or when fcntl fails.
    m_bBlock = block;
    if (m_nSocket < 0)
        return;
    // F_SETFL replaces the whole flag set, so the current flags are read first and only O_NONBLOCK
    // is changed.
    int flags = fcntl(m_nSocket, F_GETFL, 0);
    if (flags < 0)
        return;
    flags = block ? (flags & ~O_NONBLOCK) : (flags | O_NONBLOCK);
    fcntl(m_nSocket, F_SETFL, flags);
}

bool Socket::connect(const char* host, uint16_t port, int16_t family, int* error)
{
    // Needs a descriptor from open_fd or AttachSocket. The failures up to the lookup leave *error
    // untouched; only a failed connect attempt writes it.
    if (!host || m_nSocket < 0)
        return false;
    sockaddr_in addr{};
    if (!resolve_host(host, family, addr))
        return false;
    addr.sin_family = sa_family_t(family);
    addr.sin_port = htons(port);

    // Signatures include the frame counter, so both directions restart at 0 to agree with the
    // peer.
    m_nSendCount = 0;
    m_nRecvCount = 0;
    // Non-blocking only for the bounded wait; the socket ends in blocking mode
    // whatever the outcome.
    set_block(false);
    int err = connect_bounded(m_nSocket, addr, m_nConnectTimeoutMs);
    set_block(true);
    // The descriptor stays open after a failure; closing it is left to the caller.
    if (err != 0) {
        if (error)
            *error = err;
        return false;
    }
    return true;
}

bool Socket::is_dot_dec_ip(const char* text)
{
    if (!text)
        return false;
    size_t len = strnlen(text, 16);
    if (len < 7 || len > 15)
        return false;
    int dots = 0, digits = 0, value = 0;
    for (size_t i = 0; i < len; ++i) {
        char c = text[i];
        if (c == '.') {
            if (digits == 0)
                return false;
            ++dots;
            digits = 0;
            value = 0;
        } else if (c >= '0' && c <= '9') {
            value = value * 10 + (c - '0');
            ++digits;
            // Checked after each digit, so value cannot overflow on a long run of digits.
            if (value > 255)
                return false;
        } else {
            return false;
        }
    }
    // No dot follows the last part, so its digits are checked here: "10.0.0." has three dots but
    // is refused.
    return dots == 3 && digits > 0;
}

bool Socket::get_local_ip(char* buf, int size)
{
    if (!buf || size <= 0)
        return false;
    // Set first so that each later failure leaves an empty text in buf.
    buf[0] = 0;
    ifaddrs* list = nullptr;
    if (getifaddrs(&list) != 0) {
        std::perror("ioctl");
        return false;
    }
    in_addr best{};
    // Ranks run from 0 to 2, so 3 means nothing found yet.
    int bestRank = 3;
    for (const ifaddrs* ifa = list; ifa; ifa = ifa->ifa_next) {
        // An interface without an address is listed with a null ifa_addr.
        if (!ifa->ifa_addr || ifa->ifa_addr->sa_family != AF_INET)
            continue;
        if (!(ifa->ifa_flags & IFF_UP) || (ifa->ifa_flags & IFF_LOOPBACK))
            continue;
        in_addr a = reinterpret_cast<const sockaddr_in*>(ifa->ifa_addr)->sin_addr;
        uint32_t host = ntohl(a.s_addr);
        if ((host >> 24) == 127 || host == 0)
            continue;
        const char* name = ifa->ifa_name ? ifa->ifa_name : "";
        int rank = std::strcmp(name, "eth0") == 0 ? 0 : std::strcmp(name, "en0") == 0 ? 1 : 2;
        // A strict comparison keeps the first of equal rank: after wlan0 (2), a second rank 2
        // interface changes nothing, but eth0 (0) replaces it.
        if (rank < bestRank) {
            best = a;
            bestRank = rank;
        }
    }
    freeifaddrs(list);
    if (bestRank == 3)
        return false;
    char text[INET_ADDRSTRLEN] = {};
    if (!inet_ntop(AF_INET, &best, text, sizeof(text)) || std::strlen(text) >= size_t(size))
        return false;
    std::memcpy(buf, text, std::strlen(text) + 1);
    return true;
}

bool Socket::select_read()
{
    // True does not promise data: a closed connection is readable as well, and a listening socket
    // is readable when a connection waits.
    return poll_ready(m_nSocket, POLLIN);
}

bool Socket::select_write()
{
    return poll_ready(m_nSocket, POLLOUT);
}
