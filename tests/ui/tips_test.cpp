/*
 * Drives the tooltip through its public init calls and checks what the player would see: strings,
 * colours, positions and panel size. Each test loads the small tables it needs, calls one init on
 * a fresh tooltip, then reads the loaded layout back by widget name; the generated lines are read
 * from the children of Node_Content. The table managers are shared singletons, so rows must be
 * loaded before the init that reads them and released after each test. The static helpers for
 * attribute text and generated names are also called directly, without any layout.
 */
#include "ui/zvTips.h"

#include "data/BaseUpgradeTableManager.h"
#include "data/TankAttachmentTableManager.h"
#include "data/TankDataTableManager.h"
#include "data/UserAttachmentTableManager.h"
#include "data/UserTankDataTableManager.h"
#include "data/WeaponCollectTableManager.h"
#include "data/WeaponTableManager.h"
#include "engine/ui/LayoutLoader.h"
#include "engine/ui/RichText.h"
#include "ui/zvItem.h"
#include "ui_widget_fixture.h"

#include <gtest/gtest.h>

namespace {

using namespace zvengine;
using zvtest::Row;
using uitest::FrameOf;
using uitest::Item;
using uitest::TextOf;

// White and blue serve both titles (quality 1 and 2) and text lines; the two greens tell a suit
// tier that is reached from one that is not.
const Color4B kWhite{255, 255, 255, 255};
const Color4B kBlue{100, 100, 255, 255};
const Color4B kGreen{0, 255, 0, 255};
const Color4B kDarkGreen{0, 90, 0, 255};

// One generated line of a tooltip.
struct Shown {
    std::string text;
    Color4B colour;
    Vec2 at;
};

// Holds the default rows shared by the tests. A test that needs other items or suits loads its own
// table first and builds the tooltip afterwards.
class TipsTest : public uitest::WidgetTest {
protected:
    void SetUp() override
    {
        WidgetTest::SetUp();
        // Attribute templates sit at 4000 plus the attribute kind, so kind 1 reads 4001 and kind
        // 94 reads 4094. Leave 4334 out: the generated-name test depends on that word being
        // absent.
        LoadChat({
            {170, "Hull armor"}, {171, "Engine"}, {172, "Gun"}, {173, "Radar"}, {174, "Material"},
            {379, "Gift box"}, {179, "Level up"}, {354, "Gem"}, {180, "Fragment"}, {182, "Level"},
            {183, "Can be upgraded"}, {184, "Cannot be upgraded"}, {267, "Weight"}, {272, "Unknown equipment"},
            {273, "Not appraised"}, {274, "Appraisal costs %d junka (level %d)"}, {275, "Appraise it first."},
            {353, "Empty socket"}, {403, "Heavy cannon"}, {468, "Cost: "}, {469, "Build time: "}, {470, " s"},
            {471, "Cooling: "}, {801, "Repair"}, {802, "Repairs the base."},
            {3036, "Pierces armor"}, {3037, "Ignores shields"}, {3038, "Burns the target"},
            {3039, "Slows the target"}, {3046, "Hits twice"},
            {4001, "Attack+%d"}, {4006, "%s damage+%d%%"}, {4007, "HP+%d"}, {4013, "Range %s"},
            {4015, "Critical+%d%%"}, {4018, "Defence+%d"}, {4024, "Speed %d"}, {4068, "Shots+%d of %s"},
            {4078, "Fires %s"}, {4094, "Attack per level+%s"},
            {4300, "of the Fox"}, {4301, "of the Wolf"}, {4302, "of the Hawk"}, {4303, "of the Bear"},
            {4308, "Spiked"}, {4309, "Barbed"}, {4310, "Blast-proof"}, {4311, "Shock-proof"}, {4312, "Insulated"},
            {4313, "Shielded"}, {4314, "Fire-proof"}, {4315, "Heat-proof"}, {4316, "Heavy"}, {4317, "Reinforced"},
            {4332, "Rusty"},
        });
        // After the id come item kind, quality and level. The two strings are parallel lists
        // joined by underscores: "1_7_18" with "10_-5_3" means kind 1 by 10, kind 7 by -5 and kind
        // 18 by 3. The 9 is the suit, and the final 2002 is what makes 2001 the one upgradable
        // item here.
        Load<ItemBaseTableManager>({
            ItemRow(2001, 1, 2, 50, 4, "1_7_18", "10_-5_3", 9, 2002),
            ItemRow(2003, 4, 3, 40, 6, "50_94_24", "21_10_5"),
            ItemRow(2004, 3, 1, 20, 5),
            ItemRow(2005, 2, 2, 10, 9),
            ItemRow(2006, 5, 1, 1, 3),
            ItemRow(2007, 5, 1, 1, 3, "18", "4"),
            ItemRow(2008, 6, 1, 1, 3, "1", "5", 9),
            ItemRow(2010, 1, 1, 120, 4, "1", "10"),
            ItemRow(2011, 1, 2, 30, 0, "126_126", "2_2"),
            ItemRow(7, 5, 1, 1, 7, "15", "2"),
            ItemRow(5, 5, 1, 1, 5, "18", "4"),
        });
        // Suit 9: 2 pieces critical +3; 4 pieces defence +2 and HP +50.
        Load<EquipSuitTableManager>({Row(9, 12, {{1, "Vanguard"}, {3, "15"}, {4, "3"}, {7, "18_7"}, {8, "2_50"}})});
        // Column 2 is a chat id, not a name: weapon 3 becomes "Heavy cannon" through record 403.
        Load<WeaponTableManager>({Row(3, WeaponTableManager::kHighestColumn, {{2, "403"}})});
    }
    // Some of these tables are loaded only by single tests, but all are released after every one,
    // so that no rows carry over into the next test. The base fixture is torn down last, the
    // reverse of SetUp.
    void TearDown() override
    {
        WeaponTableManager::ReleaseInstance();
        WeaponCollectTableManager::ReleaseInstance();
        UserTankDataTableManager::ReleaseInstance();
        BaseUpgradeTableManager::ReleaseInstance();
        TankAttachmentTableManager::ReleaseInstance();
        UserAttachmentTableManager::ReleaseInstance();
        TankDataTableManager::ReleaseInstance();
        WidgetTest::TearDown();
    }

