/*
 * Checks the XXTEA buffer functions and the packet methods built on the same cipher against
 * precomputed vectors, then probes sizes and failures. A plaintext is padded with zeros to whole
 * 4-byte words and followed by a word holding its length, so 5 bytes become 8 + 4 = 12. Decryption
 * accepts a body only if that last word fits the body's size. The packet methods replace the body
 * in place with the packet key, while the buffer functions take a key and an output size. Vectors
 * with a null key serve both interfaces, and they hold only while the build's packet key matches
 * the recorded CRC.
 */
#include "foundation/ZuvaPacket.h"
#include "foundation/zv_xxtea.h"
#include "zv_build_settings.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

// A null key stands for the packet key of this build.
struct XxteaVector {
    const char* name;
    const uint8_t* key;
    size_t keyLen;
    const uint8_t* plain;
    size_t plainLen;
    const uint8_t* cipher;
    size_t cipherLen;
};

// A cipher text whose decrypted length word is lengthWord.
struct XxteaLengthWordCase {
    // The word is stored as the last word before encryption, so it can claim a length that does
    // not fit the cipher; plainLen matters only where decrypts is true.
    uint32_t lengthWord;
    const uint8_t* cipher;
    size_t cipherLen;
    bool decrypts;
    size_t plainLen;
};

#include "xxtea_vectors.inc"

const uint8_t* packet_key() { return reinterpret_cast<const uint8_t*>(ZV_PACKET_KEY); }

// This and key_len_of() make the same null test, so pointer and length stay a pair; keyLen is not
// read when key is null.
const uint8_t* key_of(const XxteaVector& v) { return v.key ? v.key : packet_key(); }
size_t key_len_of(const XxteaVector& v) { return v.key ? v.keyLen : ZV_PACKET_KEY_LEN; }

std::vector<uint8_t> body_of(const ZuvaPacket& pk)
{
    return std::vector<uint8_t>(pk.data(), pk.data() + pk.get_msg_len());
}

void set_body(ZuvaPacket& pk, const uint8_t* bytes, size_t n)
{
    // Tests reuse one packet for many cases, so it is reset before the new bytes go in; body_of()
    // must then return just these n bytes.
    pk._Init();
    pk.set(bytes, int(n));
}

std::vector<uint8_t> pattern(size_t n, unsigned seed)
{
    std::vector<uint8_t> out(n);
    // Values wrap at 256. Seed 3 gives 22, 153, then 284 - 256 = 28. As 131 is odd, a byte value
    // repeats only after 256 positions, so shifted or swapped bytes show up.
    for (size_t i = 0; i < n; ++i)
        out[i] = uint8_t(i * 131 + seed * 7 + 1);
    return out;
}

} // namespace

TEST(XxteaReference, VectorsWereMadeForThisBuildsPacketKey)
{
    // A changed key would make the packet-key vectors fail as bare byte mismatches; this check
    // names the cause.
    uint32_t crc = uint32_t(crc32(0, packet_key(), ZV_PACKET_KEY_LEN));
    ASSERT_EQ(crc, kXxteaVectorsPacketKeyCrc)
        << "the packet key changed: regenerate tests/foundation/xxtea_vectors.inc with xxtea_reference.py";
}

TEST(XxteaReference, EncryptAndDecryptMatchTheIndependentVectors)
{
    for (const XxteaVector& v : kXxteaVectors) {
        SCOPED_TRACE(v.name);
        ASSERT_EQ(zv_xxtea_cipher_len(v.plainLen), v.cipherLen);

        std::vector<uint8_t> out(v.cipherLen);
        ASSERT_EQ(zv_xxtea_encrypt(v.plain, v.plainLen, key_of(v), key_len_of(v), out.data(), out.size()),
                  v.cipherLen);
        EXPECT_EQ(out, std::vector<uint8_t>(v.cipher, v.cipher + v.cipherLen));

        // Input and output may be the same buffer if it has room for the cipher, not just for the
        // plaintext at its start.
        std::vector<uint8_t> inPlace(v.cipherLen);
        std::memcpy(inPlace.data(), v.plain, v.plainLen);
        zv_xxtea_encrypt(inPlace.data(), v.plainLen, key_of(v), key_len_of(v), inPlace.data(), inPlace.size());
        EXPECT_EQ(inPlace, out);

        // Sized for the whole cipher, because decryption refuses an output that would hold only
        // the plaintext.
        std::vector<uint8_t> plain(v.cipherLen);
        // Starts at a value other than 0 so that a call that forgets to set the length does not go
        // unnoticed.
        size_t plainLen = 12345;
        bool ok = zv_xxtea_decrypt(v.cipher, v.cipherLen, key_of(v), key_len_of(v), plain.data(), plain.size(),
                                   plainLen);
        if (v.plainLen == 0) {
            EXPECT_FALSE(ok) << "a single word never decrypts";
            continue;
        }
        ASSERT_TRUE(ok);
        ASSERT_EQ(plainLen, v.plainLen);
        EXPECT_EQ(std::memcmp(plain.data(), v.plain, v.plainLen), 0);
    }
}

