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

} // namespace
