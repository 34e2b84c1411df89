#include "foundation/zv_md5.h"

// The one-shot low-level MD5 works on a context on the stack; the EVP interface
// allocates a context per digest, which the signed send path cannot afford.
#define OPENSSL_SUPPRESS_DEPRECATED
#include <openssl/md5.h>

#include <cstring>

bool md5_createSign(const char* text, char out[32])
{
    static const char kHex[] = "0123456789abcdef";
    const char* src = text ? text : "";
    size_t n = strnlen(src, 32);

    unsigned char digest[MD5_DIGEST_LENGTH];
    MD5_CTX ctx;
    if (MD5_Init(&ctx) != 1 || MD5_Update(&ctx, src, n) != 1 || MD5_Final(digest, &ctx) != 1) {
        std::memset(out, '0', 32);
        return false;
    }
    for (int i = 0; i < 16; ++i) {
        out[2 * i] = kHex[digest[i] >> 4];
        out[2 * i + 1] = kHex[digest[i] & 0x0f];
    }
    return true;
}