    // The tooltip has no layout until one of its init calls succeeds in loading it. Several may
    // live in one scene under the same tag, so tests keep the returned pointer instead of looking
    // the tooltip up.
    zvTips* tips()
    {
        zvTips* t = zvTips::create();
        scene()->addChild(t, 3, 6000);
        return t;
    }
    // Needs a loaded layout. The result is null when the name is absent or belongs to a widget
    // that is not a Text.
    static Text* Line(zvTips* t, const char* name)
    {
        return dynamic_cast<Text*>(t->getLayoutRoot()->findDescendantByName(name));
    }
    static Widget* Background(zvTips* t)
    {
        return dynamic_cast<Widget*>(t->getLayoutRoot()->findDescendantByName("tipsbk"));
    }
    // Returns the lines in child order. A rich line has its elements joined in brackets, as in
    // "[Attack][+10]", and keeps a default colour because each element has its own. Other
    // children, such as the socket frames, are skipped, so an index here is not a child index.
    static std::vector<Shown> Generated(zvTips* t)
    {
        std::vector<Shown> out;
        for (Node* n : t->getLayoutRoot()->findDescendantByName("Node_Content")->getChildren()) {
            if (auto* text = dynamic_cast<Text*>(n)) {
                out.push_back({text->getString(), text->getTextColor(), n->getPosition()});
            } else if (auto* rich = dynamic_cast<RichText*>(n)) {
                std::string s;
                for (size_t i = 0; i < rich->getElementCount(); ++i)
                    s += "[" + rich->getElement(i).text + "]";
                out.push_back({s, {}, n->getPosition()});
            }
        }
        return out;
    }
    static std::vector<std::string> Texts(zvTips* t)
    {
        std::vector<std::string> out;
        for (const Shown& s : Generated(t))
            out.push_back(s.text);
        return out;
    }
};

// The packed number 300000507 reads as 3 sockets followed by two digits per gem, counted from the
// right: 07 in socket 1, 05 in socket 2 and 00, empty, in socket 3. The 3 after the position is
// the number of suit pieces worn.
TEST_F(TipsTest, EquipmentShowsTitleKindLevelWeightAttributesSuitAndSockets)
{
    zvTips* t = tips();
    ASSERT_TRUE(t->init_data(Item(2001, 300000507), {700, 500}, 3, 0, -1));
    EXPECT_EQ(Line(t, "txf_object_name")->getString(), "Item2001");
    EXPECT_EQ(Line(t, "txf_object_name")->getTextColor(), kBlue) << "quality 2";
    EXPECT_TRUE(Line(t, "txf_object_name")->getLabel()->isShadowEnabled());
    EXPECT_EQ(Line(t, "txf_object_para1")->getString(), "Hull armor");
    EXPECT_EQ(Line(t, "txf_object_para2")->getString(), "Can be upgraded");
    EXPECT_EQ(Line(t, "txf_object_para2")->getTextColor(), kBlue);
    EXPECT_EQ(Line(t, "txf_object_para3")->getString(), "Level:50");
    EXPECT_EQ(Line(t, "txf_object_para4")->getString(), "Weight:28") << "50 x 36 / 100 + 10";
    auto* icon = dynamic_cast<zvItem*>(t->getLayoutRoot()->findDescendantByName("Icon_node")->getChildren().at(0));
    ASSERT_TRUE(icon);
    EXPECT_EQ(icon->getItem().nId, 2001);

    EXPECT_EQ(Texts(t), (std::vector<std::string>{
                            "[Attack][+10]",        // base line: white part, blue "+" part
                            "HP -5",                // a negative value loses its "+"
                            "Defence+3",
                            "Vanguard (3/3)",       // pieces worn / tiers 2 and 4 + 1
                            "(2)Critical+3%",
                            "(4)Defence+2",
                            "(4)HP+50",
                            "Critical+2%",          // gem 7 in socket 1
                            "Defence+4",            // gem 5 in socket 2
                            "Empty socket",
                        }));
    std::vector<Shown> lines = Generated(t);
    EXPECT_EQ(lines[1].colour, kBlue);
    // The suit header is green whatever the count; only the tier lines below it change shade.
    EXPECT_EQ(lines[3].colour, kGreen);
    EXPECT_EQ(lines[4].colour, kGreen) << "3 worn reach the 2-piece tier";
    EXPECT_EQ(lines[5].colour, kDarkGreen) << "not the 4-piece tier";
    // Lines step down 24 from the content's origin, 8 more after the base
    // lines, 40 per socket.
    EXPECT_EQ(lines[0].at, (Vec2{0, 0}));
    // The base line takes 24 and the gap after it 8, which gives -32; the next line is a plain 24
    // lower at -56.
    EXPECT_EQ(lines[1].at, (Vec2{0, -32}));
    EXPECT_EQ(lines[2].at, (Vec2{0, -56}));
    // Seven text lines and the gap bring the height to 376, so the first socket's text sits at 200
    // - 376 - 15 = -191 and the second at -231. The text is at x -30, to the right of its frame at
    // -60.
    EXPECT_EQ(lines[7].at, (Vec2{-30, 200 - (200 + 24 + 8 + 24 * 6) - 15}));
    EXPECT_EQ(lines[8].at.y, lines[7].at.y - 40);

    auto* rich = dynamic_cast<RichText*>(t->getLayoutRoot()->findDescendantByName("Node_Content")->getChildren()[0]);
    ASSERT_TRUE(rich);
    EXPECT_EQ(rich->getElement(0).color, (Color3B{255, 255, 255}));
    EXPECT_FLOAT_EQ(rich->getElement(0).fontSize, 18);
    EXPECT_EQ(rich->getElement(1).color, (Color3B{100, 100, 255}));
    EXPECT_FLOAT_EQ(rich->getElement(1).fontSize, 19);

    // Sockets: the frame with the gem icon at (16, 16), 0.4.
    std::vector<Node*> sockets;
    for (Node* n : t->getLayoutRoot()->findDescendantByName("Node_Content")->getChildren())
        if (FrameOf(n) == "sp_aochao.png")
            sockets.push_back(n);
    ASSERT_EQ(sockets.size(), 3u);
    EXPECT_FLOAT_EQ(sockets[0]->getPositionX(), -60);
    ASSERT_EQ(sockets[0]->getChildrenCount(), 1u);
    EXPECT_EQ(dynamic_cast<zvItem*>(sockets[0]->getChildren()[0])->getItem().nId, 7);
    EXPECT_FLOAT_EQ(sockets[0]->getChildren()[0]->getScale(), 0.4f);
    EXPECT_EQ(sockets[2]->getChildrenCount(), 0u);

    const Size bk = Background(t)->getContentSize();
    EXPECT_FLOAT_EQ(bk.width, 300);
    // The sum is 496: the 200 of the fixed part, one base line with its gap, six further lines and
    // three sockets. A new line in the default item or suit changes this and the placement test as
    // well.
    EXPECT_FLOAT_EQ(bk.height, 200 + 24 + 8 + 24 * 6 + 40 * 3);
    // Half the panel's width plus 120 is kept between the touch point and the tooltip: 700 - 270 =
    // 430.
    EXPECT_EQ(t->getPosition(), (Vec2{700 - (150 + 120), 500}));
}

// Covers the item kinds other than hull armor. Rows 2006 and 2007 are both materials and differ
// only in id and attribute lists, yet one is labelled as level-up material and the other as a gem.
TEST_F(TipsTest, TitlesAndKindLinesOfEveryKind)
{
    struct Case {
        int id;
        Color4B title;
        const char* kind;
        const char* upgrade;
        const char* weight;
    };
    const Case cases[] = {
        {2003, {255, 255, 0, 255}, "Radar", "Cannot be upgraded", "Weight:0"},
        {2004, kWhite, "Gun", "Cannot be upgraded", "Weight:13"},
        {2005, kBlue, "Engine", "Cannot be upgraded", "Weight:18"},
        {2006, kWhite, "Material(Level up)", "Cannot be upgraded", "Weight:0"},
        {2007, kWhite, "Material(Gem)", "Cannot be upgraded", "Weight:0"},
        {2008, kWhite, "Gift box", "Cannot be upgraded", "Weight:0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        zvTips* t = tips();
        ASSERT_TRUE(t->init_data(Item(c.id), {700, 500}, 0, 0, -1));
        EXPECT_EQ(Line(t, "txf_object_name")->getTextColor(), c.title);
        EXPECT_EQ(Line(t, "txf_object_para1")->getString(), c.kind);
        EXPECT_EQ(Line(t, "txf_object_para2")->getString(), c.upgrade);
        EXPECT_EQ(Line(t, "txf_object_para2")->getTextColor(), kWhite);
        EXPECT_EQ(Line(t, "txf_object_para4")->getString(), c.weight);
        // Visibility is checked too, because the plain text mode hides the four lines below the
        // name in this same layout.
        for (const char* name : {"txf_object_name", "txf_object_para1", "txf_object_para2", "txf_object_para3",
                                 "txf_object_para4"})
            EXPECT_TRUE(Line(t, name)->isVisible()) << name;
    }
}

// The base line comes first although kind 24 is last in the row's list. "Speed 5" has no plus to
// split at, so the second element is a lone "+". The flag value 21 is 1 + 4 + 16, which selects
// the first, third and fifth technique texts, each on its own line.
TEST_F(TipsTest, RadarShowsTechniqueFlagsPerLevelRangeAndALonePlus)
{
    zvTips* t = tips();
    ASSERT_TRUE(t->init_data(Item(2003), {700, 500}, 0, 0, -1));
    EXPECT_EQ(Texts(t), (std::vector<std::string>{"[Speed 5][+]", "Pierces armor", "Burns the target", "Hits twice",
                                                  "Attack per level+(2-16)"}));
    for (const Shown& s : Generated(t)) {
        if (s.text[0] != '[') {
            EXPECT_EQ(s.colour, kBlue);
        }
    }

    // The last argument is a level index: -1 shows the whole span "(2-16)", while 2 shows the
    // single amount for that level, 6.
    zvTips* atLevel = tips();
    ASSERT_TRUE(atLevel->init_data(Item(2003), {700, 500}, 0, 0, 2));
    EXPECT_EQ(Texts(atLevel).back(), "Attack per level+6");
}

// Row 2008 does carry an attribute, kind 1 by 5, and the expected list proves that it is left out
// for this item kind. The packed 100000000 means one socket with no gem.
TEST_F(TipsTest, GiftBoxShowsNoAttributesButItsSuitAndSockets)
{
    zvTips* t = tips();
    ASSERT_TRUE(t->init_data(Item(2008, 100000000), {700, 500}, 0, 0, -1));
    EXPECT_EQ(Texts(t), (std::vector<std::string>{"Vanguard (0/3)", "(2)Critical+3%", "(4)Defence+2", "(4)HP+50",
                                                  "Empty socket"}));
    EXPECT_EQ(Generated(t)[1].colour, kDarkGreen);

    // Exactly as many pieces as a tier needs light it.
    zvTips* two = tips();
    ASSERT_TRUE(two->init_data(Item(2008), {700, 500}, 2, 0, -1));
    EXPECT_EQ(Generated(two)[0].text, "Vanguard (2/3)");
    EXPECT_EQ(Generated(two)[1].colour, kGreen);
    EXPECT_EQ(Generated(two)[2].colour, kDarkGreen);
}

// The fourth argument set to 1 marks the item as not appraised. The real name, the attribute and
// the title colour by quality are then withheld, and a single cost line is generated in their
// place.
TEST_F(TipsTest, UnidentifiedEquipmentShowsTheAppraisalCost)
{
    zvTips* t = tips();
    ASSERT_TRUE(t->init_data(Item(2010), {700, 500}, 0, 1, -1));
    EXPECT_EQ(Line(t, "txf_object_name")->getString(), "Unknown equipment");
    EXPECT_EQ(Line(t, "txf_object_name")->getTextColor(), kWhite);
    EXPECT_EQ(Line(t, "txf_object_para2")->getString(), "Not appraised");
    EXPECT_EQ(Line(t, "txf_object_para4")->getString(), "Appraise it first.");
    const std::vector<Shown> lines = Generated(t);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].text, "Appraisal costs 500 junka (level 120)");
    EXPECT_EQ(lines[0].colour, (Color4B{255, 100, 100, 255}));
    EXPECT_EQ(Background(t)->getContentSize(), (Size{400, 200}));
    // The same placement rule as for a normal item, with the wider panel: 400 / 2 + 120 = 320.
    EXPECT_EQ(t->getPosition(), (Vec2{700 - 320, 500}));
    auto* icon = dynamic_cast<zvItem*>(t->getLayoutRoot()->findDescendantByName("Icon_node")->getChildren().at(0));
    EXPECT_EQ(FrameOf(icon->getChildByName("pinzi")), "equip_unknown.png");
}

