#include "tools/packer/zv_packer.h"

#include "foundation/ZVDataFile.h"
#include "foundation/zv_file.h"

#include <cstdio>
#include <filesystem>
#include <system_error>

namespace fs = std::filesystem;

namespace zvpack {

namespace {

bool fail(std::string* error, const std::string& text)
{
    if (error)
        *error = text;
    return false;
}

bool write_bytes(const std::string& path, const std::vector<uint8_t>& bytes, std::string* error)
{
    std::error_code ec;
    fs::path p(path);
    if (p.has_parent_path())
        fs::create_directories(p.parent_path(), ec);
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f)
        return fail(error, "cannot write " + path);
    bool ok = bytes.empty() || std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    ok = std::fclose(f) == 0 && ok;
    return ok || fail(error, "cannot write " + path);
}

} // namespace

std::vector<uint8_t> Pack(const std::string& content)
{
    return ZVDataFile::Encode(content.data(), content.size());
}

bool Unpack(const std::vector<uint8_t>& packed, std::string& content)
{
    ZVDataFile file;
    if (!file.Decode(packed.data(), packed.size()))
        return false;
    content.assign(file.content(), file.content_size());
    return true;
}

bool PackFile(const std::string& in, const std::string& out, std::string* error)
{
    std::vector<uint8_t> bytes;
    if (!ZVReadPlainFile(in.c_str(), bytes))
        return fail(error, "cannot read " + in);
    return write_bytes(out, ZVDataFile::Encode(bytes.data(), bytes.size()), error);
}

bool UnpackFile(const std::string& in, const std::string& out, std::string* error)
{
    std::vector<uint8_t> bytes;
    if (!ZVReadPlainFile(in.c_str(), bytes))
        return fail(error, "cannot read " + in);
    ZVDataFile file;
    if (!file.Decode(bytes.data(), bytes.size()))
        return fail(error, in + " is not a data file of this build");
    return write_bytes(out, std::vector<uint8_t>(file.content(), file.content() + file.content_size()), error);
}

bool WritePacked(const std::string& path, const std::string& content, std::string* error)
{
    return write_bytes(path, Pack(content), error);
}

int PackTree(const std::string& src, const std::string& out, std::string* error)
{
    std::error_code ec;
    if (!fs::is_directory(src, ec)) {
        fail(error, src + " is not a folder");
        return -1;
    }
    int count = 0;
    for (auto it = fs::recursive_directory_iterator(src, ec); !ec && it != fs::recursive_directory_iterator();
         it.increment(ec)) {
        if (!it->is_regular_file())
            continue;
        fs::path rel = fs::relative(it->path(), src, ec);
        // Build files and notes of the content folder are not game data.
        std::string name = rel.filename().string();
        if (name == "CMakeLists.txt" || rel.extension() == ".md" || name.front() == '.')
            continue;
        if (!PackFile(it->path().string(), (fs::path(out) / rel).string(), error))
            return -1;
        ++count;
    }
    if (ec) {
        fail(error, "cannot walk " + src);
        return -1;
    }
    return count;
}

} // namespace zvpack
