/*
 * Exercises the static ini functions on real files in a temporary directory. Reading looks for a
 * key between its section header and the next header, with blanks ignored, and falls back to the
 * default. Writing changes one line or adds what is missing, keeps the other lines and puts the
 * resulting text into both the file and a .zbk copy, which the tests compare as whole texts.
 */
#include "foundation/ZIni.h"

#include "support/zv_test_support.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace {

// Binary mode keeps CR LF as it is, so that comparisons see the exact line ends.
std::string ReadText(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream os;
    os << in.rdbuf();
    return os.str();
}

// googletest builds a new fixture for every test, and game.ini does not exist until WriteIni is
// called; the write failure test relies on that.
class Ini : public ::testing::Test {
protected:
    std::string Path() const { return m_Dir.file("game.ini"); }
    void WriteIni(const std::string& text) { zvtest::WritePlainFile(Path(), text); }
    zvtest::TempDir m_Dir;
};

TEST(IniText, EatSpaceRemovesEveryWhitespaceCharacter)
{
    EXPECT_EQ(ZIni::eatSpace(" a\tb\r\nc\vd\fe f "), "abcdef");
    EXPECT_EQ(ZIni::eatSpace(" \t\r\n"), "");
    EXPECT_EQ(ZIni::eatSpace("[A]"), "[A]");
}

TEST_F(Ini, ReadsTheValueOrTheDefault)
{
    // The first [A] block decides: the search ends at the next header, so the second [A] with e =
    // 6 is not reached and A/e gives the default.
    WriteIni("top = 1\n"
             "[A]\n"
             "\n"
             "  b = 7 \n"
             "bb=8\n"
             "c=\n"
             "c = 3\n"
             "d\n"
             " s = a  b\tc\n"
             "[ B ]\r\n"
             "x = 9\r\n"
             "e = 5\r\n"
             "[A]\n"
             "e = 6\n");
    struct Case {
        const char* section;
        const char* key;
        const char* expected;
    } cases[] = {
        {"A", "b", "7"},
        {"A", "bb", "8"},
        {"A", "c", "3"},       // a key with nothing after "=" is passed over
        {"A", "d", "def"},     // no "=" at all
        {"A", "s", "abc"},     // blanks inside the value vanish
        {"A", "e", "def"},     // only after the next section header
        {"B", "x", "9"},       // blanks in the header and CR line ends do not matter
        {"B", "e", "5"},
        {"A", "top", "def"},   // before the section
        {"C", "b", "def"},     // missing section
        {"A", "missing", "def"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.section) + "/" + c.key);
        EXPECT_EQ(ZIni::readString(c.section, c.key, "def", Path()), c.expected);
    }
    EXPECT_EQ(ZIni::readString("A", "b", "def", m_Dir.file("missing.ini")), "def");
}

TEST_F(Ini, NumbersConvertLikeAtoiAndAtof)
{
    WriteIni("[N]\ni = 42abc\nneg = -17\nword = abc\nd = 2.5e3\nhalf = .5x\n");
    EXPECT_EQ(ZIni::readInt("N", "i", 0, Path()), 42);
    EXPECT_EQ(ZIni::readInt("N", "neg", 0, Path()), -17);
    // The default covers a missing key or file but not a bad value: abc converts to 0 and the 5 is
    // ignored.
    EXPECT_EQ(ZIni::readInt("N", "word", 5, Path()), 0);
    EXPECT_EQ(ZIni::readInt("N", "none", -5, Path()), -5);
    EXPECT_EQ(ZIni::readInt("N", "i", 3, m_Dir.file("missing.ini")), 3);
    EXPECT_DOUBLE_EQ(ZIni::readDouble("N", "d", 0, Path()), 2500.0);
    EXPECT_DOUBLE_EQ(ZIni::readDouble("N", "half", 0, Path()), 0.5);
    EXPECT_DOUBLE_EQ(ZIni::readDouble("N", "none", 0.25, Path()), 0.25);
    // The default passes through its text of six significant digits.
    EXPECT_DOUBLE_EQ(ZIni::readDouble("N", "none", 1234567.0, Path()), 1234570.0);
}

