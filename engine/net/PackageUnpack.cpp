/*
 * Unpacks a zip package into a storage folder so that a failed unpack ends with an error text
 * instead of a half-filled folder. UnpackPackage lists every entry first, checking names and
 * declared sizes, then inflates them all into a staging folder inside the storage folder. Once
 * every entry is there, Swap renames the top-level names into place. The steps share the entry
 * list, the set of top-level names and the byte total that ListEntries fills, and each reports
 * failure by returning false through Fail.
 */
#include "engine/net/AssetManager.h"

#include <zip.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <set>
#include <vector>

namespace fs = std::filesystem;

namespace zvengine {

namespace {

// Returns false whatever it is given, so callers can write "return Fail(...)" or "ok = Fail(...)"
// in one step. A null error just drops the text.
bool Fail(std::string* error, const std::string& text)
{
    if (error)
        *error = text;
    return false;
}

// Splits at '/' and '\\' (archives made on Windows use either), dropping
// empty and "." parts.
std::vector<std::string> Components(const std::string& name)
{
    std::vector<std::string> parts;
    std::string cur;
    // Runs one step past the end so the last part is flushed like the others: "a//b/./c\d" gives
    // a, b, c, d.
    for (size_t i = 0; i <= name.size(); ++i) {
        if (i == name.size() || name[i] == '/' || name[i] == '\\') {
            if (!cur.empty() && cur != ".")
                parts.push_back(cur);
            cur.clear();
        } else {
            cur.push_back(name[i]);
        }
    }
    return parts;
}

// The folder is made inside storage, so later renames stay within one file system. storage must
// already end in '/', as the stem is simply appended. mkdtemp fills in the six X's in place; an
// empty result means failure.
std::string MakeTempDir(const std::string& storage, const char* stem)
{
    std::string tmpl = storage + stem + "XXXXXX";
    return ::mkdtemp(tmpl.data()) ? tmpl : std::string();
}

// Discarding closes the archive without writing anything back, which suits one opened read-only.
struct ZipDiscard {
    void operator()(zip_t* z) const { zip_discard(z); }
};

// One archive entry after checking: rel is its path rebuilt with '/' separators, index finds it
// again in the zip, and size is its declared inflated size, 0 for a folder.
struct Entry {
    zip_uint64_t index;
    std::string rel;
    bool dir;
    zip_uint64_t size;
};

// RemoveLeftovers finds old folders by these prefixes, so MakeTempDir must be given the same
// stems.
constexpr const char* kStagingStem = ".zvunpack-";
constexpr const char* kReplacedStem = ".zvreplaced-";

// An unpack that was killed leaves its staging folder (and, mid-swap, the
// folder of replaced entries) behind; they hold nothing anyone reads.
void RemoveLeftovers(const std::string& storage)
{
    std::error_code ec;
    // Paths are collected first and deleted afterwards, because removing entries while iterating
    // the folder could disturb the iteration.
    std::vector<fs::path> stale;
    for (fs::directory_iterator it(storage, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        if (name.rfind(kStagingStem, 0) == 0 || name.rfind(kReplacedStem, 0) == 0)
            stale.push_back(it->path());
    }
    for (const fs::path& p : stale) {
        std::error_code rm;
        fs::remove_all(p, rm);
    }
}

// Fills entries, tops and total without writing to disk, so a bad name or an excessive size is
// refused before anything is extracted. Names left with no parts, such as "./", are skipped.
bool ListEntries(zip_t* zip, std::vector<Entry>& entries, std::set<std::string>& tops, zip_uint64_t& total,
                 zip_uint64_t limit, std::string* error)
{
    zip_int64_t count = zip_get_num_entries(zip, 0);
    if (count < 0)
        return Fail(error, "unreadable archive");
    total = 0;
    for (zip_int64_t i = 0; i < count; ++i) {
        zip_stat_t st;
        zip_stat_init(&st);
        if (zip_stat_index(zip, zip_uint64_t(i), 0, &st) != 0 || !(st.valid & ZIP_STAT_NAME) || !st.name)
            return Fail(error, "unreadable entry " + std::to_string(i));
        std::string name = st.name;
        if (!IsSafeEntryName(name))
            return Fail(error, "entry leaves the storage folder: " + name);
        std::vector<std::string> parts = Components(name);
        if (parts.empty())
            continue;
        std::string rel;
        for (const std::string& p : parts)
            rel += (rel.empty() ? "" : "/") + p;
        // Components drops the trailing separator, so a folder has to be recognised from the raw
        // name.
        bool dir = name.back() == '/' || name.back() == '\\';
        if (!dir && !(st.valid & ZIP_STAT_SIZE))
            return Fail(error, "entry without a size: " + rel);
        // total never exceeds limit, so the subtraction below cannot wrap. With a limit of 100 and
        // a total of 70, an entry of 40 fails because 40 > 30.
        zip_uint64_t size = dir ? 0 : st.size;
        // Checked one entry at a time, so the sum cannot wrap either.
        if (size > limit - total)
            return Fail(error, "package larger than the unpack limit of " + std::to_string(limit) + " bytes");
        entries.push_back(Entry{zip_uint64_t(i), rel, dir, size});
        // Only the first part is kept, once per name: "res/a.png" and "res/b.png" both add "res",
        // which Swap then moves as a whole.
        tops.insert(parts.front());
        total += size;
    }
    return true;
}

// Writes no byte past the entry's declared size (which the limit already
// covers): an entry that inflates to more is a bomb, stopped there.
bool ExtractFile(zip_t* zip, const Entry& e, const fs::path& target, std::vector<char>& buf,
                 const std::function<void(zip_uint64_t)>& advance, std::string* error)
{
    std::error_code ec;
    // An archive may list a file without an entry for its folder, so the parents are made here. A
    // failure shows up when the file cannot be opened.
    fs::create_directories(target.parent_path(), ec);
    zip_file_t* zf = zip_fopen_index(zip, e.index, 0);
    if (!zf)
        return Fail(error, "cannot open entry " + e.rel + ": " + zip_strerror(zip));
    FILE* out = std::fopen(target.c_str(), "wb");
    if (!out) {
        zip_fclose(zf);
        return Fail(error, "cannot create " + e.rel);
    }
    zip_uint64_t written = 0;
    bool ok = true;
    for (;;) {
        zip_int64_t n = zip_fread(zf, buf.data(), buf.size());
        if (n < 0) {
            ok = Fail(error, "damaged entry " + e.rel + ": " + zip_file_strerror(zf));
            break;
        }
        if (n == 0)
            break;
        // Tested before the write. With a declared size of 10 and 8 bytes written, a chunk of 4
        // fails because only 2 remain.
        if (zip_uint64_t(n) > e.size - written) {
            ok = Fail(error, "entry " + e.rel + " is larger than the " + std::to_string(e.size) +
                                 " bytes it declares");
            break;
        }
        if (std::fwrite(buf.data(), 1, size_t(n), out) != size_t(n)) {
            ok = Fail(error, "cannot write " + e.rel);
            break;
        }
        written += zip_uint64_t(n);
        advance(zip_uint64_t(n));
    }
    zip_fclose(zf);
    // Buffered bytes may reach the disk only on close, so a full disk can first show here. The ok
    // test keeps an earlier, more precise error text.
    if (std::fclose(out) != 0 && ok)
        ok = Fail(error, "cannot write " + e.rel);
    if (ok && written != e.size)
        ok = Fail(error, "short entry " + e.rel);
    return ok;
}

// Moves each top-level entry of fresh over the one of the same name in
// storage; on a failure the entries moved so far are put back.
bool Swap(const std::string& fresh, const std::string& storage, const std::set<std::string>& tops,
          std::string* error)
{
    std::string old = MakeTempDir(storage, kReplacedStem);
    if (old.empty())
        return Fail(error, "cannot make a folder in " + storage);
    struct Moved {
        std::string name;
        bool hadOld;
    };
    std::vector<Moved> moved;
    bool ok = true;
    for (const std::string& name : tops) {
        fs::path dst = fs::path(storage) / name;
        std::error_code ec;
        // symlink_status does not follow links, so a dangling link still counts as an old entry
        // and is moved aside itself.
        bool hadOld = fs::symlink_status(dst, ec).type() != fs::file_type::not_found && !ec;
        // The old entry must leave first, since rename cannot replace a folder that has content.
        // The whole old folder goes, so files in it that the package lacks do not survive the
        // swap.
        if (hadOld && std::rename(dst.c_str(), (fs::path(old) / name).c_str()) != 0) {
            ok = Fail(error, "cannot move the old " + name);
            break;
        }
        if (std::rename((fs::path(fresh) / name).c_str(), dst.c_str()) != 0) {
            if (hadOld)
                std::rename((fs::path(old) / name).c_str(), dst.c_str());
            ok = Fail(error, "cannot move in " + name);
            break;
        }
        moved.push_back(Moved{name, hadOld});
    }
    if (!ok) {
        // Undone newest first. Each new entry returns to the staging folder before its old one
        // comes back, because both use the same name.
        for (auto it = moved.rbegin(); it != moved.rend(); ++it) {
            fs::path dst = fs::path(storage) / it->name;
            std::rename(dst.c_str(), (fs::path(fresh) / it->name).c_str());
            if (it->hadOld)
                std::rename((fs::path(old) / it->name).c_str(), dst.c_str());
        }
    }
    std::error_code ec;
    fs::remove_all(old, ec);
    return ok;
}

} // namespace

// Rejects absolute names and any part that is exactly "..", even where the path would stay inside,
// as in "a/../b". Names such as "a..b" pass.
bool IsSafeEntryName(const std::string& name)
{
    if (name.empty() || name[0] == '/' || name[0] == '\\')
        return false;
    // A drive letter ("C:") is absolute on the systems that made the archive.
    if (name.size() >= 2 && name[1] == ':')
        return false;
    std::string cur;
    for (size_t i = 0; i <= name.size(); ++i) {
        if (i == name.size() || name[i] == '/' || name[i] == '\\') {
            if (cur == "..")
                return false;
            cur.clear();
        } else {
            cur.push_back(name[i]);
        }
    }
    return true;
}

uint64_t DefaultUnpackLimit(const std::string& folder)
{
    std::error_code ec;
    fs::path probe = folder.empty() ? fs::path(".") : fs::path(folder);
    // The nearest folder that exists tells the free space of the disk.
    while (!probe.empty() && !fs::exists(probe, ec))
        probe = probe.parent_path();
    fs::space_info info = fs::space(probe.empty() ? fs::path(".") : probe, ec);
    // A disk that cannot tell its free space is not taken as full.
    if (ec || info.available == uintmax_t(-1))
        return kUnpackMaxBytes;
    // Space at or below the margin gives 0 rather than wrapping, and ListEntries then refuses any
    // entry with a non-zero size.
    uint64_t free = info.available > kUnpackFreeMargin ? uint64_t(info.available) - kUnpackFreeMargin : 0;
    return std::min(free, kUnpackMaxBytes);
}

bool UnpackPackage(const std::string& zipPath, const std::string& storagePath, std::atomic<int>* percent,
                   std::string* error, uint64_t limit)
{
    if (percent)
        *percent = 0;
    std::string storage = storagePath;
    if (storage.empty())
        storage = "./";
    if (storage.back() != '/')
        storage.push_back('/');

    int zerr = 0;
    std::unique_ptr<zip_t, ZipDiscard> zip(zip_open(zipPath.c_str(), ZIP_RDONLY | ZIP_CHECKCONS, &zerr));
    if (!zip) {
        zip_error_t ze;
        zip_error_init_with_code(&ze, zerr);
        std::string text = zip_error_strerror(&ze);
        zip_error_fini(&ze);
        return Fail(error, "not a readable zip: " + text);
    }
    std::error_code mk;
    fs::create_directories(storage, mk);
    // Comes before the limit is worked out, so space held by leftovers counts as free, and before
    // MakeTempDir, whose new folder would match the same prefix.
    RemoveLeftovers(storage);
    // A limit of 0 from the caller means the default, not "allow nothing".
    if (limit == 0)
        limit = DefaultUnpackLimit(storage);
    std::vector<Entry> entries;
    std::set<std::string> tops;
    zip_uint64_t total = 0;
    if (!ListEntries(zip.get(), entries, tops, total, limit, error))
        return false;

    std::string fresh = MakeTempDir(storage, kStagingStem);
    if (fresh.empty())
        return Fail(error, "cannot make a folder in " + storage);

    zip_uint64_t done = 0;
    size_t filesDone = 0;
    auto report = [&] {
        if (!percent)
            return;
        // Progress follows bytes: 50 of 200 gives 25. A package with no bytes counts entries
        // instead, so one of three empty files gives 33; max avoids dividing by zero when there
        // are none.
        int p = total ? int(done * 100 / total) : int(filesDone * 100 / std::max<size_t>(entries.size(), 1));
        // 100 only once everything is in place.
        *percent = std::min(p, 99);
    };
    auto advance = [&](zip_uint64_t n) {
        done += n;
        report();
    };
    std::vector<char> buf(size_t(1) << 16);
    bool ok = true;
    for (const Entry& e : entries) {
        fs::path target = fs::path(fresh) / e.rel;
        if (e.dir) {
            std::error_code ec;
            fs::create_directories(target, ec);
            if (ec)
                ok = Fail(error, "cannot make folder " + e.rel);
        } else {
            ok = ExtractFile(zip.get(), e, target, buf, advance, error);
        }
        if (!ok)
            break;
        ++filesDone;
        report();
    }
    // Storage entries are replaced only after every entry was extracted. The staging folder is
    // removed either way, and on failure percent keeps its last value below 100.
    ok = ok && Swap(fresh, storage, tops, error);
    std::error_code ec;
    fs::remove_all(fresh, ec);
    if (ok && percent)
        *percent = 100;
    return ok;
}

} // namespace zvengine
