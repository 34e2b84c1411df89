// The battle host's requests from a LAN guest: a battle on a sample map, the
// host listening on 127.0.0.1, a guest connected through the server's accept
// path, and the input's bytes written raw to the host's link in chunks (the
// guest's framing is the input's own), with host steps between them.
//
// Input: chunks of a uint16 length and that many bytes.
#include "zv_fuzz.h"

#include "foundation/Socket.h"
#include "sim/host/GhostServer.h"
#include "support/zv_loopback_peer.h"

#include <sys/socket.h>
#include <unistd.h>

namespace {

constexpr int kAITanks = 3;
constexpr unsigned kStepMs = 20;
constexpr int kAcceptRounds = 50;
constexpr int kMaxChunks = 64;

void Drain(int fd)
{
    char buf[8192];
    while (::recv(fd, buf, sizeof buf, MSG_DONTWAIT) > 0) {
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    zvfuzz::LoadContentOnce();
    zvfuzz::ResetWorld(size);
    zvfuzz::Battle battle;
    GhostServer& server = battle.server();
    if (!battle.Start(1000, 1, kAITanks) || !server.InitListien(0))
        return 0;
    zvtest::LoopbackPeer guest(zvtest::LoopbackPeer::ConnectTo(uint16_t(server.GetListenPort())));
    if (guest.fd() < 0)
        return 0;
    // Closing with a reset leaves no connection waiting out its time, so
    // millions of runs never run out of ports.
    const linger reset {1, 0};
    ::setsockopt(guest.fd(), SOL_SOCKET, SO_LINGER, &reset, sizeof reset);
    for (int i = 0; i < kAcceptRounds && server.GetLinks().count() == 0; ++i) {
        battle.Step(kStepMs);
        if (server.GetLinks().count() == 0)
            ::usleep(100);
    }
    zvfuzz::Input in(data, size);
    for (int i = 0; i < kMaxChunks && !in.empty(); ++i) {
        const std::string_view chunk = in.Bytes(in.Take<uint16_t>());
        if (!chunk.empty() && ::send(guest.fd(), chunk.data(), chunk.size(), MSG_NOSIGNAL | MSG_DONTWAIT) < 0)
            break;
        battle.Step(kStepMs);
        Drain(guest.fd());
    }
    battle.Fight(3, kStepMs);
    guest.Close();
    battle.Step(kStepMs);
    return 0;
}

void zvfuzz::ZVFuzzSeeds(Seeds& seeds)
{
    std::string frames;
    for (const Request& r : SampleRequests())
        frames += zvtest::MakeFrame(r.type, r.body);
    auto chunked = [&](size_t piece) {
        std::string seed;
        for (size_t at = 0; at < frames.size(); at += piece) {
            const std::string part = frames.substr(at, piece);
            Put(seed, uint16_t(part.size()));
            seed += part;
        }
        return seed;
    };
    seeds.Add(chunked(frames.size()));
    seeds.Add(chunked(48));
    seeds.Add(chunked(100));
    // The join alone, and a join then a hello the host ignores.
    const Request join = SampleRequests().front();
    std::string one;
    const std::string joinFrame = zvtest::MakeFrame(join.type, join.body);
    Put(one, uint16_t(joinFrame.size()));
    seeds.Add(one + joinFrame);
    const std::string hello = zvtest::MakeFrame(ZV_MSG_SOCKET_HELLO, std::string("lan\0\0\0\0\0\0", 9));
    Put(one, uint16_t(hello.size()));
    seeds.Add(one + hello);
}
