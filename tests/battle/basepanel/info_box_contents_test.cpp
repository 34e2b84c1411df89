// What the tank info box shows: a tank's lines and weapon lines with their
// shot counts and cooldown, undisclosed rows, the chart, an attachment's
// kind-dependent and special lines, and the equipment slots by generation.
#include "basepanel_fixture.h"

#include "data/MapInfoTableManager.h"
#include "data/TankAttachmentTableManager.h"
#include "data/TankDataTableManager.h"
#include "data/UserAttachmentTableManager.h"
#include "data/UserTankDataTableManager.h"
#include "data/WeaponTableManager.h"
#include "engine/render/DrawNode.h"
#include "ui/zvItem.h"
#include "ui/zvTips.h"

#include <gtest/gtest.h>

#include <cstdio>

namespace {

using namespace basepaneltest;
using zvengine::Vec2;

// Formats one number the way the box does. The format must hold exactly one floating-point
// conversion, and text beyond 63 characters is cut off.
std::string Fmt(const char* format, double v)
{
    char text[64];
    std::snprintf(text, sizeof text, format, v);
    return text;
}

// Reads the box's controls by name, so the tests compare what the player sees with values taken
// from the tables and the shared calculations.
class InfoBoxContentsTest : public BasePanelRouteTest {
protected:
    std::string TextOf(const char* name) const
    {
        auto* t = dynamic_cast<zvengine::Text*>(Info(name));
        return t ? t->getString() : "<none>";
    }
    zvengine::Color4B ColourOf(const char* name) const
    {
        // For names of text controls only. The colour belongs to the label inside the control.
        return dynamic_cast<zvengine::Text*>(Info(name))->getLabel()->getTextColor();
    }
    // The parent of TankPlane is the node that init_attachment fills, which lets tests call that
    // function without going through the panel.
    zvengine::Node* Node() const { return Info("TankPlane")->getParent(); }
    BattleTankInfoBox& box() { return panel()->GetTankInfoBox(); }
    // Slots are numbered from 1. A closed slot holds no icon and gives 0.
    int SlotIcons(int slot) const
    {
        return int(Info(("equip_slot" + std::to_string(slot)).c_str())->getChildrenCount());
    }
    zvengine::Button* SlotButton(int slot) const
    {
        // The slot must hold an icon, as the first child is read without a check of the count.
        auto* icon = dynamic_cast<zvItem*>(Info(("equip_slot" + std::to_string(slot)).c_str())->getChildren().at(0));
        return icon ? icon->getIconButton() : nullptr;
    }
    // A tooltip hangs on the running scene under tag 6000, not inside the box. The result is null
    // while none is shown.
    zvengine::Node* Tips() const { return running()->getChildByTag(6000); }
};

TEST_P(InfoBoxContentsTest, ATankShowsItsLinesWeaponsWithShotCountsAndCooldown)
{
    Open();
    panel()->CreateStoreInfoBox(1, 0, 1);
    const Table_UserTankData* user = UserTankDataTableManager::GetInstance()->GetDataById(1);
    Table_TankData* tank = user->m_pTankData;
    // Tank ids start at 1 and the attribute blocks at 0, so tank 1 uses block 0.
    const ZV_OBJ_ATTR& block = store->m_tank_attr[0];
    EXPECT_EQ(TextOf("Txf_TankName"), zvChatText(user->m_nName));
    EXPECT_EQ(TextOf("Txf_tixing"), zvChatText(457 + user->m_nBodyClass));
    EXPECT_EQ(TextOf("Txf_Pro1"), std::string(zvChatText(101)) + ":1");
    EXPECT_EQ(TextOf("Txf_Pro2"), zvChatText(102) + (":" + std::to_string(PlayerDataBase::GetMaxHp(tank, block))));
    // The line shows 750 minus the computed value, so a smaller value reads as a better one: 500
    // is shown as 250. The next line does the same from 900.
    EXPECT_EQ(TextOf("Txf_Pro3"), zvChatText(103) + (":" + std::to_string(750 - PlayerDataBase::GetSpeed(tank, block))));
    EXPECT_EQ(TextOf("Txf_Pro4"),
              zvChatText(104) + (":" + std::to_string(900 - PlayerDataBase::GetDirectSpeed(tank, block))));
    EXPECT_EQ(TextOf("Txf_Pro12"), zvChatText(369) + (":" + std::to_string(PlayerDataBase::GetTankRenXing(block)) + "%"));
    for (int i = 1; i <= 12; ++i)
        EXPECT_NE(TextOf(("Txf_Pro" + std::to_string(i)).c_str()), "") << i;
    // Weapon 1 fires one shot; weapon 2 is a double shot of two.
    const std::string cd1 = Fmt(":%.1fs", PlayerDataBase::GetShootCDTank(tank, tank->m_pWeapons[0], block) / 1000.0);
    EXPECT_EQ(TextOf("Txf_Weapon1Name"), zvChatText(tank->m_pWeapons[0]->m_nName));
    // The two spaces close the shot count. Without them, "x1" would also match "x12".
    EXPECT_NE(TextOf("Txf_Weapon1Pro").find("x1  "), std::string::npos) << TextOf("Txf_Weapon1Pro");
    EXPECT_NE(TextOf("Txf_Weapon1Pro").find(cd1), std::string::npos) << TextOf("Txf_Weapon1Pro");
    EXPECT_TRUE(Info("Txf_Weapon2Pro")->isVisible());
    EXPECT_NE(TextOf("Txf_Weapon2Pro").find("x4  "), std::string::npos) << TextOf("Txf_Weapon2Pro");

    // The shot-count rules on weapon 1.
    Table_Weapon* w = tank->m_pWeapons[0];
    // The whole row is copied, because the cases overwrite several fields of a table that other
    // tests read too.
    const Table_Weapon saved = *w;
    // The expected counts fit two rules. Mode 1 doubles the count and ignores the sub weapons: 2
    // gives x4 and 3 gives x6. Mode 0 adds one for each sub weapon entry that is not zero, from
    // both lists: 2 + 2 = 4 and 1 + 2 = 3. A count of 0 prints no shot text, whatever the other
    // fields hold.
    struct Case {
        int count, mode;
        int16_t sub1[4], sub2[4];
        const char* shots;
    } cases[] = {
        {2, 0, {5, 0, 7, 0}, {0, 0, 0, 0}, "x4"},
        {2, 1, {5, 0, 7, 0}, {0, 0, 0, 0}, "x4"},
        {3, 1, {0, 0, 0, 0}, {0, 0, 0, 0}, "x6"},
        {1, 0, {0, 0, 0, 0}, {4, 4, 0, 0}, "x3"},
        {0, 1, {5, 5, 5, 5}, {5, 5, 5, 5}, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.shots);
        w->m_nShotCount[0] = c.count;
        w->m_nDoubleShot = c.mode;
        for (int i = 0; i < 4; ++i) {
            w->m_nSubWeapons[0][i] = c.sub1[i];
            w->m_nSubWeapons[1][i] = c.sub2[i];
        }
        // The box is filled again for each case, since a changed row has no effect on text already
        // written.
        panel()->CreateStoreInfoBox(1, 0, 1);
        const std::string line = TextOf("Txf_Weapon1Pro");
        // The first double space ends the part with the shot count. Only the end of that part is
        // compared, so whatever stands before the count does not matter.
        const size_t cut = line.find("  ");
        ASSERT_NE(cut, std::string::npos) << line;
        const std::string head = line.substr(0, cut);
        EXPECT_EQ(head.substr(head.size() - std::string(c.shots).size()), c.shots) << line;
        // An empty expected text matches any line in the comparison above, so this case also needs
        // proof that no "x" was printed.
        if (!*c.shots) {
            EXPECT_EQ(line.find('x'), std::string::npos) << line;
        }
    }
    *w = saved;
}

TEST_P(InfoBoxContentsTest, DefenceColoursAndTheChartScaleByTheirValues)
{
    Open();
    Table_UserTankData* user = UserTankDataTableManager::GetInstance()->GetDataById(1);
    // The attribute block and the chart byte are shared data. Both are saved here and restored at
    // the end.
    const ZV_OBJ_ATTR saved = store->m_tank_attr[0];
    const uint8_t chart = user->m_nChart[0];
    // Defence 1 is attribute 19 plus 18: -3; defence 2 exactly 0.
    store->m_tank_attr[0].attr[18] = 0;
    store->m_tank_attr[0].attr[19] = -3;
    store->m_tank_attr[0].attr[20] = 0;
    user->m_nChart[0] = 12;
    panel()->CreateStoreInfoBox(1, 0, 1);
    const int d1 = store->GetTankDefine1(store->m_tank_attr[0]);
    const int d2 = store->GetTankDefine2(store->m_tank_attr[0]);
    // The colour depends on the sign alone. The two checks after these make sure that the test
    // covers both sides, with 0 counted as not negative.
    EXPECT_EQ(ColourOf("Txf_Pro6"), (d1 < 0 ? zvengine::Color4B{249, 120, 8, 255} : zvengine::Color4B{249, 217, 8, 255}));
    EXPECT_EQ(ColourOf("Txf_Pro7"), (d2 < 0 ? zvengine::Color4B{249, 120, 8, 255} : zvengine::Color4B{249, 217, 8, 255}));
    EXPECT_LT(d1, 0);
    EXPECT_GE(d2, 0);

    zvengine::Node* image = Info("Image_6SizeDesc");
    zvengine::Node* draw = image->getChildByName("p6sizeDraw");
    ASSERT_NE(draw, nullptr);
    const Vec2 centre{image->getContentSize().width / 2, image->getContentSize().height / 2};
    EXPECT_EQ(draw->getPosition(), centre);
    const Vec2 node1 = image->getChildByName("node1")->getPosition();
    // The drawing sits at the image's centre, so its points are offsets from there. With the
    // centre at (100, 100) and node1 at (100, 150), the wanted point is (0, 100), twice the node's
    // own offset.
    const Vec2 want{2 * (node1.x - centre.x), 2 * (node1.y - centre.y)};
    auto* fan = dynamic_cast<zvengine::DrawNode*>(draw->getChildren().at(0));
    ASSERT_NE(fan, nullptr);
    bool found = false;
    // Any vertex may match, so the test does not depend on the order in which the fan is built.
    // The tolerance of 0.01 absorbs float rounding.
    for (const auto& v : fan->getShapes().vertices())
        found = found || (std::abs(v.x - want.x) < 0.01f && std::abs(v.y - want.y) < 0.01f);
    EXPECT_TRUE(found) << "byte 12 lies twice as far as its node";
    EXPECT_EQ(image->getChildByName("txf1") ? dynamic_cast<zvengine::Text*>(image->getChildByName("txf1"))->getString()
                                           : "",
              zvChatText(362));
    // The second fill uses the same image. A chart that was not removed first would be counted
    // twice below.
    panel()->CreateStoreInfoBox(1, 0, 1);
    int charts = 0;
    for (zvengine::Node* c : image->getChildren())
        charts += c->getName() == "p6sizeDraw" ? 1 : 0;
    EXPECT_EQ(charts, 1) << "a refill replaces the chart";
    store->m_tank_attr[0] = saved;
    user->m_nChart[0] = chart;
}

TEST_P(InfoBoxContentsTest, RowsAbove51AreUndisclosed)
{
    Open();
    Store({Tank(1, 1), Tank(2, 1)});
    panel()->CreateStoreInfoBox(1, 0, 1);
    // This line comes from the fill for tank 1. The undisclosed fill does not write it, so the
    // same text must still be there afterwards.
    const std::string dodge = TextOf("Txf_Pro11");
    Table_UserTankData* user = UserTankDataTableManager::GetInstance()->GetDataById(50);
    // The row is still found under 50, but its own id now says 52. This triggers the rule for ids
    // above 51 without a row of that number.
    user->m_nId = 52;
    panel()->CreateStoreInfoBox(50, 0, 1);
    // The id can go back at once, because the box has already written its texts.
    user->m_nId = 50;
    EXPECT_EQ(TextOf("Txf_TankName"), "???????");
    for (const char* name : {"Txf_Pro1", "Txf_Pro10", "Txf_Weapon1Name", "Txf_Weapon1Pro", "Txf_Weapon2Pro"})
        EXPECT_EQ(TextOf(name), "???????") << name;
    EXPECT_EQ(TextOf("Txf_Pro11"), dodge) << "kept from the earlier fill";
    EXPECT_EQ(TextOf("Txf_tixing"), zvChatText(457 + user->m_nBodyClass));
    EXPECT_EQ(ColourOf("Txf_Equip"), (zvengine::Color4B{245, 235, 50, 255}));
    EXPECT_EQ(TextOf("Txf_ChangeWeight"), "");
    EXPECT_EQ(SlotIcons(1), 0);
    EXPECT_TRUE(Info("Btn_Fight")->isVisible());
}

TEST_P(InfoBoxContentsTest, AnAttachmentShowsItsKindsTextsAndTheSpecialLines)
{
    Open();
    // The flamer's second level offered in the store.
    panel()->CreateStoreInfoBox(1000, 0, 2);
    // Code 1000 at level 2 stands for record 102, the second in the chain that starts at 101. The
    // box goes on reporting the offered code 1000, not the record's id.
    Table_TankAttachment* level2 = TankAttachmentTableManager::GetInstance()->GetDataById(102);
    EXPECT_EQ(box().GetTankId(), 1000);
    EXPECT_EQ(TextOf("Txf_Pro1"), std::string(zvChatText(101)) + ":2");
    EXPECT_EQ(TextOf("Txf_tixing"), zvChatText(467));
    EXPECT_EQ(TextOf("Txf_Pro4"), std::string(zvChatText(115)) + std::to_string(level2->m_nCostPercent) + "%");
    // The cooldown comes from the level's own first weapon, combined with the attribute block of
    // the attachment's chain, here block 0.
    const double seconds =
        PlayerDataBase::GetShootCDAttachment(level2->m_pUserAttachment, level2->m_pWeapons[0], store->m_attachment_attr[0]) /
        1000.0;
    EXPECT_EQ(TextOf("Txf_Weapon2Name"), Fmt("Fire every %.1fs", seconds)) << "kind 1";
    EXPECT_TRUE(Info("Txf_Weapon2Name")->isVisible());
    EXPECT_EQ(TextOf("Txf_Weapon1Name"), zvChatText(level2->m_pWeapons[0]->m_nName));
    EXPECT_EQ(dynamic_cast<zvengine::Button*>(Info("Btn_Buy"))->getTitleText(),
              std::to_string(store->GetAttachmentPrice(1, 2)));

    // The shield (kind 0, one weapon) under the special ids, then as kind 3.
    Table_TankAttachment* shield = TankAttachmentTableManager::GetInstance()->GetDataById(201);
    const Table_TankAttachment saved = *shield;
    Table_Weapon* pulse = shield->m_pWeapons[0];
    const std::string pulseName = zvChatText(pulse->m_nName);
    // From here on init_attachment fills this node directly, so the same controls can be rewritten
    // after each change to the shield's record.
    zvengine::Node* node = Node();
    shield->m_nCostPercent = 0;
    const double shieldSeconds =
        PlayerDataBase::GetShootCDAttachment(shield->m_pUserAttachment, pulse, store->m_attachment_attr[1]) / 1000.0;
    for (int id : {34, 35}) {
        SCOPED_TRACE(id);
        // Only the id inside the record changes. The lookup still goes by 201, which is why the
        // call returns this same record and the special lines follow its id field.
        shield->m_nId = id;
        ASSERT_EQ(BattleTankInfoBox::init_attachment(node, 201, 0, store->m_attachment_attr[1], 0), shield);
        EXPECT_EQ(TextOf("Txf_Weapon2Name"), Fmt("Every %.1fs: ", shieldSeconds) + pulseName);
        EXPECT_EQ(TextOf("Txf_Weapon2Pro"), pulseName + ": fires twice");
        EXPECT_TRUE(Info("Txf_Weapon2Pro")->isVisible());
    }
    shield->m_nId = 36;
    ASSERT_EQ(BattleTankInfoBox::init_attachment(node, 201, 0, store->m_attachment_attr[1], 0), shield);
    // Id 36 takes its extra line from a third weapon. With a single weapon, the line shown for id
    // 35 has to disappear again.
    EXPECT_FALSE(Info("Txf_Weapon2Pro")->isVisible()) << "fewer than three weapons";
    Table_Weapon* third = WeaponTableManager::GetInstance()->GetDataById(3);
    shield->m_pWeapons[1] = pulse;
    shield->m_pWeapons[2] = third;
    // The count goes up together with the two pointers, so every weapon within the count exists.
    // The line then names the weapon at index 2.
    shield->m_nWeaponCount = 3;
    BattleTankInfoBox::init_attachment(node, 201, 0, store->m_attachment_attr[1], 0);
    EXPECT_EQ(TextOf("Txf_Weapon2Pro"), std::string(zvChatText(third->m_nName)) + ": third barrel");
    EXPECT_EQ(TextOf("Txf_Weapon2Name"), Fmt("Reload %.1fs", shieldSeconds)) << "kind 0 keeps its cooldown";

    *shield = saved;
    shield->m_nKind = 3;
    // Without weapons the box must fall back to fixed texts, in the weapon lines as well as in the
    // kind line.
    shield->m_nWeaponCount = 0;
    shield->m_pWeapons[0] = nullptr;
    BattleTankInfoBox::init_attachment(node, 201, 0, store->m_attachment_attr[1], 0);
    EXPECT_EQ(TextOf("Txf_Pro3"), "Passive");
    EXPECT_EQ(TextOf("Txf_Weapon2Name"), "No weapon");
    EXPECT_EQ(TextOf("Txf_Weapon1Name"), "No weapon");
    EXPECT_EQ(TextOf("Txf_Weapon1Pro"), "Works on its own.");
    *shield = saved;

    // Chain positions: the head 1, the third record 3; unknown ids write nothing.
    BattleTankInfoBox::init_attachment(node, 101, 0, store->m_attachment_attr[0], 0);
    EXPECT_EQ(TextOf("Txf_Pro1"), std::string(zvChatText(101)) + ":1");
    BattleTankInfoBox::init_attachment(node, 103, 0, store->m_attachment_attr[0], 0);
    EXPECT_EQ(TextOf("Txf_Pro1"), std::string(zvChatText(101)) + ":3");
    // An unknown id returns null before anything is written. The ":3" from the fill for record 103
    // therefore has to survive, which makes the order of these calls matter.
    EXPECT_EQ(BattleTankInfoBox::init_attachment(node, 999, 0, store->m_attachment_attr[0], 0), nullptr);
    EXPECT_EQ(TextOf("Txf_Pro1"), std::string(zvChatText(101)) + ":3");
}

TEST_P(InfoBoxContentsTest, EquipmentSlotsOpenByGenerationWithTheirTooltips)
{
    Open();
    Table_UserTankData* user = UserTankDataTableManager::GetInstance()->GetDataById(1);
    const auto savedOpening = user->m_vSlotGenerations;
    const ZV_DB_TankInfo savedBlock = store->m_player->tanks[0];
    // Each entry is the generation from which a slot opens. At generation 2 the entries 0, 0 and 2
    // are reached and 5 is not, so slots 1 to 3 open. Slots 5 to 8 have no entry and stay closed.
    user->m_vSlotGenerations = {0, 0, 2, 5};
    // The slot is reset before it gets its id, so no values of an earlier item remain in it.
    store->m_player->tanks[0].equips[0] = ZVItem{};
    store->m_player->tanks[0].equips[0].nId = 1001;
    ZVStorageTankPk rec = Tank(1, 1, 3);
    rec.nGeneration = 2;
    Store({rec, Tank(2, 1)});
    panel()->InitTankInfoBox(rec);
    for (int slot = 1; slot <= 8; ++slot)
        EXPECT_EQ(SlotIcons(slot), slot <= 3 ? 1 : 0) << "slot " << slot;
    // The button's value is 2000 plus the slot's index from 0: slot 1 has 2000 and slot 3 has
    // 2002.
    for (int slot = 1; slot <= 3; ++slot)
        EXPECT_EQ(SlotButton(slot)->getUserValue(), 2000 + slot - 1);
    auto* worn = dynamic_cast<zvItem*>(Info("equip_slot1")->getChildren().at(0));
    EXPECT_EQ(worn->getItem().nId, 1001);
    EXPECT_EQ(worn->m_nCallerValue, 3) << "the stored tank's merge level";
    EXPECT_EQ(TextOf("Txf_Equip"), zvChatText(177));

    // An empty slot's press shows its kind; the release removes it.
    box().selectTankEquip(SlotButton(2), zvengine::TouchEventType::Began);
    auto* tips = dynamic_cast<zvTips*>(Tips());
    ASSERT_NE(tips, nullptr);
    box().selectTankEquip(SlotButton(2), zvengine::TouchEventType::Ended);
    EXPECT_EQ(Tips(), nullptr);
    // The worn item's press shows the item's tooltip.
    box().selectTankEquip(SlotButton(1), zvengine::TouchEventType::Began);
    EXPECT_NE(dynamic_cast<zvTips*>(Tips()), nullptr);
    // A cancelled touch has to remove the tooltip just as a release does, or it would stay on the
    // scene.
    box().selectTankEquip(SlotButton(1), zvengine::TouchEventType::Cancelled);
    EXPECT_EQ(Tips(), nullptr);

    // A store offer at generation 0 opens the first two.
    panel()->CreateStoreInfoBox(1, 0, 1);
    EXPECT_EQ(SlotIcons(2), 1);
    // The third entry needs generation 2, so the icon from the stored tank's fill must be gone as
    // well.
    EXPECT_EQ(SlotIcons(3), 0);
    // The slot list belongs to the shared table and the equipment to the player's record, and both
    // were changed in place.
    user->m_vSlotGenerations = savedOpening;
    store->m_player->tanks[0] = savedBlock;
}

TEST_P(InfoBoxContentsTest, AStoredAttachmentShowsItsLevelItsButtonsAndItsSlots)
{
    Open();
    ZVStorageTankPk second = Attachment(5, 102);
    ZVStorageTankPk head = Attachment(6, 101);
    // The second level is stored ahead of the head, so the level shown must come from the record
    // and not from the grid position.
    Store({second, head});
    panel()->InitTankInfoBox(second);
    // A stored attachment reports the code of its chain, 1000, as the store offer does. The object
    // id is what tells the two stored items apart.
    EXPECT_EQ(box().GetTankId(), 1000);
    EXPECT_EQ(box().GetObjectId(), 5);
    EXPECT_EQ(TextOf("Txf_Pro1"), std::string(zvChatText(101)) + ":2");
    EXPECT_TRUE(Info("Btn_UnAssemble")->isVisible()) << "not its chain's first level";
    EXPECT_FALSE(Info("Btn_AIControl")->isVisible());
    EXPECT_FALSE(Info("Btn_Fight")->isVisible());
    // The flamer opens its first slot at level 0, the second from 1.
    EXPECT_EQ(SlotIcons(1), 1);
    EXPECT_EQ(SlotIcons(2), 0);
    ASSERT_NE(SlotButton(1), nullptr);
    EXPECT_EQ(SlotButton(1)->getUserValue(), 2000);
    // Filling the same box with the head must hide the button that the second level had just
    // shown.
    panel()->InitTankInfoBox(head);
    EXPECT_EQ(TextOf("Txf_Pro1"), std::string(zvChatText(101)) + ":1");
    EXPECT_FALSE(Info("Btn_UnAssemble")->isVisible()) << "the first level";
}

TEST_P(InfoBoxContentsTest, WhileThePlayerDrivesATankFightHidesAndTheTankCountsForTheStorageRule)
{
    Table_MapInfo* map = MapInfoTableManager::GetInstance()->GetDataById(battletest::kRecordsMap);
    const uint8_t saved[2] = {map->m_nConsole[4], map->m_nConsole[5]};
    // Both flags are on, so only the number of tanks can still hide Sell and AI control.
    map->m_nConsole[4] = map->m_nConsole[5] = 1;
    // The view learns of the driven tank through a fed battle record with the player's own guid
    // and battle id. This must happen before the box is filled.
    zvbattlerecords::Batch b;
    b.CreatePlayer(kGuid, zvbattlerecords::PlayerRecord(kGuid, battletest::kOwnBattleId,
                                                                      battletest::kRecordsMap, battletest::kLightTank, 5, 5));
    Feed(b);
    ASSERT_NE(view()->GetControlTank(), nullptr);
    Open();
    ZVStorageTankPk rec = Tank(1, 1);
    Store({rec});
    panel()->InitTankInfoBox(rec);
    EXPECT_FALSE(Info("Btn_Fight")->isVisible());
    // With one stored item and no driven tank, both buttons stay hidden even with their flags set.
    EXPECT_TRUE(Info("Btn_Sell")->isVisible()) << "one stored and the driven tank make two";
    EXPECT_TRUE(Info("Btn_AIControl")->isVisible());
    map->m_nConsole[4] = saved[0];
    map->m_nConsole[5] = saved[1];
}

// Runs each of these tests once as client and once as host, as the contents must not depend on who
// hosts.
INSTANTIATE_TEST_SUITE_P(LocalHost, InfoBoxContentsTest, ::testing::Bool(),
                         [](const auto& info) { return info.param ? "host" : "client"; });

} // namespace