// The pairs 49 and 50, and 299 and 300, pin the exact level at which the price changes; the other
// levels are samples from inside their bands.
TEST_F(TipsTest, AppraisalCostByLevelBand)
{
    const std::pair<int, int> bands[] = {{0, 100},   {49, 100},   {50, 200},  {120, 500},
                                         {150, 1000}, {200, 3000}, {299, 5000}, {300, 10000}};
    for (auto [level, cost] : bands) {
        // The id stays the same and only the level changes, so the table has to be reloaded before
        // each tooltip is built.
        Load<ItemBaseTableManager>({ItemRow(2020, 2, 1, level, 4)});
        zvTips* t = tips();
        ASSERT_TRUE(t->init_data(Item(2020), {700, 500}, 0, 1, -1));
        EXPECT_EQ(Generated(t).at(0).text,
                  "Appraisal costs " + std::to_string(cost) + " junka (level " + std::to_string(level) + ")");
    }
}

// For the touch at x 250 the normal rule gives 250 - 270 = -20, so x becomes 150 - 110 = 40
// instead. A touch at y 300 is lower than the panel is tall, so y is raised to 496. The last case
// needs both corrections.
TEST_F(TipsTest, ItemTooltipStaysOnScreen)
{
    struct Case {
        Vec2 touch;
        Vec2 placed;
    };
    // Background 300 x (200 + 24 + 8 + 24 * 6 + 120) = 300 x 496.
    const Case cases[] = {
        {{700, 600}, {430, 600}},  // left of the finger
        {{250, 600}, {40, 600}},   // near the left edge: 150 - 110
        {{700, 300}, {430, 496}},  // near the bottom: the panel's height
        {{200, 100}, {40, 496}},
    };
    for (const Case& c : cases) {
        zvTips* t = tips();
        ASSERT_TRUE(t->init_data(Item(2001, 300000507), c.touch, 0, 0, -1));
        EXPECT_EQ(t->getPosition(), c.placed) << c.touch.x << "," << c.touch.y;
    }
}