TEST(XxteaReference, PacketEncryptsAndDecryptsLikeTheVectors)
{
    ZuvaPacket pk;
    for (const XxteaVector& v : kXxteaVectors) {
        // The packet methods take no key argument, so only vectors made with the packet key apply.
        if (v.key)
            continue;
        SCOPED_TRACE(v.name);
        set_body(pk, v.plain, v.plainLen);
        pk.xxtea_en();
        ASSERT_EQ(body_of(pk), std::vector<uint8_t>(v.cipher, v.cipher + v.cipherLen));

        set_body(pk, v.cipher, v.cipherLen);
        // xxtea_de() reports failure on stdout as well as by its result; a successful call must
        // print nothing.
        testing::internal::CaptureStdout();
        bool ok = pk.xxtea_de();
        std::string printed = testing::internal::GetCapturedStdout();
        if (v.plainLen == 0) {
            EXPECT_FALSE(ok);
            continue;
        }
        ASSERT_TRUE(ok);
        EXPECT_EQ(printed, "");
        EXPECT_EQ(body_of(pk), std::vector<uint8_t>(v.plain, v.plain + v.plainLen));
    }
}

TEST(XxteaPacket, BodiesOfOneTo64BytesRoundTrip)
{
    ZuvaPacket pk;
    for (size_t n = 1; n <= 64; ++n) {
        SCOPED_TRACE(n);
        std::vector<uint8_t> plain = pattern(n, unsigned(n));
        set_body(pk, plain.data(), n);
        pk.xxtea_en();
        // Sizes round up to a word before the length word is added: 1 byte gives 8, 4 give 8, 5
        // give 12 and 64 give 68.
        EXPECT_EQ(pk.get_msg_len(), zv_xxtea_cipher_len(n));
        EXPECT_NE(body_of(pk), plain);
        ASSERT_TRUE(pk.xxtea_de());
        EXPECT_EQ(body_of(pk), plain);
    }
}

TEST(XxteaPacket, EmptyBodyEncryptsToTheBareLengthWord)
{
    ZuvaPacket pk;
    pk.xxtea_en();
    // XXTEA mixes at least two words, so the lone length word stays unencrypted: 0 for an empty
    // body.
    ASSERT_EQ(pk.get_msg_len(), 4u);
    const uint8_t zero[4] = {};
    EXPECT_EQ(std::memcmp(pk.data(), zero, 4), 0);
}

TEST(XxteaPacket, LargestEncryptableBodyAndTheFirstRefusedOne)
{
    ZuvaPacket pk;
    // 65528 is a multiple of 4, so it needs no padding and grows only by the length word, to
    // 65532.
    std::vector<uint8_t> plain = pattern(65528, 3);
    set_body(pk, plain.data(), plain.size());
    testing::internal::CaptureStdout();
    pk.xxtea_en();
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    ASSERT_EQ(pk.get_msg_len(), 65532u);
    ASSERT_TRUE(pk.xxtea_de());
    EXPECT_EQ(body_of(pk), plain);

    // One more byte pads up to 65532, and the length word makes 65536, which is refused. The
    // refusal shows in the printed line, and the body must stay plaintext at its old length.
    plain.push_back(0x42);
    set_body(pk, plain.data(), plain.size());
    testing::internal::CaptureStdout();
    pk.xxtea_en();
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "error! xxtea_en() nRetLen > DATA_BLOCK_LEN \n");
    EXPECT_EQ(pk.get_msg_len(), 65529u);
    EXPECT_EQ(body_of(pk), plain);
}

TEST(XxteaPacket, EncryptionAndDecryptionLeaveNoStaleBytesInTheBlock)
{
    // clear() keeps the old bytes in the block; the cipher (and the plaintext
    // after decryption) must not be followed by them.
    ZuvaPacket pk;
    std::vector<uint8_t> old(200, 0xee);
    pk.set(old.data(), int(old.size()));
    pk.clear();
    // Four bytes for the int and one for the int8 make a body of 5, which encrypts to 12.
    pk.set_int(7);
    pk.set_int8(1);
    pk.xxtea_en();
    ASSERT_EQ(pk.get_msg_len(), 12u);
    // Reads past the message length on purpose, up to the end of the 200 old 0xee bytes.
    for (size_t i = 12; i < 200; ++i)
        ASSERT_EQ(pk.data()[i], 0) << i;

    ASSERT_TRUE(pk.xxtea_de());
    ASSERT_EQ(pk.get_msg_len(), 5u);
    // Starts at 5, so it also covers the padding and the length word that the 12-byte cipher held.
    for (size_t i = 5; i < 200; ++i)
        ASSERT_EQ(pk.data()[i], 0) << i;
    EXPECT_EQ(pk.get_int(), 7);
}

