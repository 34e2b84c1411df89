// The storage grid mirrors the host's storage messages (the join snapshot,
// 10, 11, 12 and 13): positions, pages, the count and the bars.
#include "basepanel_fixture.h"

#include "sprites/tank/zvTank.h"

#include <gtest/gtest.h>

namespace {

using namespace basepaneltest;

// Object ids run from 100, so an id gives its place in rows of seven: 107 is index 7, the first
// cell of row 1, and 128 is index 28, the first cell of row 4. The second argument cycles through
// 1, 2 and 3.
std::vector<ZVStorageTankPk> Tanks(int n)
{
    std::vector<ZVStorageTankPk> out;
    for (int i = 0; i < n; ++i)
        out.push_back(Tank(100 + i, 1 + i % 3));
    return out;
}

std::string CountText(BattleBaseManager* panel)
{
    // A missing or differently typed label gives an empty string, so the comparison fails with a
    // readable message instead of a null dereference.
    auto* t = dynamic_cast<zvengine::Text*>(panel->GetTouchForStart()->getChildByName("Txf_tank_num"));
    return t ? t->getString() : "";
}

TEST_F(BasePanelTest, TheGridMirrorsTheSnapshotAndMessages10To13)
{
    zvbattlerecords::Snapshot s = Snapshot();
    s.storage = {Tank(1, 1), Tank(2, 3)};
    Feed(s);
    EXPECT_EQ(storage()->GetCount(), 2);
    EXPECT_EQ(CountText(panel()), "2/100");

    Deliver(10, {Tank(3, 2)});
    Deliver(10, {Tank(1, 1, 2)}); // the same object id changes in place
    EXPECT_EQ(storage()->GetCount(), 3);
    EXPECT_EQ(storage()->GetStorageInfoById(1)->GetInfo().nLevel, 2);
    EXPECT_EQ(storage()->GetStorageInfoByPosIdx(0, 0)->GetObjectId(), 1) << "arrival order is kept";

    DeliverRemove(2);
    DeliverRemove(77); // not held: nothing
    EXPECT_EQ(storage()->GetCount(), 2);
    // Removing 2 from the order 1, 2, 3 closes the gap: object 3 moves from column 2 to column 1,
    // one column step of 116.5 from the left.
    EXPECT_EQ(storage()->GetStorageInfoByPosIdx(1, 0)->GetObjectId(), 3);
    EXPECT_FLOAT_EQ(storage()->GetStorageInfoByPosIdx(1, 0)->getPositionX(), 116.5f);
    EXPECT_EQ(CountText(panel()), "2/100");

    // A stored list replaces the grid's contents rather than adding to them, so 1 and 3 are gone
    // and 9 takes the first cell.
    Store({Tank(9, 1)});
    EXPECT_EQ(storage()->GetCount(), 1);
    EXPECT_EQ(storage()->GetStorageInfoByPosIdx(0, 0)->GetObjectId(), 9);
}

TEST_F(BasePanelTest, TwentyNineItemsPageByRowsWithTheDownButtonPulsing)
{
    Store(Tanks(29));
    Open();
    zvengine::Node* frame = panel()->GetTouchForStart();
    zvengine::Node* down = frame->getChildByName("btn_pagedown");
    zvengine::Node* up = frame->getChildByName("btn_pageup");
    EXPECT_EQ(CountText(panel()), "29/100");
    BattleStorageObject* last = storage()->GetStorageInfoById(128);
    ASSERT_NE(last, nullptr);
    EXPECT_FALSE(last->isVisible()) << "row 4 is below the four shown";
    EXPECT_TRUE(storage()->GetStorageInfoById(127)->isVisible());
    // Index 7 opens the second row, one row step of 112 down.
    EXPECT_FLOAT_EQ(storage()->GetStorageInfoById(107)->getPositionY(), -112);
    EXPECT_TRUE(down->isVisible());
    EXPECT_GT(down->getNumberOfRunningActions(), 0u);
    EXPECT_FALSE(up->isVisible());

    // One tap moves the view by a single row, not by a whole screen: rows 1 to 4 show now, so row
    // 0 with id 100 disappears and id 128 lands in the fourth visible row at -3 x 112 = -336.
    Tap(down);
    EXPECT_EQ(storage()->GetPage(), 1);
    EXPECT_TRUE(last->isVisible());
    EXPECT_FLOAT_EQ(last->getPositionX(), 0);
    EXPECT_FLOAT_EQ(last->getPositionY(), -336);
    EXPECT_FALSE(storage()->GetStorageInfoById(100)->isVisible());
    EXPECT_TRUE(up->isVisible());
    EXPECT_EQ(storage()->GetStorageInfoByPosIdx(0, 3), last) << "visible rows count from the page";

    // The handlers are called directly, past the buttons and their visibility. The division is in
    // whole numbers, so 29 / 7 + 1 is 5, and 2 + 3 is not below it.
    storage()->selectPageDown(nullptr);
    EXPECT_EQ(storage()->GetPage(), 1) << "2 + 3 < 29 / 7 + 1 is false";
    storage()->selectPageUp(nullptr);
    // The second call starts on page 0 and must leave it there.
    storage()->selectPageUp(nullptr);
    EXPECT_EQ(storage()->GetPage(), 0);
}

TEST_F(BasePanelTest, TwentyEightItemsHideTheDownButtonYetStillPageDown)
{
    // 28 items fill four rows exactly, so nothing lies below the view. The handler's own limit
    // still lets one step through: 1 + 3 is below 28 / 7 + 1 = 5.
    Store(Tanks(28));
    EXPECT_FALSE(panel()->GetTouchForStart()->getChildByName("btn_pagedown")->isVisible());
    storage()->selectPageDown(nullptr);
    EXPECT_EQ(storage()->GetPage(), 1);
    Store(Tanks(28));
    EXPECT_EQ(storage()->GetPage(), 0) << "a new list starts on the first row";
}

TEST_F(BasePanelTest, BarsShowHitPointsAttachmentAndExperienceAndUpdateKeepsAZeroAttachmentBar)
{
    ZVStorageTankPk rec = Tank(5, 1, 1, 101);
    rec.nHp = 50;
    rec.nAttachmentHp = 25;
    rec.nExp = 100; // of (1 + 1) x 75 + 25 = 175
    Store({rec});
    BattleStorageObject* item = storage()->GetStorageInfoById(5);
    ASSERT_NE(item, nullptr);
    ASSERT_NE(item->GetTankView(), nullptr);
    auto* hp = dynamic_cast<zvDrawHudBar*>(item->getChildByName(BattleStorageObject::kHpBarName));
    auto* att = dynamic_cast<zvDrawHudBar*>(item->getChildByName(BattleStorageObject::kAttachBarName));
    ASSERT_TRUE(hp && att);
    EXPECT_NEAR(BarFill(hp, 46), 0.5f, 1e-4);
    EXPECT_NEAR(BarFill(att, 30), 0.5f, 1e-4);
    zvDrawHudBar* exp = nullptr;
    // The experience bar carries no name, unlike the other two, so it is found as the bar child
    // whose name is empty.
    for (zvengine::Node* c : item->getChildren())
        if (auto* b = dynamic_cast<zvDrawHudBar*>(c); b && c->getName().empty())
            exp = b;
    ASSERT_NE(exp, nullptr);
    EXPECT_NEAR(BarFill(exp, 46), 100.0f / 175.0f, 1e-4);
    ASSERT_NE(item->GetStarSprite(), nullptr);
    EXPECT_TRUE(item->GetStarSprite()->isVisible()) << "merge level 1 shows its star";

    rec.nHp = 100;
    rec.nAttachmentHp = 0;
    // The bar pointers fetched before the update are read again after it, so message 11 has to
    // refresh the existing bars in place. Hit points go from 50 to 100 and fill their bar.
    Deliver(11, {rec});
    EXPECT_NEAR(BarFill(hp, 46), 1.0f, 1e-4);
    EXPECT_NEAR(BarFill(att, 30), 0.5f, 1e-4) << "an attachment at 0 keeps its last bar";
    // A value above 0 moves the attachment bar again: 25 filled half of it, so 50 fills it whole.
    rec.nAttachmentHp = 50;
    Deliver(11, {rec});
    EXPECT_NEAR(BarFill(att, 30), 1.0f, 1e-4);

    // An attachment alone shows its picture and its bar only.
    Store({Attachment(6, 102)});
    BattleStorageObject* a = storage()->GetStorageInfoById(6);
    EXPECT_EQ(a->GetTankView(), nullptr);
    EXPECT_NE(a->GetAttachSprite(), nullptr);
    EXPECT_EQ(a->getChildByName(BattleStorageObject::kHpBarName), nullptr);
    EXPECT_NE(a->getChildByName(BattleStorageObject::kAttachBarName), nullptr);
}

} // namespace
