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
    // The whole list is taken before anything is written, and the output
    // folder is skipped, so packing into a folder inside src never picks up
    // (and re-packs) its own output.
    fs::path srcRoot = fs::absolute(src, ec).lexically_normal();
    fs::path outRoot = fs::absolute(out, ec).lexically_normal();
    if (!srcRoot.has_filename())
        srcRoot = srcRoot.parent_path();
    if (!outRoot.has_filename())
        outRoot = outRoot.parent_path();
    std::vector<fs::path> rels;
    for (auto it = fs::recursive_directory_iterator(srcRoot, ec); !ec && it != fs::recursive_directory_iterator();
         it.increment(ec)) {
        std::error_code entryEc;
        if (it->is_directory(entryEc) && it->path().lexically_normal() == outRoot) {
            it.disable_recursion_pending();
            continue;
        }
        // A dangling link or an unreadable entry is not game data.
        if (!it->is_regular_file(entryEc))
            continue;
        // Relative to the walked path itself, not to its symlink target, so
        // every output stays below out.
        fs::path rel = it->path().lexically_relative(srcRoot);
        std::string name = rel.filename().string();
        // Build files and notes of the content folder are not game data, nor
        // is the art table (art/), which the art generator draws from.
        if (name.empty() || name == "CMakeLists.txt" || rel.extension() == ".md" || name.front() == '.' ||
            *rel.begin() == "art")
            continue;
        rels.push_back(rel);
    }
    if (ec) {
        fail(error, "cannot walk " + src);
        return -1;
    }
    int count = 0;
    for (const fs::path& rel : rels) {
        if (!PackFile((srcRoot / rel).string(), (fs::path(out) / rel).string(), error))
            return -1;
        ++count;
    }
    return count;
}

} // namespace zvpack
