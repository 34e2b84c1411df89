/*
 * Drives the city's achievement and weekly gift panels from a player record filled in by hand,
 * then checks rows, bars, badges and sent requests. A test changes the record or the shared
 * settings, opens a tab by touch or by direct call, and reads the widgets back by name. Server
 * traffic is played from both ends: a touch must leave one request in the sent log, and the answer
 * is then built as a packet and passed to the account channel's handler. Widgets read the record
 * only when a tab opens, a refresh runs or a reply arrives, so record changes have to come first.
 */
#include "tests/city/city_commerce_fixture.h"

#include "app/ZVAccountChannel.h"
#include "app/zv_texts.h"
#include "data/AchieveTableManager.h"
#include "data/MapInfoTableManager.h"
#include "data/WeekGiftTableManager.h"
#include "engine/ui/ListView.h"
#include "engine/ui/LoadingBar.h"
#include "player/SettingData.h"
#include "ui/zvItem.h"

#include <gmock/gmock.h>

namespace {

using citytest::CommerceTest;
using citytest::SentLog;
using zvengine::Node;

constexpr int kMapAchievement = 10; // kind 13: clear a map

class AchieveTest : public CommerceTest {
protected:
    // Each entry is id, progress, collected flag. Together they give the ordering test one row
    // under way, one past its goal, one map goal, one collected and one untouched.
    void SetUp() override
    {
        CommerceTest::SetUp();
        // A fatal assertion in the base SetUp only leaves that function, so without this check the
        // lines below would go on to use a record that may not have been set up.
        if (HasFatalFailure())
            return;
        auto* achievements = AchieveTableManager::GetInstance();
        achievements->GetDataById(1)->m_nGoal = 5;
        // For a map achievement the goal column holds a map id, not an amount; the row's text is
        // later built from that map's table entry.
        achievements->GetDataById(kMapAchievement)->m_nGoal = citytest::kCityMap;
        // Both blocks are zeroed first so that nothing left in the record adds rows, points or
        // mission progress to the values the tests set.
        std::memset(&record->achieve, 0, sizeof record->achieve);
        std::memset(&record->weekGift, 0, sizeof record->weekGift);
        record->achieve.items[0] = {3, 2, 0};
        record->achieve.items[1] = {1, 7, 0}; // 7 of 5: collectable
        record->achieve.items[2] = {kMapAchievement, 1, 0};
        record->achieve.items[3] = {11, 20, 1}; // collected
        record->achieve.items[4] = {2, 0, 0};
        // The settings are static and outlive a single test, so the two "new" flags are put to a
        // known state here.
        PlayerDataBase::m_settingdata.bNewCollect = 0;
        PlayerDataBase::m_settingdata.bNewWeekGift = 0;
    }
    Node* Tab(int n) const { return Panel(n == 1 ? "main_chengjiu/Node_Type1" : "main_chengjiu/Node_Type2"); }
    // Returns null when the list is missing or of another type. Item uses the result unchecked, so
    // tests assert the item count before they index rows.
    zvengine::ListView* List(int n) const
    {
        return dynamic_cast<zvengine::ListView*>(Tab(n)->getChildByName("listView"));
    }
    zvengine::Widget* Item(int n, size_t i) const { return List(n)->getItem(i); }
    static zvengine::Button* Collect(Node* row)
    {
        return dynamic_cast<zvengine::Button*>(row->getChildByName("Btn_giftget"));
    }
    // -1 lies outside the range of a real percentage, so a missing bar fails the comparison
    // instead of passing as empty.
    static float Bar(Node* parent)
    {
        auto* bar = dynamic_cast<zvengine::LoadingBar*>(parent->getChildByName("loadingBar"));
        return bar ? bar->getPercent() : -1;
    }
    // A null node reads as having no badge, so a false result does not show that the node exists.
    static bool HasBadge(Node* node) { return node && node->getChildByTag(CitySceneUI::child_new_tag) != nullptr; }
    // Follows gift n, then its "clip" node, then the clip's first child, and gives null if a step
    // is missing or the child is not an item.
    zvItem* GiftIcon(int n) const
    {
        Node* gift = Tab(2)->getChildByName("gift" + std::to_string(n));
        Node* clip = gift ? gift->getChildByName("clip") : nullptr;
        return clip && !clip->getChildren().empty() ? dynamic_cast<zvItem*>(clip->getChildren().front()) : nullptr;
    }
};

// Rows by the swap rule, filled from the record and the table: progress
// clamped to the goal, map goals counted as 1, buttons by state.
TEST_F(AchieveTest, TheAchievementRowsAreOrderedAndFilled)
{
    TouchAlone(WidgetAt("Main_Plane/Btn_3"));
    ASSERT_EQ(List(1)->getItemCount(), 5u);
    std::vector<int> order;
    for (size_t i = 0; i < 5; ++i)
        order.push_back(Collect(Item(1, i))->getTag());
    // The record order is 3, 1, 10, 11, 2, and only 3 and 10 change places. This is not a stable
    // sort by state: 10 passes 1 although both can be collected, and the collected 11 stays ahead
    // of the untouched 2.
    EXPECT_THAT(order, testing::ElementsAre(kMapAchievement, 1, 3, 11, 2));

    Node* seven = Item(1, 1);
    // Progress 7 against goal 5 is cut to 5, giving "5/5" and a bar of 100 rather than 140.
    EXPECT_EQ(TextAt(seven, "Text_loadingpc"), "5/5");
    EXPECT_FLOAT_EQ(Bar(seven), 100);
    EXPECT_EQ(TextAt(seven, "Text_Desc"), "Win 5 battles");
    EXPECT_EQ(TextAt(seven, "Text_gold"), "100");
    EXPECT_TRUE(seven->getChildByName("Text_Name1")->isVisible());
    EXPECT_EQ(TextAt(seven, "Text_Name1"), ZVChatText(901));
    EXPECT_TRUE(Collect(seven)->isEnabled());
    EXPECT_EQ(Collect(seven)->getTitleColor(), (zvengine::Color3B{245, 225, 15}));

    Node* map = Item(1, 0);
    // The stored goal is a map id, yet the row shows "1/1": a map is either cleared or not.
    EXPECT_EQ(TextAt(map, "Text_loadingpc"), "1/1");
    const Table_MapInfo* row = MapInfoTableManager::GetInstance()->GetDataById(citytest::kCityMap);
    // The plate bytes are printed as signed decimals, so plates 2 and 5 would read "Clear map
    // 2-5".
    EXPECT_EQ(TextAt(map, "Text_Desc"), "Clear map " + std::to_string(int8_t(row->m_nDoorPlate[0])) + "-" +
                                            std::to_string(int8_t(row->m_nDoorPlate[1])));
    EXPECT_TRUE(map->getChildByName("Text_Name13")->isVisible());

    Node* early = Item(1, 2);
    EXPECT_EQ(TextAt(early, "Text_loadingpc"), "2/100");
    EXPECT_FALSE(Collect(early)->isEnabled());
    EXPECT_EQ(Collect(early)->getTitleColor(), (zvengine::Color3B{155, 155, 155}));

    Node* collected = Item(1, 3);
    EXPECT_FALSE(Collect(collected)->isVisible());
    EXPECT_FALSE(collected->getChildByName("Text_gold")->isVisible());
    EXPECT_EQ(TextAt(collected, "Text_Desc"), "Reach level 20");

    // Collecting asks the server (30, the id, plain); nothing changes here.
    TouchAlone(Collect(seven));
    // Fatal on purpose, since the next line indexes the first log entry.
    ASSERT_EQ(Types(), std::vector<int>{ZV_ACC_GET_ACHIEVE});
    EXPECT_EQ(IntAt(SentLog()[0].body, 0), 1);
    // The flag must stay 0 until the server answers; the touch alone does not mark the prize as
    // collected.
    EXPECT_EQ(record->achieve.items[1].nGetFlag, 0);

    // Reply 31 brings the record with the prize collected and reopens the
    // achievements tab, its rows reused.
    ZV_DB_PlayerBasePk after = *record;
    // The reply carries a whole player record, so it starts as a copy of the current one and
    // differs only in the flag and the money.
    after.achieve.items[1].nGetFlag = 1;
    after.nCooza = 4321;
    ZuvaPacket reply;
    reply.set(&after, int(sizeof after));
    // Switching to the week tab first makes the later check meaningful: the achievements tab can
    // only be visible again because the reply reopened it.
    city->openWeekGiftBox(nullptr);
    account->ProcessGetAchieveData(&reply);
    EXPECT_TRUE(Tab(1)->isVisible());
    EXPECT_FALSE(Tab(2)->isVisible());
    ASSERT_EQ(List(1)->getItemCount(), 5u);
    for (size_t i = 0; i < 5; ++i) {
        // The row is found by its tag because collecting changes its state and may move it in the
        // list.
        if (Collect(Item(1, i))->getTag() == 1) {
            EXPECT_FALSE(Collect(Item(1, i))->isVisible());
        }
    }
    EXPECT_EQ(city->m_pCoozaText->getString(), "4321");
}

// Tabs and badges: the achievements tab clears 413 and its HUD badge and
// badges the week tab while 418 is set; the week tab clears 418 only.
TEST_F(AchieveTest, TheTabsClearTheirOwnBadges)
{
    SettingData& settings = PlayerDataBase::m_settingdata;
    settings.bNewCollect = 1;
    settings.bNewWeekGift = 1;
    city->SetNewTag(CitySceneUI::tag_achieve);
    auto* type1 = WidgetAt("main_chengjiu/Btn_Type1");
    auto* type2 = WidgetAt("main_chengjiu/Btn_Type2");

    // A touch puts visibility and enabled states back: the states are read
    // after a plain call of the same handler.
    TouchAlone(type2);
    EXPECT_EQ(settings.bNewWeekGift, 0);
    EXPECT_EQ(settings.bNewCollect, 1);
    city->selectChengJiuType(type2);
    EXPECT_TRUE(HasBadge(type1));
    EXPECT_FALSE(HasBadge(type2));
    EXPECT_TRUE(type1->isEnabled());
    EXPECT_FALSE(type2->isEnabled());
    EXPECT_TRUE(Tab(2)->isVisible());
    EXPECT_FALSE(Tab(1)->isVisible());

    // Opening the week tab has just cleared this flag, so it is set again to give the achievements
    // tab something to badge.
    settings.bNewWeekGift = 1;
    TouchAlone(type1);
    EXPECT_EQ(settings.bNewCollect, 0);
    EXPECT_EQ(settings.bNewWeekGift, 1);
    city->selectChengJiuType(type1);
    EXPECT_FALSE(HasBadge(type1));
    EXPECT_TRUE(HasBadge(type2));
    EXPECT_NEAR(type2->getChildByTag(CitySceneUI::child_new_tag)->getPosition().x, 114.37f, 1e-3);
    EXPECT_FALSE(HasBadge(Panel("Main_Plane/Btn_3")));
    EXPECT_FALSE(type1->isEnabled());
    EXPECT_TRUE(Tab(1)->isVisible());

    city->closeAchiveBox(nullptr);
    EXPECT_FALSE(city->m_pChengJiuUI->isVisible());
    EXPECT_FALSE(city->m_pBlockPanel->isVisible());
}

// Week points against 1000, the bar full from 1000; a gift greys below its
// points, pulses once reached and carries a tick once collected.
TEST_F(AchieveTest, WeekPointsAndGiftsFollowTheRecord)
{
    // A threshold of 250 lets the cases below sit one point under it and exactly on it.
    WeekGiftTableManager::GetInstance()->GetDataById(3)->m_nPoints = 250;
    record->weekGift.data[0] = 1200;
    city->openWeekGiftBox(nullptr);
    // Unlike the achievement rows, the text keeps the raw 1200; only the bar stops at 100.
    EXPECT_EQ(TextAt(Tab(2), "Text_pro"), "(1200/1000)");
    EXPECT_FLOAT_EQ(Bar(Tab(2)), 100);

    Node* gift3 = Tab(2)->getChildByName("gift3");
    struct Case {
        int points;
        bool collected, pulses, tick;
    };
    // 249 to 250 shows that the threshold itself counts as reached. The third case keeps the
    // points and sets only the collected flag, so on the same node the pulse has to stop and the
    // tick appear.
    const Case cases[] = {{249, false, false, false}, {250, false, true, false}, {250, true, false, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.points) + (c.collected ? " collected" : ""));
        record->weekGift.data[0] = uint16_t(c.points);
        record->SetMissionDone(1303, c.collected);
        city->updateWeekGiftPro();
        EXPECT_EQ(gift3->getNumberOfRunningActions() > 0, c.pulses);
        EXPECT_EQ(gift3->getChildByName("tick") != nullptr, c.tick);
        ASSERT_NE(GiftIcon(3), nullptr);
        EXPECT_FLOAT_EQ(GiftIcon(3)->getScale(), 0.75f);
        // Grey (its tooltip) or pulsing (collect), the touch names gift 3.
        if (!c.collected) {
            // Tags count from 0 while node names and table rows count from 1, so gift 3 carries
            // tag 2, the same index the request and reply use.
            EXPECT_EQ(GiftIcon(3)->getIconButton()->getTag(), 2);
        }
    }
    // The last case left 250 points, and 250 of 1000 is 25 percent.
    EXPECT_FLOAT_EQ(Bar(Tab(2)), 25);

