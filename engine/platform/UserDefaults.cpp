/*
 * Keeps typed key-value settings in memory and mirrors them to one checksummed binary file. The
 * constructor loads the file; after that the getters answer from the map, while every accepted set
 * rewrites the whole file through WriteLocked. A failed write leaves the new value in memory and
 * marks the store dirty, so flush() or the next set tries again. One mutex guards the map and the
 * dirty flag, and the internal helpers rely on their callers to hold it.
 */
#include "engine/platform/UserDefaults.h"

#include "engine/platform/FileUtils.h"
#include "foundation/zv_file.h"

#include <zlib.h>

#include <cstddef>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <type_traits>
#include <utility>

namespace zvengine {

namespace {

// File layout: this header, then `count` records of
//   uint8 type; uint16 key length; key bytes; uint32 value length; value bytes
// (bodyLength bytes in all), then the uint32 CRC-32 of header and body.
// All numbers little-endian.
struct UserDefaultsFileHeader {
    char magic[4];
    uint32_t version;
    uint32_t count;
    uint32_t bodyLength;
};
// The header is copied to and from the file as raw bytes, so its size and field offsets are part
// of the format and must not shift.
static_assert(sizeof(UserDefaultsFileHeader) == 16);
static_assert(std::is_trivially_copyable_v<UserDefaultsFileHeader>);
static_assert(offsetof(UserDefaultsFileHeader, version) == 4);
static_assert(offsetof(UserDefaultsFileHeader, count) == 8);
static_assert(offsetof(UserDefaultsFileHeader, bodyLength) == 12);

constexpr char kMagic[4] = {'Z', 'V', 'U', 'D'};
constexpr uint32_t kVersion = 1;
constexpr size_t kCrcLength = 4;

void PutU16(std::vector<uint8_t>& out, uint32_t v)
{
    // Low byte first: 0x0102 is stored as 02 01.
    out.push_back(uint8_t(v));
    out.push_back(uint8_t(v >> 8));
}

void PutU32(std::vector<uint8_t>& out, uint32_t v)
{
    for (int shift = 0; shift < 32; shift += 8)
        out.push_back(uint8_t(v >> shift));
}

uint32_t GetU32(const uint8_t* p)
{
    // Each byte is widened before shifting, since a plain uint8_t would be promoted to signed int
    // and a high top byte shifted by 24 could overflow it.
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

uint32_t Crc32(const uint8_t* data, size_t len)
{
    uLong crc = crc32(0L, Z_NULL, 0);
    while (len > 0) {
        // zlib takes the length as a uInt, which may be narrower than size_t, so long data is fed
        // in pieces of at most 1 GiB. Each call continues from the previous crc.
        uInt part = len > 0x40000000u ? 0x40000000u : uInt(len);
        crc = crc32(crc, data, part);
        data += part;
        len -= part;
    }
    return uint32_t(crc);
}

size_t ExpectedLength(uint8_t type)
{
    switch (type) {
    case UserDefaults::kBool:
        return 1;
    case UserDefaults::kInt:
        return 4;
    default:
        // SIZE_MAX stands for "any length" and is what strings and data get.
        return SIZE_MAX;
    }
}

bool IsKnownType(uint8_t type)
{
    return type >= UserDefaults::kBool && type <= UserDefaults::kData;
}

} // namespace

UserDefaults* UserDefaults::Instance()
{
    // The path is taken once, on first use, so changing the writable folder later doesn't move
    // this store.
    static UserDefaults* instance = new UserDefaults(FileUtils::Instance()->getWritablePath() + kFileName);
    return instance;
}

UserDefaults::UserDefaults(std::string filePath) : m_FilePath(std::move(filePath))
{
    if (!Load()) {
        std::fprintf(stderr, "error! user defaults file %s is damaged, starting empty\n", m_FilePath.c_str());
        // Load() fills the map as it goes, so a failure halfway leaves entries that must be
        // dropped.
        m_Values.clear();
    }
}

bool UserDefaults::Load()
{
    std::vector<uint8_t> bytes;
    // A file that can't be read, as on a first run, is not damage: the store just starts empty.
    if (!ZVReadPlainFile(m_FilePath.c_str(), bytes))
        return true;
    // This check also keeps the length subtraction below from wrapping around.
    if (bytes.size() < sizeof(UserDefaultsFileHeader) + kCrcLength)
        return false;
    UserDefaultsFileHeader header;
    std::memcpy(&header, bytes.data(), sizeof header);
    if (std::memcmp(header.magic, kMagic, sizeof kMagic) != 0 || header.version != kVersion)
        return false;
    if (header.bodyLength != bytes.size() - sizeof header - kCrcLength)
        return false;
    const size_t checked = bytes.size() - kCrcLength;
    // The checksum covers everything before its own four bytes, header included.
    if (Crc32(bytes.data(), checked) != GetU32(bytes.data() + checked))
        return false;

    const uint8_t* p = bytes.data() + sizeof header;
    const uint8_t* end = bytes.data() + checked;
    for (uint32_t i = 0; i < header.count; ++i) {
        // Three bytes are the type and the key length, the fixed start of a record. Every read in
        // this loop is preceded by such a check of the bytes left.
        if (end - p < 3)
            return false;
        uint8_t type = p[0];
        size_t keyLength = size_t(p[1]) | size_t(p[2]) << 8;
        p += 3;
        // The extra 4 covers the value length that follows the key. The sum can't overflow,
        // because a key length is at most 65535.
        if (!IsKnownType(type) || size_t(end - p) < keyLength + 4)
            return false;
        std::string key(reinterpret_cast<const char*>(p), keyLength);
        p += keyLength;
        size_t valueLength = GetU32(p);
        p += 4;
        if (size_t(end - p) < valueLength)
            return false;
        size_t expected = ExpectedLength(type);
        // The getters read bool and int values without checking their size, so a wrong length has
        // to be refused here.
        if (expected != SIZE_MAX && valueLength != expected)
            return false;
        m_Values[key] = Value{ValueType(type), std::vector<uint8_t>(p, p + valueLength)};
        p += valueLength;
    }
    // Bytes left after the last counted record mean that count and body disagree, so the file is
    // refused.
    return p == end;
}

bool UserDefaults::WriteLocked()
{
    // Room for the header is set aside first, because the body length is known only once the
    // records are written. One bool under the key "ab" gives 1 + 2 + 2 + 4 + 1 = 10 body bytes,
    // and a file of 16 + 10 + 4 = 30.
    std::vector<uint8_t> file(sizeof(UserDefaultsFileHeader));
    for (const auto& [key, value] : m_Values) {
        file.push_back(value.type);
        PutU16(file, uint32_t(key.size()));
        file.insert(file.end(), key.begin(), key.end());
        PutU32(file, uint32_t(value.bytes.size()));
        file.insert(file.end(), value.bytes.begin(), value.bytes.end());
    }
    UserDefaultsFileHeader header{};
    std::memcpy(header.magic, kMagic, sizeof kMagic);
    header.version = kVersion;
    header.count = uint32_t(m_Values.size());
    header.bodyLength = uint32_t(file.size() - sizeof header);
    std::memcpy(file.data(), &header, sizeof header);
    // Must follow the header copy, or the checksum would cover the blank placeholder. It is
    // computed before PutU32 appends, so it doesn't include itself.
    PutU32(file, Crc32(file.data(), file.size()));

    std::error_code ec;
    std::filesystem::path parent = std::filesystem::path(m_FilePath).parent_path();
    if (!parent.empty())
        std::filesystem::create_directories(parent, ec);
    m_bDirty = !WriteFileAtomically(m_FilePath, file.data(), file.size());
    return !m_bDirty;
}

// A value stored under another type counts as missing, so the getter returns its default. The
// pointer leads into the map and is valid only while the caller holds the lock.
const UserDefaults::Value* UserDefaults::Find(const std::string& key, ValueType type) const
{
    auto it = m_Values.find(key);
    return it != m_Values.end() && it->second.type == type ? &it->second : nullptr;
}

void UserDefaults::Set(const std::string& key, ValueType type, const void* data, size_t len)
{
    // The file has two bytes for a key's length and four for a value's, so larger ones can't be
    // stored. A refused call returns silently and keeps the old value; null data is fine when len
    // is 0.
    if (key.size() > kMaxKeyLength || len > UINT32_MAX || (!data && len))
        return;
    const auto* bytes = static_cast<const uint8_t*>(data);
    std::lock_guard<std::mutex> lock(m_Mutex);
    m_Values[key] = Value{type, std::vector<uint8_t>(bytes, bytes + len)};
    WriteLocked();
}

bool UserDefaults::getBoolForKey(const std::string& key, bool defaultValue) const
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    const Value* v = Find(key, kBool);
    // bytes[0] exists because setBoolForKey stores exactly one byte and Load() accepts no other
    // length.
    return v ? v->bytes[0] != 0 : defaultValue;
}

int UserDefaults::getIntegerForKey(const std::string& key, int defaultValue) const
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    const Value* v = Find(key, kInt);
    return v ? int(GetU32(v->bytes.data())) : defaultValue;
}

