/*
 * Gives a test a temporary folder that goes away with its object, and writers for packed and plain
 * files that report failures through the test framework.
 */
#include "support/zv_test_support.h"

#include "tools/packer/zv_packer.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>

namespace fs = std::filesystem;

namespace zvtest {

TempDir::TempDir()
{
    std::string tmpl = (fs::temp_directory_path() / "zvtest-XXXXXX").string();
    // mkdtemp rewrites the six X characters in place, so tmpl then holds the real name.
    char* made = mkdtemp(tmpl.data());
    if (!made)
        ADD_FAILURE() << "cannot make a temporary folder";
    m_Path = tmpl;
}

TempDir::~TempDir()
{
    // With an error code, a failed removal does not throw out of the destructor.
    std::error_code ec;
    fs::remove_all(m_Path, ec);
}

void WritePackedFile(const std::string& path, const std::string& content)
{
    std::string error;
    if (!zvpack::WritePacked(path, content, &error))
        ADD_FAILURE() << error;
}

void WritePlainFile(const std::string& path, const std::string& content)
{
    fs::path p(path);
    std::error_code ec;
    if (p.has_parent_path())
        fs::create_directories(p.parent_path(), ec);
    FILE* f = std::fopen(path.c_str(), "wb");
    ASSERT_NE(f, nullptr) << path;
    std::fwrite(content.data(), 1, content.size(), f);
    std::fclose(f);
}

} // namespace zvtest
