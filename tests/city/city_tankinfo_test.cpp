#include "city_garage_fixture.h"

#include "battle/basepanel/BattleStore.h"
#include "data/TankAttachmentTableManager.h"
#include "data/UserAttachmentTableManager.h"
#include "engine/render/DrawNode.h"
#include "engine/render/FrameCache.h"
#include "engine/render/Sprite.h"
#include "ui/zvShadowLabel.h"

#include <gmock/gmock.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <iterator>
#include <memory>

namespace {

using namespace citytest;
using zvengine::Button;
using zvengine::Color4B;
using zvengine::Node;
using zvengine::Text;
using zvengine::TouchEventType;
using zvengine::Vec2;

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
    // The weapon lines end inside the panel (the tank house stands right of it).
    for (const char* name : {"Txf_Weapon1Pro", "Txf_Weapon2Pro"}) {
        Text* line = InfoText(name);
        EXPECT_GT(line->getContentSize().width, 200) << name;
        EXPECT_LE(line->getPosition().x + line->getContentSize().width, city->m_pTankInfoUI->getContentSize().width)
            << name;
    }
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

// "TankPlane" holds the store card of the shown code: the tank's view or the
// attachment's picture of its generation, its price red when the level's
// budget cannot pay it. A refill replaces the card; a code not owned leaves
// the one shown.
TEST_F(GarageTest, ThePanelShowsTheStoreCardOfTheShownCode)
{
    ZV_DB_PlayerBasePk& rec = *store->m_player;
    rec.attachments[0].nStep = 30; // generation 1
    Node* plane = city->m_pTankInfoUI->getChildByName("TankPlane");
    ASSERT_NE(plane, nullptr);
    auto card = [&]() -> BattleStoreObject* {
        return plane->getChildren().size() == 1 ? dynamic_cast<BattleStoreObject*>(plane->getChildren()[0]) : nullptr;
    };
    Table_LevelUp* level = LevelUpTableManager::GetInstance()->GetDataById(1);
    const int budget = level->m_nCost;
    struct Case {
        int code, generation, price;
    } cases[] = {{1, 0, store->GetTankPrice(1)}, {1000, 1, store->GetAttachmentPrice(1, 1)}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        for (int cost : {c.price, c.price - 1}) {
            level->m_nCost = cost;
            city->openMyTankInfoBox(c.code);
            ASSERT_NE(card(), nullptr);
            EXPECT_EQ(card()->GetCode(), c.code);
            EXPECT_EQ(card()->GetGeneration(), c.generation);
            EXPECT_EQ(card()->GetPriceLabel()->getString(), std::to_string(c.price));
            EXPECT_EQ(card()->GetPriceLabel()->getText()->getColor(),
                      cost < c.price ? (zvengine::Color3B{255, 30, 0}) : (zvengine::Color3B{204, 220, 231}))
                << cost;
        }
        if (c.code < 1000) {
            ASSERT_NE(card()->GetTankView(), nullptr);
            EXPECT_EQ(card()->GetTankRow(), TankDataTableManager::GetInstance()->GetDataById(1));
        } else {
            ASSERT_NE(card()->GetAttachSprite(), nullptr);
            EXPECT_EQ(zvengine::FrameCache::Instance()->getName(card()->GetAttachSprite()->getFrame()),
                      "attach1_2.png");
        }
    }
    level->m_nCost = budget;
    BattleStoreObject* shown = card();
    city->openMyTankInfoBox(3); // not owned
    EXPECT_EQ(card(), shown);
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

// An attachment replaces the tank's lines with its own: the name and level
// of the record the attachment row names, hit points and weight from the
// shown block at the shown generation, its weapon with the cooldown line
// and no second weapon line. One chart is left, of the attachment row's
// values. Panel 12 takes the figures from the profile's block: the plate
// the other player's attachment wears raises its hit points.
TEST_F(GarageTest, TheTankPanelFillsForAnAttachment)
{
    store->m_player->attachments[0].nStep = 30; // generation 1
    auto profile = std::make_unique<ZV_DB_GhstPlayerBasePk>();
    std::memset(profile.get(), 0, sizeof *profile);
    profile->tanks[0].nStep = 10;
    profile->attachments[0].nStep = 30;
    profile->attachments[0].equips[0].nId = 1001;
    auto openOther = [&](int code) {
        Button* icon = Button::create();
        icon->setTag(code);
        icon->setUserData(profile.get());
        city->openPlayerTankInfoBoxOK(icon);
    };
    const Table_UserAttachment* user = UserAttachmentTableManager::GetInstance()->GetDataById(1);
    const Table_TankAttachment* head =
        TankAttachmentTableManager::GetInstance()->GetDataById(user->m_nTankAttachmentId);
    ASSERT_NE(head, nullptr);
    Table_Weapon* weapon = head->m_pWeapons[0];
    ASSERT_NE(weapon, nullptr);

    struct Case {
        const char* panel;
        Node* node;
        std::function<void(int)> open;
        const ZV_DB_TankInfo& block;
    } cases[] = {
        {"own", city->m_pTankInfoUI.get(), [&](int code) { city->openMyTankInfoBox(code); },
         store->m_player->attachments[0]},
        {"other", city->m_pPlayerTankInfoUI.get(), openOther, profile->attachments[0]},
    };
    int hp[2] = {};
    for (size_t i = 0; i < std::size(cases); ++i) {
        const Case& c = cases[i];
        SCOPED_TRACE(c.panel);
        c.open(1); // the tank's lines first
        ASSERT_EQ(InfoText("Txf_Pro1", c.node)->getString(), Chat(101) + ":1");
        ASSERT_TRUE(InfoText("Txf_Weapon2Pro", c.node)->isVisible());
        c.open(1000);
        ZV_OBJ_ATTR attrs{};
        PlayerDataBase::UpdateOneAttrByEquipSkill(1000, attrs, c.block);
        hp[i] = PlayerDataBase::GetAttachmentMaxHp(head, attrs);
        EXPECT_EQ(InfoText("Txf_TankName", c.node)->getString(), "Flamer I");
        EXPECT_EQ(InfoText("Txf_tixing", c.node)->getString(), Chat(467));
        EXPECT_EQ(InfoText("Txf_Pro1", c.node)->getString(), Chat(101) + ":1"); // the head of its chain
        EXPECT_EQ(InfoText("Txf_Pro2", c.node)->getString(), Chat(102) + ":" + std::to_string(hp[i]));
        EXPECT_EQ(InfoText("Txf_Pro5", c.node)->getString(),
                  Chat(260) + ":" + std::to_string(PlayerDataBase::GetAttachmentWeight(user, attrs, 1)));
        EXPECT_EQ(InfoText("Txf_Weapon1Name", c.node)->getString(), Chat(weapon->m_nName));
        const int damage = PlayerDataBase::GetAttachmentWeaponDamage(head, weapon->GetDamageWeapon(), 1, attrs, 0);
        EXPECT_THAT(InfoText("Txf_Weapon1Pro", c.node)->getString(),
                    testing::StartsWith(Chat(129 + weapon->m_nWeaponClass) + ":" + std::to_string(damage) + "x1 "));
        EXPECT_THAT(InfoText("Txf_Weapon2Name", c.node)->getString(), testing::StartsWith("Fire every "));
        EXPECT_TRUE(InfoText("Txf_Weapon2Name", c.node)->isVisible());
        EXPECT_FALSE(InfoText("Txf_Weapon2Pro", c.node)->isVisible());
        EXPECT_EQ(InfoText("Txf_Equip", c.node)->getTag() % 10000,
                  PlayerDataBase::GetMaxAttachmentWeight(user, attrs, 1));

        Node* chart = c.node->getChildByName("Image_6SizeDesc");
        int polygons = 0;
        for (Node* n : chart->getChildren())
            polygons += n->getName() == "p6sizeDraw";
        EXPECT_EQ(polygons, 1);
        auto* fan = dynamic_cast<zvengine::DrawNode*>(chart->getChildByName("p6sizeDraw")->getChildren().at(0));
        ASSERT_NE(fan, nullptr);
        const Vec2 centre{chart->getContentSize().width / 2, chart->getContentSize().height / 2};
        for (int axis = 1; axis <= 6; ++axis) {
            const Vec2 end = chart->getChildByName("node" + std::to_string(axis))->getPosition();
            const float v = float(user->m_nChart[axis - 1]);
            const Vec2 want{v * (end.x - centre.x) / 6, v * (end.y - centre.y) / 6};
            bool found = false;
            for (const auto& p : fan->getShapes().vertices())
                found = found || (std::abs(p.x - want.x) < 0.01f && std::abs(p.y - want.y) < 0.01f);
            EXPECT_TRUE(found) << "axis " << axis;
        }
    }
    EXPECT_GT(hp[1], hp[0]);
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
