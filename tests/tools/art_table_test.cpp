/*
 * Checks how the text of an art table becomes a flat list of items, and how game table text is
 * split into rows. Most tests build their text from the shared header and small row strings, then
 * pass it through two stages: parsing gives rows, and expansion turns each row into one item per
 * combination of values and frames. Both stages report through the same error string. The last
 * test stands apart and calls only the game table reader.
 */
#include "tools/artgen/zv_art_table.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using zvart::ArtItem;
using zvart::ArtRow;

namespace {

const char kHeader[] = "name\tvalues\tframes\tin\tsize\tlook\twhy\n";

// The defaults describe a 24x24 frame in an atlas, so a case spells out only the cells it is
// about. A "-" stands for an empty values or frames cell.
std::string Row(const std::string& name, const std::string& values, const std::string& frames,
                const std::string& in = "main/a.plist", const std::string& size = "24x24")
{
    return name + "\t" + values + "\t" + frames + "\t" + in + "\t" + size + "\ticon\tnote\n";
}

// Expansion runs only if parsing succeeded, so after a failure the error comes from the stage that
// refused the text.
bool Expand(const std::string& text, std::vector<ArtRow>& rows, std::vector<ArtItem>& items, std::string* error)
{
    return zvart::ParseArtTable(text, rows, error) && zvart::ExpandArtTable(rows, items, error);
}

std::vector<std::string> Names(const std::vector<ArtItem>& items)
{
    std::vector<std::string> names;
    for (const ArtItem& item : items)
        names.push_back(item.name);
    return names;
}

} // namespace

TEST(ArtTable, ExpandsEveryPlaceholderWithFramesInnermostAndKeepsTheFamilyCount)
{
    std::vector<ArtRow> rows;
    std::vector<ArtItem> items;
    std::string error;
    // The order of items is part of the contract: the first placeholder changes slowest and the
    // frame fastest. Two values of p, two of g and two frames give eight names, then three padded
    // frames, then two sounds.
    std::string text = std::string("# a note\n\n") + kHeader + Row("body{p}_{g}a{f}.png", "p=1,7 g=1-2", "1-2") +
                       Row("jqb_a {f:04}.png", "-", "9-11", "main/b.plist") +
                       Row("{s}.mp3", "s=move_click,ok", "-", "audio/effect", "150ms");
    ASSERT_TRUE(Expand(text, rows, items, &error)) << error;
    EXPECT_EQ(Names(items), (std::vector<std::string>{
                                "body1_1a1.png", "body1_1a2.png", "body1_2a1.png", "body1_2a2.png", "body7_1a1.png",
                                "body7_1a2.png", "body7_2a1.png", "body7_2a2.png", "jqb_a 0009.png", "jqb_a 0010.png",
                                "jqb_a 0011.png", "move_click.mp3", "ok.mp3"}));
    // Index 7 is the last of the eight body items, so each placeholder is at its final value. The
    // frame is the number from the table, while frameIndex counts from zero.
    const ArtItem& last = items[7];
    EXPECT_EQ(last.var("p"), 7);
    EXPECT_EQ(last.var("g"), 2);
    EXPECT_EQ(last.frame, 2);
    EXPECT_EQ(last.frameIndex, 1);
    EXPECT_EQ(last.frameCount, 2);
    EXPECT_TRUE(last.inAtlas);
    EXPECT_EQ(last.path(), "main/a.plist");
    // The middle of 9-11: frame 10 has index 1. The padding in {f:04} affects the name, not the
    // number.
    EXPECT_EQ(items[9].frame, 10);
    EXPECT_EQ(items[9].frameIndex, 1);
    EXPECT_FALSE(items[12].inAtlas);
    // An item outside an atlas has a path made of folder and name, whereas a frame's path is that
    // of its property list.
    EXPECT_EQ(items[12].path(), "audio/effect/ok.mp3");
    // A size of "150ms" is a duration: the number lands in width and millis marks its unit.
    EXPECT_TRUE(items[12].millis);
    EXPECT_EQ(items[12].width, 150);
}

TEST(ArtTable, RefusesRowsThatWouldDrawTheWrongFilesAndSaysWhichLine)
{
    struct Case {
        const char* what;
        std::string text;
        const char* message;
    };
    // With one digit and ".png" added, even the first frame name has 33 characters, past the limit
    // of 31.
    const std::string longName(28, 'x');
    // Some clashes appear only after expansion. "a{f}.png" over 1-2 already yields a2.png, and a
    // second a2.png is refused even in another atlas. An atlas main/a.plist also owns the picture
    // main/a.png, so a plain a.png in main would collide with it.
    const Case cases[] = {
        {"header", "name\tvalues\n", "header"},
        {"cells", std::string(kHeader) + "a.png\t-\t-\tbase\n", "cells"},
        {"no values", std::string(kHeader) + Row("a{p}.png", "-", "-"), "no values for {p}"},
        {"unused values", std::string(kHeader) + Row("a.png", "p=1", "-"), "does not use"},
        {"frames without {f}", std::string(kHeader) + Row("a.png", "-", "1-3"), "does not use"},
        {"reversed range", std::string(kHeader) + Row("a{p}.png", "p=3-1", "-"), "bad range"},
        {"words as frames", std::string(kHeader) + Row("a{f}.png", "-", "one"), "bad value"},
        {"bad size", std::string(kHeader) + Row("a.png", "-", "-", "base", "24"), "bad size"},
        {"folder in the name", std::string(kHeader) + Row("x/a.png", "-", "-", "base"), "no folder"},
        {"path out of the tree", std::string(kHeader) + Row("a.png", "-", "-", "../base"), "bad \"in\""},
        {"long frame name", std::string(kHeader) + Row(longName + "{f}.png", "-", "1-10"), "longer than 31"},
        {"a frame twice", std::string(kHeader) + Row("a{f}.png", "-", "1-2") + Row("a2.png", "-", "-", "main/b.plist"),
         "\"a2.png\" is named twice"},
        {"a file twice", std::string(kHeader) + Row("a.png", "-", "-", "base") + Row("a.png", "-", "-", "base"),
         "named twice"},
        {"a file over an atlas page", std::string(kHeader) + Row("a.png", "-", "-") + Row("a.png", "-", "-", "main"),
         "also an atlas file"},
    };
    for (const Case& c : cases) {
        std::vector<ArtRow> rows;
        std::vector<ArtItem> items;
        std::string error;
        EXPECT_FALSE(Expand(c.text, rows, items, &error)) << c.what;
        EXPECT_NE(error.find(c.message), std::string::npos) << c.what << ": " << error;
        // Errors from both stages must carry a line number, so expansion needs to know which line
        // each row came from.
        EXPECT_NE(error.find("line "), std::string::npos) << c.what << ": " << error;
    }
}

TEST(ArtTable, ReadsGameTableRowsUpToTheEndRow)
{
    // The header and the blank line give no rows, and the "@" row ends the table, so row 9 is not
    // returned. The last cell must come back as "brick", without its carriage return.
    auto rows = zvart::ReadTableRows("id\tlabel\r\n1\tgrass\r\n\r\n3\tbrick\r\n@\r\n9\tafter\r\n");
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[1], (std::vector<std::string>{"3", "brick"}));
}
