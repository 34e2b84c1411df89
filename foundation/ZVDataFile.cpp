/*
 * Packs and unpacks data files as one encrypted block that starts with a marker. Load reads a file
 * and passes its bytes to Decode, which decrypts them through DecryptRecord and keeps the
 * plaintext only if the marker matches. Encode goes the other way, putting the marker in front
 * before EncryptRecord. The record functions work without a marker, so their callers get no such
 * check.
 */
#include "foundation/ZVDataFile.h"

#include "foundation/zv_file.h"
#include "foundation/zv_xxtea.h"
#include "zv_build_settings.h"

#include <cstring>

static_assert(sizeof(ZV_FILE_MARKER) - 1 == ZVDataFile::kMarkerLen, "the marker is 10 bytes");

namespace {
const uint8_t* file_key() { return reinterpret_cast<const uint8_t*>(ZV_FILE_KEY); }
} // namespace

bool ZVDataFile::Decode(const uint8_t* bytes, size_t len)
{
    // Cleared first, so a failed decode does not leave the previous content readable.
    m_Plain.clear();
    std::vector<uint8_t> plain;
    if (!DecryptRecord(bytes, len, plain))
        return false;
    if (plain.size() <= kMarkerLen || std::memcmp(plain.data(), ZV_FILE_MARKER, kMarkerLen) != 0)
        return false;
    m_Plain = std::move(plain);
    return true;
}

bool ZVDataFile::Load(const char* path)
{
    m_Plain.clear();
    std::vector<uint8_t> bytes;
    if (!ZVReadWholeFile(path, bytes))
        return false;
    return Decode(bytes.data(), bytes.size());
}

std::vector<uint8_t> ZVDataFile::Encode(const void* content, size_t len)
{
    std::vector<uint8_t> plain(kMarkerLen + len);
    std::memcpy(plain.data(), ZV_FILE_MARKER, kMarkerLen);
    // An empty content may come with a null pointer, which memcpy must not be given.
    if (len)
        std::memcpy(plain.data() + kMarkerLen, content, len);
    return EncryptRecord(plain.data(), plain.size());
}

std::vector<uint8_t> ZVDataFile::EncryptRecord(const void* record, size_t len)
{
    std::vector<uint8_t> out(zv_xxtea_cipher_len(len));
    zv_xxtea_encrypt(static_cast<const uint8_t*>(record), len, file_key(), ZV_FILE_KEY_LEN, out.data(), out.size());
    return out;
}

bool ZVDataFile::DecryptRecord(const uint8_t* bytes, size_t len, std::vector<uint8_t>& record)
{
    if (!bytes || len == 0)
        return false;
    // Rounds up to whole 4-byte words, so 10 bytes get a 12-byte buffer. The resize below cuts it
    // to the length the cipher reports.
    std::vector<uint8_t> out((len + 3) / 4 * 4);
    size_t plainLen = 0;
    if (!zv_xxtea_decrypt(bytes, len, file_key(), ZV_FILE_KEY_LEN, out.data(), out.size(), plainLen))
        return false;
    out.resize(plainLen);
    record = std::move(out);
    return true;
}
