/*
 * Pins down free functions for date text, random values, text and number conversion and text
 * checks by comparing them with tables of expected results. Many output buffers are filled with a
 * known byte before the call and compared behind the result afterwards, which shows how much was
 * written and whether a NUL was added. Tests that set the game clock share a fixture that releases
 * it, and tests on random values seed the C generator first, since both are state that outlives a
 * single call.
 */
#include "foundation/zv_clock.h"
#include "foundation/zv_datetime.h"
#include "foundation/zv_random.h"
#include "foundation/zv_text.h"

#include "support/zv_test_support.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace {

// Tests run with TZ=UTC (set by the test registration).
constexpr uint64_t kStamp = 1700000000; // 2023-11-14 22:13:20 UTC

// Drive puts the clock on a fixed time, and the release in TearDown keeps that time out of later
// tests, even when an assertion ends the test early.
class DrivenClock : public ::testing::Test {
protected:
    void TearDown() override { ZVClock::Release(); }
};

// The text, then NUL bytes up to 32, and not one byte further.
void ExpectDateField(const std::vector<char>& buf, const std::string& text)
{
    // Callers fill the 40 bytes with 0x7f first, which makes a stray write behind byte 31 visible.
    // ASSERT leaves the helper before the loops could index a shorter buffer.
    ASSERT_EQ(buf.size(), 40u);
    EXPECT_EQ(std::string(buf.data()), text);
    for (std::size_t i = text.size(); i < 32; ++i)
        EXPECT_EQ(buf[i], '\0') << "byte " << i;
    for (std::size_t i = 32; i < buf.size(); ++i)
        EXPECT_EQ(buf[i], '\x7f') << "byte " << i << " written past the field";
}

TEST(DateText, TimestampTextFillsExactly32Bytes)
{
    struct Case {
        uint64_t stamp;
        const char* text;
    };
    const Case cases[] = {
        {0, "1970-01-01 00:00:00"},
        {59, "1970-01-01 00:00:59"},
        {kStamp, "2023-11-14 22:13:20"},
        {951782400, "2000-02-29 00:00:00"},
    };
    for (const Case& c : cases) {
        std::vector<char> buf(40, '\x7f');
        ZVGetDateTimeStr(c.stamp, buf.data());
        SCOPED_TRACE(c.text);
        ExpectDateField(buf, c.text);
    }
}

TEST(DateText, UnconvertibleTimestampGivesAnEmptyField)
{
    std::vector<char> buf(40, '\x7f');
    // A failed conversion still has to clear the whole field, so none of the old 0x7f may remain
    // in the first 32 bytes.
    ZVGetDateTimeStr(UINT64_MAX, buf.data());
    ExpectDateField(buf, "");
}

TEST_F(DrivenClock, CurrentTextsFollowTheGameClock)
{
    // The clock takes milliseconds. The extra 999 must be cut off and not rounded, or the text
    // would end in 21 instead of 20.
    ZVClock::Drive(kStamp * 1000 + 999);
    std::vector<char> buf(40, '\x7f');
    ZVCurDateTimeStr(buf.data());
    ExpectDateField(buf, "2023-11-14 22:13:20");

    std::vector<char> day(40, '\x7f');
    ZVCurDateStr(day.data());
    ExpectDateField(day, "2023-11-14");
}

TEST(DateText, TimestampTextRoundTrip)
{
    char text[kZVTimeStampStrSize];
    convertTimeStamp2TimeStr(kStamp, text);
    EXPECT_STREQ(text, "2023-11-14 22:13:20");
    EXPECT_EQ(convertTimeStr2TimeStamp(text), kStamp);
    EXPECT_EQ(convertTimeStr2TimeStamp("1970-01-01 00:00:00"), 0u);
    EXPECT_EQ(convertTimeStr2TimeStamp("2000-02-29 00:00:00"), 951782400u);
    // Text that does not parse gives 0, which is also the value of the epoch text above. A date
    // without a time counts as not parsed.
    EXPECT_EQ(convertTimeStr2TimeStamp("not a date"), 0u);
    EXPECT_EQ(convertTimeStr2TimeStamp("2023-11-14"), 0u);
}

