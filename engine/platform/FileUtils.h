#pragma once

#include <cstddef>
#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

namespace zvengine {

// The engine's file utilities: the ordered search paths that every asset
// lookup walks, the app's writable folder, and whole-file reads and writes.
class FileUtils {
public:
    // The process-wide instance, created on first use and never freed.
    static FileUtils* Instance();

    FileUtils();
    FileUtils(const FileUtils&) = delete;
    FileUtils& operator=(const FileUtils&) = delete;

    // Lookups try the search paths in list order. A relative search path is
    // taken below the resource root; front puts the path before all others
    // (downloaded packages win over the app's own files).
    void addSearchPath(const std::string& path, bool front = false);
    void setSearchPaths(const std::vector<std::string>& paths);
    std::vector<std::string> getSearchPaths() const;

    // The folder of the app's own files; empty means the working directory.
    void setResourceRoot(const std::string& root);
    std::string getResourceRoot() const;

    // Always ends with "/", so callers append names directly. Defaults to the
    // folder named by ZUVA_WRITABLE_PATH, else $HOME/.zuva/. The folder is
    // created when something is written into it.
    std::string getWritablePath() const;
    void setWritablePath(const std::string& path);

    // The first existing regular file: each search path joined with the
    // name, then the name as given. An absolute name is only taken as given.
    // Empty when none exists.
    std::string fullPathForFilename(const std::string& filename) const;
    bool isFileExist(const std::string& filename) const;

    // Reads the file found by fullPathForFilename whole, in mode "rb".
    bool getContents(const std::string& filename, std::vector<uint8_t>& out) const;

    // Writes a whole file below the writable folder (an absolute name as
    // given), creating folders on the way; the old file is replaced in one
    // step, so a crash leaves either the old or the new content.
    bool writeFile(const std::string& name, const void* data, size_t len) const;

    static std::string DefaultWritablePath();

private:
    std::string ResolveSearchPath(const std::string& entry) const;

    mutable std::mutex m_Mutex;
    std::vector<std::string> m_SearchPaths;
    std::string m_ResourceRoot;
    std::string m_WritablePath;
};

// Writes data to a temporary file beside fullPath, syncs it and renames it
// over fullPath. The parent folder must exist.
bool WriteFileAtomically(const std::string& fullPath, const void* data, size_t len);

// Routes the foundation's whole-file reads (tables, maps) through the search
// paths of FileUtils::Instance().
void InstallFileUtilsAsFileReader();

} // namespace zvengine
