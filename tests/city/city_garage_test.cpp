#include "city_screen_fixture.h"

#include "battle/scene/ZVBattleSceneLinks.h"
#include "data/ItemBaseTableManager.h"
#include "data/LevelUpTableManager.h"
#include "data/SkillBaseTableManager.h"
#include "data/TankDataTableManager.h"
#include "data/WeaponTableManager.h"
#include "data/UserTankDataTableManager.h"
#include "engine/ui/Layout.h"
#include "foundation/ZuvaPacket.h"
#include "player/ZVItem.h"
#include "ui/ZVWidgetLinks.h"
#include "ui/zvDialogBox.h"
#include "ui/zvDrawHudBar.h"
#include "ui/zvItem.h"
#include "ui/zvTips.h"
#include "ui/zvWidgetHelpers.h"

#include <gmock/gmock.h>

#include <cstring>
#include <memory>

namespace {

using citytest::CityScreenTest;
using zvengine::Button;
using zvengine::Color4B;
using zvengine::Node;
using zvengine::Text;
using zvengine::TouchEventType;
using zvengine::Vec2;

// Every account request as it was handed over, decrypted again.
class CapturingAccount final : public ZVAccountLink {
public:
    void send_msg(ZuvaPacket* pk) override
    {
        auto copy = std::make_unique<ZuvaPacket>();
        copy->clone_set(pk);
        decrypted.push_back(copy->xxtea_de());
        sent.push_back(std::move(copy));
    }
    bool IsLinkUp() const override { return up; }
    bool up = true;
    std::vector<std::unique_ptr<ZuvaPacket>> sent;
    std::vector<bool> decrypted;
};

// The sample tables: tank 1 has slots of kinds 1, 2, 3, 4 opened at
// generations 0, 0, 1, 2 and carries 100, 120, 150; its fragments reach
// generation 0 at 10 and 1 at 30. Items: 1001 (kind 1, weight 10, levels
// up to 1005), 1002 (kind 2, 16), 1003 (kind 3, 10), 1004 (kind 4), gem 1
// (effect 7, levels up), gem 3 (no effect), gift 3001.
class GarageTest : public CityScreenTest {
protected:
    void SetUp() override
    {
        CityScreenTest::SetUp();
        ZV_DB_PlayerBasePk& rec = *store->m_player;
        for (ZV_DB_Item& b : rec.bag)
            b.Clear();
        for (ZV_DB_TankInfo& t : rec.tanks)
            std::memset(&t, 0, sizeof t);
        for (ZV_DB_TankInfo& t : rec.attachments)
            std::memset(&t, 0, sizeof t);
        rec.nLevel = 1;
        rec.nDearTank = 1;
        rec.nDearAttachment = 0;
        rec.tanks[0].nStep = 10;
        ZVPlayerLinks links = store->GetLinks();
        links.account = &account;
        store->SetLinks(links);
        city = EnterCity();
        ASSERT_NE(city, nullptr);
        ZVSeamCalls().clear();
    }
    void TearDown() override
    {
        ZVPlayerLinks links = store->GetLinks();
        links.account = nullptr;
        store->SetLinks(links);
        CityScreenTest::TearDown();
    }

