/*
 * Exercises file lookup through an ordered list of search paths, writes into the writable folder,
 * and the hook that lets the foundation's loaders read the same way. The tests share the
 * process-wide FileUtils, so the fixture saves its state, starts from empty paths and a temporary
 * writable folder, and restores everything at the end. Real files are laid out below the temporary
 * folder and read back by short name, which shows which folder won.
 */
#include "engine/platform/FileUtils.h"

#include "foundation/ZVDataFile.h"
#include "foundation/zv_file.h"
#include "support/zv_test_support.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace {

using zvengine::FileUtils;
namespace fs = std::filesystem;

std::string Text(const std::vector<uint8_t>& bytes)
{
    return std::string(bytes.begin(), bytes.end());
}

// Works on the process-wide instance, as the game does, and puts its state
// back afterwards.
class FileUtilsTest : public ::testing::Test {
protected:
    // The old values must be read before the setters below overwrite them, or TearDown would
    // restore the test's own.
    void SetUp() override
    {
        m_SavedPaths = fu()->getSearchPaths();
        m_SavedRoot = fu()->getResourceRoot();
        m_SavedWritable = fu()->getWritablePath();
        fu()->setSearchPaths({});
        fu()->setResourceRoot("");
        fu()->setWritablePath(m_Dir.file("writable"));
    }
    void TearDown() override
    {
        // Drops the reader one of the tests installs; otherwise later tests in this process would
        // still load through FileUtils.
        ZVSetFileReader(nullptr);
        fu()->setSearchPaths(m_SavedPaths);
        fu()->setResourceRoot(m_SavedRoot);
        fu()->setWritablePath(m_SavedWritable);
    }
    static FileUtils* fu() { return FileUtils::Instance(); }
    std::string Put(const std::string& rel, const std::string& content)
    {
        zvtest::WritePlainFile(m_Dir.file(rel), content);
        return m_Dir.file(rel);
    }
    // Returns a marker for a missing file, so it can be told from an empty one, which reads as "".
    std::string Read(const std::string& name)
    {
        std::vector<uint8_t> bytes;
        return fu()->getContents(name, bytes) ? Text(bytes) : "<none>";
    }

    zvtest::TempDir m_Dir;
    std::vector<std::string> m_SavedPaths;
    std::string m_SavedRoot;
    std::string m_SavedWritable;
};

TEST_F(FileUtilsTest, SearchPathsAreTriedInOrder)
{
    Put("pkg/table/chat.txt", "package");
    Put("app/table/chat.txt", "app");
    Put("app/table/only_app.txt", "only app");
    const std::string pkg = m_Dir.file("pkg");
    const std::string app = m_Dir.file("app");

    fu()->addSearchPath(app);
    fu()->addSearchPath(pkg);
    EXPECT_EQ(Read("table/chat.txt"), "app");
    EXPECT_EQ(fu()->fullPathForFilename("table/chat.txt"), app + "/table/chat.txt");

    // Downloaded packages are put in front of everything.
    fu()->addSearchPath(pkg + "/", true);
    // The list keeps paths as given: pkg with and without the slash stay two entries. The lookup
    // below still joins with a single slash.
    EXPECT_EQ(fu()->getSearchPaths(), (std::vector<std::string>{pkg + "/", app, pkg}));
    EXPECT_EQ(Read("table/chat.txt"), "package");
    EXPECT_EQ(fu()->fullPathForFilename("table/chat.txt"), pkg + "/table/chat.txt");
    EXPECT_EQ(Read("table/only_app.txt"), "only app");

    // Replaces the whole list, so the app folder is no longer searched.
    fu()->setSearchPaths({pkg});
    EXPECT_EQ(Read("table/only_app.txt"), "<none>");
    EXPECT_FALSE(fu()->isFileExist("table/only_app.txt"));
    EXPECT_EQ(fu()->fullPathForFilename("table/only_app.txt"), "");
    // An empty name finds nothing, although joined to a search path it would name an existing
    // folder.
    EXPECT_EQ(fu()->fullPathForFilename(""), "");
}

TEST_F(FileUtilsTest, RelativeSearchPathsStandBelowTheResourceRoot)
{
    Put("assets/base/basechat.txt", "base text");
    Put("assets/main/ui/ui_1125x750/a.uib", "layout");
    fu()->setResourceRoot(m_Dir.file("assets"));
    // "res" does not exist here and is passed over. The nested paths let one layout be found by
    // two names: a.uib through main/ui/ui_1125x750, and ui_1125x750/a.uib through main/ui.
    for (const char* path : {"base", "main", "main/ui", "res", "main/ui/ui_1125x750"})
        fu()->addSearchPath(path);
    EXPECT_EQ(Read("basechat.txt"), "base text");
    EXPECT_EQ(Read("a.uib"), "layout");
    EXPECT_EQ(Read("ui_1125x750/a.uib"), "layout");
    EXPECT_EQ(fu()->fullPathForFilename("basechat.txt"), m_Dir.file("assets") + "/base/basechat.txt");
}

