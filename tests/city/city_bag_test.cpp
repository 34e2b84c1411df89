#include "city_garage_fixture.h"

#include <gmock/gmock.h>

#include <cstring>
#include <memory>

namespace {

using namespace citytest;
using zvengine::Button;
using zvengine::Color4B;
using zvengine::Node;
using zvengine::Text;
using zvengine::TouchEventType;
using zvengine::Vec2;

// The grid is made once: 100 cells of 100 x 100 in four columns with 6-point
// gaps under the list's content node, the content 25 rows high; icons carry
// the bag codes, the fill count reads "n/100".
TEST_F(GarageTest, TheBagGridIsMadeOnceWithItsIconCodes)
{
    Bag(0, 1001);
    Bag(5, 1, 7);
    Bag(6, 1003, 1);
    city->openItemBagBox(nullptr);
    EXPECT_TRUE(city->m_pItemBagUI->isVisible());
    EXPECT_TRUE(city->m_pBlockPanel->isVisible());
    EXPECT_TRUE(city->m_pTankInfoUI->isVisible()); // opened for tank 1
    EXPECT_EQ(city->m_nSelectTankId, 1);
    EXPECT_STREQ(store->m_music_name, "electronic");
    EXPECT_EQ(Plays("audio/electronic.mp3"), 1);
    EXPECT_EQ(Plays("audio/effect/open_ui.mp3"), 1);

    ASSERT_EQ(Grid()->getName(), "Node_ItemGrid");
    ASSERT_EQ(Grid()->getChildren().size(), 100u);
    // The sample cell is 80 x 80: four columns of it and its gaps fill the
    // bag's list.
    EXPECT_EQ(Cell(1)->getContentSize(), (zvengine::Size{80, 80}));
    EXPECT_EQ(Cell(6)->getPosition(), (Vec2{132, -132}));
    EXPECT_EQ(Cell(100)->getPosition(), (Vec2{6 + 40 + 3 * 86, -46 - 24 * 86}));
    EXPECT_FLOAT_EQ(city->m_pItemListView->getInnerContainerSize().height, 2150);
    EXPECT_EQ(Grid()->getPosition(), (Vec2{0, 2150}));
    EXPECT_LE(Cell(4)->getPosition().x + 40, city->m_pItemListView->getContentSize().width);

    struct Case {
        int cell, tag, code;
    } cases[] = {{1, 1001000, 2000}, {6, 1007, 3005}, {7, 1003001, 2006}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.cell);
        ASSERT_NE(CellIcon(c.cell), nullptr);
        EXPECT_EQ(CellIcon(c.cell)->getPosition(), (Vec2{40, 40}));
        EXPECT_EQ(CellButton(c.cell)->getTag(), c.tag);
        EXPECT_EQ(CellButton(c.cell)->getUserValue(), c.code);
        EXPECT_FALSE(CellButton(c.cell)->isSwallowTouches());
    }
    EXPECT_EQ(Cell(2)->getChildren().size(), 0u);
    EXPECT_EQ(InfoText("Txf_item_num", city->m_pItemBagUI.get())->getString(), "3/100");

    // A refresh reuses the cells and rebuilds the icons.
    Node* first = Cell(1);
    store->m_player->bag[0].Clear();
    city->updateItemBagBox();
    EXPECT_EQ(Grid()->getChildren().size(), 100u);
    EXPECT_EQ(Cell(1), first);
    EXPECT_EQ(first->getChildren().size(), 0u);
    EXPECT_EQ(InfoText("Txf_item_num", city->m_pItemBagUI.get())->getString(), "2/100");
    for (int i = 0; i < 100; ++i)
        Bag(i, 3, 1);
    city->updateItemBagBox();
    EXPECT_EQ(InfoText("Txf_item_num", city->m_pItemBagUI.get())->getString(), "100/100");
}

