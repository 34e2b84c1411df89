#include "engine/render/AtlasLabel.h"
#include "engine/render/Label.h"
#include "engine/render/RenderResources.h"
#include "engine/render/Sprite.h"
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
    // A char map's area must lie inside its picture (60 x 32).
    Texture* page = TextureCache::Instance()->addImage(file("digits.png"));
    ASSERT_TRUE(page);
    const AtlasLabel::CharMapArea areas[] = {
        {-1, 0, 12, 16}, {0, -1, 12, 16}, {49, 0, 12, 16}, {0, 17, 12, 16}, {0, 0, 0, 16}};
    for (const auto& a : areas)
        EXPECT_EQ(AtlasLabel::create("1", page, a, 12, 16, '0'), nullptr) << a.x << "," << a.y << " " << a.width;
    EXPECT_NE(AtlasLabel::create("1", page, {48, 16, 12, 16}, 12, 16, '0'), nullptr);
}

// A page of other pictures (a colour no glyph has) with a room for glyphs at
// an odd place of it, given to the font cache as its glyph area.
class GlyphAreaTest : public LabelTest {
protected:
    static constexpr Color4B kOther{255, 0, 255, 255};
    static constexpr int kPageWide = 256, kPageHigh = 128;
    static constexpr Rect kRoom{{37, 11}, {90, 40}};

    void SetUp() override
    {
        LabelTest::SetUp();
        m_pPage = Texture::create(zvtest::SolidImage(kPageWide, kPageHigh, kOther));
        ASSERT_TRUE(m_pPage);
    }
    void TearDown() override
    {
        FontCache::Instance()->clearGlyphArea();
        m_pPage.reset();
        LabelTest::TearDown();
    }
    static bool inRoom(int x, int y)
    {
        return x >= kRoom.minX() && y >= kRoom.minY() && x < kRoom.maxX() && y < kRoom.maxY();
    }
    // The textures of the last frame's quad draws, in order.
    std::vector<uint32_t> drawnTextures()
    {
        std::vector<uint32_t> out;
        for (const auto& d : frame().draws())
            if (d.kind == Kind::Quads)
                out.push_back(d.material.texture);
        return out;
    }
    // A glyph's pixels as its page holds them, rows top first.
    static std::vector<Color4B> pixelsOf(const Glyph& g)
    {
        std::vector<Color4B> out;
        const Texture* page = RenderResources::findTexture(g.texture);
        for (int y = int(g.rect.minY()); page && y < int(g.rect.maxY()); ++y)
            for (int x = int(g.rect.minX()); x < int(g.rect.maxX()); ++x)
                out.push_back(page->pixelAt(x, y));
        return out;
    }

    RefPtr<Texture> m_pPage;
};

// Glyphs go into the room, a free pixel from each other and from its
// edges, until it is full; then to the cache's own pages. The room's other
// pixels are clear, the page's pixels around it untouched, and a glyph's
// pixels the same as on an own page.
TEST_F(GlyphAreaTest, GlyphsFillTheAreaUntilItIsFullThenTheOwnPages)
{
    FontCache* fonts = FontCache::Instance();
    const FontCache::Chain* chain = fonts->chain("");
    ASSERT_TRUE(chain);
    ASSERT_TRUE(fonts->setGlyphArea(m_pPage.get(), kRoom));
    EXPECT_EQ(fonts->getGlyphAreaTexture(), m_pPage.get());
    std::vector<Rect> placed;
    size_t firstOwn = 0;
    std::vector<Glyph> glyphs;
    for (uint32_t c = 'A'; c <= 'Z'; ++c)
        glyphs.push_back(fonts->glyph(*chain, 18, c));
    for (size_t i = 0; i < glyphs.size(); ++i) {
        const Glyph& g = glyphs[i];
        ASSERT_NE(g.texture, kNoTexture);
        if (g.texture != m_pPage->getId()) {
            if (!firstOwn)
                firstOwn = i;
            continue;
        }
        const Rect padded{{g.rect.minX() - 1, g.rect.minY() - 1}, {g.rect.size.width + 2, g.rect.size.height + 2}};
        EXPECT_TRUE(padded.minX() >= kRoom.minX() && padded.minY() >= kRoom.minY() &&
                    padded.maxX() <= kRoom.maxX() && padded.maxY() <= kRoom.maxY())
            << "glyph " << i << " at " << g.rect.minX() << ", " << g.rect.minY();
        for (const Rect& other : placed)
            EXPECT_FALSE(padded.minX() < other.maxX() && other.minX() < padded.maxX() &&
                         padded.minY() < other.maxY() && other.minY() < padded.maxY())
                << "glyph " << i << " touches another";
        placed.push_back(g.rect);
    }
    // The room holds a few rows of capitals, not all 26: the first ones,
    // until one does not fit (a narrower one later may still).
    EXPECT_GE(firstOwn, 8u);
    EXPECT_LT(placed.size(), glyphs.size());
    ASSERT_EQ(fonts->getAtlasPages().size(), 1u);
    EXPECT_EQ(glyphs.back().texture, fonts->getAtlasPages()[0]->getId());
    // A glyph asked again is the one placed.
    EXPECT_EQ(fonts->glyph(*chain, 18, 'A').rect.origin, glyphs[0].rect.origin);

    auto covered = [&](int x, int y) {
        for (const Rect& r : placed)
            if (x >= r.minX() && y >= r.minY() && x < r.maxX() && y < r.maxY())
                return true;
        return false;
    };
    int wrong = 0;
    for (int y = 0; y < kPageHigh; ++y)
        for (int x = 0; x < kPageWide; ++x) {
            const Color4B p = m_pPage->pixelAt(x, y);
            if (!inRoom(x, y))
                wrong += p != kOther;
            else if (!covered(x, y))
                wrong += p != Color4B{0, 0, 0, 0};
            else
                wrong += p.r != 255 || p.g != 255 || p.b != 255;
        }
    EXPECT_EQ(wrong, 0);

    const std::vector<Color4B> fromRoom = pixelsOf(glyphs[0]);
    fonts->clearGlyphArea();
    const Glyph own = fonts->glyph(*chain, 18, 'A');
    EXPECT_NE(own.texture, m_pPage->getId());
    EXPECT_EQ(own.rect.size, glyphs[0].rect.size);
    EXPECT_EQ(pixelsOf(own), fromRoom);
    // Given back clear.
    for (int y = 0; y < kPageHigh; ++y)
        for (int x = 0; x < kPageWide; ++x)
            wrong += m_pPage->pixelAt(x, y) != (inRoom(x, y) ? Color4B{0, 0, 0, 0} : kOther);
    EXPECT_EQ(wrong, 0);
}