TEST_F(DrivenClock, SystemPrintPrefixesTheDateAndCutsLongTexts)
{
    ZVClock::Drive(kStamp * 1000);
    testing::internal::CaptureStdout();
    SystemPrint("tank %d of %s\n", 3, "team");
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "[2023-11-14 22:13:20] tank 3 of team\n");

    std::string longText(2000, 'k');
    testing::internal::CaptureStdout();
    SystemPrint("%s", longText.c_str());
    // The limit of 1023 characters applies to the formatted text; the 22 characters of date,
    // brackets and blank come on top.
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "[2023-11-14 22:13:20] " + std::string(1023, 'k'));
}

TEST(Random, InclusiveRangeWithSwappedBounds)
{
    std::srand(12345);
    for (int i = 0; i < 200; ++i)
        EXPECT_EQ(GetRandom(5, 5), 5);
    std::set<int> seen;
    for (int i = 0; i < 2000; ++i) {
        // The bounds come high first. Both ends belong to the range, so 2000 draws have to hit all
        // five values from 3 to 7.
        int v = GetRandom(7, 3);
        ASSERT_GE(v, 3);
        ASSERT_LE(v, 7);
        seen.insert(v);
    }
    EXPECT_EQ(seen, (std::set<int>{3, 4, 5, 6, 7}));
}

TEST(Random, ValuesFollowTheCGenerator)
{
    for (unsigned seed : {1u, 77u, 4242u}) {
        std::srand(seed);
        // Four draws are taken and the generator is seeded again, so the calls below see the same
        // sequence. Their order matters: GetRandom uses r1, zvRandomFloat r2, and GetBigRand r3
        // and r4. One draw more or less in an earlier call would shift the rest.
        int r1 = std::rand(), r2 = std::rand(), r3 = std::rand(), r4 = std::rand();
        std::srand(seed);
        // The range from -10 to 10 has 21 values: a draw of 25 leaves 4 and gives -6.
        EXPECT_EQ(GetRandom(-10, 10), -10 + r1 % 21);
        EXPECT_FLOAT_EQ(zvRandomFloat(2.0f, 4.0f), 2.0f + 2.0f * (float(r2 & 0x7fff) / 32767.0f));
        EXPECT_EQ(GetBigRand(), uint32_t(r3) + uint32_t(r4));
    }
}

TEST(Random, StrCodeUsesDigitsAndLowerCaseWithoutNul)
{
    std::srand(99);
    char code[16];
    std::memset(code, '#', sizeof(code));
    GetRandomStrCode(code, 7);
    for (int i = 0; i < 7; ++i)
        EXPECT_TRUE((code[i] >= '0' && code[i] <= '9') || (code[i] >= 'a' && code[i] <= 'z')) << code[i];
    for (int i = 7; i < 16; ++i)
        EXPECT_EQ(code[i], '#');
}

TEST(TextShorten, CountsOneCharacterPerAsciiByteOrThreeWideBytes)
{
    const std::string zh13 = "一二三四五六七八九十甲乙丙";
    // Guards the source encoding: the 13 characters must take three bytes each for the substr
    // offsets below to fall between characters.
    ASSERT_EQ(zh13.size(), 39u);
    struct Case {
        std::string src;
        int n;
        std::string expected;
    };
    // n is the number of characters to keep. Up to three dots follow, one for each dropped byte:
    // with n = 12, 13 letters get one dot, 14 get two and 20 get three, so the result is not
    // longer than the source. In the row with n = 3, two letters and one three-byte character
    // stay, 5 bytes together.
    const Case cases[] = {
        {"abcdefghijklm", 12, "abcdefghijkl."},
        {"abcdefghijklmnopqrst", 12, "abcdefghijkl..."},
        {"abcdefghijklmn", 12, "abcdefghijkl.."},
        {"abcdefghijkl", 12, "abcdefghijkl"},
        {"short", 12, "short"},
        {"", 12, ""},
        {zh13, 12, zh13.substr(0, 36) + "..."},
        {zh13.substr(0, 36), 12, zh13.substr(0, 36)},
        {"ab" + zh13, 3, "ab" + zh13.substr(0, 3) + "..."},
        {"abc", 0, "..."},
    };
    for (const Case& c : cases) {
        std::vector<char> dst(1024, 0);
        SetStrDianDianDian(c.src.c_str(), dst.data(), c.n);
        EXPECT_EQ(std::string(dst.data()), c.expected) << "source " << c.src << " n " << c.n;
    }
}