    void Bag(int slot, int id, int count = 0, uint32_t gems = 0)
    {
        ZV_DB_Item& b = store->m_player->bag[slot];
        b.Clear();
        b.item.nId = uint16_t(id);
        b.item.nGemWord = gems;
        b.item.nRandSeed = uint32_t(id) * 7;
        b.nCount = int16_t(count);
    }
    void Wear(int slot, int id, int tank = 1)
    {
        ZVItem& w = store->m_player->tanks[tank - 1].equips[slot];
        w.Clear();
        w.nId = uint16_t(id);
    }
    Node* Grid() const { return city->m_pItemListView->getInnerContainer()->getChildren().front(); }
    Node* Cell(int n) const { return Grid()->getChildByName("itemgrid" + std::to_string(n)); }
    zvItem* CellIcon(int n) const { return dynamic_cast<zvItem*>(Cell(n)->getChildByName("item")); }
    Button* CellButton(int n) const { return CellIcon(n)->getIconButton(); }
    Node* Op(const char* name) const { return city->m_pOperationNode->getChildByName(name); }
    Text* InfoText(const char* name, Node* panel = nullptr) const
    {
        return dynamic_cast<Text*>((panel ? panel : city->m_pTankInfoUI.get())->getChildByName(name));
    }
    Node* Slot(int n, Node* panel = nullptr) const
    {
        return (panel ? panel : city->m_pTankInfoUI.get())->getChildByName("equip_slot" + std::to_string(n));
    }
    zvItem* SlotIcon(int n) const
    {
        Node* s = Slot(n);
        return s->getChildren().empty() ? nullptr : dynamic_cast<zvItem*>(s->getChildren().front());
    }
    // The text of the one dialog on the running scene, or "".
    std::string DialogText() const
    {
        for (Node* c : running()->getChildren())
            if (auto* box = dynamic_cast<zvDialogBox*>(c))
                return box->getText() ? box->getText()->getString() : "?";
        return "";
    }
    void CloseDialogs() const
    {
        std::vector<Node*> boxes;
        for (Node* c : running()->getChildren())
            if (dynamic_cast<zvDialogBox*>(c))
                boxes.push_back(c);
        for (Node* b : boxes)
            b->removeFromParent();
    }
    int Requests(int type) const
    {
        int n = 0;
        for (const auto& pk : account.sent)
            n += pk->get_msg_type() == type;
        return n;
    }
    static std::string Chat(int id) { return zvChatText(id); }
    static bool Pulsing(Node* n) { return n->getNumberOfRunningActions() > 0; }

    CapturingAccount account;
    CitySceneUI* city = nullptr;
};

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
    EXPECT_EQ(Cell(1)->getContentSize(), (zvengine::Size{100, 100}));
    EXPECT_EQ(Cell(6)->getPosition(), (Vec2{162, -162}));
    EXPECT_EQ(Cell(100)->getPosition(), (Vec2{6 + 50 + 3 * 106, -56 - 24 * 106}));
    EXPECT_FLOAT_EQ(city->m_pItemListView->getInnerContainerSize().height, 2650);
    EXPECT_EQ(Grid()->getPosition(), (Vec2{0, 2650}));

