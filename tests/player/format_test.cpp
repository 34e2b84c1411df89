/*
 * Checks printf-style formatting of table texts, where the text is data and its conversions must
 * be compared with the arguments before use. zv_format_matches gives that verdict, and
 * zv_format_text either formats or hands the text back unchanged. The second test covers the form
 * that writes into a caller's buffer, which must stay terminated and cut between characters.
 */
#include "player/zv_format.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

TEST(TableTextFormat, FormatsOnlyWhenEveryConversionMatchesItsArgument)
{
    struct Case {
        const char* text;
        std::vector<ZVFormatArg> args;
        // Surplus arguments still match, as in "no conversions", and so does a null string, which
        // prints as nothing. A missing argument does not.
        bool matches;
        const char* expected;
    };
    const std::string name = "Tiger";
    const Case cases[] = {
        {"%d junka", {1500}, true, "1500 junka"},
        {"%s has %d likes", {name, 7}, true, "Tiger has 7 likes"},
        {"%05d|%-4s|%x|%c|%.2s", {42, "ab", 255, 'Z', "xyz"}, true, "00042|ab  |ff|Z|xy"},
        {"100%% done", {}, true, "100% done"},
        {"%d%% off", {40}, true, "40% off"},
        {"%ld and %lld", {3, int64_t(1) << 40}, true, "3 and 1099511627776"},
        {"%u", {-1}, true, "4294967295"},
        {"no conversions", {1, "extra"}, true, "no conversions"},
        {"%s", {static_cast<const char*>(nullptr)}, true, ""},
        // Mismatches give the text unchanged.
        {"%s wins", {5}, false, "%s wins"},
        {"%d coins", {"five"}, false, "%d coins"},
        {"%d and %d", {1}, false, "%d and %d"},
        {"count%n", {1}, false, "count%n"},
        {"%f", {1}, false, "%f"},
        {"%p", {1}, false, "%p"},
        {"%*d", {3, 4}, false, "%*d"},
        {"%1$d", {3}, false, "%1$d"},
        {"%9999d", {3}, false, "%9999d"},
        {"%ls", {"x"}, false, "%ls"},
        {"%lhd", {1}, false, "%lhd"},
        {"100%", {}, false, "100%"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(zv_format_text(c.text, c.args), c.expected) << c.text;
        EXPECT_EQ(zv_format_matches(c.text, c.args), c.matches) << c.text;
    }
    EXPECT_EQ(zv_format_text("%s scored %d", {name, 12}), "Tiger scored 12");
    EXPECT_EQ(zv_format_text(nullptr, {1}), "");
}

TEST(TableTextFormat, BufferFormIsBoundedAndKeepsWholeCharacters)
{
    char out[8];
    // Eight bytes hold seven characters and the terminator, so the ten digits are cut to 1234567.
    // The result counts the bytes kept, not the full length of 10.
    EXPECT_EQ(zv_format_text(out, sizeof out, "%d", {1234567890}), 7u);
    EXPECT_STREQ(out, "1234567");

    // "\xE9\x87\x91" is one three-byte character; a cut after 7 bytes would
    // split the third one.
    EXPECT_EQ(zv_format_text(out, sizeof out, "\xE9\x87\x91\xE9\x87\x91\xE9\x87\x91", {}), 6u);
    EXPECT_STREQ(out, "\xE9\x87\x91\xE9\x87\x91");

    // A mismatch copies the raw text under the same limit; its seven characters just fit.
    EXPECT_EQ(zv_format_text(out, sizeof out, "%s wins", {5}), 7u);
    EXPECT_STREQ(out, "%s wins");
    EXPECT_EQ(zv_format_text(out, sizeof out, nullptr, {1}), 0u);
    EXPECT_STREQ(out, "");
    // Size 0 leaves no room even for a terminator.
    EXPECT_EQ(zv_format_text(out, 0, "%d", {1}), 0u);
}

} // namespace
