/*
 * Sets values on bars, sliders, texts, buttons and panels and checks both what their getters
 * report and what reaches the renderer. Drawing is checked through a recording backend: frame()
 * draws the scene and gives back the list of draws, from which the tests read quads, colours,
 * texture coordinates and clip commands. That backend is reused from frame to frame, so a
 * reference to it shows the latest frame, while quads copied into a vector keep an earlier one.
 * Expected sizes come from the fixture pictures or from labels built with the same text, not from
 * fixed font measures.
 */
#include "ui_test_util.h"

#include "engine/render/DrawNode.h"
#include "engine/ui/Button.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/Layout.h"
#include "engine/ui/LoadingBar.h"
#include "engine/ui/RichText.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

using namespace zvengine;
using Kind = RecordingBackend::Kind;

class WidgetValuesTest : public zvtest::UiTest {
protected:
    // The quads of the last frame drawn with the texture.
    std::vector<Quad> quadsOf(const Texture* texture)
    {
        // Draws a new frame on each call and copies the quads out, so the result stays valid when
        // the next frame is recorded. The filter is by texture, not by picture: quads of another
        // picture on the same atlas texture are counted too.
        std::vector<Quad> out;
        const RecordingBackend& b = frame();
        for (const auto& d : b.draws())
            if (d.kind == Kind::Quads && d.material.texture == texture->getId())
                out.insert(out.end(), b.quadsOf(d), b.quadsOf(d) + d.count);
        return out;
    }
};

TEST_F(WidgetValuesTest, ALoadingBarShowsItsPercentOfThePictureFromItsSide)
{
    LoadingBar* bar = LoadingBar::create("bar_fill.png", PictureSource::Frame, 37);
    ASSERT_TRUE(bar);
    bar->setAnchorPoint({0, 0});
    bar->setPosition({100, 50});
    bar->setColor({0, 255, 0});
    scene()->addChild(bar);
    EXPECT_EQ(bar->getPercent(), 37);
    EXPECT_EQ(bar->getContentSize(), (Size{200, 20}));
    SpriteFrame* frame = FrameCache::Instance()->getFrame("bar_fill.png");
    Vec2 uv[4];
    frame->getTexCoords(uv);
    // Left and right edge of the picture within its texture, the base for telling a cut picture
    // from a squeezed one.
    float u0 = uv[0].x, u1 = uv[1].x;

    std::vector<Quad> q = quadsOf(frame->getTexture());
    ASSERT_EQ(q.size(), 1u);
    EXPECT_FLOAT_EQ(q[0].bl.x, 100);
    EXPECT_FLOAT_EQ(q[0].br.x, 100 + 74); // 37 % of 200
    EXPECT_FLOAT_EQ(q[0].tl.y, 70);
    EXPECT_FLOAT_EQ(q[0].bl.u, u0);
    // A squeezed bar would reach u1 here with the same corner positions, so the positions alone
    // could not tell the two apart.
    EXPECT_FLOAT_EQ(q[0].br.u, u0 + 0.37f * (u1 - u0)); // cut, not squeezed
    EXPECT_EQ(q[0].bl.color, (Color4B{0, 255, 0, 255}));

    bar->setDirection(LoadingBar::Direction::RightToLeft);
    // The empty part is now on the left: 63 % of 200 is 126, so the quad runs from 226 to 300 and
    // ends at the picture's right edge.
    q = quadsOf(frame->getTexture());
    ASSERT_EQ(q.size(), 1u);
    EXPECT_FLOAT_EQ(q[0].bl.x, 100 + 126);
    EXPECT_FLOAT_EQ(q[0].br.x, 300);
    EXPECT_FLOAT_EQ(q[0].br.u, u1);

    struct Case {
        float set;
        float held;
        size_t quads;
    } cases[] = {
        {-0.1f, 0, 0}, {0, 0, 0}, {99.9f, 99.9f, 1}, {100, 100, 1}, {150, 100, 1},
        {std::numeric_limits<float>::quiet_NaN(), 0, 0},
    };
    // Values are held within 0 to 100 and keep their fraction, as 99.9 shows. A bar at 0 draws no
    // quad at all instead of one without width. NaN compares false with everything, so a plain
    // range check can let it through; it must end as 0.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.set);
        bar->setPercent(c.set);
        EXPECT_EQ(bar->getPercent(), c.held);
        EXPECT_EQ(quadsOf(frame->getTexture()).size(), c.quads);
    }
}