// An anchor on the left gets the panel at its right edge, 100 + 50 = 150; one on the right gets it
// a panel's width to the left, 1000 - 280 = 720. A low anchor lifts the panel by its own height,
// 100 + 250 = 350, while a high one keeps its y.
TEST_F(TipsTest, PlacedBesideANodeTowardTheMiddle)
{
    Load<BaseUpgradeTableManager>({Row(3, 11, {{2, "801"}, {3, "802"}, {7, "50"}, {8, "12345"}, {9, "20000"}})});
    struct Case {
        Vec2 anchor;
        Vec2 placed;
    };
    // Anchor 50 wide; background 280 x 250 (the layout's).
    const Case cases[] = {{{100, 100}, {150, 350}}, {{1000, 600}, {720, 600}}, {{1000, 100}, {720, 350}},
                          {{100, 600}, {150, 600}}};
    for (const Case& c : cases) {
        zvTips* t = tips();
        ASSERT_TRUE(t->init_baseupgrade_info(3, 0));
        Node* button = Node::create();
        button->setContentSize({50, 40});
        button->setPosition(c.anchor);
        scene()->addChild(button);
        t->SetPosLocation(button);
        EXPECT_EQ(t->getPosition(), c.placed) << c.anchor.x << "," << c.anchor.y;
    }
    zvTips* bare = tips();
    bare->setPosition(5, 5);
    bare->SetPosLocation(scene()); // no layout: nothing happens
    EXPECT_EQ(bare->getPosition(), (Vec2{5, 5}));
}

