// The data-file container and the decoders under it: a data file (marker
// check, content), the settings-record variant, zlib and gzip inflation in
// memory and from a file, base64, and the INI reader and writer.
//
// Input: a byte choosing the reader, a byte of its limits, then the bytes.
#include "zv_fuzz.h"

#include "foundation/ZIni.h"
#include "foundation/ZVDataFile.h"
#include "foundation/zv_compress.h"
#include "support/zv_tmx_writer.h"
#include "tools/packer/zv_packer.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>

namespace {

constexpr uint32_t kMaxInflate = 1u << 20;

// One scratch file per process, rewritten for every input that needs one.
const std::string& ScratchPath()
{
    static const std::string path = [] {
        const char* dir = std::getenv("TMPDIR");
        return std::string(dir && dir[0] ? dir : "/tmp") + "/zv_fuzz_" + std::to_string(::getpid()) + ".ini";
    }();
    return path;
}

void WriteScratch(std::string_view bytes)
{
    std::ofstream out(ScratchPath(), std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), std::streamsize(bytes.size()));
}

void Inflate(std::string_view bytes, uint8_t hintByte)
{
    unsigned char* out = nullptr;
    uint32_t len = 0;
    const uint32_t hint = uint32_t(hintByte) * 97;
    const int err = zvInflate::inflateMemoryWithHint(reinterpret_cast<const unsigned char*>(bytes.data()),
                                                     uint32_t(bytes.size()), &out, &len, hint, kMaxInflate);
    ZV_FUZZ_CHECK(err == 0 ? out != nullptr && len <= kMaxInflate : out == nullptr);
    std::free(out);
}

void Base64(std::string_view text, uint8_t capacityByte)
{
    // 0: room for everything the text can hold.
    const uint32_t capacity = capacityByte == 0 ? uint32_t(text.size()) : capacityByte;
    std::vector<unsigned char> out(capacity + 1, 0xee);
    uint32_t len = 0;
    zv_base64Decode(text.data(), uint32_t(text.size()), out.data(), &len, capacity);
    ZV_FUZZ_CHECK(len <= capacity && out[capacity] == 0xee);
}

void Ini(std::string_view text, uint8_t param)
{
    WriteScratch(text);
    const std::string& path = ScratchPath();
    // Sections and keys taken from the text itself reach its own lines.
    const std::string s(text.substr(0, std::min<size_t>(text.size(), 1 + param % 16)));
    ZIni::readString("fuzz", "key", "none", path);
    ZIni::readInt(s, s, 7, path);
    ZIni::readDouble("a", s, 0.5, path);
    if (param & 0x80) {
        ZIni::writeString(s, "key", "value", path);
        ZIni::writeInt("fuzz", s, 42, path);
        ZIni::readInt("fuzz", s, 0, path);
    }
    std::remove((path + ZIni::kBackupSuffix).c_str());
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    zvfuzz::Input in(data, size);
    const uint8_t mode = in.Byte();
    const uint8_t param = in.Byte();
    const std::string_view bytes = in.Rest();
    switch (mode % 7) {
    case 0: {
        ZVDataFile file;
        if (file.Decode(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()))
            ZV_FUZZ_CHECK(file.content_size() + ZVDataFile::kMarkerLen <= bytes.size());
        break;
    }
    case 1: {
        std::vector<uint8_t> record;
        ZVDataFile::DecryptRecord(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), record);
        break;
    }
    case 2: {
        // Packed and unpacked again, every text comes back as it was (a
        // file of the marker alone holds nothing and is refused).
        std::string back;
        ZV_FUZZ_CHECK(zvpack::Unpack(zvpack::Pack(std::string(bytes)), back) ? back == bytes : bytes.empty());
        break;
    }
    case 3: Inflate(bytes, param); break;
    case 4: Base64(bytes, param); break;
    case 5: Ini(bytes, param); break;
    default: {
        WriteScratch(bytes);
        unsigned char* out = nullptr;
        const int n = zvInflate::inflateGZipFile(ScratchPath().c_str(), &out, int(kMaxInflate));
        ZV_FUZZ_CHECK(n < 0 ? out == nullptr : n <= int(kMaxInflate));
        std::free(out);
        break;
    }
    }
    std::remove(ScratchPath().c_str());
    return 0;
}

void zvfuzz::ZVFuzzSeeds(Seeds& seeds)
{
    auto add = [&](int mode, std::string_view bytes, int param = 0) {
        seeds.Add(std::string(1, char(mode)) + char(param) + std::string(bytes));
    };
    for (const ContentFile& f : SampleContent()) {
        const std::vector<uint8_t> packed = zvpack::Pack(f.text);
        add(0, std::string_view(reinterpret_cast<const char*>(packed.data()), packed.size()));
        if (f.text.size() < 4096)
            add(2, f.text);
    }
    const std::string record(432, '\x11');
    const std::vector<uint8_t> sealed = ZVDataFile::EncryptRecord(record.data(), record.size());
    add(1, std::string_view(reinterpret_cast<const char*>(sealed.data()), sealed.size()));
    // Tile layers as the map files hold them: the raw streams, their base64.
    std::vector<uint32_t> ids(64);
    for (size_t i = 0; i < ids.size(); ++i)
        ids[i] = uint32_t(i * 5 % 97);
    for (auto kind : {zvtest::TmxCompression::zlib, zvtest::TmxCompression::gzip}) {
        const std::vector<uint8_t> stream = zvtest::Compress(zvtest::TileIdBytes(ids), kind);
        const std::string_view raw(reinterpret_cast<const char*>(stream.data()), stream.size());
        add(3, raw, 3);
        add(6, raw);
        add(4, zvtest::Base64Encode(stream));
        add(4, zvtest::Base64Encode(stream), 40);
    }
    add(4, "QUJD=");
    add(5, "[fuzz]\nkey = some value\n[a]\nb=1.5\n");
    add(5, "[fuzz]\r\nkey=1\r\n\r\n[other]\r\nkey = 2\r\n", 0x85);
}