TEST_F(WidgetValuesTest, ASliderFollowsTheFingerAndTellsItsListenerEachChange)
{
    Widget* root = load("all_widgets");
    auto* slider = FindByPathAs<Slider>(root, "Image_Panel/sld_music");
    ASSERT_TRUE(slider);
    ASSERT_EQ(slider->getContentSize(), (Size{200, 20}));
    EXPECT_EQ(slider->getBallRenderer()->getPosition(), (Vec2{80, 10})); // 40 % along
    std::vector<int> heard;
    int clicks = 0;
    slider->setEventListener([&](EngineObject* s, SliderEvent e) {
        EXPECT_EQ(e, SliderEvent::PercentChanged);
        heard.push_back(static_cast<Slider*>(s)->getPercent());
    });
    slider->setClickListener([&](EngineObject*) { ++clicks; });
    // Turns a share of the 200 point width into a world point at half height. Shares below 0 or
    // above 1 give points beside the slider.
    auto at = [&](float share) { return slider->convertToWorldSpace({200 * share, 10}); };

    touch(TouchPhase::Began, at(0.75f));
    touch(TouchPhase::Moved, at(0.753f)); // still 75: no news
    touch(TouchPhase::Moved, at(0.4f));
    touch(TouchPhase::Moved, at(2)); // past the end: 100
    // 99.6 rounds to 100, which the slider already holds, so nothing is reported. Cutting the
    // fraction off would give 99 and a fourth entry in heard.
    touch(TouchPhase::Moved, at(0.996f));
    touch(TouchPhase::Ended, at(0.996f));
    EXPECT_EQ(heard, (std::vector<int>{75, 40, 100}));
    EXPECT_EQ(slider->getPercent(), 100);
    // The finger passed far beyond the end but was lifted on the slider, so it still counts as one
    // click.
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(slider->getBallRenderer()->getPosition(), (Vec2{200, 10}));
    EXPECT_FLOAT_EQ(slider->getProgressRenderer()->getBandTo(), 1);

    slider->setPercent(10);
    slider->setPercent(-5);
    EXPECT_EQ(slider->getPercent(), 0);
    EXPECT_EQ(heard.size(), 3u) << "set by code: no listener";
    // The touch begins 100 points left of the slider and is not taken, so its end in the middle
    // changes nothing.
    touch(TouchPhase::Began, at(-0.5f)); // off the slider
    touch(TouchPhase::Ended, at(0.5f));
    EXPECT_EQ(slider->getPercent(), 0);
}

TEST_F(WidgetValuesTest, RichTextReportsTheWidthOfItsLaidOutElements)
{
    RichText* rich = RichText::create();
    ASSERT_TRUE(rich);
    // Before any element the size is zero. The later sizes are read after formatText, which does
    // the layout.
    EXPECT_EQ(rich->getContentSize(), (Size{0, 0}));
    rich->pushBackElement({1, {255, 255, 255}, 255, "攻击", "", 18});
    rich->pushBackElement({2, {100, 100, 255}, 200, "+25", "", 19});
    rich->formatText();
    // Labels with the same text and size serve as the measure, so the test holds for whatever font
    // is in use.
    Label* a = Label::create("攻击", "", 18);
    Label* b = Label::create("+25", "", 19);
    ASSERT_TRUE(a && b);
    EXPECT_FLOAT_EQ(rich->getContentSize().width, a->getTextWidth() + b->getTextWidth());
    // The two sizes, 18 and 19, share a line, and the taller one sets its height.
    EXPECT_FLOAT_EQ(rich->getContentSize().height, std::max(a->getLineHeight(), b->getLineHeight()));
    ASSERT_EQ(rich->getPieces().size(), 2u);
    EXPECT_FLOAT_EQ(rich->getPieces()[1]->getPositionX(), a->getTextWidth());
    // The element's colour and its opacity of 200 arrive together as one colour with alpha.
    EXPECT_EQ(rich->getPieces()[1]->getTextColor(), (Color4B{100, 100, 255, 200}));
    EXPECT_TRUE(rich->getChildren().empty()) << "pieces are no children";

    // "\n" breaks the line; the lines stack from the top.
    rich->insertElement({3, {255, 0, 0}, 255, "\nx", "", 18}, 1);
    rich->formatText();
    EXPECT_EQ(rich->getLineCount(), 2u);
    EXPECT_FLOAT_EQ(rich->getContentSize().width, std::max(a->getTextWidth(), rich->getPieces()[1]->getTextWidth() +
                                                                                  b->getTextWidth()));

    // A fixed width wraps; no piece reaches past it.
    RichText* wrapped = RichText::create();
    wrapped->setAutoSize(false);
    // The width of 120 is kept, while the height of 0 is replaced by what the lines need.
    wrapped->setContentSize({120, 0});
    wrapped->pushBackElement({0, {255, 255, 255}, 255, "a line of words that will not fit", "", 18});
    // This text has no spaces, so it can wrap only between characters, while the first element
    // offers spaces to break at.
    wrapped->pushBackElement({0, {255, 255, 0}, 255, "攻击力攻击力攻击力", "", 18});
    wrapped->formatText();
    EXPECT_GT(wrapped->getLineCount(), 3u);
    EXPECT_EQ(wrapped->getContentSize().width, 120);
    // Both elements have the size of label a, so each line has the same height and the total is a
    // plain product.
    float lines = float(wrapped->getLineCount()) * a->getLineHeight();
    EXPECT_FLOAT_EQ(wrapped->getContentSize().height, lines);
    std::string all;
    for (Label* p : wrapped->getPieces()) {
        // Half a point is allowed for rounding in the text widths.
        EXPECT_LE(p->getPositionX() + p->getTextWidth(), 120.5f) << p->getString();
        all += p->getString();
    }
    EXPECT_EQ(all, "a line of words that will not fit攻击力攻击力攻击力") << "nothing lost but the spaces at breaks";
    // Two elements are held, so index 5 names none and is refused without changing anything.
    EXPECT_FALSE(wrapped->removeElement(5));
    EXPECT_TRUE(wrapped->removeElement(0));
    EXPECT_EQ(wrapped->getElementCount(), 1u);
}

