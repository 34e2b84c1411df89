/*
 * Checks that a settings store keeps typed values in memory and on disk, and falls back to the
 * caller's default when a value is missing, has another type or sits in a damaged file. Most tests
 * write with one UserDefaults object and read with a second one on the same path, so a pass means
 * the bytes went through the file. One helper stores a fixed set of values, and two others expect
 * either all of them or none. The last test uses the shared instance and has to put the global
 * writable folder back.
 */
#include "engine/platform/UserDefaults.h"

#include "engine/platform/FileUtils.h"
#include "support/zv_test_support.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

using zvengine::UserDefaults;
using Bytes = std::vector<uint8_t>;

Bytes ReadBytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    // Stream buffer iterators hand over raw bytes; formatted extraction would skip those that look
    // like white space.
    return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void WriteBytes(const std::string& path, const Bytes& bytes)
{
    zvtest::WritePlainFile(path, std::string(bytes.begin(), bytes.end()));
}

// The multiplication wraps within a byte: index 7 gives 259, stored as 3. As 37 is odd and the
// blob is longer than 256, every byte value occurs, and the zero at index 5 shows that data does
// not end at a null byte.
Bytes SettingsBlob()
{
    Bytes blob(432);
    for (size_t i = 0; i < blob.size(); ++i)
        blob[i] = uint8_t(i * 37);
    blob[5] = 0;
    return blob;
}

// The values the game keeps, of every type, in one file.
void StoreGameValues(UserDefaults& ud)
{
    const Bytes blob = SettingsBlob();
    ud.setDataForKey("SettingData", blob.data(), blob.size());
    ud.setBoolForKey("UseCheckVersion", true);
    ud.setBoolForKey("firstOpenYinsiBox", false);
    ud.setIntegerForKey("mainServer", 3);
    ud.setIntegerForKey("min", INT_MIN);
    ud.setStringForKey("mainServer3Acc", "123456789012   LV 17");
    ud.setStringForKey("youke_nickname", "\xe5\x9d\xa6\xe5\x85\x8b");
    ud.setStringForKey("empty", "");
    // An empty value is still a stored value: reading it back with the default {1} must give no
    // bytes, not {1}.
    ud.setDataForKey("emptyData", nullptr, 0);
}

void ExpectGameValues(const UserDefaults& ud)
{
    EXPECT_EQ(ud.getDataForKey("SettingData"), SettingsBlob());
    EXPECT_TRUE(ud.getBoolForKey("UseCheckVersion"));
    // The default is the opposite of the stored value, so a lost key would fail here.
    EXPECT_FALSE(ud.getBoolForKey("firstOpenYinsiBox", true));
    EXPECT_EQ(ud.getIntegerForKey("mainServer"), 3);
    EXPECT_EQ(ud.getIntegerForKey("min"), INT_MIN);
    EXPECT_EQ(ud.getStringForKey("mainServer3Acc"), "123456789012   LV 17");
    EXPECT_EQ(ud.getStringForKey("youke_nickname"), "\xe5\x9d\xa6\xe5\x85\x8b");
    EXPECT_EQ(ud.getStringForKey("empty", "def"), "");
    EXPECT_EQ(ud.getDataForKey("emptyData", {1}), Bytes{});
}

// Each expected default differs from what StoreGameValues writes, so one value surviving from a
// damaged file is noticed.
void ExpectNothingStored(const UserDefaults& ud)
{
    EXPECT_EQ(ud.getDataForKey("SettingData", {9}), Bytes{9});
    EXPECT_FALSE(ud.getBoolForKey("UseCheckVersion"));
    EXPECT_EQ(ud.getIntegerForKey("mainServer", -1), -1);
    EXPECT_EQ(ud.getStringForKey("youke_nickname", "none"), "none");
}

class UserDefaultsTest : public ::testing::Test {
protected:
    // The fixture is built anew for each test, so tests do not see each other's file, while
    // repeated calls within one test name the same file.
    std::string Path() const { return m_Dir.file("UserDefault.zvud"); }
    zvtest::TempDir m_Dir;
};

TEST_F(UserDefaultsTest, EveryValueTypeSurvivesAReloadFromDisk)
{
    {
        UserDefaults ud(Path());
        ExpectNothingStored(ud);
        StoreGameValues(ud);
        ExpectGameValues(ud);
        EXPECT_TRUE(ud.flush());
    }
    UserDefaults reloaded(Path());
    ExpectGameValues(reloaded);

    // Changing a value, or its type, is kept as well.
    reloaded.setIntegerForKey("mainServer", 7);
    reloaded.setStringForKey("UseCheckVersion", "yes");
    // The previous object is still alive and flush was not called, so both changes must have
    // reached the file by themselves.
    UserDefaults again(Path());
    EXPECT_EQ(again.getIntegerForKey("mainServer"), 7);
    EXPECT_EQ(again.getStringForKey("UseCheckVersion"), "yes");
    EXPECT_TRUE(again.getBoolForKey("UseCheckVersion", true));
    EXPECT_EQ(again.getDataForKey("SettingData"), SettingsBlob());
}

