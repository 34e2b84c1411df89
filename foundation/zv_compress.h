#pragma once

#include <climits>
#include <cstdint>

// Decoders of the map files' tile layers (base64 text of a zlib stream) and a
// gzip-file reader.
//
// Every buffer handed out through an out pointer is allocated with malloc and
// belongs to the caller, who releases it with free(). On failure the out
// pointer is null and nothing needs releasing.
class zvInflate {
public:
    // No limit beyond what the result type can count.
    static constexpr uint32_t kNoLimit = UINT32_MAX;
    static constexpr int kNoFileLimit = INT_MAX;

    // Inflates a zlib or gzip stream (header detected) into a buffer that
    // starts at hint bytes and doubles while more output comes. Returns the
    // inflated length, or 0 with *out null on any failure (a damaged or
    // truncated stream, or output that would exceed maxOut bytes) and for a
    // stream that holds no bytes at all.
    static uint32_t inflateMemoryWithHint(const unsigned char* in, uint32_t inLength, unsigned char** out,
                                          uint32_t outLengthHint, uint32_t maxOut = kNoLimit);

    // The core of the call above. Returns Z_OK with the length in *outLength
    // and a buffer to free (also for a length of 0), or a zlib error code:
    // Z_DATA_ERROR for damaged or truncated input (and a stream that needs a
    // dictionary), Z_BUF_ERROR when the output would exceed maxOut,
    // Z_MEM_ERROR, or Z_STREAM_ERROR for bad arguments.
    static int inflateMemoryWithHint(const unsigned char* in, uint32_t inLength, unsigned char** out,
                                     uint32_t* outLength, uint32_t outLengthHint, uint32_t maxOut = kNoLimit);

    // The same with a first buffer of 256 KiB.
    static uint32_t inflateMemory(const unsigned char* in, uint32_t inLength, unsigned char** out,
                                  uint32_t maxOut = kNoLimit);

    // Reads a whole gzip file (a plain file reads as itself, as zlib's gzip
    // reader does). Returns its inflated length, or -1 with *out null when the
    // file cannot be opened or read, is damaged or truncated, or holds more
    // than maxOut bytes.
    static int inflateGZipFile(const char* path, unsigned char** out, int maxOut = kNoFileLimit);

    static constexpr uint32_t kDefaultBufferSize = 256 * 1024;
    static constexpr uint32_t kFileChunkSize = 512 * 1024;
};

// Result bits of zv_base64Decode; 0 means the whole input decoded.
enum zv_base64_result : int {
    ZV_BASE64_OK = 0,
    // A "=" came after a lone character of a group (6 bits cannot make a byte).
    ZV_BASE64_INCOMPLETE = 1,
    // The decoded bytes did not fit into outCapacity; *outLength bytes were kept.
    ZV_BASE64_TRUNCATED = 2,
};

// Decodes standard base64 ("A"-"Z", "a"-"z", "0"-"9", "+", "/", "=" padding)
// into out, writing at most outCapacity bytes. Characters outside the
// alphabet are skipped; decoding stops at the first "=". A trailing group
// without "=" yields nothing. Returns a combination of zv_base64_result bits.
int zv_base64Decode(const char* in, uint32_t inLength, unsigned char* out, uint32_t* outLength,
                    uint32_t outCapacity);