TEST_F(WidgetValuesTest, TextFollowsItsTextOrKeepsItsBox)
{
    Text* text = Text::create("short", "", 20);
    ASSERT_TRUE(text);
    EXPECT_EQ(text->getContentSize(), text->getLabel()->getContentSize());
    Size small = text->getContentSize();
    text->setString("a much longer line of text");
    EXPECT_GT(text->getContentSize().width, small.width) << "auto size follows the text";

    // No longer adapting, with a text area of 800 x 0: wraps at 800 and
    // takes the height the lines need.
    std::string many;
    for (int i = 0; i < 60; ++i)
        many += "word ";
    text->setAutoSize(false);
    // The width stays at 800, and the height of 0 leaves it to the number of lines.
    text->setTextArea({800, 0});
    text->setString(many);
    EXPECT_EQ(text->getContentSize().width, 800);
    EXPECT_GT(text->getLabel()->getStringNumLines(), 1u);
    EXPECT_FLOAT_EQ(text->getContentSize().height,
                    float(text->getLabel()->getStringNumLines()) * text->getLabel()->getLineHeight());
    EXPECT_LE(text->getTextSize().width, 800);
    // A box given by hand is passed on to the label, and its height no longer follows the lines.
    text->setContentSize({250, 80});
    EXPECT_EQ(text->getContentSize(), (Size{250, 80}));
    EXPECT_EQ(text->getLabel()->getDimensions(), (Size{250, 80}));
    // 60 times the five characters of "word ", spaces included and unaffected by the wrapping.
    EXPECT_EQ(text->getStringLength(), 300u);
}