TEST(XxteaPacket, BodiesThatCannotDecryptFailAndStayAsReceived)
{
    struct Case {
        const char* what;
        std::vector<uint8_t> body;
    };
    std::vector<Case> cases = {
        {"empty body", {}},
        {"4 zero bytes (the encrypted empty body)", {0, 0, 0, 0}},
        {"4 other bytes", {1, 2, 3, 4}},
        {"4 bytes of 0xff", {0xff, 0xff, 0xff, 0xff}},
        {"random bytes", pattern(16, 9)},
        {"odd length of random bytes", pattern(23, 11)},
    };
    // Ciphers made with another key yield a wrong length word under the packet key. One-word
    // ciphers are left out because the list above already has 4-byte bodies.
    for (const XxteaVector& v : kXxteaVectors)
        if (v.key && v.cipherLen > 4)
            cases.push_back({v.name, std::vector<uint8_t>(v.cipher, v.cipher + v.cipherLen)});

    ZuvaPacket pk;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        set_body(pk, c.body.data(), c.body.size());
        testing::internal::CaptureStdout();
        EXPECT_FALSE(pk.xxtea_de());
        EXPECT_EQ(testing::internal::GetCapturedStdout(), "error! xxtea_de() retbuff == NULL \n");
        // Decryption works on a packet's own body, so a failed attempt must not leave
        // half-decrypted bytes behind.
        EXPECT_EQ(body_of(pk), c.body);
    }
}

// For n words the length must lie from 4n - 7 to 4n - 4. With n = 3 that is 5 to 8: the text has
// to end in the second word, leaving at most 3 bytes of padding.
TEST(XxteaReference, LengthWordMustLieWithinTheLastTwoWords)
{
    ZuvaPacket pk;
    for (const XxteaLengthWordCase& c : kXxteaLengthWordCases) {
        SCOPED_TRACE(c.lengthWord);
        set_body(pk, c.cipher, c.cipherLen);
        testing::internal::CaptureStdout();
        bool ok = pk.xxtea_de();
        // The text is dropped, since whether a message appears depends on the case; capturing just
        // keeps it out of the test log.
        testing::internal::GetCapturedStdout();
        ASSERT_EQ(ok, c.decrypts);
        if (ok) {
            ASSERT_EQ(pk.get_msg_len(), c.plainLen);
            EXPECT_EQ(std::memcmp(pk.data(), "abcdefgh", c.plainLen), 0);
        } else {
            EXPECT_EQ(body_of(pk), std::vector<uint8_t>(c.cipher, c.cipher + c.cipherLen));
        }
    }
}

TEST(XxteaPacket, EveryFourByteBodyFailsTheLengthCheck)
{
    // For one word the lower bound 4n - 7 wraps around as an unsigned value.
    for (uint32_t w : {0u, 1u, 4u, 0xfffffffcu, 0xfffffffdu, 0xffffffffu}) {
        SCOPED_TRACE(w);
        uint8_t body[4];
        std::memcpy(body, &w, 4);
        uint8_t out[4];
        size_t plainLen = 0;
        EXPECT_FALSE(zv_xxtea_decrypt(body, 4, packet_key(), ZV_PACKET_KEY_LEN, out, sizeof(out), plainLen));
    }
}

TEST(XxteaBuffers, TooSmallOutputIsRefused)
{
    uint8_t data[8] = {1, 2, 3, 4, 5, 6, 7, 8};
    uint8_t out[12];
    // Eight bytes need 12 for the cipher, so 11 is one short, and encryption signals the refusal
    // by returning 0.
    EXPECT_EQ(zv_xxtea_encrypt(data, 8, packet_key(), ZV_PACKET_KEY_LEN, out, 11), 0u);
    ASSERT_EQ(zv_xxtea_encrypt(data, 8, packet_key(), ZV_PACKET_KEY_LEN, out, 12), 12u);
    uint8_t plain[12];
    size_t plainLen = 0;
    // Room for the 8 bytes of plaintext is not enough: the output must hold all 12 cipher bytes,
    // though plainLen then reports 8.
    EXPECT_FALSE(zv_xxtea_decrypt(out, 12, packet_key(), ZV_PACKET_KEY_LEN, plain, 8, plainLen));
    EXPECT_TRUE(zv_xxtea_decrypt(out, 12, packet_key(), ZV_PACKET_KEY_LEN, plain, 12, plainLen));
    EXPECT_EQ(plainLen, 8u);
}