std::string UserDefaults::getStringForKey(const std::string& key, const std::string& defaultValue) const
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    const Value* v = Find(key, kString);
    return v ? std::string(v->bytes.begin(), v->bytes.end()) : defaultValue;
}

std::vector<uint8_t> UserDefaults::getDataForKey(const std::string& key,
                                                 const std::vector<uint8_t>& defaultValue) const
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    const Value* v = Find(key, kData);
    return v ? v->bytes : defaultValue;
}

void UserDefaults::setBoolForKey(const std::string& key, bool value)
{
    uint8_t byte = value ? 1 : 0;
    Set(key, kBool, &byte, 1);
}

void UserDefaults::setIntegerForKey(const std::string& key, int value)
{
    std::vector<uint8_t> le;
    // Stored as an unsigned bit pattern: -1 becomes FF FF FF FF, and getIntegerForKey casts it
    // back to -1.
    PutU32(le, uint32_t(value));
    Set(key, kInt, le.data(), le.size());
}

void UserDefaults::setStringForKey(const std::string& key, const std::string& value)
{
    Set(key, kString, value.data(), value.size());
}

void UserDefaults::setDataForKey(const std::string& key, const void* data, size_t len)
{
    Set(key, kData, data, len);
}

bool UserDefaults::flush()
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    // With nothing pending this succeeds without touching the disk; otherwise it repeats the
    // failed write with the current values.
    return !m_bDirty || WriteLocked();
}

} // namespace zvengine