// A pressed or disabled picture loaded after the title (a button made in
// code) draws under the title, sliced like the normal picture, and shows
// for its look instead of the normal one.
TEST_F(WidgetValuesTest, AButtonsLaterStatePictureDrawsUnderItsTitleSlicedLikeTheNormalOne)
{
    struct Case {
        const char* picture;
        bool pressed; // else disabled
    };
    const Case cases[] = {{"btn_p.png", true}, {"btn_d.png", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.picture);
        Button* button = Button::create("btn_n.png", "", "", PictureSource::Frame);
        ASSERT_TRUE(button);
        // The title is in place before the state picture is loaded, and that order is what puts
        // the drawing order to the test.
        button->setTitleText("OK");
        button->setSliced(true);
        button->setCapInsets({10, 10, 10, 10});
        button->setAutoSize(false);
        button->setContentSize({160, 80});
        button->setPosition({300, 200});
        scene()->addChild(button);
        // Sliced mode, insets and size were set while this picture did not exist yet, so loading
        // it has to apply them to the new renderer.
        ASSERT_TRUE(c.pressed ? button->loadPressedPicture(c.picture, PictureSource::Frame)
                              : button->loadDisabledPicture(c.picture, PictureSource::Frame));
        if (c.pressed)
            button->setHighlighted(true);
        else
            button->setBright(false);

        SpriteFrame* shown = FrameCache::Instance()->getFrame(c.picture);
        Vec2 uv[4];
        shown->getTexCoords(uv);
        // Sorted with the smaller value first, because the coordinates may run either way along an
        // axis.
        float u0 = std::fmin(uv[0].x, uv[1].x), u1 = std::fmax(uv[0].x, uv[1].x);
        float v0 = std::fmin(uv[0].y, uv[2].y), v1 = std::fmax(uv[0].y, uv[2].y);
        const RecordingBackend& b = frame();
        size_t pictureQuads = 0;
        int lastPicture = -1, firstGlyphs = -1;
        for (size_t i = 0; i < b.draws().size(); ++i) {
            const auto& d = b.draws()[i];
            if (d.kind != Kind::Quads)
                continue;
            // The button is the only thing the test puts in the scene, so a quad draw with another
            // texture is taken for the title's glyphs.
            if (d.material.texture != shown->getTexture()->getId()) {
                if (firstGlyphs < 0)
                    firstGlyphs = int(i);
                continue;
            }
            lastPicture = int(i);
            pictureQuads += d.count;
            // Two opposite corners bound each slice. A slice of the normal picture on the same
            // texture would lie outside this range.
            for (size_t q = 0; q < d.count; ++q)
                for (const Vertex& v : {b.quadsOf(d)[q].bl, b.quadsOf(d)[q].tr}) {
                    EXPECT_TRUE(v.u >= u0 - 1e-6f && v.u <= u1 + 1e-6f) << "the state picture shows";
                    EXPECT_TRUE(v.v >= v0 - 1e-6f && v.v <= v1 + 1e-6f) << "the state picture shows";
                }
        }
        EXPECT_EQ(pictureQuads, 9u) << "nine slices, as the normal picture would be";
        ASSERT_GE(firstGlyphs, 0);
        // Later draws cover earlier ones, so the last picture draw has to come before the first
        // glyphs.
        EXPECT_LT(lastPicture, firstGlyphs) << "the title draws over the picture";
        // Takes the button out, so that the next case finds only its own draws in the frame.
        button->removeFromParent();
    }
}

// Among units drawn grouped by material, a clipping panel cuts what it
// holds to its rectangle instead of stencil commands that would end the
// group; what cannot be cut exactly gets the stencil as before, and a
// panel off the screen draws nothing when the renderer leaves such out.
TEST_F(WidgetValuesTest, APanelAmongGroupedUnitsCutsItsPicturesToItsRectangle)
{
    Node* units = Node::create();
    units->setGroupsByMaterial(true);
    scene()->addChild(units);
    Layout* panel = Layout::create();
    panel->setContentSize({100, 50});
    panel->setPosition({10, 10});
    panel->setClippingEnabled(true);
    units->addChild(panel);
    // 60 x 60 about (80, 25): x 50..110 and y -5..55 in the panel.
    ImageView* cut = ImageView::create("panel.png", PictureSource::Frame);
    cut->setPosition({80, 25});
    panel->addChild(cut);
    // Shows the same picture uncut, which gives the full texture coordinates to compare the cut
    // ones with.
    ImageView* whole = ImageView::create("panel.png", PictureSource::Frame);
    whole->setPosition({600, 300});
    units->addChild(whole);

    const RecordingBackend& b = frame();
    for (const auto& d : b.draws())
        EXPECT_EQ(d.kind, Kind::Quads) << b.describe();
    std::vector<Quad> quads = zvtest::DrawnQuads(b);
    ASSERT_EQ(quads.size(), 2u) << b.describe();
    // No clip command stands between the two pictures, so they share one draw call.
    EXPECT_EQ(b.drawCallCount(), 1u);
    const Quad& q = quads[0];
    // In the panel the picture is cut to x 50..100 and y 0..50. The panel stands at (10, 10),
    // which makes that (60, 10) to (110, 60) on the screen.
    EXPECT_EQ((Vec2{q.bl.x, q.bl.y}), (Vec2{60, 10}));
    EXPECT_EQ((Vec2{q.tr.x, q.tr.y}), (Vec2{110, 60}));
    // The picture's coordinates cut by the same parts: 50 of 60 across
    // from the left, 5 of 60 off the bottom and off the top.
    const Quad& u = quads[1];
    EXPECT_FLOAT_EQ(q.bl.u, u.bl.u);
    EXPECT_FLOAT_EQ(q.br.u, u.bl.u + (u.br.u - u.bl.u) * 50 / 60);
    EXPECT_FLOAT_EQ(q.bl.v, u.bl.v + (u.tl.v - u.bl.v) * 5 / 60);
    EXPECT_FLOAT_EQ(q.tl.v, u.bl.v + (u.tl.v - u.bl.v) * 55 / 60);
    EXPECT_EQ(q.tl.x, q.bl.x);
    EXPECT_EQ(q.br.y, q.bl.y);

    // Triangles cannot be cut: the stencil clip around all of it, in order.
    DrawNode* bar = DrawNode::create();
    // The bar is 200 wide in a panel of 100, so half of it sticks out and has to be clipped.
    bar->drawSolidRect({0, 0}, {200, 10}, Color4F{1, 0, 0, 1});
    panel->addChild(bar);
    std::vector<Kind> kinds;
    // The frame is recorded anew here, and b refers to the same backend, so the checks below read
    // this new frame.
    for (const auto& d : frame().draws())
        kinds.push_back(d.kind);
    ASSERT_GE(kinds.size(), 5u) << b.describe();
    EXPECT_EQ(std::vector<Kind>(kinds.begin(), kinds.begin() + 3),
              (std::vector<Kind>{Kind::ClipBegin, Kind::Quads, Kind::ClipContent}))
        << b.describe();
    // Then the picture outside the panel.
    EXPECT_EQ(kinds[kinds.size() - 2], Kind::ClipEnd);
    const Quad& stencil = b.quadsOf(b.draws()[1])[0];
    EXPECT_EQ((Vec2{stencil.bl.x, stencil.bl.y}), (Vec2{10, 10}));
    EXPECT_EQ((Vec2{stencil.tr.x, stencil.tr.y}), (Vec2{110, 60}));
    // Quad 0 is the stencil, quad 1 the panel's picture. It reaches down to y 5, below the panel's
    // edge at 10: under a stencil the picture is sent whole and no longer cut.
    EXPECT_EQ((Vec2{zvtest::DrawnQuads(b)[1].bl.x, zvtest::DrawnQuads(b)[1].bl.y}), (Vec2{60, 5}));

    // Off the screen, with culling: nothing of the panel.
    bar->removeFromParent();
    panel->setPosition({-500, -500});
    m_Renderer.setCullsOffScreen(true);
    std::vector<Quad> left = zvtest::DrawnQuads(frame());
    ASSERT_EQ(left.size(), 1u) << b.describe();
    // What is left is the picture outside, 60 wide about x 600, so its left edge is at 570.
    EXPECT_EQ(left[0].bl.x, 570);
}