// A full path is found although no search path leads to it. Folders are refused both ways, below a
// search path ("sub") and by full path ("direct").
TEST_F(FileUtilsTest, NameAsGivenComesLastAndFoldersDoNotCount)
{
    const std::string direct = Put("direct/x.bin", "direct");
    Put("root/x.bin", "searched");
    fs::create_directories(m_Dir.file("root/sub"));
    fu()->addSearchPath(m_Dir.file("root"));

    EXPECT_EQ(Read(direct), "direct");
    EXPECT_TRUE(fu()->isFileExist(direct));
    EXPECT_TRUE(fu()->isFileExist("x.bin"));
    EXPECT_FALSE(fu()->isFileExist("sub"));
    EXPECT_FALSE(fu()->isFileExist(m_Dir.file("direct")));
    EXPECT_EQ(Read("nothing.bin"), "<none>");
}

TEST_F(FileUtilsTest, WritableFolderTakesWritesAndServesAsSearchRoot)
{
    const std::string writable = fu()->getWritablePath();
    EXPECT_EQ(writable, m_Dir.file("writable") + "/");
    // Setting a path that already ends in '/' must not add another, since callers append names
    // straight to it.
    fu()->setWritablePath(writable);
    EXPECT_EQ(fu()->getWritablePath(), writable);

    // Start-up appends folder names straight to the writable path.
    fu()->addSearchPath(writable + "base");
    // 3000 bytes first and 2 bytes later: the second write has to replace the file, or the rest of
    // the 'a's would follow "v2".
    const std::string first(3000, 'a');
    ASSERT_TRUE(fu()->writeFile("base/res_id.md", first.data(), first.size()));
    EXPECT_EQ(Read("res_id.md"), first);
    ASSERT_TRUE(fu()->writeFile("base/res_id.md", "v2", 2));
    EXPECT_EQ(Read("res_id.md"), "v2");
    // A null pointer is fine with length 0 and still creates the file.
    ASSERT_TRUE(fu()->writeFile("base/empty", nullptr, 0));
    EXPECT_EQ(Read("empty"), "");

    // Lists the folder to show that the writes left no helper files beside the two targets.
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(writable + "base"))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"empty", "res_id.md"}));

    // With a plain file where the writable folder should be, no folder can be made, and the write
    // reports false.
    Put("blocker", "a file, not a folder");
    fu()->setWritablePath(m_Dir.file("blocker"));
    EXPECT_FALSE(fu()->writeFile("x", "1", 1));
    EXPECT_FALSE(fu()->writeFile("", "1", 1));
}

TEST_F(FileUtilsTest, DefaultWritablePathFromEnvironmentOrHome)
{
    // Copies the value, since a later setenv may invalidate the pointer from getenv. nullopt keeps
    // "not set" apart from "set but empty", so restore can unset the variable again.
    auto saved = [](const char* name) -> std::optional<std::string> {
        const char* v = std::getenv(name);
        return v ? std::optional<std::string>(v) : std::nullopt;
    };
    auto restore = [](const char* name, const std::optional<std::string>& v) {
        if (v)
            setenv(name, v->c_str(), 1);
        else
            unsetenv(name);
    };
    const auto env = saved("ZUVA_WRITABLE_PATH");
    const auto home = saved("HOME");

    setenv("ZUVA_WRITABLE_PATH", "/data/zuva", 1);
    EXPECT_EQ(FileUtils::DefaultWritablePath(), "/data/zuva/");
    // A new object takes its writable path from the environment; the shared instance was set up
    // earlier and is not touched.
    EXPECT_EQ(FileUtils().getWritablePath(), "/data/zuva/");
    // An empty variable counts as not set, so the path falls back to a folder below HOME.
    setenv("ZUVA_WRITABLE_PATH", "", 1);
    setenv("HOME", "/home/player", 1);
    EXPECT_EQ(FileUtils::DefaultWritablePath(), "/home/player/.zuva/");

    restore("ZUVA_WRITABLE_PATH", env);
    restore("HOME", home);
}

// The table is written packed and comes back as plain text, so the path from search to unpacking
// is covered.
TEST_F(FileUtilsTest, DataLoadersReadThroughTheSearchPaths)
{
    zvtest::WritePackedFile(m_Dir.file("res/table/terrain.txt"), "id\tname\r\n1\tgrass\r\n");
    fu()->addSearchPath(m_Dir.file("res"));

    ZVDataFile before;
    // Fails because the loader does not yet go through the search paths; the same name loads once
    // the reader is installed.
    EXPECT_FALSE(before.Load("table/terrain.txt"));

    zvengine::InstallFileUtilsAsFileReader();
    std::vector<uint8_t> bytes;
    EXPECT_TRUE(ZVReadWholeFile("table/terrain.txt", bytes));
    EXPECT_FALSE(ZVReadWholeFile("table/missing.txt", bytes));
    // The buffer still held the terrain table from the read before, so a failed read has to clear
    // it.
    EXPECT_TRUE(bytes.empty());
    ZVDataFile table;
    ASSERT_TRUE(table.Load("table/terrain.txt"));
    EXPECT_EQ(std::string(table.content(), table.content_size()), "id\tname\r\n1\tgrass\r\n");
}

} // namespace
