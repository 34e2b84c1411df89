/*
 * Checks how zvItem builds its icon from table rows and item data, and what is left when an init
 * call fails. The fixture loads a handful of rows, then a test takes an empty icon, runs one init_
 * form on it and reads back the children by name, frame, tag and colour. The rows in SetUp decide
 * which picture or refusal an id leads to, so tests and rows have to change together.
 */
#include "ui/zvItem.h"

#include "data/TankAttachmentTableManager.h"
#include "data/TankDataTableManager.h"
#include "data/UserAttachmentTableManager.h"
#include "engine/core/Actions.h"
#include "engine/render/ProgramCache.h"
#include "ui_widget_fixture.h"

#include <gtest/gtest.h>

#include <set>

namespace {

using namespace zvengine;
using zvtest::Row;
using uitest::FrameOf;
using uitest::Item;
using uitest::TextOf;

class ItemIconTest : public uitest::WidgetTest {
protected:
    void SetUp() override
    {
        WidgetTest::SetUp();
        // The second value is the kind, the third the quality and the fifth the picture: 1001 is
        // kind 1, quality 2, picture 4. With picture 0, rows 1003 and 1004 get a look generated
        // from the seed, while 1005 makes init_data fail. Rows 7 and 5 are the gems of the socket
        // test.
        Load<ItemBaseTableManager>({
            ItemRow(1001, 1, 2, 10, 4, "1", "10"),
            ItemRow(1002, 5, 1, 1, 3),
            ItemRow(7, 5, 1, 1, 7),
            ItemRow(5, 5, 1, 1, 5),
            ItemRow(1003, 1, 2, 30, 0, "126_126", "2_2"),
            ItemRow(1004, 2, 1, 30, 0, "126", "1"),
            ItemRow(1005, 5, 1, 1, 0),
        });
        // Column 3 picks the gun: tank 12 has 4 and shows weapon4_1.png, while the 0 of tank 13
        // leaves the gun sprite out.
        Load<TankDataTableManager>({Row(12, TankDataTableManager::kHighestColumn, {{2, "12"}, {3, "4"}}),
                                    Row(13, TankDataTableManager::kHighestColumn, {{2, "12"}, {3, "0"}})});
        Load<UserAttachmentTableManager>({Row(7, UserAttachmentTableManager::kHighestColumn, {{3, "33"}})});
        Load<TankAttachmentTableManager>({Row(33, TankAttachmentTableManager::kHighestColumn,
                                              {{3, "7"}, {4, "33"}, {5, "33"}})});
    }
    void TearDown() override
    {
        // These tables are singletons, so rows left loaded would still be there for the next test.
        TankDataTableManager::ReleaseInstance();
        UserAttachmentTableManager::ReleaseInstance();
        TankAttachmentTableManager::ReleaseInstance();
        WidgetTest::TearDown();
    }

