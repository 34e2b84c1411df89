#include "foundation/zv_compress.h"

#include <zlib.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

// 15-bit window; +32 lets zlib detect a zlib or a gzip header by itself.
constexpr int kAutoHeaderWindowBits = 15 + 32;

uint32_t NextBufferSize(uint32_t size, uint32_t maxOut)
{
    return size > maxOut / 2 ? maxOut : size * 2;
}

} // namespace

int zvInflate::inflateMemoryWithHint(const unsigned char* in, uint32_t inLength, unsigned char** out,
                                     uint32_t* outLength, uint32_t outLengthHint, uint32_t maxOut)
{
    if (!out || !outLength)
        return Z_STREAM_ERROR;
    *out = nullptr;
    *outLength = 0;
    if (!in && inLength)
        return Z_STREAM_ERROR;

    // A buffer of 0 bytes could never grow by doubling. One byte more than
    // the limit is allowed so that a stream which still has output once the
    // limit is full can be told apart from one that ends exactly there.
    uint32_t limit = maxOut == kNoLimit ? maxOut : maxOut + 1;
    uint32_t bufferSize = outLengthHint ? outLengthHint : 1;
    if (bufferSize > limit)
        bufferSize = limit;
    unsigned char* buffer = static_cast<unsigned char*>(std::malloc(bufferSize));
    if (!buffer)
        return Z_MEM_ERROR;

    z_stream d{};
    d.next_in = const_cast<Bytef*>(in);
    d.avail_in = inLength;
    d.next_out = buffer;
    d.avail_out = bufferSize;
    int err = inflateInit2(&d, kAutoHeaderWindowBits);
    if (err != Z_OK) {
        std::free(buffer);
        return err;
    }

    for (;;) {
        err = inflate(&d, Z_NO_FLUSH);
        if (err == Z_STREAM_END) {
            err = Z_OK;
            break;
        }
        if (err == Z_NEED_DICT) {
            err = Z_DATA_ERROR;
            break;
        }
        if (err == Z_DATA_ERROR || err == Z_MEM_ERROR || err == Z_STREAM_ERROR)
            break;
        if (d.avail_out == 0) {
            if (bufferSize >= limit) {
                err = Z_BUF_ERROR;
                break;
            }
            uint32_t newSize = NextBufferSize(bufferSize, limit);
            auto* grown = static_cast<unsigned char*>(std::realloc(buffer, newSize));
            if (!grown) {
                err = Z_MEM_ERROR;
                break;
            }
            buffer = grown;
            d.next_out = buffer + bufferSize;
            d.avail_out = newSize - bufferSize;
            bufferSize = newSize;
            continue;
        }
        // Room is left but no input: the stream ended before its end marker,
        // and more room could never help.
        err = Z_DATA_ERROR;
        break;
    }

    uint32_t produced = bufferSize - d.avail_out;
    inflateEnd(&d);
    if (err == Z_OK && maxOut != kNoLimit && produced > maxOut)
        err = Z_BUF_ERROR;
    if (err != Z_OK) {
        std::free(buffer);
        return err;
    }
    *out = buffer;
    *outLength = produced;
    return Z_OK;
}

uint32_t zvInflate::inflateMemoryWithHint(const unsigned char* in, uint32_t inLength, unsigned char** out,
                                          uint32_t outLengthHint, uint32_t maxOut)
{
    uint32_t length = 0;
    int err = inflateMemoryWithHint(in, inLength, out, &length, outLengthHint, maxOut);
    // A result of 0 never leaves a buffer behind, so callers that take 0 as
    // "nothing" cannot leak one.
    if (err != Z_OK || length == 0) {
        if (err == Z_OK)
            std::free(*out);
        if (out)
            *out = nullptr;
        return 0;
    }
    return length;
}