TEST_F(WidgetValuesTest, PanelsDrawTheirBackgroundAndClipTheirChildren)
{
    Layout* panel = Layout::create();
    panel->setContentSize({100, 50});
    panel->setPosition({10, 10});
    // The opacity is given apart from the colour and comes back as the alpha of 128 in the
    // background quad.
    panel->setBackgroundColor({255, 0, 0}, 128);
    panel->setClippingEnabled(true);
    ImageView* inside = ImageView::create("panel.png", PictureSource::Frame);
    panel->addChild(inside);
    scene()->addChild(panel);
    const RecordingBackend& b = frame();
    std::vector<Kind> kinds;
    for (const auto& d : b.draws())
        kinds.push_back(d.kind);
    // Begin, the stencil (the panel's rectangle), content: the background
    // and the picture, end.
    ASSERT_EQ(kinds, (std::vector<Kind>{Kind::ClipBegin, Kind::Quads, Kind::ClipContent, Kind::Quads, Kind::Quads,
                                        Kind::ClipEnd}))
        << b.describe();
    const Quad& stencil = b.quadsOf(b.draws()[1])[0];
    EXPECT_EQ((Vec2{stencil.bl.x, stencil.bl.y}), (Vec2{10, 10}));
    EXPECT_EQ((Vec2{stencil.tr.x, stencil.tr.y}), (Vec2{110, 60}));
    // Begin and end carry the same id, which pairs them as one clip region.
    EXPECT_EQ(b.draws()[0].id, b.draws()[5].id);
    EXPECT_EQ(b.quadsOf(b.draws()[3])[0].bl.color, (Color4B{255, 0, 0, 128}));
    EXPECT_EQ(b.draws()[4].material.texture, inside->getRenderer()->getTexture()->getId());

    // A child outside the panel takes no touch there.
    inside->setTouchEnabled(true);
    // The picture now covers x 120..180 of a panel that is 100 wide. The tap hits the middle of
    // the picture, so it is the panel's clipping, not the picture's own area, that keeps the click
    // away.
    inside->setPosition({150, 25});
    int clicks = 0;
    inside->setClickListener([&](EngineObject*) { ++clicks; });
    tap(inside->convertToWorldSpace({30, 30}));
    EXPECT_EQ(clicks, 0);
    // Back at x 20..80 the same tap falls inside the panel and clicks, which shows that the
    // clipping held it off before.
    inside->setPosition({50, 25});
    tap(inside->convertToWorldSpace({30, 30}));
    EXPECT_EQ(clicks, 1);
}

} // namespace
