#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

// The container of every packed data file (tables, the base text table, map
// files): XXTEA cipher text under the file key of a plaintext that begins with
// the 10-byte marker. Only what follows the marker is handed to a parser.
class ZVDataFile {
public:
    // Decrypts and checks a file's bytes; false for an empty input, a wrong
    // key, a plaintext of 10 bytes or fewer, or a missing marker.
    bool Decode(const uint8_t* bytes, size_t len);
    // Reads the whole file through the file reader seam, then Decode.
    bool Load(const char* path);

    // Empty text when nothing is loaded (after a failed load or release).
    const char* content() const
    {
        return m_Plain.size() > kMarkerLen ? reinterpret_cast<const char*>(m_Plain.data()) + kMarkerLen : "";
    }
    size_t content_size() const { return m_Plain.size() > kMarkerLen ? m_Plain.size() - kMarkerLen : 0; }
    void release() { m_Plain.clear(); m_Plain.shrink_to_fit(); }

    // marker + content, encrypted with the file key.
    static std::vector<uint8_t> Encode(const void* content, size_t len);

    // The record variant (settings): the whole record under the file key,
    // without the marker in front.
    static std::vector<uint8_t> EncryptRecord(const void* record, size_t len);
    static bool DecryptRecord(const uint8_t* bytes, size_t len, std::vector<uint8_t>& record);

    static constexpr size_t kMarkerLen = 10;

private:
    std::vector<uint8_t> m_Plain;
};