uint32_t zvInflate::inflateMemory(const unsigned char* in, uint32_t inLength, unsigned char** out, uint32_t maxOut)
{
    return inflateMemoryWithHint(in, inLength, out, kDefaultBufferSize, maxOut);
}

int zvInflate::inflateGZipFile(const char* path, unsigned char** out, int maxOut)
{
    if (!out)
        return -1;
    *out = nullptr;
    if (!path || maxOut < 0)
        return -1;
    gzFile file = gzopen(path, "rb");
    if (!file)
        return -1;

    // Sizes in 64 bits: total + chunk may pass INT_MAX before the limit check.
    const uint64_t limit = uint64_t(maxOut) + 1;
    uint64_t chunk = kFileChunkSize;
    uint64_t capacity = chunk < limit ? chunk : limit;
    unsigned char* buffer = static_cast<unsigned char*>(std::malloc(size_t(capacity)));
    uint64_t total = 0;
    bool ok = buffer != nullptr;
    while (ok) {
        uint64_t ask = chunk;
        if (total + ask > limit)
            ask = limit - total;
        int got = gzread(file, buffer + total, unsigned(ask));
        if (got < 0) {
            ok = false;
            break;
        }
        total += uint64_t(got);
        if (total > uint64_t(maxOut)) {
            ok = false;
            break;
        }
        if (got == 0 || uint64_t(got) < ask)
            break;
        chunk *= 2;
        uint64_t newCapacity = total + chunk < limit ? total + chunk : limit;
        auto* grown = static_cast<unsigned char*>(std::realloc(buffer, size_t(newCapacity)));
        if (!grown) {
            ok = false;
            break;
        }
        buffer = grown;
    }
    // zlib's reader hands out what it could inflate of a truncated file and
    // only notes the early end; such a file is not read whole.
    int errnum = Z_OK;
    gzerror(file, &errnum);
    if (errnum != Z_OK)
        ok = false;
    gzclose(file);
    if (!ok) {
        std::free(buffer);
        return -1;
    }
    *out = buffer;
    return int(total);
}

namespace {

// 0..63 for alphabet characters, -1 for everything else.
struct Base64Table {
    signed char value[256];
    constexpr Base64Table() : value{}
    {
        for (int i = 0; i < 256; ++i)
            value[i] = -1;
        const char* alphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
        for (int i = 0; i < 64; ++i)
            value[static_cast<unsigned char>(alphabet[i])] = static_cast<signed char>(i);
    }
};
constexpr Base64Table kBase64;

} // namespace

int zv_base64Decode(const char* in, uint32_t inLength, unsigned char* out, uint32_t* outLength,
                    uint32_t outCapacity)
{
    uint32_t written = 0;
    int result = ZV_BASE64_OK;
    auto put = [&](uint32_t byte) {
        if (written < outCapacity)
            out[written++] = static_cast<unsigned char>(byte);
        else
            result |= ZV_BASE64_TRUNCATED;
    };

    uint32_t bits = 0;
    int charCount = 0;
    bool sawPad = false;
    for (uint32_t i = 0; in && i < inLength; ++i) {
        unsigned char c = static_cast<unsigned char>(in[i]);
        if (c == '=') {
            sawPad = true;
            break;
        }
        int v = kBase64.value[c];
        if (v < 0)
            continue;
        bits = (bits << 6) | uint32_t(v);
        if (++charCount == 4) {
            put(bits >> 16);
            put((bits >> 8) & 0xff);
            put(bits & 0xff);
            bits = 0;
            charCount = 0;
        }
    }

    if (sawPad) {
        switch (charCount) {
        case 1:
            std::printf("base64Decode: encoding incomplete: at least 2 bits missing\n");
            result |= ZV_BASE64_INCOMPLETE;
            break;
        case 2:
            put(bits >> 4);
            break;
        case 3:
            put(bits >> 10);
            put((bits >> 2) & 0xff);
            break;
        default:
            break;
        }
    }
    if (outLength)
        *outLength = written;
    return result;
}
