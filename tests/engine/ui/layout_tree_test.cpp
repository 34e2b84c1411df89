/*
 * Loads one packed layout holding every widget kind and checks the tree that comes out: types and
 * properties first, then the lookup functions, then positions for each layout class. The tests
 * read names, tags and numbers that are set in the all_widgets source, so a change there has to be
 * matched here. The last test needs no layout: it creates the widgets in code and compares their
 * anchors with the defaults kept for packed nodes.
 */
#include "tests/support/zv_layout_check.h"
#include "ui_test_util.h"

#include "engine/ui/LayoutLoader.h"

#include <gtest/gtest.h>

namespace {

using namespace zvengine;

class LayoutTreeTest : public zvtest::UiTest {};

TEST_F(LayoutTreeTest, EveryKindLoadsAsItsTypedWidgetWithItsProperties)
{
    Widget* root = load("all_widgets");
    ASSERT_TRUE(root);
    // Holds a path for every kind that the defaults test below also covers, so a new kind belongs
    // in both tables.
    struct Case {
        const char* path;
        LayoutKind kind;
    } cases[] = {
        {"Node_Top", LayoutKind::Node},
        {"Node_Top/GameName", LayoutKind::Sprite},
        {"Txf_Version", LayoutKind::Text},
        {"Btn_Center", LayoutKind::Button},
        {"Bar_Top", LayoutKind::Layout},
        {"Image_Panel", LayoutKind::ImageView},
        {"Image_Panel/check", LayoutKind::CheckBox},
        {"Image_Panel/inputname", LayoutKind::TextField},
        {"Image_Panel/sld_music", LayoutKind::Slider},
        {"Image_Panel/LoadingBar_Hp", LayoutKind::LoadingBar},
        {"Image_Panel/DigitLabel", LayoutKind::TextAtlas},
        {"Image_Panel/rich", LayoutKind::RichText},
        {"ListView", LayoutKind::ListView},
        {"MapScrollView", LayoutKind::ScrollView},
        {"Plain_Widget", LayoutKind::Widget},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        Node* n = FindByPath(root, c.path);
        // Ends the test at a missing node, because the checks below use the same nodes without
        // testing for null again.
        ASSERT_TRUE(n);
        // The type of the object and the name it reports are checked apart, since one could be
        // right without the other.
        EXPECT_TRUE(zvtest::IsOfKind(n, c.kind));
        EXPECT_STREQ(n->kindName(), LayoutKindName(c.kind));
    }
    EXPECT_STREQ(root->kindName(), "Layout");
    EXPECT_EQ(root->getContentSize(), (Size{1334, 750}));

    // The typed lookup gives null for a node of another kind, so the checks on properties build on
    // the table above.
    auto* button = FindChildAs<Button>(root, "Btn_Center");
    EXPECT_EQ(button->getTag(), 101);
    EXPECT_EQ(button->getTitleText(), "OK");
    EXPECT_EQ(button->getTitleFontSize(), 22);
    EXPECT_EQ(button->getTitleColor(), (Color3B{255, 255, 0}));
    EXPECT_TRUE(button->isPressedZoomEnabled());
    EXPECT_TRUE(button->isTouchEnabled());
    EXPECT_EQ(button->getContentSize(), (Size{80, 40})); // its normal picture
    // Compares pointers: the renderer must show the very frame held by the cache, not an equal
    // copy.
    EXPECT_EQ(button->getNormalRenderer()->getFrame(), FrameCache::Instance()->getFrame("btn_n.png"));
    EXPECT_EQ(button->getPressedRenderer()->getFrame(), FrameCache::Instance()->getFrame("btn_p.png"));
    EXPECT_EQ(button->getDisabledRenderer()->getFrame(), FrameCache::Instance()->getFrame("btn_d.png"));

    auto* version = FindChildAs<Text>(root, "Txf_Version");
    EXPECT_EQ(version->getString(), "0.0.0");
    EXPECT_EQ(version->getFontSize(), 18);
    EXPECT_EQ(version->getTag(), 7);
    EXPECT_TRUE(version->getLabel()->isShadowEnabled());
    EXPECT_EQ(version->getLabel()->getShadowOffset(), (Vec2{2, -2}));
    // A text takes its size from its label, so the expected value is read from there and does not
    // depend on the font's measures.
    EXPECT_EQ(version->getContentSize(), version->getLabel()->getContentSize());

    auto* panel = FindChildAs<ImageView>(root, "Image_Panel");
    EXPECT_EQ(panel->getContentSize(), (Size{300, 200}));
    EXPECT_TRUE(panel->isSliced());
    EXPECT_TRUE(panel->isTouchEnabled());
    EXPECT_TRUE(FindChildAs<CheckBox>(panel, "check")->isSelected());
    auto* field = FindChildAs<TextField>(panel, "inputname");
    EXPECT_EQ(field->getPlaceholder(), "name");
    EXPECT_EQ(field->getMaxLength(), 8u);
    EXPECT_EQ(FindChildAs<Slider>(panel, "sld_music")->getPercent(), 40);
    EXPECT_EQ(FindChildAs<LoadingBar>(panel, "LoadingBar_Hp")->getPercent(), 37);
    auto* digits = FindChildAs<TextAtlas>(panel, "DigitLabel");
    EXPECT_EQ(digits->getString(), "123");
    // Three characters in a width of 30 make 10 for each.
    EXPECT_EQ(digits->getContentSize(), (Size{30, 16}));

    auto* list = FindChildAs<ListView>(root, "ListView");
    // Stops here on an empty list, as item 0 is used next.
    ASSERT_EQ(list->getItemCount(), 1u);
    Widget* row = list->getItem(0);
    EXPECT_EQ(row->getName(), "Panel_Row");
    EXPECT_EQ(row->getContentSize(), (Size{260, 40})); // 100% of the list's width
    EXPECT_FALSE(list->isScrollBarEnabled());

    auto* scroll = FindChildAs<ScrollView>(root, "MapScrollView");
    EXPECT_EQ(scroll->getDirection(), ScrollView::Direction::Horizontal);
    EXPECT_EQ(scroll->getInnerContainerSize(), (Size{1200, 150}));
    // The content of a scroll view lives in its inner container, yet a lookup on the view itself
    // must find it, so screens need not know about the container.
    EXPECT_EQ(scroll->getChildByName("MapNode12"), scroll->getInnerContainer()->getChildByName("MapNode12"));
    // The middle of the inner container: half of 1200 and half of 150.
    EXPECT_EQ(scroll->getChildByName("MapNode12")->getPosition(), (Vec2{600, 75}));

    EXPECT_FALSE(FindChild(root, "Plain_Widget")->isVisible());
    // Relative to the parent: Node_Top hangs at the top edge, so a node 60 below it has a negative
    // y.
    EXPECT_EQ(FindByPath(root, "Node_Top/GameName")->getPosition(), (Vec2{120, -60}));
}

TEST_F(LayoutTreeTest, LookupsByNameTagAndFirstChildAndNullWhenAbsent)
{
    Widget* root = load("all_widgets");
    ASSERT_TRUE(root);
    Node* bar = FindChild(root, "Bar_Top");
    ASSERT_TRUE(bar);
    // Direct lookups stop at the children; the recursive one goes deeper.
    EXPECT_EQ(FindChild(root, "Txf_Title"), nullptr);
    EXPECT_EQ(root->getChildByName("Txf_Title"), nullptr);
    // Txf_Title is a grandchild of the root, so the search through all levels must end at the same
    // node as the direct lookup on its parent.
    EXPECT_EQ(root->findDescendantByName("Txf_Title"), FindChild(bar, "Txf_Title"));
    // A leading "//" searches at any depth, while a plain path names each level in turn.
    EXPECT_EQ(FindByPath(root, "//Server1"), FindByPath(root, "ListView/Panel_Row/Server1"));
    // Without this the line before would also pass if both lookups gave null.
    EXPECT_NE(FindByPath(root, "//Server1"), nullptr);
    // The std::string on the right makes this a comparison of text; two C strings would compare
    // their addresses.
    EXPECT_EQ(FindByPath(root, "MapScrollView/worldwall1")->kindName(), std::string("Sprite"));

    EXPECT_EQ(FindChildByTag(root, 101), FindChild(root, "Btn_Center"));
    // Tag 102 sits one level below the root, out of reach of the lookup that stops at the
    // children.
    EXPECT_EQ(root->findDescendantByTag(102), FindByPath(root, "Bar_Top/Btn_Close"));
    EXPECT_EQ(FindChildByTag(FindChild(root, "MapScrollView"), 1012), FindByPath(root, "MapScrollView/MapNode12"));

    EXPECT_EQ(FirstChild(root), FindChild(root, "Node_Top"));
    EXPECT_EQ(FirstChild(FindChild(root, "Node_Top")), FindByPath(root, "Node_Top/GameName"));
    // The first child of a scroll view is its first content node, not the inner container.
    EXPECT_EQ(FirstChild(FindChild(root, "MapScrollView")), FindByPath(root, "MapScrollView/MapNode12"));

    // Absent names, tags, kinds and parents.
    EXPECT_EQ(FindChild(root, "Nothing"), nullptr);
    EXPECT_EQ(FindByPath(root, "Bar_Top/Nothing"), nullptr);
    // A path that breaks at its first step gives null rather than going on from nothing.
    EXPECT_EQ(FindByPath(root, "Nothing/Btn_Close"), nullptr);
    EXPECT_EQ(FindByPath(root, "//Nothing"), nullptr);
    EXPECT_EQ(FindByPath(root, ""), nullptr);
    EXPECT_EQ(root->findDescendantByName("Nothing"), nullptr);
    EXPECT_EQ(FindChildByTag(root, 999), nullptr);
    EXPECT_EQ(FirstChild(FindByPath(root, "Node_Top/GameName")), nullptr);
    // The node exists but is a Text, which counts as absent for the typed lookup.
    EXPECT_EQ(FindChildAs<Button>(root, "Txf_Version"), nullptr);
    // A null parent gives null, so lookups can be nested and tested once at the end.
    EXPECT_EQ(FindChild(nullptr, "Bar_Top"), nullptr);
    EXPECT_EQ(FindChildByTag(nullptr, 101), nullptr);
    EXPECT_EQ(FirstChild(nullptr), nullptr);
    EXPECT_EQ(FindByPath(nullptr, "Bar_Top"), nullptr);
}

// The same source packed for each class: edge-anchored nodes follow the
// width, the others keep their place.
TEST_F(LayoutTreeTest, EdgeAnchorsPlaceNodesForEveryLayoutClassWidth)
{
    for (const zvuipack::LayoutClass& c : zvuipack::LayoutClasses()) {
        SCOPED_TRACE(c.folder);
        float w = c.width;
        Widget* root = load("all_widgets", c.folder);
        ASSERT_TRUE(root);
        EXPECT_EQ(root->getContentSize(), (Size{w, 750}));
        // Children are placed within their parent, so those of Bar_Top count from the bar's width
        // of w - 20. At 1334 the bar is 1314 wide, which puts Txf_Title at 657 and Btn_Close, 5
        // from the right edge, at 1309; at 1000 they are at 490 and 975.
        struct Case {
            const char* path;
            Vec2 position;
        } cases[] = {
            {"Txf_Version", {w - 20, 10}},       // right-anchored
            {"Btn_Center", {w / 2, 375}},        // centred both ways
            {"Bar_Top", {10, 750}},              // stretched between left and right, hanging from the top
            {"Bar_Top/Txf_Title", {(w - 20) / 2, 30}},
            {"Bar_Top/Btn_Close", {w - 20 - 5, 30}},
            {"Image_Panel", {40, 40}},           // left and bottom stay
            {"ListView", {w - 40, 40}},
            {"MapScrollView", {w / 2, 0}},
            {"Node_Top", {0, 750}},
        };
        for (const Case& k : cases) {
            SCOPED_TRACE(k.path);
            Node* n = FindByPath(root, k.path);
            ASSERT_TRUE(n);
            EXPECT_EQ(n->getPosition(), k.position);
        }
        // Stretching shows in the size as well: 10 is kept free on either side, and the height
        // stays 60 for every class.
        EXPECT_EQ(FindChild(root, "Bar_Top")->getContentSize(), (Size{w - 20, 60}));
        // Takes this class's tree away before the next one loads.
        root->removeFromParent();
    }
}

// The default anchors by kind and the ones the widgets set for themselves are separate sources of
// the same values. If they drift apart, a widget made in code and one loaded with the default
// would sit in different places.
TEST(LayoutDefaults, PackedDefaultAnchorsAreThoseOfWidgetsMadeInCode)
{
    struct Case {
        LayoutKind kind;
        Node* made;
    } cases[] = {
        {LayoutKind::Node, Node::create()},           {LayoutKind::Sprite, Sprite::create()},
        {LayoutKind::Widget, Widget::create()},       {LayoutKind::Layout, Layout::create()},
        {LayoutKind::Button, Button::create()},       {LayoutKind::Text, Text::create()},
        {LayoutKind::RichText, RichText::create()},   {LayoutKind::TextField, TextField::create()},
        {LayoutKind::CheckBox, CheckBox::create()},   {LayoutKind::ImageView, ImageView::create()},
        {LayoutKind::LoadingBar, LoadingBar::create()}, {LayoutKind::Slider, Slider::create()},
        {LayoutKind::ListView, ListView::create()},   {LayoutKind::ScrollView, ScrollView::create()},
        {LayoutKind::TextAtlas, TextAtlas::create()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(LayoutKindName(c.kind));
        ASSERT_TRUE(c.made);
        EXPECT_EQ(c.made->getAnchorPoint(), DefaultAnchor(c.kind));
    }
    // Nothing here retains the widgets, so they go with the pool. It has to be drained after the
    // loop, which still reads them through plain pointers.
    AutoreleasePool::frame().drain();
}

} // namespace