// Columns 2 and 3 are chat ids for name and description, 7 is the cost, and 8 and 9 are times in
// milliseconds. The second argument of the init is the percentage taken off those times.
TEST_F(TipsTest, BaseUpgradeShowsCostAndReducedTimes)
{
    Load<BaseUpgradeTableManager>({
        Row(1, 11, {{2, "801"}, {3, "802"}, {7, "40"}, {8, "10000"}, {9, "30000"}}),
        Row(3, 11, {{2, "801"}, {3, "802"}, {7, "50"}, {8, "12345"}, {9, "20000"}}),
    });
    zvTips* t = tips();
    ASSERT_TRUE(t->init_baseupgrade_info(3, 10));
    EXPECT_EQ(Line(t, "txf_object_name")->getString(), "Repair");
    EXPECT_EQ(Line(t, "txf_object_para1")->getString(), "Cost: 50");
    // The reduction is cut to a whole number before it is subtracted: 10 percent of 12345 is 1234,
    // which leaves 11111 ms, printed with one decimal as 11.1.
    EXPECT_EQ(Line(t, "txf_object_para2")->getString(), "Build time: 11.1 s") << "(12345 - 1234) / 1000";
    EXPECT_EQ(Line(t, "txf_object_para4")->getString(), "Cooling: 18.0 s");
    EXPECT_EQ(Line(t, "txf_object_para3")->getString(), "Repairs the base.");
    EXPECT_FLOAT_EQ(Line(t, "txf_object_para3")->getTextArea().width, 210);

    // This tooltip supplies the reference positions, since the text mode leaves the lines at the x
    // the layout gave them. The offsets are thus checked without writing layout coordinates into
    // the test.
    zvTips* layout = zvTips::create();
    ASSERT_TRUE(layout->init_string("x"));
    EXPECT_FLOAT_EQ(Line(t, "txf_object_para1")->getPositionX(), Line(layout, "txf_object_para1")->getPositionX() - 60);
    EXPECT_FLOAT_EQ(Line(t, "txf_object_para3")->getPositionX(), Line(layout, "txf_object_para3")->getPositionX() + 8);
    EXPECT_EQ(Background(t)->getContentSize(), (Size{280, 250}));

    zvTips* repair = tips();
    ASSERT_TRUE(repair->init_baseupgrade_info(1, 50));
    EXPECT_EQ(Line(repair, "txf_object_para2")->getString(), "Build time: 5.0 s");
    EXPECT_EQ(Line(repair, "txf_object_para4")->getString(), "Cooling: 30.0 s") << "upgrade 1 cools unreduced";

    // An unknown id is refused before the layout is loaded, so the root stays null. The attachment
    // mode differs: there a failed call leaves a loaded layout behind.
    zvTips* missing = tips();
    EXPECT_FALSE(missing->init_baseupgrade_info(99, 0));
    EXPECT_EQ(missing->getLayoutRoot(), nullptr);
}

