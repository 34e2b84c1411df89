// The page table: which atlases share one picture, and the picture path each
// of their property lists names.
#include "art_test_util.h"

#include "support/zv_test_support.h"
#include "tools/artgen/zv_art_pages.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace fs = std::filesystem;

namespace {

const std::string kHeader = "atlas\tpage\twhy\n";

TEST(ArtPages, ReadsOneRowPerAtlasAndRefusesRowsThatWouldWriteOutsideTheTree)
{
    zvart::PageTable pages;
    std::string error;
    // Mixes CRLF and LF endings and puts a note before the header, then a blank line and another
    // note after it. None of these may become a row or leave a stray carriage return in a path.
    // The third cell must be present but is not kept in the result.
    ASSERT_TRUE(zvart::ParsePageTable("# note\r\n" + kHeader + "\n# units\na/b/one.plist\ta/page.png\tx\r\n"
                                      "a/c/two.plist\ta/page.png\ty\n",
                                      pages, &error))
        << error;
    EXPECT_EQ(pages, (zvart::PageTable{{"a/b/one.plist", "a/page.png"}, {"a/c/two.plist", "a/page.png"}}));

    // Each error is a fragment that must occur somewhere in the message, so the rest of the
    // wording can change freely.
    struct Case {
        const char* text;
        const char* error;
    } refused[] = {
        {"a.plist\tp.png\tx\n", "line 1: the header"},
        {"", "no header"},
        {"a.plist\tp.png\n", "line 2: a row has three"},
        {"a.plist\t../p.png\tx\n", "page \"../p.png\""},
        {"a.plist\t/tmp/p.png\tx\n", "page \"/tmp/p.png\""},
        {"a.plist\tb//p.png\tx\n", "page \"b//p.png\""},
        {"a.plist\tp.jpg\tx\n", "page \"p.jpg\""},
        {"../a.plist\tp.png\tx\n", "atlas \"../a.plist\""},
        {"a.png\tp.png\tx\n", "atlas \"a.png\""},
        {"a.plist\tp.png\tx\na.plist\tq.png\tx\n", "line 3: atlas \"a.plist\" is named twice"},
    };
    for (const Case& c : refused) {
        SCOPED_TRACE(c.text);
        std::string text = c.text;
        if (std::string(c.error).find("header") == std::string::npos)
            text = kHeader + text;
        // The table still holds the two rows parsed above, so only the return value and the
        // message are checked here, not what a failed parse leaves behind.
        EXPECT_FALSE(zvart::ParsePageTable(text, pages, &error));
        EXPECT_NE(error.find(c.error), std::string::npos) << error;
    }
}

TEST(ArtPages, AnAtlasNamesThePageRelativeToItsOwnFolder)
{
    // Folders shared by both paths drop out, and each folder left on the atlas side costs one
    // "../". For main/map/ground/anim/anim.plist and main/map/map.png, main/map is shared and
    // ground/anim remains, giving ../../map.png.
    struct Case {
        const char *atlas, *page, *image;
    } cases[] = {
        {"main/tank/body/anim.plist", "main/tank/units.png", "../units.png"},
        {"main/tank/body/anim.plist", "main/tank/body/infantry.png", "infantry.png"},
        {"main/ui/anim.plist", "main/ui/ui.png", "ui.png"},
        {"main/ui/SkillIcon/anim.plist", "main/ui/ui.png", "../ui.png"},
        {"main/map/ground/anim/anim.plist", "main/map/map.png", "../../map.png"},
        {"a/b/x.plist", "c/d/page.png", "../../c/d/page.png"},
        {"x.plist", "pages/page.png", "pages/page.png"},
        {"main/x.plist", "main.png", "../main.png"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(zvart::PageFromAtlas(c.atlas, c.page), c.image) << c.atlas << " -> " << c.page;
}

TEST(ArtPages, TheGeneratorPacksAPageOnceAndStopsOnAPageTableThatNamesNoAtlas)
{
    zvtest::TempDir content, out;
    fs::create_directories(content.path() + "/art");
    fs::create_directories(content.path() + "/table");
    fs::copy_file(ZV_SOURCE_DIR "/content/table/terrain.txt", content.path() + "/table/terrain.txt");
    // Three hull frames of 16x16, two shot frames of 8x8 and one single picture, each in an atlas
    // of its own. Frame names must differ across the rows.
    zvtest::WritePlainFile(content.file("art/art.txt"), "name\tvalues\tframes\tin\tsize\tlook\twhy\n"
                                                        "hull{f}.png\t-\t1-3\tu/hulls/anim.plist\t16x16\thull\tx\n"
                                                        "shot{f}.png\t-\t1-2\tu/shots/anim.plist\t8x8\tbullet\tx\n"
                                                        "mine.png\t-\t-\tu/own.plist\t8x8\ticon\tx\n");
    // Puts hulls and shots on one page and leaves out u/own.plist, so one run covers both shared
    // and unshared atlases.
    zvtest::WritePlainFile(content.file("art/pages.txt"),
                           kHeader + "u/hulls/anim.plist\tu/page.png\tx\nu/shots/anim.plist\tu/page.png\tx\n");
    ASSERT_EQ(arttest::RunArtgen(content.path(), out.path()), 0);
    arttest::Atlas hulls = arttest::ReadAtlas(out.file("u/hulls/anim.plist"));
    arttest::Atlas shots = arttest::ReadAtlas(out.file("u/shots/anim.plist"));
    arttest::Atlas own = arttest::ReadAtlas(out.file("u/own.plist"));
    // Joining the three errors gives an empty string only if every atlas was read, and a failure
    // prints the text that was set.
    ASSERT_EQ(hulls.error + shots.error + own.error, "");
    EXPECT_EQ(hulls.image, "../page.png");
    EXPECT_EQ(shots.image, "../page.png");
    // An atlas with no page row gets a picture named after its own property list, in the same
    // folder.
    EXPECT_EQ(own.image, "own.png");
    EXPECT_EQ(hulls.frames.size(), 3u);
    EXPECT_EQ(shots.frames.size(), 2u);
    EXPECT_FALSE(fs::exists(out.file("u/hulls/anim.png")));
    EXPECT_FALSE(fs::exists(out.file("u/shots/anim.png")));
    int w = 0, h = 0;
    ASSERT_TRUE(arttest::ReadPngSize(out.file("u/page.png"), w, h));
    // Width is taken from one list and height from the other, so each must agree with the size of
    // the whole shared picture rather than with the area its own frames cover.
    EXPECT_EQ(w, hulls.width);
    EXPECT_EQ(h, shots.height);
    // The shot frames sit beside the hull frames, not on them.
    for (const auto& [hn, a] : hulls.frames)
        for (const auto& [sn, b] : shots.frames)
            EXPECT_FALSE(a.x < b.x + b.w && b.x < a.x + a.w && a.y < b.y + b.h && b.y < a.y + a.h) << hn << " " << sn;

    // In order: an atlas that no art row fills, a page that is already the picture of u/own.plist,
    // a page that does not end in .png, and a row with a cell missing.
    struct Case {
        const char* pages;
    } refused[] = {
        {"u/none.plist\tu/page.png\tx\n"},
        {"u/hulls/anim.plist\tu/own.png\tx\n"},
        {"u/hulls/anim.plist\tu/own.plist\tx\n"},
        {"u/hulls/anim.plist\tu/page.png\n"},
    };
    // Only pages.txt changes between runs. The output folder still holds files from the good run,
    // so the exit code is the one thing that can be judged here.
    for (const Case& c : refused) {
        SCOPED_TRACE(c.pages);
        zvtest::WritePlainFile(content.file("art/pages.txt"), kHeader + c.pages);
        EXPECT_EQ(arttest::RunArtgen(content.path(), out.path()), 1);
    }
}

} // namespace