// Giving or taking back the room drops the placed glyphs: labels lay out
// again, the same size, and draw from the page they now find their glyphs
// on, one batch with the page's sprites. The cache holds the page while it
// uses it; an area that is no picture's or not inside it is refused.
TEST_F(GlyphAreaTest, SettingOrClearingTheAreaBumpsTheGenerationAndLaysLabelsOutAgain)
{
    FontCache* fonts = FontCache::Instance();
    RefPtr<Label> name = Label::create("Tank 17", "", 18);
    ASSERT_TRUE(name);
    name->setAnchorPoint({0, 0});
    name->setPosition(40, 40);
    name->enableShadow({0, 0, 0, 255}, {1, -1});
    // Two sprites of the page with the name over the first.
    for (float x : {30.0f, 60.0f}) {
        Sprite* s = Sprite::createWithTexture(m_pPage.get(), {{0, 0}, {20, 20}});
        s->setPosition(x, 45);
        scene()->addChild(s);
        if (x == 30.0f)
            scene()->addChild(name.get());
    }
    const Size size = name->getContentSize();
    const std::vector<uint32_t> own = drawnTextures();
    ASSERT_EQ(own.size(), 3u);
    EXPECT_NE(own[1], m_pPage->getId());

    const uint64_t before = fonts->getGlyphGeneration();
    ASSERT_TRUE(fonts->setGlyphArea(m_pPage.get(), kRoom));
    const uint64_t given = fonts->getGlyphGeneration();
    EXPECT_GT(given, before);
    EXPECT_EQ(drawnTextures(), std::vector<uint32_t>{m_pPage->getId()});
    EXPECT_EQ(name->getContentSize(), size);
    const std::vector<Quad> quads = zvtest::DrawnQuads(frame());
    ASSERT_EQ(quads.size(), 2u + 2 * 6);
    for (size_t i = 1; i < quads.size() - 1; ++i) {
        SCOPED_TRACE(i);
        EXPECT_GT(quads[i].tl.u * kPageWide, kRoom.minX());
        EXPECT_LT(quads[i].br.u * kPageWide, kRoom.maxX());
        EXPECT_GT(quads[i].tl.v * kPageHigh, kRoom.minY());
        EXPECT_LT(quads[i].br.v * kPageHigh, kRoom.maxY());
    }

    // Held while in use, though no one else holds it any more.
    const uint32_t id = m_pPage->getId();
    scene()->removeAllChildren();
    m_pPage.reset();
    AutoreleasePool::frame().drain();
    EXPECT_NE(RenderResources::findTexture(id), nullptr);
    scene()->addChild(name.get());
    fonts->clearGlyphArea();
    EXPECT_GT(fonts->getGlyphGeneration(), given);
    EXPECT_EQ(RenderResources::findTexture(id), nullptr);
    const std::vector<uint32_t> after = drawnTextures();
    ASSERT_EQ(after.size(), 1u);
    EXPECT_NE(after[0], id);
    EXPECT_EQ(name->getContentSize(), size);
    // Taking back no room changes nothing.
    const uint64_t cleared = fonts->getGlyphGeneration();
    fonts->clearGlyphArea();
    EXPECT_EQ(fonts->getGlyphGeneration(), cleared);

    RefPtr<Texture> page = Texture::create(zvtest::SolidImage(64, 64, kOther));
    RefPtr<Texture> target = Texture::createRenderTarget(64, 64);
    struct Case {
        const char* what;
        Texture* texture;
        Rect rect;
    } refused[] = {
        {"no texture", nullptr, {{0, 0}, {16, 16}}},
        {"a render target", target.get(), {{0, 0}, {16, 16}}},
        {"past the right edge", page.get(), {{50, 0}, {16, 16}}},
        {"past the bottom edge", page.get(), {{0, 50}, {16, 16}}},
        {"left of the picture", page.get(), {{-1, 0}, {16, 16}}},
        {"no room inside the padding", page.get(), {{0, 0}, {2, 16}}},
    };
    for (const Case& c : refused) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(fonts->setGlyphArea(page.get(), {{0, 0}, {64, 64}}));
        EXPECT_FALSE(fonts->setGlyphArea(c.texture, c.rect));
        EXPECT_EQ(fonts->getGlyphAreaTexture(), nullptr);
        EXPECT_NE(drawnTextures(), std::vector<uint32_t>{page->getId()});
    }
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
