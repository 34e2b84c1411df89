#include "engine/render/AtlasLabel.h"
#include "engine/render/Label.h"
#include "render_test_util.h"

#include <gtest/gtest.h>

namespace {

using namespace zvengine;
using Kind = RecordingBackend::Kind;

const char kCjkFont[] = "/usr/share/fonts/truetype/wqy/wqy-microhei.ttc";
const char kLatinFont[] = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
// "Battle start" and a longer line of the game's Chinese texts.
const char kChinese[] = "\xe6\x88\x98\xe6\x96\x97\xe5\xbc\x80\xe5\xa7\x8b";
const char kChineseTen[] = "\xe4\xbd\xa0\xe7\x9a\x84\xe5\x9d\xa6\xe5\x85\x8b\xe5\xb7\xb2\xe7\xbb\x8f\xe5\x88\xb0"
                           "\xe8\xbe\xbe\xe5\x9f\xba\xe5\x9c\xb0";

class LabelTest : public zvtest::RenderTest {
protected:
    static float widthOf(const std::string& text, float size, const std::string& font = "")
    {
        Label* l = Label::create(text, font, size);
        return l ? l->getTextWidth() : -1;
    }
};

TEST_F(LabelTest, TheSameTextAndSizeMeasureTheSameEveryTime)
{
    const std::string text = "Player_17 joined the battle";
    Label* a = Label::create(text, "", 18);
    ASSERT_TRUE(a);
    const Size first = a->getContentSize();
    EXPECT_GT(first.width, 100);
    EXPECT_EQ(first.height, a->getLineHeight());
    EXPECT_EQ(a->getStringNumLines(), 1u);
    EXPECT_EQ(Label::create(text, "", 18)->getContentSize(), first);
    a->setString("other");
    a->setString(text);
    EXPECT_EQ(a->getContentSize(), first);
    // Placed afresh after the glyph atlas is rebuilt, still the same.
    FontCache::Instance()->clearGlyphs();
    EXPECT_EQ(Label::create(text, "", 18)->getContentSize(), first);
    EXPECT_GT(widthOf(text, 24), first.width);
    EXPECT_EQ(widthOf("", 18), 0);
}

TEST_F(LabelTest, ChineseTextMeasuresWithTheCjkFont)
{
    FontCache* fonts = FontCache::Instance();
    const FontCache::Chain* chain = fonts->chain("");
    ASSERT_TRUE(chain);
    // The Latin font comes first and lacks the characters; the CJK font has
    // them.
    EXPECT_EQ(fonts->fontIndexFor(*chain, 'A'), 0);
    EXPECT_EQ(fonts->fontIndexFor(*chain, 0x6218), 1);
    float width = widthOf(kChinese, 20);
    EXPECT_GT(width, 4 * 15.0f);
    EXPECT_EQ(width, widthOf(kChinese, 20, kCjkFont));
    Label* l = Label::create(kChinese, "", 20);
    EXPECT_EQ(l->getGlyphQuadCount(), 4u);
}

TEST_F(LabelTest, AFixedWidthTextAreaWrapsToTheExpectedLines)
{
    const float word = widthOf("tank", 16), space = widthOf("tank tank", 16) - 2 * word;
    const float cjk = widthOf("\xe4\xbd\xa0", 16);
    struct Case {
        const char* what;
        std::string text;
        float width;
        size_t lines;
    } cases[] = {
        {"two words a line", "tank tank tank tank tank", 2 * word + space + 1, 3},
        {"a line ends where it is full", "tank tank", 2 * word + space, 1},
        {"one word a line", "tank tank tank", word + 1, 3},
        {"a word longer than the width breaks inside", "tanktanktank", word + 1, 3},
        {"CJK breaks between characters", kChineseTen, 3.5f * cjk, 4},
        {"a line break of its own", "tank\ntank", 1000, 2},
        {"an empty last line after a break", "tank\n", 1000, 2},
        {"no width never wraps", "tank tank tank tank tank", 0, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Label* l = Label::create(c.text, "", 16, {c.width, 0});
        ASSERT_TRUE(l);
        EXPECT_EQ(l->getStringNumLines(), c.lines);
        EXPECT_LE(l->getTextWidth(), c.width > 0 ? c.width : 1e9f);
        EXPECT_EQ(l->getContentSize().height, float(c.lines) * l->getLineHeight());
        if (c.width > 0) {
            EXPECT_EQ(l->getContentSize().width, c.width);
        }
    }
    // A fixed height stays as given.
    Label* boxed = Label::create("tank tank tank", "", 16, {word + 1, 100});
    EXPECT_EQ(boxed->getContentSize(), (Size{word + 1, 100}));
}

TEST_F(LabelTest, ShadowAlignmentAndColourReachTheDrawnQuads)
{
    Label* l = Label::create("AB", "", 20, {200, 0}, Label::HAlign::Center);
    l->setAnchorPoint({0, 0});
    l->setTextColor({245, 236, 34, 255});
    l->enableShadow({0, 0, 0, 255}, {2, -2});
    scene()->addChild(l);
    const RecordingBackend& b = frame();
    // Shadow and text share the glyph atlas: one draw.
    ASSERT_EQ(b.drawCallCount(), 1u) << b.describe();
    std::vector<Quad> q = zvtest::DrawnQuads(b);
    ASSERT_EQ(q.size(), 4u);
    EXPECT_EQ(q[0].bl.color, (Color4B{0, 0, 0, 255}));
    EXPECT_EQ(q[2].bl.color, (Color4B{245, 236, 34, 255}));
    EXPECT_FLOAT_EQ(q[0].bl.x - q[2].bl.x, 2);
    EXPECT_FLOAT_EQ(q[0].bl.y - q[2].bl.y, -2);
    // Centred in the area: as much room on the left as on the right.
    float left = q[2].bl.x, right = 200 - q[3].tr.x;
    EXPECT_NEAR(left, right, 3);

    l->setOpacity(51);
    std::vector<Quad> faded = zvtest::DrawnQuads(frame());
    EXPECT_EQ(faded[2].bl.color.a, 51);
    l->disableShadow();
    EXPECT_EQ(zvtest::DrawnQuads(frame()).size(), 2u);
}

TEST_F(LabelTest, LabelsShowingTheSameTextShareOnePlacementButNotTheirColours)
{
    LabelLayoutCache::clear();
    Label* a = Label::create("Get", "", 20);
    Label* b = Label::create("Get", "", 20);
    ASSERT_TRUE(a && b);
    EXPECT_EQ(LabelLayoutCache::size(), 1u);
    a->enableShadow({0, 0, 0, 255}, {2, -2});
    EXPECT_EQ(LabelLayoutCache::size(), 2u);
    for (Label* l : {a, b}) {
        l->setAnchorPoint({0, 0});
        scene()->addChild(l);
    }
    a->setTextColor({255, 0, 0, 255});
    b->setTextColor({0, 255, 0, 255});
    std::vector<Quad> q = zvtest::DrawnQuads(frame());
    // a: three shadow quads, then its three; b: its three.
    ASSERT_EQ(q.size(), 9u);
    EXPECT_EQ(q[3].bl.color, (Color4B{255, 0, 0, 255}));
    EXPECT_EQ(q[6].bl.color, (Color4B{0, 255, 0, 255}));
    EXPECT_EQ(q[3].tr.x, q[6].tr.x);
    // A change to one leaves the other's text as it was.
    const Size before = b->getContentSize();
    a->setFontSize(40);
    EXPECT_GT(a->getContentSize().width, before.width);
    EXPECT_EQ(b->getContentSize(), before);

    // The fonts replaced (their chains freed): each label finds its font
    // again when next drawn and draws the same glyphs.
    FontCache* fonts = FontCache::Instance();
    const std::vector<std::string> saved = fonts->getFallbackFonts();
    fonts->setFallbackFonts({kLatinFont});
    EXPECT_EQ(zvtest::DrawnQuads(frame()).size(), 9u);
    fonts->setFallbackFonts(saved);
    EXPECT_EQ(zvtest::DrawnQuads(frame()).size(), 9u);
    EXPECT_EQ(b->getContentSize(), before);
}

TEST_F(LabelTest, PlacementsNoLabelHoldsAreDroppedAsTheCacheGrows)
{
    LabelLayoutCache::clear();
    RefPtr<Label> kept = Label::create("kept", "", 16);
    const float width = kept->getTextWidth();
    for (int i = 0; i < 3000; ++i) {
        AutoreleaseScope scope;
        ASSERT_TRUE(Label::create("row " + std::to_string(i), "", 16));
    }
    EXPECT_LE(LabelLayoutCache::size(), 1024u);
    EXPECT_EQ(kept->getTextWidth(), width);
    Label* again = Label::create("kept", "", 16);
    EXPECT_EQ(again->getContentSize(), kept->getContentSize());
}

TEST_F(LabelTest, WithoutAnyFontALabelFailsAndSaysWhatWasTried)
{
    FontCache* fonts = FontCache::Instance();
    const std::vector<std::string> saved = fonts->getFallbackFonts();
    fonts->setFallbackFonts({"/nowhere/font.ttf"});
    std::string why;
    EXPECT_FALSE(fonts->hasUsableFallback(&why));
    EXPECT_NE(why.find("/nowhere/font.ttf"), std::string::npos) << why;
    EXPECT_EQ(Label::create("tank", "", 12), nullptr);
    // A label's own font still works alone.
    EXPECT_TRUE(Label::create("tank", kLatinFont, 12));
    fonts->setFallbackFonts(saved);
    // A font file that does not open falls back.
    Label* fallback = Label::create("tank", "missing.ttf", 12);
    ASSERT_TRUE(fallback);
    EXPECT_EQ(fallback->getTextWidth(), widthOf("tank", 12));
}

TEST_F(LabelTest, AnAtlasLabelDrawsOneCellPerCharacterFromItsCharMap)
{
    // Ten cells of 12 x 16 in two rows of five, "0" first.
    ASSERT_TRUE(zvtest::WritePng(file("digits.png"), zvtest::SolidImage(60, 32, {255, 255, 255, 255})));
    AtlasLabel* l = AtlasLabel::create("3x9", "digits.png", 12, 16, '0');
    ASSERT_TRUE(l);
    EXPECT_EQ(l->getContentSize(), (Size{36, 16}));
    l->setAnchorPoint({0, 0});
    scene()->addChild(l);
    std::vector<Quad> q = zvtest::DrawnQuads(frame());
    ASSERT_EQ(q.size(), 2u); // "x" has no cell
    EXPECT_FLOAT_EQ(q[0].tl.u, 36.0f / 60);
    EXPECT_FLOAT_EQ(q[0].tl.v, 0);
    EXPECT_FLOAT_EQ(q[1].bl.x, 24);
    EXPECT_FLOAT_EQ(q[1].tl.u, 48.0f / 60);
    EXPECT_FLOAT_EQ(q[1].tl.v, 0.5f);
    l->setString("12345");
    EXPECT_EQ(l->getContentSize(), (Size{60, 16}));
    EXPECT_EQ(AtlasLabel::create("1", "missing.png", 12, 16, '0'), nullptr);
    EXPECT_EQ(AtlasLabel::create("1", "digits.png", 0, 16, '0'), nullptr);
}

// A char map that an atlas frame carries as it is draws from the frame's
// page (the cells counted from the frame's corner); any other frame of its
// name leaves it on its own file.
TEST_F(LabelTest, AnAtlasLabelDrawsFromAPageFrameThatCarriesItsCharMap)
{
    ASSERT_TRUE(zvtest::WritePng(file("digits.png"), zvtest::SolidImage(60, 32, {255, 255, 255, 255})));
    ASSERT_TRUE(zvtest::WritePng(file("page.png"), zvtest::SolidImage(256, 128, {255, 255, 255, 255})));
    struct Case {
        const char* what;
        zvtest::AtlasFrame frame;
        bool fromPage;
    } cases[] = {
        {"the picture as it is", {"digits.png", {{100, 40}, {60, 32}}}, true},
        {"another size", {"digits.png", {{100, 40}, {60, 16}}}, false},
        {"turned", {"digits.png", {{100, 40}, {60, 32}}, true}, false},
        {"trimmed", {"digits.png", {{100, 40}, {60, 32}}, false, {1, 0}, {62, 32}}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        FrameCache::Instance()->removeAllFrames();
        zvtest::WritePlainFile(file("page.plist"), zvtest::AtlasXml("page.png", 256, 128, {c.frame}));
        ASSERT_TRUE(FrameCache::Instance()->addAtlas("page.plist")) << FrameCache::Instance()->getLastError();
        // The folders of the file's path are not part of the frame's name.
        AtlasLabel* l = AtlasLabel::create("38", file("digits.png"), 12, 16, '0');
        ASSERT_TRUE(l);
        EXPECT_EQ(l->getTexture(), c.fromPage ? FrameCache::Instance()->getFrame("digits.png")->getTexture()
                                              : TextureCache::Instance()->addImage(file("digits.png")));
        l->setAnchorPoint({0, 0});
        scene()->addChild(l);
        std::vector<Quad> q = zvtest::DrawnQuads(frame());
        l->removeFromParent();
        ASSERT_EQ(q.size(), 2u);
        if (c.fromPage) {
            EXPECT_FLOAT_EQ(q[0].tl.u, (100 + 36.0f) / 256);
            EXPECT_FLOAT_EQ(q[0].tl.v, 40.0f / 128);
            EXPECT_FLOAT_EQ(q[1].tl.u, (100 + 36.0f) / 256);
            EXPECT_FLOAT_EQ(q[1].tl.v, (40 + 16.0f) / 128);
            EXPECT_FLOAT_EQ(q[1].br.u, (100 + 48.0f) / 256);
            EXPECT_FLOAT_EQ(q[1].br.v, (40 + 32.0f) / 128);
        } else {
            EXPECT_FLOAT_EQ(q[0].tl.u, 36.0f / 60);
            EXPECT_FLOAT_EQ(q[1].tl.v, 0.5f);
        }
    }
}

} // namespace
