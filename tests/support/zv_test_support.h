#pragma once

#include <string>

namespace zvtest {

// A fresh folder under the build's temporary area, removed with the object.
class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    const std::string& path() const { return m_Path; }
    std::string file(const std::string& rel) const { return m_Path + "/" + rel; }

private:
    std::string m_Path;
};

// Packs readable text into a data file below dir (the same packer as the build).
void WritePackedFile(const std::string& path, const std::string& content);
void WritePlainFile(const std::string& path, const std::string& content);

} // namespace zvtest