TEST_F(UserDefaultsTest, AnotherTypeUnderTheKeyGivesTheDefault)
{
    UserDefaults ud(Path());
    ud.setIntegerForKey("mainServer", 2);
    ud.setStringForKey("name", "7");
    EXPECT_EQ(ud.getStringForKey("mainServer", "def"), "def");
    EXPECT_TRUE(ud.getBoolForKey("mainServer", true));
    EXPECT_EQ(ud.getDataForKey("mainServer"), Bytes{});
    // Text that looks like a number is not converted.
    EXPECT_EQ(ud.getIntegerForKey("name", -1), -1);
}

TEST_F(UserDefaultsTest, DamagedOrTruncatedFilesReadAsEmpty)
{
    {
        UserDefaults ud(Path());
        StoreGameValues(ud);
    }
    const Bytes good = ReadBytes(Path());
    // With a short or empty file the loops below would test next to nothing.
    ASSERT_GT(good.size(), 500u);

    std::vector<std::pair<std::string, Bytes>> damaged;
    for (size_t len = 0; len < good.size(); ++len)
        damaged.emplace_back("cut at " + std::to_string(len), Bytes(good.begin(), good.begin() + len));
    for (size_t pos = 0; pos < good.size(); ++pos) {
        Bytes b = good;
        // Flips a single bit, so 0x41 becomes 0x61; the length stays right and only the content
        // can give the damage away.
        b[pos] ^= 0x20;
        damaged.emplace_back("flipped at " + std::to_string(pos), b);
    }
    Bytes longer = good;
    longer.push_back(0);
    damaged.emplace_back("one byte more", longer);
    damaged.emplace_back("text file", Bytes{'k', '=', 'v', '\n'});

    testing::internal::CaptureStderr();
    for (const auto& [name, bytes] : damaged) {
        SCOPED_TRACE(name);
        WriteBytes(Path(), bytes);
        UserDefaults ud(Path());
        ExpectNothingStored(ud);
    }
    testing::internal::GetCapturedStderr();

    // The next set replaces the damaged file with a sound one.
    {
        testing::internal::CaptureStderr();
        // The file still holds the last damaged case, the four bytes of text.
        UserDefaults ud(Path());
        testing::internal::GetCapturedStderr();
        ud.setIntegerForKey("mainServer", 4);
    }
    UserDefaults reloaded(Path());
    EXPECT_EQ(reloaded.getIntegerForKey("mainServer"), 4);
    EXPECT_EQ(reloaded.getStringForKey("youke_nickname", "none"), "none");
}

TEST_F(UserDefaultsTest, MissingFolderIsCreatedAndUnwritablePlaceIsReported)
{
    {
        UserDefaults ud(m_Dir.file("new/deeper/UserDefault.zvud"));
        ud.setBoolForKey("FirstControlTank", true);
        EXPECT_TRUE(ud.flush());
    }
    EXPECT_TRUE(UserDefaults(m_Dir.file("new/deeper/UserDefault.zvud")).getBoolForKey("FirstControlTank"));

    // A plain file in the folder's place makes creating the folder fail whatever permissions the
    // test runs with.
    zvtest::WritePlainFile(m_Dir.file("blocker"), "a file where a folder should be");
    UserDefaults ud(m_Dir.file("blocker/UserDefault.zvud"));
    ud.setBoolForKey("FirstControlTank", true);
    // A failed write does not lose the value in memory.
    EXPECT_TRUE(ud.getBoolForKey("FirstControlTank"));
    EXPECT_FALSE(ud.flush());

    // Once the place is writable the pending values reach the file.
    std::filesystem::remove(m_Dir.file("blocker"));
    std::filesystem::create_directory(m_Dir.file("blocker"));
    EXPECT_TRUE(ud.flush());
    EXPECT_TRUE(UserDefaults(m_Dir.file("blocker/UserDefault.zvud")).getBoolForKey("FirstControlTank"));
}

TEST_F(UserDefaultsTest, TheInstanceKeepsItsFileInTheWritableFolder)
{
    auto* fu = zvengine::FileUtils::Instance();
    // FileUtils is shared by the whole process, so the old folder is kept and restored at the end;
    // later tests would otherwise write below a deleted one.
    const std::string savedWritable = fu->getWritablePath();
    fu->setWritablePath(m_Dir.file("writable"));

    UserDefaults* ud = UserDefaults::Instance();
    EXPECT_EQ(ud, UserDefaults::Instance());
    EXPECT_EQ(ud->filePath(), m_Dir.file("writable") + "/" + UserDefaults::kFileName);
    ud->setIntegerForKey("mainServer", 5);
    EXPECT_TRUE(ud->flush());
    EXPECT_EQ(UserDefaults(ud->filePath()).getIntegerForKey("mainServer"), 5);

    fu->setWritablePath(savedWritable);
}

} // namespace
