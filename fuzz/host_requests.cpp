// The battle host's requests from the local player: a battle on a sample
// map with AI tanks, then the input's requests handed to the host as the
// view hands them, with a host step after each.
//
// Input: a seed byte, then requests of an int16 type, a uint16 body length
// and the body.
#include "zv_fuzz.h"

#include "foundation/ZuvaPacket.h"
#include "sim/host/GhostServer.h"

namespace {

constexpr int kMaxRequests = 64;
constexpr int kAITanks = 4;
constexpr unsigned kStepMs = 20;

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    zvfuzz::LoadContentOnce();
    zvfuzz::Input in(data, size);
    const uint8_t seed = in.Byte();
    zvfuzz::ResetWorld(seed);
    zvfuzz::Battle battle;
    if (!battle.Start(seed & 1 ? 2001 : 1000, 1, kAITanks))
        return 0;
    for (int i = 0; i < kMaxRequests && !in.empty(); ++i) {
        ZuvaPacket pk;
        pk.set_msg_type(in.Take<int16_t>());
        const std::string_view body = in.Bytes(in.Take<uint16_t>());
        pk.set(body.data(), int(body.size()));
        battle.server().SendMsgByLocalHost(&pk);
        battle.Step(kStepMs);
    }
    battle.Fight(5, kStepMs);
    return 0;
}

void zvfuzz::ZVFuzzSeeds(Seeds& seeds)
{
    const std::vector<Request> requests = SampleRequests();
    std::string all(1, '\0');
    for (const Request& r : requests) {
        std::string one;
        Put(one, r.type);
        Put(one, uint16_t(r.body.size()));
        one += r.body;
        seeds.Add(std::string(1, '\1') + one);
        all += one;
    }
    seeds.Add(all);
}
