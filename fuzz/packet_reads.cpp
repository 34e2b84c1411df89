// A message body as received: decryption under the packet key, reads of
// every width in the order the input names (past the end too), skips,
// restarts and copies. A read must agree with the bytes, a read past the
// end must be flagged, and what is encrypted must decrypt to itself.
//
// Input: a count byte n, n operation bytes, then the body.
#include "zv_fuzz.h"

#include "foundation/ZuvaPacket.h"

#include <cstdlib>
#include <cstring>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    zvfuzz::Input in(data, size);
    const std::string_view ops = in.Bytes(in.Byte());
    const std::string_view body = in.Rest();
    if (body.size() > ZUVA_PACKET_MAX_BODY)
        return 0;
    ZuvaPacket pk;
    pk.set_msg_type(8);
    pk.set(body.data(), int(body.size()));
    ZV_FUZZ_CHECK(pk.get_msg_len() == body.size());
    for (char c : ops) {
        const uint8_t op = uint8_t(c);
        const uint32_t before = pk.remaining();
        switch (op & 15) {
        case 0: {
            const int32_t v = pk.get_int();
            if (before >= 4) {
                int32_t expected;
                std::memcpy(&expected, pk.data() + pk.get_read_pos() - 4, 4);
                ZV_FUZZ_CHECK(v == expected);
            }
            break;
        }
        case 1: pk.get_float(); break;
        case 2: pk.get_int64(); break;
        case 3: pk.get_uint64(); break;
        case 4: pk.get_int8(); break;
        case 5: {
            char out[256];
            const int n = op >> 4 << 4;
            const int got = pk.get(out, n);
            ZV_FUZZ_CHECK(got == n || got == 0);
            ZV_FUZZ_CHECK(uint32_t(n) <= before || pk.read_failed());
            break;
        }
        case 6: pk.it_pass(int(op >> 4) - 4); break;
        case 7: pk.restart(); break;
        case 8: pk.xxtea_de(); break;
        case 9: {
            // What is encrypted decrypts back to itself (an empty body makes
            // a one-word cipher text, which the cipher never decrypts).
            const std::string plain(reinterpret_cast<const char*>(pk.data()), pk.get_msg_len());
            pk.xxtea_en();
            if (pk.get_msg_len() != plain.size() && !plain.empty()) {
                ZV_FUZZ_CHECK(pk.xxtea_de());
                ZV_FUZZ_CHECK(pk.get_msg_len() == plain.size());
                ZV_FUZZ_CHECK(std::memcmp(pk.data(), plain.data(), plain.size()) == 0);
            }
            break;
        }
        case 10: {
            ZuvaPacket copy;
            pk.clone_get(&copy);
            ZV_FUZZ_CHECK(copy.get_msg_len() == pk.get_msg_len() && copy.get_msg_type() == pk.get_msg_type());
            break;
        }
        case 11: pk.clear_read_failed(); break;
        default: {
            static const char kAppend[16] = "appended bytes";
            pk.set(kAppend, int(op >> 4));
            break;
        }
        }
        ZV_FUZZ_CHECK(pk.remaining() <= pk.get_msg_len());
        ZV_FUZZ_CHECK(pk.get_msg_len() <= ZUVA_PACKET_MAX_BODY + 8);
        ZV_FUZZ_CHECK(!pk.it_end() || pk.remaining() == 0);
    }
    return 0;
}

void zvfuzz::ZVFuzzSeeds(Seeds& seeds)
{
    // Bodies the host sends and receives: a move record, a join, a batch
    // header, each read back in its own widths, and encrypted ones.
    for (const Request& r : SampleRequests()) {
        std::string seed;
        const std::string ops = r.body.size() >= 16 ? std::string("\0\0\0\0\x07\x09\x08\x03", 8) : std::string("\x04\x00\x05", 3);
        seed += char(ops.size());
        seed += ops;
        seed += r.body;
        seeds.Add(seed);
    }
    ZuvaPacket enc;
    const std::string text = "a body the peer encrypted";
    enc.set(text.data(), int(text.size()));
    enc.xxtea_en();
    std::string seed("\x02\x08\x05", 3);
    seed.append(reinterpret_cast<const char*>(enc.data()), enc.get_msg_len());
    seeds.Add(seed);
}