    zvItem* icon()
    {
        zvItem* i = zvItem::create();
        scene()->addChild(i);
        return i;
    }
    static std::vector<std::string> Names(Node* n)
    {
        std::vector<std::string> out;
        for (Node* c : n->getChildren())
            out.push_back(c->getName());
        return out;
    }
};

// With count 0 the icon shows the quality frame and the row's tint; with count 1 the same
// equipment gets equip_unknown.png, full opacity and a white tint.
TEST_F(ItemIconTest, EquipmentIconBuildsItsNamedPartsWithTagAndUserValue)
{
    zvItem* known = icon();
    ASSERT_TRUE(known->init_data(Item(1001), 0, 0));
    EXPECT_EQ(Names(known), (std::vector<std::string>{"pinzi", "itembase", "slot"}));
    EXPECT_EQ(FrameOf(known->getChildByName("pinzi")), "equip_pinzi2.png");
    EXPECT_EQ(known->getChildByName("pinzi")->getOpacity(), 210);
    Button* base = known->getIconButton();
    ASSERT_EQ(base, known->getChildByName("itembase"));
    EXPECT_EQ(FrameCache::Instance()->getName(base->getNormalRenderer()->getFrame()), "itembase_4.png");
    EXPECT_EQ(FrameCache::Instance()->getName(base->getPressedRenderer()->getFrame()), "itembase_4.png");
    // The tag packs the count plus the id times 1000: count 0 of item 1001 gives 1001000, count 1
    // further down gives 1001001. A count of 1000 or more would run into the id.
    EXPECT_EQ(base->getTag(), 0 + 1001 * 1000);
    EXPECT_EQ(base->getUserValue(), 2000);
    EXPECT_EQ(base->getColor(), (Color3B{200, 150, 100})) << "the row's colour";
    EXPECT_EQ(FrameOf(known->getChildByName("slot")), "equip_slot1.png");
    EXPECT_FLOAT_EQ(known->getChildByName("slot")->getScale(), 1.25f);
    EXPECT_EQ(base->getChildByName("num"), nullptr) << "equipment shows no count";
    EXPECT_EQ(known->getKind(), 1);
    EXPECT_EQ(known->getItem().nId, 1001);
    EXPECT_EQ(known->m_nCallerValue, -1);

    zvItem* unknown = icon();
    ASSERT_TRUE(unknown->init_data(Item(1001), 1, 0));
    EXPECT_EQ(FrameOf(unknown->getChildByName("pinzi")), "equip_unknown.png");
    EXPECT_EQ(unknown->getChildByName("pinzi")->getOpacity(), 255);
    EXPECT_EQ(unknown->getIconButton()->getColor(), (Color3B{255, 255, 255}));
    EXPECT_EQ(unknown->getIconButton()->getTag(), 1 + 1001 * 1000);
    EXPECT_EQ(unknown->getIconButton()->getChildByName("num"), nullptr);
}

// In these cases the second number shows only when it is above the first: 3 with 5 reads 3-5, but
// 7 with -2 reads 7. The label is dropped when both are 0, yet 0 with 4 still reads 0-4.
TEST_F(ItemIconTest, CountLabelShowsACountOrARange)
{
    struct Case {
        int count, countTo;
        const char* label; // null: no label
    };
    const Case cases[] = {{3, 0, "3"}, {3, 5, "3-5"}, {3, 3, "3"}, {0, 0, nullptr}, {0, 4, "0-4"}, {7, -2, "7"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.count << " " << c.countTo);
        zvItem* i = icon();
        ASSERT_TRUE(i->init_data(Item(1002), c.count, c.countTo));
        EXPECT_EQ(i->getIconButton()->getUserValue(), 3000);
        EXPECT_EQ(FrameOf(i->getChildByName("slot")), "equip_slot5.png");
        Node* num = i->getIconButton()->getChildByName("num");
        if (!c.label) {
            EXPECT_EQ(num, nullptr);
            continue;
        }
        ASSERT_TRUE(num);
        EXPECT_EQ(TextOf(num), c.label);
        // Anchored at its right end, 6 in from the edge of the 64 wide button, so a longer text
        // grows to the left.
        EXPECT_EQ(num->getPosition(), (Vec2{64 - 6, 8}));
        EXPECT_EQ(num->getAnchorPoint(), (Vec2{1, 0.5f}));
        auto* label = dynamic_cast<Label*>(num);
        EXPECT_FLOAT_EQ(label->getFontSize(), 22);
        EXPECT_EQ(label->getShadowOffset(), (Vec2{2, -2}));
    }
}

// The two calls fail at different points: an unknown id leaves one plain slot frame, while picture
// 0 is noticed after the quality frame was added. Children therefore exist after a failure, so a
// caller has to look at the result.
TEST_F(ItemIconTest, MissingRowOrPictureFails)
{
    zvItem* none = icon();
    EXPECT_FALSE(none->init_data(Item(4242), 0, 0));
    ASSERT_EQ(none->getChildrenCount(), 1u);
    EXPECT_EQ(FrameOf(none->getChildren()[0]), "equip_slot5.png");
    EXPECT_EQ(none->getIconButton(), nullptr);

    testing::internal::CaptureStdout();
    zvItem* noPicture = icon();
    EXPECT_FALSE(noPicture->init_data(Item(1005), 0, 0));
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "error!....nIcon == 0\n");
    EXPECT_EQ(Names(noPicture), std::vector<std::string>{"pinzi"}) << "the quality frame stays";
}

