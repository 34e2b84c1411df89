/*
 * Turns asset names into real paths, reads whole files through that lookup and writes files by
 * replacing them in one step. A read goes from getContents through fullPathForFilename, which
 * probes each search folder on disk before the foundation reads the hit. A write starts at the
 * writable folder and ends in WriteFileAtomically. The paths and folders are shared state under
 * one mutex, which is not held during disk access.
 */
#include "engine/platform/FileUtils.h"

#include "foundation/zv_file.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <unistd.h>

namespace fs = std::filesystem;

namespace zvengine {

namespace {

bool IsAbsolute(const std::string& path)
{
    return !path.empty() && path[0] == '/';
}

std::string JoinPath(const std::string& dir, const std::string& name)
{
    // An empty folder must not add a slash, since "" with "a.png" would become "/a.png", an
    // absolute path.
    if (dir.empty())
        return name;
    return dir.back() == '/' ? dir + name : dir + "/" + name;
}

std::string WithTrailingSlash(std::string path)
{
    if (path.empty())
        return "./";
    if (path.back() != '/')
        path.push_back('/');
    return path;
}

bool IsRegularFile(const std::string& path)
{
    // The error_code overload doesn't throw, so a missing or unreadable path simply counts as no
    // match.
    std::error_code ec;
    return fs::is_regular_file(path, ec);
}

bool WriteAll(int fd, const void* data, size_t len)
{
    const auto* p = static_cast<const uint8_t*>(data);
    while (len > 0) {
        // write() may take fewer bytes than asked, so the loop moves on by n and tries the rest.
        // An interrupted call (EINTR) wrote nothing and is repeated.
        ssize_t n = ::write(fd, p, len);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        p += n;
        len -= size_t(n);
    }
    return true;
}

bool ReadThroughFileUtils(const char* path, std::vector<uint8_t>& out)
{
    // Cleared before the null check, so a refused path also leaves the caller with an empty
    // buffer.
    out.clear();
    return path && FileUtils::Instance()->getContents(path, out);
}

} // namespace

FileUtils* FileUtils::Instance()
{
    static FileUtils* instance = new FileUtils();
    return instance;
}

FileUtils::FileUtils() : m_WritablePath(DefaultWritablePath()) {}

std::string FileUtils::DefaultWritablePath()
{
    const char* env = std::getenv("ZUVA_WRITABLE_PATH");
    // A variable that is set but empty counts as unset and falls through to the next choice.
    if (env && *env)
        return WithTrailingSlash(env);
    const char* home = std::getenv("HOME");
    if (home && *home)
        return WithTrailingSlash(JoinPath(home, ".zuva"));
    return "./.zuva/";
}

void FileUtils::addSearchPath(const std::string& path, bool front)
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    if (front)
        m_SearchPaths.insert(m_SearchPaths.begin(), path);
    else
        m_SearchPaths.push_back(path);
}

void FileUtils::setSearchPaths(const std::vector<std::string>& paths)
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    m_SearchPaths = paths;
}

std::vector<std::string> FileUtils::getSearchPaths() const
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    return m_SearchPaths;
}

void FileUtils::setResourceRoot(const std::string& root)
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    m_ResourceRoot = root;
}

std::string FileUtils::getResourceRoot() const
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    return m_ResourceRoot;
}

std::string FileUtils::getWritablePath() const
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    return m_WritablePath;
}

void FileUtils::setWritablePath(const std::string& path)
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    m_WritablePath = WithTrailingSlash(path);
}

// Reads m_ResourceRoot without locking: the caller must already hold m_Mutex, which is not
// recursive. With root "/app", the entry "res" becomes "/app/res", while "/data" stays as it is.
std::string FileUtils::ResolveSearchPath(const std::string& entry) const
{
    if (IsAbsolute(entry) || m_ResourceRoot.empty())
        return entry;
    return JoinPath(m_ResourceRoot, entry);
}

std::string FileUtils::fullPathForFilename(const std::string& filename) const
{
    if (filename.empty())
        return {};
    if (!IsAbsolute(filename)) {
        std::vector<std::string> dirs;
        {
            // The folders are resolved into a local list under the lock, and the disk is probed
            // after it is released, so slow file checks don't block other threads.
            std::lock_guard<std::mutex> lock(m_Mutex);
            dirs.reserve(m_SearchPaths.size());
            for (const std::string& entry : m_SearchPaths)
                dirs.push_back(ResolveSearchPath(entry));
        }
        for (const std::string& dir : dirs) {
            std::string candidate = JoinPath(dir, filename);
            if (IsRegularFile(candidate))
                return candidate;
        }
    }
    // Reached by absolute names and by relative names that no search folder holds; the latter are
    // then tried against the working directory.
    return IsRegularFile(filename) ? filename : std::string();
}

bool FileUtils::isFileExist(const std::string& filename) const
{
    return !fullPathForFilename(filename).empty();
}

bool FileUtils::getContents(const std::string& filename, std::vector<uint8_t>& out) const
{
    out.clear();
    std::string full = fullPathForFilename(filename);
    return !full.empty() && ZVReadPlainFile(full.c_str(), out);
}

bool FileUtils::writeFile(const std::string& name, const void* data, size_t len) const
{
    if (name.empty())
        return false;
    // Plain concatenation works because the writable path is kept with a trailing slash.
    std::string full = IsAbsolute(name) ? name : getWritablePath() + name;
    fs::path parent = fs::path(full).parent_path();
    // An error here is not reported on its own: if the folder is still missing, mkstemp fails and
    // the write returns false.
    std::error_code ec;
    if (!parent.empty())
        fs::create_directories(parent, ec);
    return WriteFileAtomically(full, data, len);
}

bool WriteFileAtomically(const std::string& fullPath, const void* data, size_t len)
{
    if (fullPath.empty() || (!data && len))
        return false;
    // The temporary file sits in the target's folder because rename() replaces atomically only
    // within one file system. mkstemp overwrites the six X characters in place, so tmp afterwards
    // holds the real name.
    std::string tmp = fullPath + ".XXXXXX";
    int fd = ::mkstemp(tmp.data());
    if (fd < 0)
        return false;
    // The data must be synced before the rename; otherwise a crash could leave the new name
    // pointing at incomplete content.
    bool ok = WriteAll(fd, data, len) && ::fsync(fd) == 0;
    // close() stands first so that the descriptor is closed even when the write failed.
    ok = ::close(fd) == 0 && ok;
    ok = ok && std::rename(tmp.c_str(), fullPath.c_str()) == 0;
    if (!ok)
        ::unlink(tmp.c_str());
    return ok;
}

void InstallFileUtilsAsFileReader()
{
    ZVSetFileReader(&ReadThroughFileUtils);
}

} // namespace zvengine