    // A reached gift is collected by request 77 with its index.
    record->SetMissionDone(1303, false);
    city->updateWeekGiftPro();
    // The whole log is compared below, so earlier requests must not remain in it.
    SentLog().clear();
    TouchAlone(GiftIcon(3)->getIconButton());
    ASSERT_EQ(Types(), std::vector<int>{ZV_ACC_WEEKGIFT});
    EXPECT_EQ(IntAt(SentLog()[0].body, 0), 2);

    // Reply 78 refreshes the gifts and shows the day's one reward (row 3's
    // item, its id the value's thousands) in the one-reward body.
    record->SetMissionDone(1303, true);
    ASSERT_FALSE(city->m_pGiftBox->isVisible());
    ZuvaPacket reply;
    reply.set_int(2);
    account->ProcessGetWeekGift(&reply);
    EXPECT_NE(gift3->getChildByName("tick"), nullptr);
    EXPECT_TRUE(city->m_pGiftBox->isVisible());
    Node* body = city->m_pGiftBox->getChildByName("BattleEndLevelUpBk2");
    ASSERT_NE(body, nullptr);
    EXPECT_TRUE(body->isVisible());
    const Table_WeekGift* day = WeekGiftTableManager::GetInstance()->GetDataById(3);
    // Guards the division below, which reads the second reward value as a packed number: 7005
    // would give item 7, the remainder being dropped.
    ASSERT_EQ(day->m_nReward[0], 3);
    Node* slot = CitySceneUI::GiftSlot(body, 1);
    ASSERT_NE(slot, nullptr);
    ASSERT_FALSE(slot->getChildren().empty());
    auto* reward = dynamic_cast<zvItem*>(slot->getChildren().front());
    ASSERT_NE(reward, nullptr);
    EXPECT_EQ(reward->getItem().nId, day->m_nReward[1] / 1000);
}

