#pragma once

#include <cstddef>
#include <cstdint>

// XXTEA (Corrected Block TEA) over little-endian 32-bit words, in the byte
// framing every endpoint and data file of the game uses: the plaintext is
// zero-padded to whole words and one word holding its length is appended; the
// key is zero-padded to 16 bytes (longer keys use their first 16 bytes).

// Cipher length for a plaintext of len bytes: 4 * (ceil(len / 4) + 1).
constexpr size_t zv_xxtea_cipher_len(size_t len) { return 4 * ((len + 3) / 4 + 1); }

// Encrypts len bytes into out, which must hold zv_xxtea_cipher_len(len) bytes.
// out may be data itself. Returns the cipher length, or 0 when out is too small.
size_t zv_xxtea_encrypt(const uint8_t* data, size_t len, const uint8_t* key, size_t keyLen,
                        uint8_t* out, size_t outCap);

// Decrypts len bytes into out, which must hold len rounded up to whole words.
// out may be data itself. On success the plaintext length is stored in plainLen.
// Fails for an empty input and when the length word is out of its range (which
// a single-word input always is).
bool zv_xxtea_decrypt(const uint8_t* data, size_t len, const uint8_t* key, size_t keyLen,
                      uint8_t* out, size_t outCap, size_t& plainLen);