// These modes use the same layout for something other than an item: a plain caption, or a picture
// with the title "Fragment".
TEST_F(TipsTest, TextAndFragmentModes)
{
    zvTips* slot = tips();
    ASSERT_TRUE(slot->init_string("Engine"));
    EXPECT_EQ(Line(slot, "txf_object_name")->getString(), "Engine");
    EXPECT_FLOAT_EQ(Line(slot, "txf_object_name")->getTextArea().width, 180);
    for (const char* name : {"txf_object_para1", "txf_object_para2", "txf_object_para3", "txf_object_para4"})
        EXPECT_FALSE(Line(slot, name)->isVisible()) << name;
    EXPECT_EQ(Background(slot)->getContentSize(), (Size{280, 200}));

    Load<TankDataTableManager>({Row(12, TankDataTableManager::kHighestColumn, {{2, "12"}})});
    const Table_TankData* seen = nullptr;
    // Starting from a copy of the current links replaces the tank view alone and keeps the others
    // as they were.
    ZVWidgetLinks links = ZVGetWidgetLinks();
    links.tankView = [&seen](const Table_TankData* row) {
        seen = row;
        return Node::create();
    };
    ZVSetWidgetLinks(links);
    zvTips* tank = tips();
    EXPECT_FALSE(tank->init_tank_suipian(nullptr));
    ASSERT_TRUE(tank->init_tank_suipian(TankDataTableManager::GetInstance()->GetDataById(12)));
    // Compares addresses: the view must receive the very row that was passed in, not a copy of it.
    EXPECT_EQ(seen, TankDataTableManager::GetInstance()->GetDataById(12));
    Node* content = tank->getLayoutRoot()->findDescendantByName("Node_Content");
    ASSERT_EQ(content->getChildrenCount(), 1u);
    EXPECT_FLOAT_EQ(content->getChildren()[0]->getScale(), 1.25f);
    EXPECT_EQ(Line(tank, "txf_object_name")->getString(), "Fragment");

    // Chain 33 -> 34 -> 35 (which names itself): the picture of 35.
    Load<UserAttachmentTableManager>({Row(7, UserAttachmentTableManager::kHighestColumn, {{3, "34"}}),
                                      Row(8, UserAttachmentTableManager::kHighestColumn, {{3, "77"}})});
    // Column 5 names the next row. User row 7 points at 34, 34 leads to 35, and 35 names itself,
    // which ends the walk. The picture would be that of 34 if the first hop were taken as the
    // answer. User row 8 points at 77, which has no record, so its init fails.
    Load<TankAttachmentTableManager>({
        Row(33, TankAttachmentTableManager::kHighestColumn, {{3, "7"}, {4, "33"}, {5, "34"}}),
        Row(34, TankAttachmentTableManager::kHighestColumn, {{3, "7"}, {4, "34"}, {5, "35"}}),
        Row(35, TankAttachmentTableManager::kHighestColumn, {{3, "7"}, {4, "35"}, {5, "35"}}),
    });
    zvTips* attachment = tips();
    ASSERT_TRUE(attachment->init_attachment_suipian(UserAttachmentTableManager::GetInstance()->GetDataById(7)));
    content = attachment->getLayoutRoot()->findDescendantByName("Node_Content");
    ASSERT_EQ(content->getChildrenCount(), 1u);
    EXPECT_EQ(FrameOf(content->getChildren()[0]), "attach35_1.png");
    EXPECT_EQ(Line(attachment, "txf_object_name")->getString(), "Fragment");
    zvTips* bare = tips();
    EXPECT_FALSE(bare->init_attachment_suipian(UserAttachmentTableManager::GetInstance()->GetDataById(8)));
    EXPECT_TRUE(Line(bare, "txf_object_para1")->isVisible()) << "the layout stays as loaded";
}