// Missions by the swap rule; reached ones enabled; collecting sends 75 with
// the row's index; reply 76 stores the points and hides that row's prize.
TEST_F(AchieveTest, WeekMissionsAreOrderedCollectedAndHiddenByTheReply)
{
    // Slot 0 holds the week points and slot n the progress of mission n, whose row has tag n - 1.
    record->weekGift.data[1] = 5;  // goal 5: reached
    record->weekGift.data[2] = 10; // of 50
    // Done flags use the same numbering from 1, so this marks mission 3, the row with tag 2.
    record->SetMissionDone(1306 + 3, true);
    record->weekGift.data[5] = 2; // goal 2: reached
    city->openWeekGiftBox(nullptr);
    ASSERT_EQ(List(2)->getItemCount(), 6u);
    std::vector<int> tags;
    for (size_t i = 0; i < 6; ++i)
        tags.push_back(Item(2, i)->getTag());
    // The reached missions 4 and 0 lead and the done one, 2, comes last. Partial progress earns no
    // place: 1, at 10 of 50, stays behind 3, which has none.
    EXPECT_THAT(tags, testing::ElementsAre(4, 0, 3, 1, 5, 2));

    Node* first = Item(2, 1);
    EXPECT_EQ(TextAt(first, "Text_Desc"), "Win 5 battles");
    EXPECT_EQ(TextAt(first, "Text_loadingpc"), "5/5");
    EXPECT_EQ(TextAt(first, "Text_gold"), "100");
    EXPECT_TRUE(Collect(first)->isEnabled());
    EXPECT_EQ(TextAt(Item(2, 3), "Text_loadingpc"), "10/50");
    EXPECT_FALSE(Collect(Item(2, 3))->isEnabled());
    EXPECT_FALSE(Collect(Item(2, 5))->isVisible()); // done

    TouchAlone(Collect(first));
    ASSERT_EQ(Types(), std::vector<int>{ZV_ACC_WEEKGIFT_MISSION});
    EXPECT_EQ(IntAt(SentLog()[0].body, 0), 0);

    ZuvaPacket reply;
    // The body is the mission index followed by the week points.
    reply.set_int(0);
    reply.set_int(300);
    account->ProcessWeekGiftMissionCompelet(&reply);
    EXPECT_EQ(record->weekGift.data[0], 300);
    EXPECT_EQ(TextAt(Tab(2), "Text_pro"), "(300/1000)");
    // The row is read through the pointer taken before the reply, so the handler must update the
    // existing row and not rebuild the list.
    EXPECT_FALSE(Collect(first)->isVisible());
    EXPECT_FALSE(first->getChildByName("Text_gold")->isVisible());
    // Mission 4 is also reached but was not named in the reply, so its button has to remain.
    EXPECT_TRUE(Collect(Item(2, 0))->isVisible());
}

} // namespace