TEST_F(Ini, WritingIntoAnEmptyFileAddsSectionAndKey)
{
    WriteIni("");
    ASSERT_TRUE(ZIni::writeInt("A", "b", 7, Path()));
    EXPECT_EQ(ReadText(Path()), "[A]\nb = 7\n");
    EXPECT_EQ(ZIni::readString("A", "b", "", Path()), "7");
    EXPECT_EQ(ReadText(Path() + ".zbk"), "[A]\nb = 7\n");
}

TEST_F(Ini, WritingPlacesTheKeyByTheRules)
{
    // A matched line is rewritten in the form b = v, whatever its blanks were, and ends in LF even
    // if it had CR LF. A new key goes directly before the next header, behind a blank line if
    // there is one, or to the end of the file. Reading passes over a key without a value, but
    // writing replaces it.
    struct Case {
        const char* name;
        std::string before;
        const char* section;
        const char* key;
        std::string after;
    } cases[] = {
        {"replaces in place and keeps the rest", "; head\n[A]\nx = 1\n b=2 \ny = 3\n[B]\nb = 4", "A", "b",
         "; head\n[A]\nx = 1\nb = v\ny = 3\n[B]\nb = 4\n"},
        {"replaces a key with no value", "[A]\nb=\nc = 1\n", "A", "b", "[A]\nb = v\nc = 1\n"},
        {"goes before the next section", "[A]\nx = 1\n\n[B]\nb = 4\n", "A", "b", "[A]\nx = 1\n\nb = v\n[B]\nb = 4\n"},
        {"goes at the end of the last section", "[B]\n[A]\nx = 1", "A", "b", "[B]\n[A]\nx = 1\nb = v\n"},
        {"adds a missing section at the end", "[B]\nb = 4\n", "A", "b", "[B]\nb = 4\n[A]\nb = v\n"},
        {"a longer key is another key", "[A]\nbb = 1\n", "A", "b", "[A]\nbb = 1\nb = v\n"},
        {"only the first matching line is replaced", "[A]\nb = 1\nb = 2\n", "A", "b", "[A]\nb = v\nb = 2\n"},
        {"header matched without blanks", "[ A ]\r\nb = 1\r\n", "A", "b", "[ A ]\r\nb = v\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WriteIni(c.before);
        ASSERT_TRUE(ZIni::writeString(c.section, c.key, "v", Path()));
        EXPECT_EQ(ReadText(Path()), c.after);
        EXPECT_EQ(ReadText(Path() + ".zbk"), c.after);
    }
}

TEST_F(Ini, WrittenValuesReadBack)
{
    WriteIni("[Sound]\nmusic = 1\n");
    ASSERT_TRUE(ZIni::writeString("Player", "name", "tank  commander", Path()));
    ASSERT_TRUE(ZIni::writeInt("Sound", "music", -3, Path()));
    ASSERT_TRUE(ZIni::writeDouble("Sound", "volume", 1.0 / 3.0, Path()));
    ASSERT_TRUE(ZIni::writeDouble("Sound", "big", 1e20, Path()));
    EXPECT_EQ(ZIni::readString("Player", "name", "", Path()), "tankcommander");
    EXPECT_EQ(ZIni::readInt("Sound", "music", 0, Path()), -3);
    // Doubles are stored with six significant digits, so a third does not come back exactly.
    EXPECT_EQ(ZIni::readString("Sound", "volume", "", Path()), "0.333333");
    EXPECT_EQ(ZIni::readString("Sound", "big", "", Path()), "1e+20");
    // [Player] was added before volume and big were written, yet it stands last, because a new key
    // goes to the end of its own section.
    EXPECT_EQ(ReadText(Path()), "[Sound]\nmusic = -3\nvolume = 0.333333\nbig = 1e+20\n[Player]\nname = tank  commander\n");
}

TEST_F(Ini, WriteFailsWhenFileOrBackupCannotBeOpened)
{
    // A write needs an existing file, if only an empty one as in the earlier test, and must not
    // create it.
    EXPECT_FALSE(ZIni::writeString("A", "b", "1", Path()));
    EXPECT_FALSE(std::filesystem::exists(Path()));

    WriteIni("[A]\nb = 1\n");
    // A directory under the backup's name makes opening the backup fail. The file must still hold
    // b = 1 afterwards, so this failure has to be noticed before the file itself is overwritten.
    std::filesystem::create_directory(Path() + ".zbk");
    EXPECT_FALSE(ZIni::writeString("A", "b", "2", Path()));
    EXPECT_EQ(ReadText(Path()), "[A]\nb = 1\n");
}

} // namespace