// Some values pack two numbers. For kind 6, 305 is weapon 3 and 5 percent; for kind 68 the order
// is reversed, and 2003 is 2 shots of weapon 3. Flag texts are joined with "|", which the tooltip
// turns into separate lines. A level index of -2 suppresses the per-level text entirely.
TEST_F(TipsTest, AttributeTextRules)
{
    struct Case {
        int type;
        int value;
        int levelIndex;
        const char* text;
    };
    const Case cases[] = {
        {78, 3, -1, "Fires Heavy cannon"},
        {6, 305, -1, "Heavy cannon damage+5%"},
        {68, 2003, -1, "Shots+2 of Heavy cannon"},
        {94, 10, -1, "Attack per level+(2-16)"},
        {94, 10, 2, "Attack per level+6"},
        {94, 10, -2, ""},
        {50, 21, -1, "Pierces armor|Burns the target|Hits twice"},
        {50, 0, -1, ""},
        {7, -5, -1, "HP -5"},
        {1, 10, -1, "Attack+10"},
        // A table text whose conversion does not fit its argument is shown as written.
        {13, 4, -1, "Range %s"},
    };
    for (const Case& c : cases) {
        _zvPrx r = zvTips::getArrString(tank_technique_base_type(c.type), c.value, nullptr, nullptr, c.levelIndex,
                                        nullptr);
        // Kind and value come back as they were passed in, even where the text is empty.
        EXPECT_EQ(r.type, c.type);
        EXPECT_EQ(r.value, c.value);
        EXPECT_STREQ(r.text, c.text) << c.type << " " << c.value;
    }

    // A collected weapon out of an empty collection shows nothing.
    ZVItem collected = Item(2001, 0, 0x10);
    int start = 0;
    EXPECT_STREQ(zvTips::getArrString(tank_technique_base_type(101), 1, &collected, &start, -1, nullptr).text, "");

    // With an item the value spreads by its seed and the cursor advances.
    ZVItem item = Item(2001, 0, 0x000000f8);
    // The cursor is both input and output: it says where in the item's rolls to start, and moves
    // on by one per attribute. Starting again from 0 with the same item must therefore reproduce
    // the same text.
    int cursor = 0;
    _zvPrx spread = zvTips::getArrString(tank_technique_base_type(1), 100, &item, &cursor, -1, nullptr);
    EXPECT_EQ(cursor, 1);
    int again = 0;
    EXPECT_STREQ(zvTips::getArrString(tank_technique_base_type(1), 100, &item, &again, -1, nullptr).text, spread.text);
    // Only the text carries the spread amount; the returned value is still the one from the table.
    EXPECT_EQ(spread.value, 100);

    // A random slot rolls a kind, and a kind already listed rolls nothing.
    ZVItem generated = Item(2011, 0, 0x5a5a5a5a);
    // The array lists the kinds already given to this item, with 0 for an unused entry.
    tank_technique_base_type kinds[20] = {};
    int c0 = 0;
    _zvPrx rolled = zvTips::getArrString(ttt_random, 2, &generated, &c0, -1, kinds);
    EXPECT_NE(rolled.type, int(ttt_random));
    ASSERT_NE(rolled.type, 0);
    kinds[0] = tank_technique_base_type(rolled.type);
    // A second cursor starting at 0 repeats the first roll exactly, so the recorded kind is the
    // only difference and must be what turns the result into 0.
    int c1 = 0;
    EXPECT_EQ(zvTips::getArrString(ttt_random, 2, &generated, &c1, -1, kinds).type, 0);
}

// Two tooltips built from one item must agree, because the name is not stored anywhere: it is
// worked out again from the seed each time.
TEST_F(TipsTest, GeneratedNameComesFromTheSeedAndTheRolledKinds)
{
    ZVItem item = Item(2011, 0, 0x13572468);
    zvTips* a = tips();
    zvTips* b = tips();
    ASSERT_TRUE(a->init_data(item, {700, 500}, 0, 0, -1));
    ASSERT_TRUE(b->init_data(item, {700, 500}, 0, 0, -1));
    const std::string name = Line(a, "txf_object_name")->getString();
    EXPECT_EQ(name, Line(b, "txf_object_name")->getString());
    EXPECT_EQ(name.rfind("Rusty ", 0), 0u) << name; // level 30: word 4332
    const bool quality = name.find("of the ") != std::string::npos;
    EXPECT_TRUE(quality) << name;

    // Without a chat record a word is skipped.
    std::string plain;
    // Only the first entry is set; the remaining nineteen are zero.
    tank_technique_base_type kinds[20] = {ttt_damage};
    Load<ItemBaseTableManager>({ItemRow(2012, 1, 1, 64, 0, "126", "1")});
    ZVItem high = Item(2012, 0, 0x13572468);
    zvTips::getRandPrtName(plain, &high, kinds);
    EXPECT_EQ(plain.find("Rusty"), std::string::npos) << "level 64 names word 4334, which is missing";
    std::string none;
    // A null item leaves the output string untouched, here still empty.
    zvTips::getRandPrtName(none, nullptr, kinds);
    EXPECT_TRUE(none.empty());
}

} // namespace