    struct Case {
        int cell, tag, code;
    } cases[] = {{1, 1001000, 2000}, {6, 1007, 3005}, {7, 1003001, 2006}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.cell);
        ASSERT_NE(CellIcon(c.cell), nullptr);
        EXPECT_EQ(CellIcon(c.cell)->getPosition(), (Vec2{50, 50}));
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
// socket and selects nothing.
TEST_F(GarageTest, GemInlayModeRoutesTheRelease)
{
    Bag(0, 1001, 0, 100000000); // one empty socket
    Bag(1, 1002, 0, 0);         // no socket
    city->openItemBagBox(nullptr);
    Node* cancel = Op("Btn_XiangQianCancel");
    cancel->setVisible(true);
    Node* gem = Node::create();
    gem->setName("item");
    cancel->addChild(gem);
    const size_t mark = Audio().calls().size();
    city->selectItemIcon(CellButton(1), TouchEventType::Ended);
    EXPECT_TRUE(Called("CitySceneUI::openItemXiangQianBox 0"));
    city->selectItemIcon(CellButton(2), TouchEventType::Ended);
    EXPECT_EQ(Calls("CitySceneUI::openItemXiangQianBox"), 1);
    EXPECT_EQ(city->GetSelectItemPos(), -1);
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

// The equipment weight per kind: (3q + 30) c / 100 + 10 or + 15, (2q + 15)
// c / 100 + 10, nothing for other kinds.
TEST(GarageWeight, TheWeightOfAnItemByItsKind)
{
    struct Case {
        int kind, quality, level, weight;
    } cases[] = {{1, 2, 100, 46}, {2, 3, 50, 34}, {3, 1, 80, 23}, {5, 3, 90, 0}, {4, 1, 10, 0}};
    for (const Case& c : cases) {
        Table_ItemBase row;
        row.m_nType = c.kind;
        row.m_nPinzi = c.quality;
        row.m_nLevel = int16_t(c.level);
        EXPECT_EQ(zv_get_item_weight(&row), c.weight) << c.kind;
    }
    EXPECT_EQ(zv_get_item_weight(nullptr), 0);
}

// Panel 1 for a tank: the lines, the slots its generation opens (a worn
// item in a locked slot is neither shown nor weighed), the weight line
// and the chart; "Btn_Best" for an affordable tank that is not the chosen
// one.
TEST_F(GarageTest, TheTankPanelFillsForATank)
{
    Wear(0, 1001);
    Wear(2, 1003); // slot 3 opens only at generation 1
    store->m_player->tanks[1].nStep = 20;
    city->openMyTankInfoBox(1);
    EXPECT_TRUE(city->m_pTankInfoUI->isVisible());
    EXPECT_EQ(city->GetSelectTankId(), 1);
    EXPECT_EQ(InfoText("Txf_Pro1")->getString(), Chat(101) + ":1");
    EXPECT_EQ(InfoText("Txf_tixing")->getString(), Chat(457 + 1));
    for (const char* name : {"Txf_Pro6", "Txf_Pro7", "Txf_Pro8", "Txf_Pro9"})
        EXPECT_EQ(InfoText(name)->getTextColor(), (Color4B{249, 217, 8, 255})) << name;
    EXPECT_THAT(InfoText("Txf_Weapon1Pro")->getString(), testing::HasSubstr("s  "));
    EXPECT_FALSE(city->m_pTankInfoUI->getChildByName("Btn_Best")->isVisible()); // the chosen tank
    EXPECT_FALSE(city->m_pTankInfoUI->getChildByName("Btn_XieZai")->isVisible());

    ASSERT_NE(SlotIcon(1), nullptr);
    EXPECT_EQ(SlotIcon(1)->getItem().nId, 1001);
    EXPECT_EQ(SlotIcon(1)->getIconButton()->getUserValue(), 2000);
    ASSERT_NE(SlotIcon(2), nullptr);
    EXPECT_EQ(SlotIcon(2)->getItemRow(), nullptr); // the empty frame
    EXPECT_EQ(SlotIcon(2)->getIconButton()->getUserValue(), 2001);
    for (int n = 3; n <= 8; ++n)
        EXPECT_TRUE(Slot(n)->getChildren().empty()) << n;
    Text* line = InfoText("Txf_Equip");
    EXPECT_EQ(line->getTag(), 10 * 10000 + 100);
    EXPECT_EQ(line->getString(), "Load 10/100");
    EXPECT_EQ(line->getTextColor(), (Color4B{245, 235, 50, 255}));
    EXPECT_EQ(InfoText("Txf_ChangeWeight")->getString(), "");

    Node* chart = city->m_pTankInfoUI->getChildByName("Image_6SizeDesc");
    auto* polygon = dynamic_cast<zvDraw6SideMap*>(chart->getChildByName("p6sizeDraw"));
    ASSERT_NE(polygon, nullptr);
    EXPECT_EQ(polygon->getPosition(),
              (Vec2{chart->getContentSize().width / 2, chart->getContentSize().height / 2}));
    EXPECT_EQ(dynamic_cast<Text*>(chart->getChildByName("txf1"))->getString(), Chat(362));
    // A refill rebuilds the polygon: one of it, a new one.
    city->openMyTankInfoBox(1);
    auto* again = chart->getChildByName("p6sizeDraw");
    EXPECT_NE(again, nullptr);
    int polygons = 0;
    for (Node* c : chart->getChildren())
        polygons += c->getName() == "p6sizeDraw";
    EXPECT_EQ(polygons, 1);

    // Tank 2 (owned, affordable, not chosen) shows "Btn_Best"; at a budget one
    // below its price it does not.
    const int price = store->GetTankPrice(2);
    ASSERT_LE(price, 400); // level 1's budget
    city->openMyTankInfoBox(2);
    EXPECT_EQ(city->GetSelectTankId(), 2);
    EXPECT_TRUE(city->m_pTankInfoUI->getChildByName("Btn_Best")->isVisible());
    Table_LevelUp* level = LevelUpTableManager::GetInstance()->GetDataById(1);
    level->m_nCost = price;
    city->openMyTankInfoBox(2);
    EXPECT_TRUE(city->m_pTankInfoUI->getChildByName("Btn_Best")->isVisible());
    level->m_nCost = price - 1;
    city->openMyTankInfoBox(2);
    EXPECT_FALSE(city->m_pTankInfoUI->getChildByName("Btn_Best")->isVisible());
    // Without a level row nothing changes.
    store->m_player->nLevel = 999;
    InfoText("Txf_Pro1")->setString("kept");
    city->openMyTankInfoBox(2);
    EXPECT_EQ(InfoText("Txf_Pro1")->getString(), "kept");
    store->m_player->nLevel = 1;
    // Not owned: the panel stays as it was.
    city->openMyTankInfoBox(3);
    EXPECT_EQ(city->GetSelectTankId(), 2);
}

// Worn 37 of 120 keeps 370120 in the line's tag; above the capacity the
// line turns red and says so.
TEST_F(GarageTest, TheWeightLineKeepsWornAndCapacity)
{
    store->m_player->tanks[0].nStep = 30; // generation 1: slots 1..3, 120
    ItemBaseTableManager::GetInstance()->GetDataById(1003)->m_nLevel = 6; // weight 11
    Wear(0, 1001);
    Wear(1, 1002);
    Wear(2, 1003);
    city->openMyTankInfoBox(1);
    EXPECT_EQ(InfoText("Txf_Equip")->getTag(), 370120);
    EXPECT_EQ(InfoText("Txf_Equip")->getString(), "Load 37/120");

    UserTankDataTableManager::GetInstance()->GetDataById(1)->m_vWeights[1] = 37;
    city->openMyTankInfoBox(1);
    EXPECT_EQ(InfoText("Txf_Equip")->getTextColor(), (Color4B{245, 235, 50, 255}));
    EXPECT_EQ(InfoText("Txf_ChangeWeight")->getString(), "");
    UserTankDataTableManager::GetInstance()->GetDataById(1)->m_vWeights[1] = 36;
    city->openMyTankInfoBox(1);
    EXPECT_EQ(InfoText("Txf_Equip")->getTag(), 370036);
    EXPECT_EQ(InfoText("Txf_Equip")->getTextColor(), (Color4B{245, 50, 50, 255}));
    EXPECT_EQ(InfoText("Txf_ChangeWeight")->getString(), Chat(477));
    EXPECT_EQ(InfoText("Txf_ChangeWeight")->getTextColor(), (Color4B{245, 50, 50, 255}));
}

// An attachment: the chosen one shows "Btn_XieZai"; another player's tank
// fills panel 12 from the profile and leaves panel 1's buttons alone.
TEST_F(GarageTest, AttachmentsAndAnotherPlayersTank)
{
    ZV_DB_PlayerBasePk& rec = *store->m_player;
    rec.attachments[0].nStep = 10;
    rec.nDearAttachment = 101; // a level of attachment 1
    ASSERT_EQ(rec.GetDearAttachmentId(), 1);
    city->openMyTankInfoBox(1000);
    EXPECT_EQ(city->GetSelectTankId(), 1000);
    EXPECT_TRUE(city->m_pTankInfoUI->getChildByName("Btn_XieZai")->isVisible());
    EXPECT_FALSE(city->m_pTankInfoUI->getChildByName("Btn_Best")->isVisible());
    EXPECT_TRUE(Called("BattleTankInfoBox::init_attachment 101 0"));
    EXPECT_EQ(InfoText("Txf_Equip")->getTag() % 10000, 50);

    rec.tanks[1].nStep = 20;
    city->openMyTankInfoBox(2);
    ASSERT_TRUE(city->m_pTankInfoUI->getChildByName("Btn_Best")->isVisible());

    auto profile = std::make_unique<ZV_DB_GhstPlayerBasePk>();
    std::memset(profile.get(), 0, sizeof *profile);
    profile->tanks[0].nStep = 10;
    profile->tanks[0].equips[0].nId = 1001;
    Button* icon = Button::create();
    icon->setTag(1);
    icon->setUserData(profile.get());
    city->m_pPlayerInfoUI->setVisible(true);
    city->openPlayerTankInfoBoxOK(icon);
    Node* other = city->m_pPlayerTankInfoUI.get();
    EXPECT_TRUE(other->isVisible());
    EXPECT_FALSE(city->m_pPlayerInfoUI->isVisible());
    EXPECT_EQ(InfoText("Txf_Pro1", other)->getString(), Chat(101) + ":1");
    EXPECT_EQ(InfoText("Txf_Equip", other)->getTag(), 10 * 10000 + 100);
    EXPECT_TRUE(city->m_pTankInfoUI->getChildByName("Btn_Best")->isVisible());
    EXPECT_EQ(city->GetSelectTankId(), 2);
    // Its slots only show tooltips.
    auto* worn = dynamic_cast<zvItem*>(Slot(1, other)->getChildren().front());
    ASSERT_NE(worn, nullptr);
    worn->getIconButton()->setEnabled(true);
    TouchAlone(worn->getIconButton(), false);
    EXPECT_EQ(city->getChildByTag(CitySceneUI::child_operation_menu), nullptr);
    city->closePlayerTankInfoBox(nullptr);
    EXPECT_FALSE(other->isVisible());
    EXPECT_TRUE(city->m_pPlayerInfoUI->isVisible());
    // Not a button: nothing.
    city->m_pPlayerInfoUI->setVisible(true);
    city->openPlayerTankInfoBoxOK(Node::create());
    EXPECT_FALSE(other->isVisible());
}

// The preview of a planned equip: "+%d" or "%d", yellow with the bag's
// equip button pulsing while it fits, red and still when it does not.
TEST_F(GarageTest, TheEquipPreview)
{
    city->openItemBagBox(nullptr);
    InfoText("Txf_Equip")->setTag(100 * 10000 + 110);
    Node* equip = Op("Btn_Equip");
    struct Case {
        int delta;
        const char* text;
        Color4B colour;
        bool pulsing;
    } cases[] = {{10, "+10", {249, 217, 8, 255}, true},
                 {11, "+11", {255, 55, 55, 255}, false},
                 {0, "0", {249, 217, 8, 255}, true},
                 {-4, "-4", {249, 217, 8, 255}, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.delta);
        city->_ChangeWeightValue(c.delta);
        EXPECT_EQ(InfoText("Txf_ChangeWeight")->getString(), c.text);
        EXPECT_EQ(InfoText("Txf_ChangeWeight")->getTextColor(), c.colour);
        EXPECT_EQ(Pulsing(equip), c.pulsing);
    }
    city->_ClearWeightValue();
    EXPECT_EQ(InfoText("Txf_ChangeWeight")->getString(), "");
    EXPECT_FALSE(Pulsing(equip));
    EXPECT_FLOAT_EQ(equip->getScale(), 1.0f);
}

// Selecting equipment highlights the first open slot of its kind, filled or
// empty, and previews the change; another kind clears the highlight.
TEST_F(GarageTest, SelectingEquipmentHighlightsItsSlot)
{
    Wear(0, 1005); // weight 10
    Bag(0, 1007);  // kind 1, weight 28
    Bag(1, 1004);  // kind 4: no open slot at generation 0
    city->openItemBagBox(nullptr);
    city->selectItemIcon(CellButton(1), TouchEventType::Ended);
    EXPECT_EQ(city->_GetSelectEquipPos(), 0);
    EXPECT_TRUE(SlotIcon(1)->is_select_solt());
    EXPECT_EQ(InfoText("Txf_ChangeWeight")->getString(), "+18");
    city->selectItemIcon(CellButton(2), TouchEventType::Ended);
    EXPECT_EQ(city->_GetSelectEquipPos(), -1);
    EXPECT_EQ(InfoText("Txf_ChangeWeight")->getString(), "");
}

// The equip button: refusals show their text and change nothing; success
// moves the item, uploads request 15, refreshes both panels and plays the
// item's sound. With panel 1 closed it only opens tank 1.
TEST_F(GarageTest, EquippingAnItem)
{
    ZV_DB_PlayerBasePk& rec = *store->m_player;
    city->m_pTankInfoUI->setVisible(false);
    city->_doItemEquip(nullptr);
    EXPECT_TRUE(city->m_pTankInfoUI->isVisible());
    EXPECT_EQ(account.sent.size(), 0u);

    Wear(1, 1002);
    Bag(0, 1004); // kind 4: no open slot
    Bag(1, 1002); // already worn
    Bag(2, 1007); // 28 over a capacity of 20
    Bag(3, 1001);
    city->openItemBagBox(nullptr);
    UserTankDataTableManager::GetInstance()->GetDataById(1)->m_vWeights[0] = 20 + 16;
    struct Case {
        int position, chat;
    } refusals[] = {{0, 203}, {1, 478}, {2, 268}};
    for (const Case& c : refusals) {
        SCOPED_TRACE(c.position);
        city->m_nSelectItemPos = c.position;
        city->_doItemEquip(nullptr);
        EXPECT_EQ(DialogText(), Chat(c.chat));
        CloseDialogs();
        EXPECT_EQ(account.sent.size(), 0u);
        EXPECT_EQ(rec.tanks[0].equips[0].nId, 0);
    }

    city->selectItemIcon(CellButton(4), TouchEventType::Ended);
    ASSERT_EQ(city->_GetSelectEquipPos(), 0);
    const size_t mark = Audio().calls().size();
    city->_doItemEquip(nullptr);
    EXPECT_EQ(DialogText(), "");
    EXPECT_EQ(rec.tanks[0].equips[0].nId, 1001);
    EXPECT_EQ(rec.bag[3].item.nId, 0);
    ASSERT_EQ(Requests(15), 1);
    EXPECT_EQ(std::memcmp(account.sent.back()->data() + 1600, rec.tanks, 7400), 0);
    EXPECT_EQ(city->GetSelectItemPos(), -1);
    EXPECT_EQ(SlotIcon(1)->getItem().nId, 1001);
    EXPECT_EQ(InfoText("Txf_Equip")->getTag() / 10000, 26);
    EXPECT_EQ(InfoText("Txf_item_num", city->m_pItemBagUI.get())->getString(), "3/100");
    EXPECT_EQ(Plays("audio/effect/item2.mp3", mark), 1); // icon 4 -> sound 2

    // With the link down the change is said to wait for the next login.
    account.up = false;
    Bag(0, 1005);
    city->updateItemBagBox();
    city->selectItemIcon(CellButton(1), TouchEventType::Ended);
    city->_doItemEquip(nullptr);
    EXPECT_EQ(rec.tanks[0].equips[0].nId, 1005);
    EXPECT_EQ(Requests(15), 2);
    EXPECT_EQ(DialogText(), Chat(480));
}

// A filled slot opens its unequip menu (a second touch closes it); the
// unequip moves the item into the bag and uploads, or with a full bag
// shows chat 121 and keeps it on. An empty slot explains its kind.
TEST_F(GarageTest, SlotTouchesAndUnequipping)
{
    ZV_DB_PlayerBasePk& rec = *store->m_player;
    Wear(0, 1001);
    city->openMyTankInfoBox(1);
    Button* filled = SlotIcon(1)->getIconButton();
    city->selectTankEquip(filled, TouchEventType::Began);
    auto* menu = dynamic_cast<zvOperationMenu*>(city->getChildByTag(CitySceneUI::child_operation_menu));
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(menu, city->m_pOperationMenu.get());
    EXPECT_EQ(menu->getItemPosition(), 0);
    EXPECT_EQ(menu->getMode(), zvOperationMenu::mode_equipped);
    EXPECT_TRUE(city->m_pItemBagUI->isVisible()); // the bag opens beside
    city->selectTankEquip(filled, TouchEventType::Ended);
    city->selectTankEquip(filled, TouchEventType::Began);
    EXPECT_EQ(city->getChildByTag(CitySceneUI::child_operation_menu), nullptr);
    EXPECT_EQ(city->m_pOperationMenu.get(), nullptr);
    city->selectTankEquip(filled, TouchEventType::Ended);

    // The empty slot 2 (kind 2) shows its kind's name while held.
    Button* empty = SlotIcon(2)->getIconButton();
    city->selectTankEquip(empty, TouchEventType::Began);
    ASSERT_NE(city->getChildByTag(CitySceneUI::child_tips), nullptr);
    city->selectTankEquip(empty, TouchEventType::Ended);
    EXPECT_EQ(city->getChildByTag(CitySceneUI::child_tips), nullptr);

    // A full bag refuses.
    for (int i = 0; i < 100; ++i)
        Bag(i, 3, 1);
    city->selectTankEquip(filled, TouchEventType::Began);
    ASSERT_NE(city->m_pOperationMenu.get(), nullptr);
    city->_doItemUnquip(nullptr);
    EXPECT_EQ(DialogText(), Chat(121));
    CloseDialogs();
    EXPECT_EQ(rec.tanks[0].equips[0].nId, 1001);
    EXPECT_EQ(account.sent.size(), 0u);

    rec.bag[99].Clear();
    const size_t mark = Audio().calls().size();
    city->_doItemUnquip(nullptr);
    EXPECT_EQ(rec.tanks[0].equips[0].nId, 0);
    EXPECT_EQ(rec.bag[99].item.nId, 1001);
    EXPECT_EQ(Requests(15), 1);
    EXPECT_EQ(SlotIcon(1)->getItemRow(), nullptr);
    EXPECT_EQ(Plays("audio/effect/item2.mp3", mark), 1);

    // The menu's own unequip button, with the widgets' links wired as the
    // program wires them, takes the item off the same way.
    ZVWidgetLinks widgets;
    widgets.scene = &sceneLink;
    widgets.battle = &ZVBattleScene();
    ZVSetWidgetLinks(widgets);
    Wear(1, 1002);
    rec.bag[98].Clear();
    city->openMyTankInfoBox(1);
    city->selectTankEquip(SlotIcon(2)->getIconButton(), TouchEventType::Began);
    ASSERT_NE(city->m_pOperationMenu.get(), nullptr);
    EXPECT_EQ(city->m_pOperationMenu->getItemPosition(), 1);
    city->m_pOperationMenu->doItemUnquip(nullptr);
    ZVSetWidgetLinks({});
    EXPECT_EQ(rec.tanks[0].equips[1].nId, 0);
    EXPECT_EQ(rec.bag[98].item.nId, 1002);
    EXPECT_EQ(Requests(15), 2);
    EXPECT_EQ(city->getChildByTag(CitySceneUI::child_operation_menu), nullptr); // refreshed, tips cleared
}

// The special attribute texts: the lowest flag of kind 50 picks its text,
// no flag leaves it empty; kind 78 names the replacing weapon; any other
// kind writes nothing.
TEST_F(GarageTest, TheSpecialAttributeTexts)
{
    char out[256];
    struct Case {
        int kind;
        short value;
        bool handled;
        std::string text;
    } cases[] = {{50, 1, true, Chat(3036)}, {50, 6, true, Chat(3037)}, {50, 16, true, Chat(3046)},
                 {50, 32, true, ""},        {50, 0, true, ""}};
    for (const Case& c : cases) {
        std::strcpy(out, "old");
        EXPECT_EQ(city->GetSpesceChatForAttrType(tank_technique_base_type(c.kind), c.value, out, nullptr), c.handled);
        EXPECT_EQ(std::string(out), c.text) << c.value;
    }
    Table_SkillBase skill;
    skill.m_szName = "Rail gun";
    EXPECT_TRUE(city->GetSpesceChatForAttrType(tank_technique_base_type(78), 0, out, &skill));
    EXPECT_EQ(std::string(out), "Fires Rail gun");
    std::strcpy(out, "old");
    EXPECT_FALSE(city->GetSpesceChatForAttrType(tank_technique_base_type(1), 3, out, &skill));
    EXPECT_STREQ(out, "old");
}

// The weapon line's multiplier: none for a single shot; with the double
// shot, n = 1 and two sub-weapons in the second group it reads "x6".
TEST_F(GarageTest, TheWeaponLineMultiplier)
{
    Table_Weapon* weapon = UserTankDataTableManager::GetInstance()->GetDataById(1)->m_pTankData->m_pWeapons[0];
    ASSERT_NE(weapon, nullptr);
    weapon->m_nShotCount[0] = 0;
    city->openMyTankInfoBox(1);
    const std::string kindLabel = Chat(weapon->m_nWeaponClass + 129) + ":";
    const std::string plain = InfoText("Txf_Weapon1Pro")->getString();
    ASSERT_EQ(plain.rfind(kindLabel, 0), 0u) << plain;
    EXPECT_EQ(plain.find('x'), std::string::npos) << plain;

    weapon->m_nShotCount[0] = 1;
    weapon->m_nDoubleShot = 1;
    weapon->m_nSubWeapons[0][0] = 7; // not counted with the double shot
    weapon->m_nSubWeapons[1][0] = 5;
    weapon->m_nSubWeapons[1][2] = 6;
    city->openMyTankInfoBox(1);
    EXPECT_THAT(InfoText("Txf_Weapon1Pro")->getString(), testing::HasSubstr("x6  "));
}

} // namespace
