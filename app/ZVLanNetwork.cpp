/*
 * Gives the LAN scanner its two networks: the system one opens real UDP sockets, the loopback one
 * checks the address and then sends through the system one. No socket is kept between sends, so
 * calls from different threads share none.
 */
#include "app/ZVLanNetwork.h"

#include "foundation/Socket.h"

#include <cstring>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#ifndef MSG_NOSIGNAL
#define MSG_NOSIGNAL 0
#endif

ZVSystemLanNetwork* ZVSystemLanNetwork::GetInstance()
{
    static ZVSystemLanNetwork network;
    return &network;
}

bool ZVSystemLanNetwork::GetLocalAddress(char* buf, int size)
{
    if (!buf || size <= 0)
        return false;
    std::memset(buf, 0, size_t(size));
    return Socket::get_local_ip(buf, size);
}

bool ZVSystemLanNetwork::SendDatagram(const char* address, uint16_t port, const uint8_t* bytes, size_t len)
{
    sockaddr_in to {};
    to.sin_family = AF_INET;
    to.sin_port = htons(port);
    // inet_pton takes only dotted IPv4 text; a host name is refused here, before a socket is
    // opened.
    if (!address || inet_pton(AF_INET, address, &to.sin_addr) != 1)
        return false;
    const int fd = ::socket(AF_INET, SOCK_DGRAM, IPPROTO_UDP);
    if (fd < 0)
        return false;
    const ssize_t sent =
        ::sendto(fd, bytes, len, MSG_NOSIGNAL, reinterpret_cast<const sockaddr*>(&to), sizeof to);
    ::close(fd);
    return sent == ssize_t(len);
}

bool ZVLoopbackLanNetwork::GetLocalAddress(char* buf, int size)
{
    // The text has 9 characters and needs its NUL: size 9 is refused, 10 is enough.
    if (!buf || size <= int(std::strlen(kAddress)))
        return false;
    std::memset(buf, 0, size_t(size));
    std::memcpy(buf, kAddress, std::strlen(kAddress));
    return true;
}

bool ZVLoopbackLanNetwork::SendDatagram(const char* address, uint16_t port, const uint8_t* bytes, size_t len)
{
    if (!address || std::strcmp(address, kAddress) != 0)
        return false;
    return ZVSystemLanNetwork::GetInstance()->SendDatagram(address, port, bytes, len);
}
