#include "city_items_fixture.h"

#include "city/CitySceneUI_items.h"
#include "engine/ui/ScrollView.h"
#include "foundation/zv_random.h"
#include "player/zv_format.h"

#include <cstdlib>

// Level-up, gem inlay and decomposing and selling one item, on the record,
// in the shared item dialog and on the account server's channel.

namespace {

using citytest::CityItemsTest;
using namespace citytest;
using zvengine::Node;

constexpr uint32_t kTwoEmptyGemSlots = 200000000u;

TEST_F(CityItemsTest, TheLevelUpDialogShowsTheCostTheMaterialsAndTheItemBeforeAndAfter)
{
    Put(0, kPlate, 0, kTwoEmptyGemSlots, 4242);
    city->openItemLevelUpBox(0);
    EXPECT_TRUE(city->m_pItemLevelUpBox->isVisible());
    EXPECT_EQ(city->m_nSelectItemPos, 0);
    EXPECT_EQ(DialogText("Txf_Info1"), zv_format_text(Chat(186).c_str(), {300, 3}));
    EXPECT_EQ(DialogText("Txf_Info2"), zv_format_text(Chat(187).c_str(), {7}));
    // Two materials: two frames, each with its count.
    EXPECT_TRUE(DialogChild("Node_Item1")->isVisible());
    EXPECT_TRUE(DialogChild("Node_Item2")->isVisible());
    EXPECT_FALSE(DialogChild("Node_Item3")->isVisible());
    ASSERT_NE(Icon("Node_Item1"), nullptr);
    EXPECT_EQ(Icon("Node_Item1")->getItem().nId, kScrap);
    EXPECT_EQ(IconCount("Node_Item1"), "2");
    ASSERT_NE(Icon("Node_Item2"), nullptr);
    EXPECT_EQ(Icon("Node_Item2")->getItem().nId, kTopaz);
    EXPECT_EQ(IconCount("Node_Item2"), "1");
    // The result keeps the gems and the seed.
    ASSERT_NE(Icon("Node_NextEquip1"), nullptr);
    ASSERT_NE(Icon("Node_NextEquip2"), nullptr);
    EXPECT_EQ(Icon("Node_NextEquip1")->getItem().nId, kPlate);
    EXPECT_EQ(Icon("Node_NextEquip2")->getItem().nId, kPlateUp);
    EXPECT_EQ(Icon("Node_NextEquip2")->getItem().nGemWord, kTwoEmptyGemSlots);
    EXPECT_EQ(Icon("Node_NextEquip2")->getItem().nRandSeed, 4242u);
    EXPECT_TRUE(DialogChild("Btn_OK")->isVisible());
    EXPECT_TRUE(DialogChild("Btn_Cancel")->isVisible());
    EXPECT_FALSE(DialogChild("Btn_OK_2")->isVisible());

    // One material (the ruby's three rubies): the first frame only.
    Put(1, kRuby, 4);
    city->openItemLevelUpBox(1);
    EXPECT_TRUE(DialogChild("Node_Item1")->isVisible());
    EXPECT_FALSE(DialogChild("Node_Item2")->isVisible());
    EXPECT_EQ(IconCount("Node_Item1"), "3");

    // Cancel closes it and forgets the position; an empty slot opens nothing.
    Press("Btn_Cancel");
    EXPECT_FALSE(city->m_pItemLevelUpBox->isVisible());
    EXPECT_EQ(city->m_nSelectItemPos, -1);
    city->openItemLevelUpBox(50);
    city->openItemLevelUpBox(-1);
    EXPECT_FALSE(city->m_pItemLevelUpBox->isVisible());
}

// Junka is tested before the materials; a refusal changes and sends nothing.
TEST_F(CityItemsTest, ALevelUpShortOfJunkaOrMaterialsIsRefused)
{
    struct Case {
        int junka;
        int scraps;
        int text;
    } cases[] = {{299, 0, 192}, {299, 2, 192}, {300, 1, 188}};
    for (const Case& c : cases) {
        for (ZV_DB_Item& s : record->bag)
            s.Clear();
        Put(0, kScrap, c.scraps);
        Put(1, kTopaz, 1);
        Put(2, kPlate, 0);
        record->nJunka = c.junka;
        const auto before = BagBlocks();
        city->m_nSelectItemPos = 2;
        city->doItemLevelUp(nullptr);
        EXPECT_EQ(LastDialogText(), Chat(c.text)) << c.junka << " " << c.scraps;
        EXPECT_EQ(BagBlocks(), before);
        EXPECT_EQ(record->nJunka, c.junka);
        EXPECT_TRUE(account->sent.empty());
        EXPECT_FALSE(city->m_pItemLevelUpBox->isVisible());
        ConfirmLastDialog();
    }
}

// Equipment changes in place: its gems, seed and mark stay, even when the
// materials in front of it empty and it moves up.
TEST_F(CityItemsTest, ALevelUpOfEquipmentChangesItInPlaceAndUploadsTheRecord)
{
    struct Case {
        uint16_t achieved; // progress of the rare-quality achievement (goal 1)
        uint16_t levelUps; // week-gift counter of level-ups (goal 3)
        std::vector<int> sent;
    } cases[] = {{0, 0, {15, 17, 28, 79}}, {1, 3, {15, 17}}};
    for (const Case& c : cases) {
        for (ZV_DB_Item& s : record->bag)
            s.Clear();
        Put(0, kScrap, 2);
        Put(1, kTopaz, 1);
        Put(2, kPlate, 1, kTwoEmptyGemSlots + 7, 99);
        Put(3, kHelm, 0);
        record->nJunka = 300;
        record->achieve.items[0] = ZV_DB_Achieve{kAchieveRare, c.achieved, 0};
        record->weekGift.data[3] = c.levelUps;
        account->sent.clear();
        const size_t audio = Audio().calls().size();

        city->openItemLevelUpBox(2);
        Press("Btn_OK");

        EXPECT_EQ(record->nJunka, 0);
        EXPECT_EQ(Ids(), (std::vector<int>{kPlateUp, kHelm}));
        EXPECT_EQ(record->bag[0].item.nGemWord, kTwoEmptyGemSlots + 7);
        EXPECT_EQ(record->bag[0].item.nRandSeed, 99u);
        EXPECT_EQ(record->bag[0].nCount, 1);
        EXPECT_EQ(record->achieve.items[0].nValue, 1);
        EXPECT_EQ(record->weekGift.data[3], std::min<uint16_t>(3, c.levelUps + 1));
        EXPECT_EQ(account->Types(), c.sent);
        ASSERT_NE(account->Last(15), nullptr);
        EXPECT_EQ(account->Last(15)->body, BagBlocks());
        EXPECT_EQ(account->Last(17)->body, Money());
        if (c.achieved == 0) {
            ASSERT_NE(account->Last(28), nullptr);
            EXPECT_EQ(account->Last(28)->body.size(), sizeof record->achieve);
        }
        // The result box.
        EXPECT_TRUE(city->m_pItemLevelUpBox->isVisible());
        EXPECT_EQ(DialogText("Txf_Info1"), Chat(191));
        ASSERT_NE(Icon("Node_Item1"), nullptr);
        EXPECT_EQ(Icon("Node_Item1")->getItem().nId, kPlateUp);
        EXPECT_EQ(Plays("audio/effect/equipupgrade.mp3", audio), 1);
        // The bag's grid shows the record as it is now.
        Node* grid = city->m_pItemListView->getChildren().front();
        ASSERT_NE(grid->getChildByName("itemgrid1"), nullptr);
        auto* shown = dynamic_cast<zvItem*>(grid->getChildByName("itemgrid1")->getChildByName("item"));
        ASSERT_NE(shown, nullptr);
        EXPECT_EQ(shown->getItem().nId, kPlateUp);
        EXPECT_EQ(grid->getChildByName("itemgrid3")->getChildByName("item"), nullptr);
        auto* count = dynamic_cast<zvengine::Text*>(city->m_pItemBagUI->getChildByName("Txf_item_num"));
        ASSERT_NE(count, nullptr);
        EXPECT_EQ(count->getString(), "2/100");
        city->closeItemLevelUpBox(nullptr);
        // The next dialog shows its second line again.
        city->openItemLevelUpBox(0);
        EXPECT_TRUE(DialogChild("Txf_Info2")->isVisible());
        city->closeItemLevelUpBox(nullptr);
    }
}

// A stack gives one unit to the level-up, which is not a material; the
// result goes where the bag takes it.
TEST_F(CityItemsTest, ALevelUpOfAStackTakesItsMaterialsBesideTheLevelledUnit)
{
    Put(0, kRuby, 3);
    record->nJunka = 100;
    city->m_nSelectItemPos = 0;
    city->doItemLevelUp(nullptr);
    EXPECT_EQ(LastDialogText(), Chat(188));
    EXPECT_EQ(record->bag[0].nCount, 3);
    ConfirmLastDialog();

    Put(0, kRuby, 4);
    Put(1, kHelm, 0);
    city->m_nSelectItemPos = 0;
    city->doItemLevelUp(nullptr);
    EXPECT_EQ(Ids(), (std::vector<int>{kHelm, kRubyII}));
    EXPECT_EQ(record->bag[1].nCount, 1);
    EXPECT_EQ(record->nJunka, 0);
    EXPECT_EQ(account->Types(), (std::vector<int>{15, 17, 79}));
}

// A material whose removal fails midway (asked for twice, there only once)
// and a result without room both leave the record as it was.
TEST_F(CityItemsTest, ALevelUpThatCannotFinishChangesNothing)
{
    Put(0, kScrap, 3);
    Put(1, kTwiceScrap, 0);
    record->nJunka = 500;
    auto before = BagBlocks();
    city->m_nSelectItemPos = 1;
    city->doItemLevelUp(nullptr);
    EXPECT_EQ(LastDialogText(), Chat(188));
    EXPECT_EQ(BagBlocks(), before);
    EXPECT_EQ(record->nJunka, 500);
    ConfirmLastDialog();

    // The ruby stack keeps a unit, so no slot frees for the new Ruby II.
    Put(0, kRuby, 5);
    for (int i = 1; i < 100; ++i)
        Put(i, kHelm, 0);
    before = BagBlocks();
    city->m_nSelectItemPos = 0;
    city->doItemLevelUp(nullptr);
    EXPECT_EQ(LastDialogText(), Chat(168));
    EXPECT_EQ(BagBlocks(), before);
    EXPECT_EQ(record->nJunka, 500);
    EXPECT_TRUE(account->sent.empty());
}

// The grid as the bag builds it: a cell per slot with its icon "item".
void BuildGrid(CitySceneUI* city, const ZV_DB_PlayerBasePk& record)
{
    Node* grid = city->m_pItemListView->getChildren().front();
    for (int i = 0; i < 100; ++i) {
        if (record.bag[i].IsEmpty())
            continue;
        auto* cell = Node::create();
        cell->setName("itemgrid" + std::to_string(i + 1));
        grid->addChild(cell);
        zvItem* icon = zvItem::create();
        icon->init_data(record.bag[i].item, record.bag[i].nCount, 0);
        icon->setName("item");
        cell->addChild(icon);
    }
}

bool Framed(CitySceneUI* city, int p)
{
    Node* cell = city->m_pItemListView->getChildren().front()->getChildByName("itemgrid" + std::to_string(p + 1));
    auto* icon = cell ? dynamic_cast<zvItem*>(cell->getChildByName("item")) : nullptr;
    return icon && icon->is_select_solt();
}

TEST_F(CityItemsTest, TheGemModeFramesOnlyAppraisedEquipmentWithAFreeGemSlot)
{
    Put(0, kRuby, 2);
    Put(1, kHelm, 0, kTwoEmptyGemSlots);
    Put(2, kHelm, 1, kTwoEmptyGemSlots); // not appraised
    Put(3, kPlate, 0);                   // no gem slot
    Put(4, kHelm, 0, kTwoEmptyGemSlots + 505);
    BuildGrid(city, *record);
    city->m_nSelectItemPos = 0;
    city->_doItemXiangQian(nullptr);

    Node* ops = city->m_pOperationNode.get();
    Node* cancel = ops->getChildByName("Btn_XiangQianCancel");
    EXPECT_TRUE(cancel->isVisible());
    auto* gem = dynamic_cast<zvItem*>(cancel->getChildByName("item"));
    ASSERT_NE(gem, nullptr);
    EXPECT_EQ(gem->getItem().nId, kRuby);
    EXPECT_FALSE(ops->getChildByName("Btn_Arrange")->isVisible());
    EXPECT_FALSE(ops->getChildByName("Btn_Batch")->isVisible());
    for (int p = 0; p < 5; ++p)
        EXPECT_EQ(Framed(city, p), p == 1) << p;
}

// The dialog previews AddGem; OK inlays into the lowest empty slot, takes one
// gem (the slots behind an emptied stack move up) and uploads the bag only.
TEST_F(CityItemsTest, AnInlayPutsTheGemIntoTheLowestEmptySlotAndTakesOneGem)
{
    Put(0, kRuby, 1);
    Put(1, kHelm, 0, kTwoEmptyGemSlots + 500, 77);
    city->m_nSelectItemPos = 0;
    city->_doItemXiangQian(nullptr);
    city->openItemXiangQianBox(1);
    EXPECT_TRUE(city->m_pItemLevelUpBox->isVisible());
    EXPECT_EQ(DialogText("Txf_Info1"), Chat(356));
    EXPECT_EQ(DialogText("Txf_Info2"), Chat(357));
    ASSERT_NE(Icon("Node_Item1"), nullptr);
    EXPECT_EQ(Icon("Node_Item1")->getItem().nId, kRuby);
    ASSERT_NE(Icon("Node_NextEquip2"), nullptr);
    EXPECT_EQ(Icon("Node_NextEquip2")->getItem().nGemWord, kTwoEmptyGemSlots + 501);

    Press("Btn_OK");
    EXPECT_EQ(Ids(), (std::vector<int>{kHelm}));
    EXPECT_EQ(record->bag[0].item.nGemWord, kTwoEmptyGemSlots + 501);
    EXPECT_EQ(record->bag[0].item.nRandSeed, 77u);
    EXPECT_EQ(account->Types(), (std::vector<int>{15}));
    EXPECT_EQ(account->Last(15)->body, BagBlocks());
    ASSERT_NE(Icon("Node_Item1"), nullptr);
    EXPECT_EQ(Icon("Node_Item1")->getItem().nGemWord, kTwoEmptyGemSlots + 501);
    EXPECT_TRUE(DialogChild("Btn_OK_2")->isVisible());
    // The mode ended: its cancel button is hidden.
    EXPECT_FALSE(city->m_pOperationNode->getChildByName("Btn_XiangQianCancel")->isVisible());
}

// A gem no longer in the bag when OK is pressed: the mode ends, nothing is
// inlaid or sent.
TEST_F(CityItemsTest, AnInlayWhoseGemLeftTheBagChangesNothing)
{
    Put(0, kRuby, 1);
    Put(1, kHelm, 0, kTwoEmptyGemSlots);
    city->m_nSelectItemPos = 0;
    city->_doItemXiangQian(nullptr);
    city->openItemXiangQianBox(1);
    record->RemoveItem(kRuby, 1);
    const auto before = BagBlocks();
    city->_doItemXiangQianOK(nullptr);
    EXPECT_EQ(BagBlocks(), before);
    EXPECT_TRUE(account->sent.empty());
    EXPECT_FALSE(city->m_pItemLevelUpBox->isVisible());
}

TEST_F(CityItemsTest, EquipmentDecomposesIntoTheMaterialOfItsQuality)
{
    for (auto [quality, material] : {std::pair{1, 1}, {2, 2}, {3, 3}, {0, 1}, {7, 1}})
        EXPECT_EQ(zvitemops::MaterialOf(quality), material) << quality;

    Put(0, kHelm, 0);
    city->openItemDisassemblyBox(0);
    EXPECT_EQ(DialogText("Txf_Info1"), zv_format_text(Chat(189).c_str(), {120}));
    EXPECT_EQ(DialogText("Txf_Info2"), Chat(190));
    EXPECT_EQ(DialogText("Txf_+"), "=");
    ASSERT_NE(Icon("Node_Item1"), nullptr);
    EXPECT_EQ(Icon("Node_Item1")->getItem().nId, 2);
    EXPECT_EQ(IconCount("Node_Item1"), "1-5");
    EXPECT_EQ(Icon("Node_NextEquip1")->getItem().nId, kHelm);
    EXPECT_FALSE(DialogChild("Node_NextEquip2")->isVisible());
}

// The seeded roll decides the yield; exact junka leaves 0; the junka
// change goes to the server with the bag.
TEST_F(CityItemsTest, ADecompositionTakesTheCostRemovesThePieceAndRollsTheMaterial)
{
    Put(0, kHelm, 0);
    Put(1, kPlate, 0);
    record->nJunka = 119;
    city->m_nSelectItemPos = 0;
    city->doItemDecompose(nullptr);
    EXPECT_EQ(LastDialogText(), Chat(192));
    EXPECT_EQ(Ids(), (std::vector<int>{kHelm, kPlate}));
    EXPECT_TRUE(account->sent.empty());
    ConfirmLastDialog();

    record->nJunka = 120;
    std::srand(11);
    const int expected = 1 + std::rand() % 5;
    std::srand(11);
    city->m_nSelectItemPos = 0;
    city->doItemDecompose(nullptr);
    EXPECT_EQ(record->nJunka, 0);
    EXPECT_EQ(Ids(), (std::vector<int>{kPlate, 2}));
    EXPECT_EQ(record->bag[1].nCount, expected);
    EXPECT_EQ(account->Types(), (std::vector<int>{15, 17}));
    EXPECT_EQ(account->Last(17)->body, Money());
    ASSERT_NE(Icon("Node_Item1"), nullptr);
    EXPECT_EQ(Icon("Node_Item1")->getItem().nId, 2);
    EXPECT_EQ(IconCount("Node_Item1"), std::to_string(expected));
}

// A sale asks first, then turns the whole slot, a stack included, into
// junka for one price.
TEST_F(CityItemsTest, ASaleTurnsTheWholeSlotIntoJunkaAfterTheQuestion)
{
    Put(0, kScrap, 7);
    Put(1, kHelm, 0);
    record->nJunka = 10;
    const int price = record->bag[0].GetSellPrice();
    city->doItemSell(0);
    EXPECT_EQ(LastDialogText(), zv_format_text(Chat(193).c_str(), {price}));
    EXPECT_TRUE(account->sent.empty());
    const size_t audio = Audio().calls().size();
    ConfirmLastDialog();
    EXPECT_EQ(record->nJunka, 10 + price);
    EXPECT_EQ(Ids(), (std::vector<int>{kHelm}));
    EXPECT_EQ(account->Types(), (std::vector<int>{15, 17}));
    EXPECT_EQ(account->Last(15)->body, BagBlocks());
    EXPECT_EQ(account->Last(17)->body, Money());
    EXPECT_EQ(Plays("audio/effect/pay.mp3", audio), 1);

    // A question whose slot has emptied since does nothing.
    city->doItemSell(0);
    record->bag[0].Clear();
    account->sent.clear();
    ConfirmLastDialog();
    EXPECT_TRUE(account->sent.empty());
}

// A notice answered after the city screen went (a map of another kind
// started) touches nothing of it.
TEST_F(CityItemsTest, ANoticeAnsweredAfterTheCityScreenWentDoesNothing)
{
    Put(0, kHelm, 0);
    record->nJunka = 0;
    city->m_nSelectItemPos = 0;
    city->doItemDecompose(nullptr);
    ASSERT_EQ(LastDialogText(), Chat(192));
    Feed(BaseSnapshot());
    ASSERT_EQ(scene->GetCityScene(), nullptr);
    zvengine::AutoreleasePool::frame().drain(); // the screen is freed
    city = nullptr;
    ConfirmLastDialog();
    EXPECT_TRUE(Dialogs().empty());
}


} // namespace
