// Received bytes into the socket base: framing (magic search, header, body
// length, signature check) and the dispatch of its control messages, read
// from a real descriptor in the chunks the input gives.
//
// Input: a flags byte (bit 0: signed and verified as after a hello; bit 1:
// connected with a key before the bytes come), then chunks of one length
// byte and that many bytes.
#include "zv_fuzz.h"

#include "foundation/Socket.h"

#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <memory>

namespace {

// Takes in whatever the socket under test wrote back, so it never blocks.
void Drain(int fd)
{
    char buf[4096];
    while (::recv(fd, buf, sizeof buf, MSG_DONTWAIT) > 0) {
    }
}

std::string Frame(int16_t type, std::string_view body)
{
    ZVFrameHeader h {};
    h.magic = ZV_FRAME_MAGIC;
    h.msgType = type;
    h.bodyLen = uint32_t(body.size());
    std::string out(reinterpret_cast<const char*>(&h), sizeof h);
    out += body;
    return out;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    zvfuzz::Input in(data, size);
    const uint8_t flags = in.Byte();
    int fds[2];
    if (::socketpair(AF_UNIX, SOCK_STREAM, 0, fds) != 0)
        return 0;
    auto socket = std::make_unique<Socket>();
    socket->AttachSocket(fds[0]);
    socket->set_block(false);
    if (flags & 2)
        socket->SetLocalConnectKey("fuzzkey");
    socket->SetSign(flags & 1);
    socket->SetVerify(flags & 1);
    while (!in.empty() && socket->GetSocket() >= 0) {
        const std::string_view chunk = in.Bytes(in.Byte());
        if (!chunk.empty() && ::send(fds[1], chunk.data(), chunk.size(), MSG_DONTWAIT) < 0)
            break;
        socket->processRead();
        Drain(fds[1]);
    }
    socket.reset();
    ::close(fds[1]);
    return 0;
}

void zvfuzz::ZVFuzzSeeds(Seeds& seeds)
{
    // The control messages, alone and run together, as one chunk and split.
    std::string hello(9, '\0');
    hello.replace(0, 3, "lan");
    const std::string frames[] = {Frame(ZV_MSG_SOCKET_HELLO, hello), Frame(ZV_MSG_SOCKET_PING, {}),
                                  Frame(ZV_MSG_SOCKET_HEARTBEAT_ANSWER, {}), Frame(ZV_MSG_SOCKET_PONG, {}),
                                  Frame(4, std::string(16, '\1'))};
    std::string all;
    for (const std::string& f : frames) {
        for (uint8_t flags : {0, 2}) {
            std::string seed(1, char(flags));
            seed += char(f.size());
            seed += f;
            seeds.Add(seed);
        }
        all += f;
    }
    for (size_t piece : {size_t(7), size_t(48), size_t(255)}) {
        std::string seed(1, '\0');
        for (size_t at = 0; at < all.size(); at += piece) {
            const std::string part = all.substr(at, piece);
            seed += char(part.size());
            seed += part;
        }
        seeds.Add(seed);
    }
}