// A release selects: the kind's buttons show (the main one pulsing), the
// tag moves to the cell; the same icon again deselects.
TEST_F(GarageTest, SelectionShowsTheButtonsOfTheKind)
{
    Bag(0, 1001);
    Bag(1, 1, 3);
    Bag(2, 1003, 1);
    Bag(3, 3001, 1);
    Bag(4, 3, 2);
    city->openItemBagBox(nullptr);
    const std::vector<const char*> all = {"Btn_Equip",  "Btn_Open",    "Btn_Appraisal", "Btn_XiangQian",
                                          "Btn_Levelup", "Btn_Resolve", "Btn_Sell",      "Btn_XiangQianCancel"};
    struct Case {
        int cell;
        std::vector<const char*> shown;
        const char* pulsing;
    } cases[] = {
        {1, {"Btn_Equip", "Btn_Levelup", "Btn_Resolve", "Btn_Sell"}, "Btn_Equip"},
        {2, {"Btn_Levelup", "Btn_Sell", "Btn_XiangQian"}, nullptr},
        {3, {"Btn_Sell", "Btn_Appraisal"}, "Btn_Appraisal"},
        {4, {"Btn_Sell", "Btn_Open"}, "Btn_Open"},
        {5, {"Btn_Sell"}, nullptr}, // a gem without effect, no level-up
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.cell);
        const size_t mark = Audio().calls().size();
        city->selectItemIcon(CellButton(c.cell), TouchEventType::Ended);
        EXPECT_EQ(city->GetSelectItemPos(), c.cell - 1);
        for (const char* name : all) {
            const bool expected = std::find_if(c.shown.begin(), c.shown.end(), [&](const char* s) {
                                      return std::strcmp(s, name) == 0;
                                  }) != c.shown.end();
            EXPECT_EQ(Op(name)->isVisible(), expected) << name;
            EXPECT_EQ(Pulsing(Op(name)), c.pulsing && std::strcmp(c.pulsing, name) == 0) << name;
        }
        EXPECT_FALSE(Op("Btn_Arrange")->isVisible());
        EXPECT_FALSE(Op("Btn_Batch")->isVisible());
        ASSERT_NE(city->m_pSelectTag.get(), nullptr);
        EXPECT_EQ(city->m_pSelectTag->getParent(), Cell(c.cell));
        EXPECT_EQ(Plays("audio/effect/move_click.mp3", mark), 1);
    }
    // Only one selection tag exists.
    int tags = 0;
    for (int i = 1; i <= 5; ++i)
        for (Node* n : Cell(i)->getChildren())
            tags += std::strcmp(n->kindName(), "zvTag") == 0;
    EXPECT_EQ(tags, 1);

    // The same icon again: nothing selected, the plain buttons back.
    city->selectItemIcon(CellButton(5), TouchEventType::Ended);
    EXPECT_EQ(city->GetSelectItemPos(), -1);
    for (const char* name : all)
        EXPECT_FALSE(Op(name)->isVisible()) << name;
    EXPECT_TRUE(Op("Btn_Arrange")->isVisible());
    EXPECT_TRUE(Op("Btn_Batch")->isVisible());
}

// The tooltip lives while the finger rests: made on began, kept on moved,
// gone on ended or cancelled.
TEST_F(GarageTest, TooltipsFollowTheTouch)
{
    Bag(0, 1001);
    city->openItemBagBox(nullptr);
    for (TouchEventType end : {TouchEventType::Ended, TouchEventType::Cancelled}) {
        city->selectItemIcon(CellButton(1), TouchEventType::Began);
        Node* tips = city->getChildByTag(CitySceneUI::child_tips);
        ASSERT_NE(dynamic_cast<zvTips*>(tips), nullptr);
        EXPECT_EQ(tips->getLocalZOrder(), 3);
        city->selectItemIcon(CellButton(1), TouchEventType::Moved);
        EXPECT_EQ(city->getChildByTag(CitySceneUI::child_tips), tips);
        city->selectItemIcon(CellButton(1), end);
        EXPECT_EQ(city->getChildByTag(CitySceneUI::child_tips), nullptr);
    }
    EXPECT_EQ(city->GetSelectItemPos(), 0); // the release selected, the cancel did not
    // A real touch on the icon: released, it selects.
    city->clearTips();
    city->m_nSelectItemPos = -1;
    TouchAlone(CellButton(1));
    EXPECT_EQ(city->GetSelectItemPos(), 0);
}