// The gem word is read as decimal digits: the leading one gives the number of sockets, and each
// pair from the right gives one gem. In 300000507 that is 3 sockets holding 07, 05 and 00, so gems
// 7 and 5 and one empty socket.
TEST_F(ItemIconTest, GemSocketsDecodeTheGemWord)
{
    zvItem* i = icon();
    ASSERT_TRUE(i->init_data(Item(1001, 300000507), 0, 0));
    Button* base = i->getIconButton();
    std::vector<Node*> sockets;
    for (Node* c : base->getChildren())
        if (FrameOf(c) == "sp_aochao.png")
            sockets.push_back(c);
    ASSERT_EQ(sockets.size(), 3u);
    const Vec2 at[3] = {{32, 16}, {16, 48}, {48, 48}};
    const int gems[3] = {7, 5, 0};
    for (int k = 0; k < 3; ++k) {
        SCOPED_TRACE(k);
        EXPECT_EQ(sockets[k]->getPosition(), at[k]);
        EXPECT_EQ(sockets[k]->getOpacity(), 200);
        EXPECT_FLOAT_EQ(sockets[k]->getScale(), 0.75f);
        auto* gem = sockets[k]->getChildren().empty() ? nullptr : dynamic_cast<zvItem*>(sockets[k]->getChildren()[0]);
        if (gems[k] == 0) {
            EXPECT_EQ(gem, nullptr);
            continue;
        }
        ASSERT_TRUE(gem);
        // A gem is a zvItem of its own; its gem word of 0 gives it no sockets, so the nesting ends
        // there.
        EXPECT_EQ(gem->getItem().nId, gems[k]);
        EXPECT_EQ(gem->getItem().nGemWord, 0u);
        EXPECT_EQ(gem->getPosition(), (Vec2{16, 16}));
        EXPECT_FLOAT_EQ(gem->getScale(), 0.4f);
    }

    // A damaged word with more than four slots draws four at the origin.
    zvItem* many = icon();
    ASSERT_TRUE(many->init_data(Item(1001, 700000000), 0, 0));
    int count = 0;
    for (Node* c : many->getIconButton()->getChildren())
        if (FrameOf(c) == "sp_aochao.png") {
            ++count;
            EXPECT_EQ(c->getPosition(), (Vec2{0, 0}));
        }
    EXPECT_EQ(count, 4);
}

// Asks for the look twice with one seed, then compares it with what init_data shows. If anything
// but the item and its row had a say, one item could look different from icon to icon.
TEST_F(ItemIconTest, GeneratedLooksFollowTheSeed)
{
    const std::set<int> hullGroups = {154, 155, 156, 157, 151, 161, 162, 163, 159, 150, 152, 158, 160, 153};
    const std::set<int> engines = {221, 220, 218, 217, 205, 206, 208, 207};
    std::set<int> seen;
    for (uint32_t seed : {0x12345678u, 0x9abcdef0u, 0x0f0f0f0fu, 0xdeadbeefu, 0x31415926u}) {
        SCOPED_TRACE(seed);
        const Table_ItemBase* row = ItemBaseTableManager::GetInstance()->GetDataById(1003);
        ZVItem item = Item(1003, 0, seed);
        int a = 0, b = 0;
        Color3B ta{255, 255, 255}, tb{255, 255, 255};
        zvItem::getRandPrtIcon(a, ta, &item, row);
        zvItem::getRandPrtIcon(b, tb, &item, row);
        EXPECT_EQ(a, b);
        EXPECT_EQ(ta, tb);
        EXPECT_TRUE(hullGroups.count(a)) << a;
        seen.insert(a);

        // The icon shows the same picture and tint.
        zvItem* i = icon();
        ASSERT_TRUE(i->init_data(item, 0, 0));
        EXPECT_EQ(FrameCache::Instance()->getName(i->getIconButton()->getNormalRenderer()->getFrame()),
                  "itembase_" + std::to_string(a) + ".png");
        EXPECT_EQ(i->getIconButton()->getColor(), ta);

        // Quality 1 keeps the tint white; kind 2 draws from the engines.
        ZVItem engine = Item(1004, 0, seed);
        int e = 0;
        Color3B te{255, 255, 255};
        zvItem::getRandPrtIcon(e, te, &engine, ItemBaseTableManager::GetInstance()->GetDataById(1004));
        EXPECT_TRUE(engines.count(e)) << e;
        EXPECT_EQ(te, (Color3B{255, 255, 255}));
    }
    EXPECT_GT(seen.size(), 1u) << "different seeds give different pictures";

    // Odd start values make it visible that a null item leaves both out parameters alone.
    int untouched = 5;
    Color3B tint{1, 2, 3};
    zvItem::getRandPrtIcon(untouched, tint, nullptr, ItemBaseTableManager::GetInstance()->GetDataById(1003));
    EXPECT_EQ(untouched, 5);
    EXPECT_EQ(tint, (Color3B{1, 2, 3}));
}