TEST(TextShorten, StaysWithinSourceLimitAndDestination)
{
    // 1,100 bytes without a NUL: only the first 1,024 may be read.
    std::unique_ptr<char[]> src(new char[1100]);
    std::memset(src.get(), 'a', 1100);
    std::unique_ptr<char[]> dst(new char[1024]);
    // 5000 is beyond both buffers. Without a destination size in the call the result stops at 1023
    // bytes, so that the NUL still fits into the 1,024.
    SetStrDianDianDian(src.get(), dst.get(), 5000);
    EXPECT_EQ(std::strlen(dst.get()), 1023u);

    std::unique_ptr<char[]> exact(new char[1024]);
    std::memset(exact.get(), 'b', 1024);
    std::vector<char> small(8, '\x7f');
    // The fourth argument is the destination size: 6 leaves room for five letters and the NUL, so
    // the text ends before the twelfth letter and no dots appear.
    SetStrDianDianDian(exact.get(), small.data(), 12, 6);
    EXPECT_EQ(std::string(small.data()), "bbbbb");
    EXPECT_EQ(small[6], '\x7f');
}

TEST(TextIds, ItemAndMissionKinds)
{
    // Kinds 1 to 5 map to 169 plus the kind, but kind 6 leaves that run with 379, so the ids
    // cannot be computed by one sum.
    const std::pair<int, int> items[] = {{0, 0}, {1, 170}, {2, 171}, {3, 172}, {4, 173}, {5, 174}, {6, 379}, {7, 0}, {-1, 0}};
    for (auto [kind, text] : items)
        EXPECT_EQ(zvGetItemBaseChat(itembase_type(kind)), text) << "item kind " << kind;
    for (int k = 0; k <= 13; ++k)
        EXPECT_EQ(zvGetMissionInfoChat(bt_mission_type(k)), 145 + k);
    EXPECT_EQ(zvGetMissionInfoChat(bt_mission_type(14)), 0);
    EXPECT_EQ(zvGetMissionInfoChat(bt_mission_type(-1)), 0);
}

TEST(OpenFile, ReadsWholeFileOrFailsCleanly)
{
    zvtest::TempDir dir;
    const std::string text = "<map width=\"2\">\n<layer/>\n</map>\n";
    zvtest::WritePlainFile(dir.file("map1.tmx"), text);
    int length = -1;
    unsigned char* buf = open_file(dir.file("map1.tmx").c_str(), length);
    ASSERT_NE(buf, nullptr);
    EXPECT_EQ(length, int(text.size()));
    EXPECT_EQ(std::string(reinterpret_cast<char*>(buf), length), text);
    delete[] buf;

    zvtest::WritePlainFile(dir.file("empty.tmx"), "");
    buf = open_file(dir.file("empty.tmx").c_str(), length);
    // An empty file is no failure. The length is 0 here and for a missing file, so the pointer
    // tells them apart, and this buffer has to be freed with delete[] too.
    ASSERT_NE(buf, nullptr);
    EXPECT_EQ(length, 0);
    delete[] buf;

    length = -1;
    EXPECT_EQ(open_file(dir.file("missing.tmx").c_str(), length), nullptr);
    EXPECT_EQ(length, 0);
}