// In gem-inlay mode a release opens the inlay for equipment with a free
// socket and selects nothing: no selection tag, no kind buttons.
TEST_F(GarageTest, GemInlayModeRoutesTheRelease)
{
    Bag(0, 1001, 0, 100000000); // one empty socket
    Bag(1, 1002, 0, 0);         // no socket
    Bag(2, 1, 1);               // the gem
    city->openItemBagBox(nullptr);
    city->m_nSelectItemPos = 2;
    city->_doItemXiangQian(nullptr);
    Node* cancel = Op("Btn_XiangQianCancel");
    ASSERT_TRUE(cancel->isVisible());
    ASSERT_NE(cancel->getChildByName("item"), nullptr);
    Node* box = city->m_pItemLevelUpBox.get();
    const size_t mark = Audio().calls().size();
    city->selectItemIcon(CellButton(2), TouchEventType::Ended);
    EXPECT_FALSE(box->isVisible());
    EXPECT_EQ(city->GetSelectItemPos(), -1);
    city->selectItemIcon(CellButton(1), TouchEventType::Ended);
    ASSERT_TRUE(box->isVisible());
    // The inlay dialog is about the touched equipment: its gem beside it.
    Node* before = box->getChildren().front()->getChildByName("Node_NextEquip1");
    ASSERT_FALSE(before->getChildren().empty());
    EXPECT_EQ(dynamic_cast<zvItem*>(before->getChildren().front())->getItem().nId, 1001);
    Node* gem = box->getChildren().front()->getChildByName("Node_Item1");
    ASSERT_FALSE(gem->getChildren().empty());
    EXPECT_EQ(dynamic_cast<zvItem*>(gem->getChildren().front())->getItem().nId, 1);
    EXPECT_EQ(city->m_pSelectTag.get(), nullptr);
    for (const char* name : {"Btn_Equip", "Btn_Levelup", "Btn_Resolve", "Btn_Sell"})
        EXPECT_FALSE(Op(name)->isVisible()) << name;
    EXPECT_EQ(Plays("audio/effect/move_click.mp3", mark), 0);
    EXPECT_TRUE(cancel->isVisible());
}

// Sorting sends request 15 only when something moved; its body is the
// bag, tank and attachment blocks, encrypted. Requests 28 and 79 carry the
// achievement block and week-gift counters 1..15.
TEST_F(GarageTest, SortingUploadsTheBlocksOnlyWhenSomethingMoved)
{
    Bag(0, 1001);
    Bag(1, 3001, 2);
    Wear(0, 1002);
    city->openItemBagBox(nullptr);
    const size_t mark = Audio().calls().size();
    city->_doItemArrange(nullptr);
    ASSERT_EQ(account.sent.size(), 1u);
    EXPECT_EQ(store->m_player->bag[0].item.nId, 3001);
    EXPECT_EQ(CellButton(1)->getTag() / 1000, 3001);
    const ZV_DB_PlayerBasePk& rec = *store->m_player;
    ZuvaPacket& pk = *account.sent[0];
    EXPECT_EQ(pk.get_msg_type(), 15);
    ASSERT_TRUE(account.decrypted[0]);
    ASSERT_EQ(pk.get_msg_len(), 1600u + 7400u + 7400u);
    EXPECT_EQ(std::memcmp(pk.data(), rec.bag, 1600), 0);
    EXPECT_EQ(std::memcmp(pk.data() + 1600, rec.tanks, 7400), 0);
    EXPECT_EQ(std::memcmp(pk.data() + 9000, rec.attachments, 7400), 0);
    EXPECT_EQ(Plays("audio/effect/move_click.mp3", mark), 1);

    city->_doItemArrange(nullptr); // sorted already
    EXPECT_EQ(account.sent.size(), 1u);
    EXPECT_EQ(Plays("audio/effect/move_click.mp3", mark), 2);

    store->m_player->achieve.items[3].nValue = 9;
    store->m_player->weekGift.data[0] = 500;
    store->m_player->weekGift.data[15] = 7;
    store->UploadAchievements();
    store->UploadWeekGiftCounters();
    ASSERT_EQ(account.sent.size(), 3u);
    const auto* bytes = reinterpret_cast<const uint8_t*>(&rec);
    struct Slice {
        int type;
        size_t from, len;
    } slices[] = {{28, 17680, 180}, {79, 17928, 30}};
    for (size_t i = 0; i < 2; ++i) {
        SCOPED_TRACE(slices[i].type);
        ZuvaPacket& p = *account.sent[i + 1];
        EXPECT_EQ(p.get_msg_type(), slices[i].type);
        ASSERT_TRUE(account.decrypted[i + 1]);
        ASSERT_EQ(p.get_msg_len(), slices[i].len);
        EXPECT_EQ(std::memcmp(p.data(), bytes + slices[i].from, slices[i].len), 0);
    }
}

} // namespace
