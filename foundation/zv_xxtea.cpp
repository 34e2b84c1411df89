/*
 * Runs XXTEA directly in the caller's output buffer. Both public functions move the input to out,
 * zero the unused tail of the last word, build four key words and run the rounds there. Encryption
 * stores the plaintext length in the last word before the rounds, and decryption accepts a result
 * only if that word fits the buffer's size.
 */
#include "foundation/zv_xxtea.h"

#include <cstring>

namespace {

constexpr uint32_t kDelta = 0x9e3779b9u;

uint32_t load_word(const uint8_t* p)
{
    // Widening each byte before the shift keeps the top byte out of a sign bit, and the result is
    // the same on any host byte order.
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

void store_word(uint8_t* p, uint32_t v)
{
    p[0] = uint8_t(v);
    p[1] = uint8_t(v >> 8);
    p[2] = uint8_t(v >> 16);
    p[3] = uint8_t(v >> 24);
}

void make_key(const uint8_t* key, size_t keyLen, uint32_t k[4])
{
    uint8_t padded[16] = {};
    if (key && keyLen)
        std::memcpy(padded, key, keyLen < 16 ? keyLen : 16);
    for (int i = 0; i < 4; ++i)
        k[i] = load_word(padded + 4 * i);
}

inline uint32_t mx(uint32_t sum, uint32_t y, uint32_t z, uint32_t p, uint32_t e, const uint32_t k[4])
{
    return (((z >> 5) ^ (y << 2)) + ((y >> 3) ^ (z << 4))) ^ ((sum ^ y) + (k[(p & 3) ^ e] ^ z));
}

// The words are kept in the byte buffer and touched through load/store, so the
// buffer needs no alignment.
void encode_words(uint8_t* v, uint32_t n, const uint32_t k[4])
{
    if (n < 2)
        return;
    // Short buffers get more rounds: 32 for 2 words, 23 for 3, and 6 from 53 words on.
    uint32_t rounds = 6 + 52 / n;
    uint32_t sum = 0;
    uint32_t z = load_word(v + 4 * (n - 1));
    do {
        sum += kDelta;
        uint32_t e = (sum >> 2) & 3;
        uint32_t p;
        for (p = 0; p < n - 1; ++p) {
            uint32_t y = load_word(v + 4 * (p + 1));
            z = load_word(v + 4 * p) + mx(sum, y, z, p, e, k);
            store_word(v + 4 * p, z);
        }
        // The last word's right neighbour is word 0, already changed in this round; p is now n -
        // 1, which mx needs.
        uint32_t y = load_word(v);
        z = load_word(v + 4 * (n - 1)) + mx(sum, y, z, p, e, k);
        store_word(v + 4 * (n - 1), z);
    } while (--rounds);
}

void decode_words(uint8_t* v, uint32_t n, const uint32_t k[4])
{
    if (n < 2)
        return;
    uint32_t rounds = 6 + 52 / n;
    // The product wraps to the sum that encryption ended on, so the rounds undo in reverse order.
    uint32_t sum = rounds * kDelta;
    uint32_t y = load_word(v);
    do {
        uint32_t e = (sum >> 2) & 3;
        uint32_t p;
        for (p = n - 1; p > 0; --p) {
            uint32_t z = load_word(v + 4 * (p - 1));
            y = load_word(v + 4 * p) - mx(sum, y, z, p, e, k);
            store_word(v + 4 * p, y);
        }
        uint32_t z = load_word(v + 4 * (n - 1));
        y = load_word(v) - mx(sum, y, z, p, e, k);
        store_word(v, y);
        sum -= kDelta;
    } while (--rounds);
}

} // namespace

size_t zv_xxtea_encrypt(const uint8_t* data, size_t len, const uint8_t* key, size_t keyLen,
                        uint8_t* out, size_t outCap)
{
    size_t cipherLen = zv_xxtea_cipher_len(len);
    if (cipherLen > outCap || len > 0xffffffffu)
        return 0;
    if (len && out != data)
        std::memmove(out, data, len);
    // For len 5 the cipher length is 12: bytes 5 to 7 become zero and bytes 8 to 11 hold the
    // length.
    std::memset(out + len, 0, cipherLen - 4 - len);
    store_word(out + cipherLen - 4, uint32_t(len));
    uint32_t k[4];
    make_key(key, keyLen, k);
    encode_words(out, uint32_t(cipherLen / 4), k);
    return cipherLen;
}

bool zv_xxtea_decrypt(const uint8_t* data, size_t len, const uint8_t* key, size_t keyLen,
                      uint8_t* out, size_t outCap, size_t& plainLen)
{
    if (len == 0 || len > 0xfffffff0u)
        return false;
    size_t padded = (len + 3) / 4 * 4;
    if (padded > outCap)
        return false;
    if (out != data)
        std::memmove(out, data, len);
    std::memset(out + len, 0, padded - len);
    uint32_t n = uint32_t(padded / 4);
    uint32_t k[4];
    make_key(key, keyLen, k);
    decode_words(out, n, k);
    // Bounds as unsigned 32-bit values: for one word the lower bound wraps, so
    // such an input never decrypts.
    uint32_t m = load_word(out + padded - 4);
    // Three words leave two for the plaintext, so only lengths 5 to 8 pass. On failure out is
    // already overwritten and plainLen is untouched.
    uint32_t lo = 4 * n - 7;
    uint32_t hi = 4 * n - 4;
    if (m < lo || m > hi)
        return false;
    plainLen = m;
    return true;
}