TEST(TrailingDigits, ValueAndName)
{
    struct Case {
        const char* text;
        int value;
        const char* name;
    };
    // Digits count when nothing follows them, so 12ab has none. A number too large for int stops
    // at INT_MAX.
    const Case cases[] = {
        {"tank123", 123, "tank"},
        {"x00042", 42, "x"},
        {"abc", 0, "abc"},
        {"12ab", 0, "12ab"},
        {"", 0, ""},
        {"777", 777, ""},
        {"big99999999999", INT_MAX, "big"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(GetIntFromEndStr(c.text), c.value) << c.text;
        char name[32];
        std::memset(name, '#', sizeof(name));
        GetNameFromStr(c.text, name, 16);
        std::size_t n = std::strlen(c.name);
        EXPECT_EQ(std::string(name, n), c.name) << c.text;
        EXPECT_EQ(name[n], '#') << "no NUL is added";
    }
    char cut[4];
    std::memset(cut, '#', sizeof(cut));
    GetNameFromStr("tankname12", cut, 2);
    EXPECT_EQ(std::string(cut, 4), "ta##");

    // A long run of digits: only the last 64 count (here 64 zeros and a 5).
    EXPECT_EQ(GetIntFromEndStr(("n" + std::string(90, '9') + std::string(63, '0') + "5").c_str()), 5);

    std::unique_ptr<char[]> unterminated(new char[1024]);
    // The digits fill bytes 1020 to 1023 and no NUL follows, so the search for the end must stop
    // at 1,024 bytes.
    std::memset(unterminated.get(), 'a', 1024);
    std::memcpy(unterminated.get() + 1020, "4321", 4);
    EXPECT_EQ(GetIntFromEndStr(unterminated.get()), 4321);
}

TEST(NickName, BlankOrBackslashWithinThe32Bytes)
{
    EXPECT_TRUE(CheckNickName("Commander"));
    EXPECT_TRUE(CheckNickName(""));
    EXPECT_FALSE(CheckNickName("Big Tank"));
    EXPECT_FALSE(CheckNickName("a\\b"));
    // The blank sits at index 32, just past the bytes that are checked; in the next line it is at
    // index 31 and counts.
    EXPECT_TRUE(CheckNickName((std::string(32, 'n') + " tail").c_str()));
    EXPECT_FALSE(CheckNickName((std::string(31, 'n') + " tail").c_str()));
}

TEST(Hex, DigitsBothWays)
{
    const std::pair<int, char> digits[] = {{0, '0'}, {9, '9'}, {10, 'A'}, {15, 'F'}, {16, '?'}, {-1, '?'}};
    for (auto [value, digit] : digits)
        EXPECT_EQ(Value2Ascii(value), digit) << value;
    // 63 is the character code of the question mark, which Value2Ascii gives for a value without a
    // hex digit. Lower-case letters are not accepted as digits.
    const std::pair<char, int> values[] = {{'0', 0}, {'9', 9}, {'A', 10}, {'F', 15}, {'a', 63}, {'G', 63}, {' ', 63}};
    for (auto [digit, value] : values)
        EXPECT_EQ(Ascii2Value(digit), value) << digit;
}

TEST(Hex, BytesToTextAndBack)
{
    const unsigned char bytes[] = {0x00, 0xAB, 0x7F, 0x10};
    char text[10];
    std::memset(text, '#', sizeof(text));
    EXPECT_TRUE(Binary2String(bytes, 4, text));
    EXPECT_EQ(std::string(text, 10), "00AB7F10##");
    EXPECT_FALSE(Binary2String(bytes, 0, text));

    struct Case {
        std::string hex;
        int length;
        int capacity;
        bool ok;
        std::vector<unsigned char> out;
    };
    // Length counts hex digits and capacity counts bytes. Five digits give two bytes, and the odd
    // one is dropped. A full destination or a NUL in the text ends the conversion early and still
    // returns true; a length of 0 returns false.
    const Case cases[] = {
        {"00AB7F10", 8, 8, true, {0x00, 0xAB, 0x7F, 0x10}},
        {"00AB7F10", 8, 2, true, {0x00, 0xAB}},
        {"00AB7F10", 5, 8, true, {0x00, 0xAB}},
        {std::string("AB\0CD", 5), 5, 8, true, {0xAB}},
        {"ABC", 3, 8, true, {0xAB}},
        {"AB", 0, 8, false, {}},
    };
    for (const Case& c : cases) {
        std::vector<unsigned char> dst(c.capacity + 2, 0xEE);
        int count = -1;
        EXPECT_EQ(DBStr2Binary(c.hex.data(), c.length, dst.data(), c.capacity, count), c.ok) << c.hex;
        EXPECT_EQ(count, int(c.out.size())) << c.hex;
        EXPECT_EQ(std::vector<unsigned char>(dst.begin(), dst.begin() + count), c.out) << c.hex;
        EXPECT_EQ(dst[c.capacity], 0xEE) << "written past capacity: " << c.hex;
    }
}

TEST(TextSafety, UnescapedSpecialCharacters)
{
    struct Case {
        std::string text;
        int length;
        bool safe;
        bool procedureSafe;
    };
    // A backslash before a special character makes both checks accept it. StrProcedureSafeCheck
    // refuses an unescaped single quote but lets the percent sign, brackets, equals sign and
    // double quote pass. Scanning ends at the length or at a NUL, so a quote behind either is not
    // seen. Both refuse a length of 0.
    const Case cases[] = {
        {"plain text", 10, true, true},
        {"50%", 3, false, true},
        {"50\\%", 4, true, true},
        {"it's", 4, false, false},
        {"it\\'s", 5, true, true},
        {"'quoted", 7, false, false},
        {"(", 1, false, true},
        {"a)", 2, false, true},
        {"a=b", 3, false, true},
        {"[x", 2, false, true},
        {"say \"hi\"", 8, false, true},
        {"ab'", 2, true, true},
        {std::string("ab\0'", 4), 4, true, true},
        {"abc", 0, false, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(StrSafeCheck(c.text.data(), c.length), c.safe) << c.text;
        EXPECT_EQ(StrProcedureSafeCheck(c.text.data(), c.length), c.procedureSafe) << c.text;
    }
}

TEST(TextSafety, EscapesToBytes)
{
    struct Case {
        std::string text;
        int length;
        int capacity;
        std::string out;
    };
    // Backslash and 0 become a NUL byte, and a double backslash becomes a single one; before x and
    // at the end of the text the backslash stays. As the output can contain NUL, it is compared by
    // count and not as a C string.
    const Case cases[] = {
        {"a\\0b", 4, 16, std::string("a\0b", 3)},
        {"a\\\\b", 4, 16, "a\\b"},
        {"a\\xb", 4, 16, "a\\xb"},
        {"abcdef", 6, 3, "abc"},
        {std::string("ab\0cd", 5), 5, 16, "ab"},
        {"abcdef", 2, 16, "ab"},
        {"a\\", 2, 16, "a\\"},
    };
    for (const Case& c : cases) {
        std::vector<unsigned char> dst(c.capacity + 1, 0xEE);
        int count = -1;
        EXPECT_TRUE(Str2Bin(c.text.data(), c.length, dst.data(), c.capacity, count)) << c.text;
        EXPECT_EQ(std::string(dst.begin(), dst.begin() + count), c.out) << c.text;
        EXPECT_EQ(dst[c.capacity], 0xEE) << c.text;
    }
    int count = -1;
    unsigned char dst[4];
    EXPECT_FALSE(Str2Bin("ab", 0, dst, 4, count));
    EXPECT_EQ(count, 0);
}

TEST(TextSafety, SymbolsInSingleAndDoubleByteText)
{
    struct Case {
        std::string text;
        int length;
        bool symbol;
    };
    // High bytes are read in pairs, so a lead byte whose partner is missing or lies past the
    // length counts as a symbol: the row with B0 A1 and length 3 sees just B0. Blank and
    // underscore are symbols as well.
    const Case cases[] = {
        {"Tank007", 7, false},
        {"Tank 007", 8, true},
        {"tank_1", 6, true},
        {"\xB0\xA1\xC4\xE3", 4, false},
        {"\x81\x40", 2, false},
        {"\xA5\xA1", 2, true},
        {"\xFE\xA1", 2, true},
        {"ab\xB0", 3, true},
        {"ab\xB0\xA1", 3, true},
        {"ab!", 2, false},
        {std::string("ab\0!", 4), 4, false},
        {"", 0, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(IsStringContainSymbol(c.text.data(), c.length), c.symbol) << "case of length " << c.length;
}

} // namespace