namespace {

// Attribute kind 101 takes both its weapon and its effect from a collection built at run time, and
// the item's seed decides which entry is used.
TEST_F(TipsTest, CollectedWeaponIsNamedByTheSeed)
{
    LoadChat({{501, "Lynx"}, {4101, "%s damage+%d (%s)"}, {4103, "%s cooldown-%d%% (%s)"}});
    Load<TankDataTableManager>({Row(1, TankDataTableManager::kHighestColumn, {{4, "3"}})});
    Load<UserTankDataTableManager>({Row(1, UserTankDataTableManager::kHighestColumn, {{2, "501"}})});
    // The collection is built from the tank tables, so it must be created after they are loaded.
    // One weapon gives two entries, one for damage and one for cooldown.
    ASSERT_TRUE(WeaponCollectTableManager::GetInstance()->CreateData());
    ASSERT_EQ(WeaponCollectTableManager::GetInstance()->GetSize(), 2) << "weapon 3 counted both ways";
    Load<ItemBaseTableManager>({ItemRow(2030, 3, 2, 100, 5, "101", "1")});

    struct Case {
        uint32_t seed;
        const char* text;
    };
    // Seed nibbles 0 and 1 pick entry (r2 + 16 r1 + 119) mod 2 + 1; the
    // doubled rolls of these seeds are 0, so the amount is the base.
    const Case cases[] = {{0x00, "Heavy cannon cooldown-5% (Lynx)"}, {0x10, "Heavy cannon damage+25 (Lynx)"}};
    // Seed 0x00 gives 119 mod 2 + 1 = 2, the cooldown entry. Seed 0x10 sets r2 to 1, so 120 mod 2
    // + 1 = 1, the damage entry. The result depends on the collection holding exactly two entries,
    // hence the size check above.
    for (const Case& c : cases) {
        ZVItem item = Item(2030, 0, c.seed);
        int cursor = 0;
        _zvPrx r = zvTips::getArrString(tank_technique_base_type(101), 1, &item, &cursor, -1, nullptr);
        EXPECT_STREQ(r.text, c.text);
        EXPECT_EQ(cursor, 1);
    }
    ZVItem item = Item(2030, 0, 0x10);
    EXPECT_STREQ(zvTips::getArrString(tank_technique_base_type(101), 1, nullptr, nullptr, -1, nullptr).text, "")
        << "without the item there is nothing to roll";
    zvTips* t = tips();
    ASSERT_TRUE(t->init_data(item, {700, 500}, 0, 0, -1));
    EXPECT_EQ(Texts(t), std::vector<std::string>{"Heavy cannon damage+25 (Lynx)"});
}

// Kind 0 produces no attribute line, so the suit header is the first child and the only line that
// can stretch the panel.
TEST_F(TipsTest, WideLinesWidenThePanel)
{
    const std::string name(60, 'W');
    Load<EquipSuitTableManager>({Row(11, 12, {{1, name}, {3, "15"}, {4, "3"}})});
    Load<ItemBaseTableManager>({ItemRow(2031, 2, 1, 10, 5, "0", "0", 11)});
    zvTips* t = tips();
    ASSERT_TRUE(t->init_data(Item(2031), {700, 500}, 0, 0, -1));
    Node* header = t->getLayoutRoot()->findDescendantByName("Node_Content")->getChildren().at(0);
    // The header must really exceed the default width of 300; otherwise the panel would not need
    // to grow and the comparison below would say nothing.
    ASSERT_GT(header->getContentSize().width, 300);
    EXPECT_FLOAT_EQ(Background(t)->getContentSize().width, header->getContentSize().width + 40);
}

} // namespace

namespace {

// Lists 23 attributes of the same kind with values 1 to 23, so the value in the last line tells
// where reading stopped.
TEST_F(TipsTest, AtMostTwentyAttributeLinesAreTaken)
{
    std::string kinds, values;
    for (int i = 0; i < 23; ++i) {
        kinds += (i ? "_" : "") + std::string("7");
        values += (i ? "_" : "") + std::to_string(i + 1);
    }
    Load<ItemBaseTableManager>({ItemRow(2040, 2, 1, 10, 5, kinds, values)});
    zvTips* t = tips();
    ASSERT_TRUE(t->init_data(Item(2040), {700, 500}, 0, 0, -1));
    const std::vector<std::string> lines = Texts(t);
    ASSERT_EQ(lines.size(), 20u);
    // The value 20 shows that the surplus is cut from the end of the list. The brackets show that
    // kind 7 is the base attribute for this item kind, so each line is built as a rich one.
    EXPECT_EQ(lines.back(), "[HP][+20]");
}

} // namespace