// These init_ forms take plain numbers instead of a ZVItem. The money and tank forms hang their
// count label on the icon itself, not on its button as init_data does.
TEST_F(ItemIconTest, SlotMoneyAndTankForms)
{
    zvItem* slot = icon();
    ASSERT_TRUE(slot->init_solt(3));
    ASSERT_EQ(slot->getChildrenCount(), 3u);
    EXPECT_EQ(FrameOf(slot->getChildren()[0]), "itemgrid.png");
    EXPECT_FLOAT_EQ(slot->getChildren()[0]->getScale(), 0.65f);
    EXPECT_EQ(FrameOf(slot->getChildren()[1]), "equip_slot3.png");
    EXPECT_EQ(slot->getIconButton(), slot->getChildByName("slot"));
    EXPECT_EQ(slot->getKind(), 3);
    zvItem* slot7 = icon();
    slot7->init_solt(7);
    EXPECT_EQ(FrameOf(slot7->getChildren()[1]), "equip_slot5.png");

    zvItem* junka = icon();
    ASSERT_TRUE(junka->init_junka(1, 250));
    EXPECT_EQ(FrameOf(junka->getChildByName("pinzi")), "equip_pinzi1.png");
    EXPECT_EQ(FrameCache::Instance()->getName(junka->getIconButton()->getNormalRenderer()->getFrame()),
              "itembase_money.png");
    EXPECT_EQ(junka->getIconButton()->getTag(), 1);
    EXPECT_EQ(TextOf(junka->getChildByName("num")), "250");
    EXPECT_EQ(junka->getChildByName("num")->getPosition(), (Vec2{64 - 30, -16}));
    zvItem* cooza = icon();
    ASSERT_TRUE(cooza->init_junka(2, 0));
    EXPECT_EQ(FrameCache::Instance()->getName(cooza->getIconButton()->getNormalRenderer()->getFrame()),
              "itembase_gold.png");
    EXPECT_EQ(cooza->getChildByName("num"), nullptr);

    zvItem* tank = icon();
    ASSERT_TRUE(tank->init_tank(12, 1));
    EXPECT_EQ(FrameOf(tank->getChildByName("tanksrc")), "body12_1a1.png");
    EXPECT_EQ(FrameOf(tank->getChildByName("tanksrc2")), "weapon4_1.png");
    EXPECT_EQ(dynamic_cast<Sprite*>(tank->getChildByName("tanksrc"))->getProgram(),
              ProgramCache::Instance()->getProgram("Shader_blue"));
    // Without this check the comparison above would also pass if both sides were null.
    EXPECT_NE(ProgramCache::Instance()->getProgram("Shader_blue"), nullptr);
    EXPECT_EQ(tank->getIconButton()->getTag(), 1 + 12 * 1000);
    EXPECT_EQ(tank->getIconButton()->getUserValue(), 1000);
    EXPECT_EQ(TextOf(tank->getChildByName("num")), "1");
    zvItem* noGun = icon();
    ASSERT_TRUE(noGun->init_tank(13, 2));
    EXPECT_EQ(noGun->getChildByName("tanksrc2"), nullptr);

    // Id 7000 is not looked up as a tank: 7000 / 1000 = 7 finds the user attachment row, its 33
    // finds the tank attachment row, and that gives attach33_1.png. The tag still carries the full
    // id, 7000001.
    zvItem* attachment = icon();
    ASSERT_TRUE(attachment->init_tank(7000, 1));
    EXPECT_EQ(FrameOf(attachment->getChildByName("tanksrc")), "attach33_1.png");
    EXPECT_EQ(attachment->getIconButton()->getTag(), 1 + 7000 * 1000);

    EXPECT_FALSE(icon()->init_tank(99, 1));
    EXPECT_FALSE(icon()->init_tank(8000, 1));
}

// Selecting twice must not stack a second frame, so the test counts the children with tag 100, the
// tag by which the frame is found again.
TEST_F(ItemIconTest, SelectionFramePulsesToRedAndBack)
{
    zvItem* i = icon();
    i->init_data(Item(1002), 1, 0);
    i->select_solt();
    i->select_solt();
    int frames = 0;
    for (Node* c : i->getChildren())
        frames += c->getTag() == 100 ? 1 : 0;
    EXPECT_EQ(frames, 1);
    ASSERT_TRUE(i->is_select_solt());
    Node* frame = i->getChildByTag(100);
    EXPECT_EQ(FrameOf(frame), "equip_select.png");
    EXPECT_FLOAT_EQ(frame->getScale(), 1.25f);
    // The zero step starts the pulse, so the two half second steps land on full red at 0.5 s and
    // back on white at 1 s.
    advance(0);
    advance(0.5f);
    EXPECT_EQ(frame->getColor(), (Color3B{255, 0, 0}));
    advance(0.5f);
    EXPECT_EQ(frame->getColor(), (Color3B{255, 255, 255}));
    i->clear_select_solt();
    EXPECT_FALSE(i->is_select_solt());
}

// Once the icon has children, reading and setting the size both go to the first child, here pinzi;
// an empty icon uses its own size. The part added first therefore decides the size of the whole
// icon.
TEST_F(ItemIconTest, ContentSizeIsThatOfTheFirstChild)
{
    zvItem* empty = icon();
    empty->setContentSize({30, 20});
    EXPECT_EQ(empty->getContentSize(), (Size{30, 20}));
    zvItem* i = icon();
    i->init_data(Item(1002), 0, 0);
    EXPECT_EQ(i->getContentSize(), (Size{64, 64}));
    i->setContentSize({80, 80});
    EXPECT_EQ(i->getChildByName("pinzi")->getContentSize(), (Size{80, 80}));
}

// SetGray has to reach the disabled picture of the button as well, or the icon would regain its
// colours when the button is disabled.
TEST_F(ItemIconTest, GrayAndRewardReveal)
{
    zvItem* i = icon();
    i->init_data(Item(1002), 2, 0);
    i->SetGray();
    ShaderProgram* gray = ProgramCache::Instance()->getProgram("Shader_gray");
    ASSERT_TRUE(gray);
    EXPECT_EQ(i->getIconButton()->getNormalRenderer()->getProgram(), gray);
    EXPECT_EQ(i->getIconButton()->getDisabledRenderer()->getProgram(), gray);
    EXPECT_EQ(dynamic_cast<Sprite*>(i->getChildByName("pinzi"))->getProgram(), gray);

    zvItem* reward = icon();
    ASSERT_TRUE(reward->init_tank(12, 1));
    // The steps add up to 1.4 s, still silent, then 1.6 s, just past the opening with its sound,
    // then 2.6 s, when the parts are fully shown.
    reward->doRewardAnim(3, 1, 0.5f); // opens after 1.5 s
    Node* hull = reward->getChildByName("tanksrc");
    advance(0);
    // The hull is hidden through visibility and the slot frame through opacity, so the reveal has
    // to bring back both.
    EXPECT_FALSE(hull->isVisible());
    EXPECT_EQ(reward->getChildByName("slot")->getOpacity(), 0);
    advance(1.4f);
    EXPECT_TRUE(Sounds().empty());
    advance(0.2f);
    EXPECT_EQ(Sounds(), std::vector<std::string>{"audio/effect/equipupgrade.mp3"});
    advance(1.0f);
    EXPECT_EQ(reward->getChildByName("slot")->getOpacity(), 255);
    EXPECT_EQ(hull->getOpacity(), 255);
    EXPECT_TRUE(hull->isVisible());
    for (Node* c : reward->getChildren())
        EXPECT_NE(FrameOf(c), "build_303_1.png") << "the chest removed itself";
}

} // namespace
