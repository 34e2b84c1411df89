// The base panel opened and closed in the battle scene: its storage page,
// tab order, touch block, one swallowing listener, and the tutorial markers
// of flags 1000 and 1003 with the junka rule, kept in the settings record.
#include "basepanel_fixture.h"

#include "engine/platform/UserDefaults.h"
#include "ui/zvTag.h"

#include <gtest/gtest.h>

namespace {

using namespace basepaneltest;
using zvengine::Node;

// Visibility, z-order and the touch block are read straight after the opening, before any time is
// run. The same touch is then sent twice, on either side of the block, so only the elapsed time
// can explain the different outcome.
TEST_F(BasePanelTest, OpeningShowsTheStoragePageWithTabsOrderedAndBlocksGridTouchesForHalfASecond)
{
    Store({Tank(1, 1), Tank(2, 3)});
    // Listeners are compared with this count, since the scene may hold others of its own.
    const size_t listeners = events().getListenerCount();
    scene->EnterBattleBase();
    EXPECT_TRUE(panel()->isVisible());
    EXPECT_TRUE(scene->IsBaseVisible());
    Node* root = panel()->GetLayout();
    EXPECT_TRUE(root->getChildByName("TouchForStart")->isVisible());
    EXPECT_TRUE(root->getChildByName("BattleStorageBk")->isVisible());
    EXPECT_FALSE(root->getChildByName("BattleStoreBk")->isVisible());
    EXPECT_TRUE(storage()->isVisible());
    // The open tab lies on top at 8 and the rest fall by position: tab 1 is at 6, tab 5 at 2.
    EXPECT_EQ(panel()->GetTabButton(0)->getLocalZOrder(), 8);
    for (int i = 1; i < 6; ++i)
        EXPECT_EQ(panel()->GetTabButton(i)->getLocalZOrder(), 7 - i) << "tab " << i;
    EXPECT_EQ(events().getListenerCount(), listeners + 1);

    // A tap on a stored tank while the block runs opens nothing.
    EXPECT_TRUE(panel()->IsTouchBlock());
    BattleStorageObject* item = storage()->GetStorageInfoByPosIdx(0, 0);
    Touch(Over(item), {}, Over(item));
    EXPECT_FALSE(panel()->GetTankInfoBox().IsVisble());
    // 0.6 s takes the clock just past the half-second block.
    run(0.6);
    EXPECT_FALSE(panel()->IsTouchBlock());
    Touch(Over(item), {}, Over(item));
    EXPECT_TRUE(panel()->GetTankInfoBox().IsVisble()) << "the tap maps to the stored tank";
    EXPECT_EQ(panel()->GetTankInfoBox().GetObjectId(), 1);

    // The store tab raises the store page.
    panel()->openStoreCallback(panel()->GetTabButton(1));
    EXPECT_EQ(panel()->GetTabButton(1)->getLocalZOrder(), 8);
    // Once it is not the open tab, tab 0 takes its resting place, 7 - 0 = 7.
    EXPECT_EQ(panel()->GetTabButton(0)->getLocalZOrder(), 7);
    EXPECT_TRUE(root->getChildByName("BattleStoreBk")->isVisible());
    EXPECT_FALSE(root->getChildByName("TouchForStart")->isVisible());
}

TEST_F(BasePanelTest, TwoOpeningsKeepOneSwallowingListenerAndClosingRemovesIt)
{
    const size_t listeners = events().getListenerCount();
    scene->EnterBattleBase();
    // Opened again without a close between, so a listener added per opening would make the count
    // rise by two.
    scene->EnterBattleBase();
    EXPECT_EQ(events().getListenerCount(), listeners + 1);
    ASSERT_NE(panel()->GetTouchListener(), nullptr);
    EXPECT_TRUE(panel()->GetTouchListener()->isSwallowTouches());
    EXPECT_EQ(panel()->GetTouchListener()->getNode(), panel()->GetLayout()->getChildByName("ImgBtBasebk"));

    ASSERT_NE(view()->pSpawnTag, nullptr);
    // Hidden first, so that its being visible after the close can only come from the close itself.
    view()->SetTagVisible(false);
    // No time is run after the opening, so the close button has to answer without waiting for the
    // touch block to end.
    Tap(panel()->GetLayout()->getChildByName("Btn_Close"));
    EXPECT_FALSE(panel()->isVisible());
    EXPECT_TRUE(view()->pSpawnTag->isVisible()) << "the spawn selector shows again";
    EXPECT_EQ(events().getListenerCount(), listeners);
    EXPECT_EQ(panel()->GetTouchListener(), nullptr);
}

// The fixture clears flags 1000 and 1003 in SetUp, so the first opening starts with the marker
// due.
TEST_F(BasePanelTest, TheFirstItemCarriesTheDeployMarkerUntilFlag1000)
{
    Store({Tank(1, 1), Tank(2, 1)});
    Open();
    ASSERT_NE(storage()->GetNewStageTag(), nullptr);
    EXPECT_EQ(storage()->GetNewStageTag()->getParent(), storage()->GetStorageInfoByPosIdx(0, 0));

    scene->CloseBase();
    store->m_player->SetMissionDone(1000, true);
    // Takes away the marker left by the first opening; otherwise the null check below could not
    // tell an old marker from a new one.
    storage()->ClearNewStage();
    Open();
    EXPECT_EQ(storage()->GetNewStageTag(), nullptr);
}

// The store tab's marker: flag 1003 unset, at most one stored item and more
// junka than the cheapest tank (an empty store's 9,999,999).
TEST_F(BasePanelTest, TheStoreTabMarkerFollowsFlag1003TheItemCountAndTheJunkaRule)
{
    struct Case {
        const char* name;
        int items;
        const char* junka;
        bool done;
        bool marked;
    } cases[] = {
        {"equal to the cheapest", 1, "9999999", false, false},
        {"one more", 1, "10000000", false, true},
        {"no items", 0, "10000000", false, true},
        {"two items", 2, "10000000", false, false},
        {"flag set", 1, "10000000", true, false},
    };
    // The rule is driven through this label's text: the cases change only the string shown, not
    // the store's battle money.
    auto* junka = dynamic_cast<zvengine::Text*>(scene->GetRoot()->getChildByName("Node_TopRight")->getChildByName("Txf_Junka"));
    ASSERT_NE(junka, nullptr);
    zvengine::Button* tab = panel()->GetTabButton(1);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<ZVStorageTankPk> items;
        for (int i = 0; i < c.items; ++i)
            items.push_back(Tank(i + 1, 1));
        Store(items);
        store->m_player->SetMissionDone(1003, c.done);
        junka->setString(c.junka);
        // The tab outlives each case, so a marker left by the previous one would be taken for this
        // opening's.
        tab->removeChildByName(BattleBaseManager::kNewStageName);
        scene->EnterBattleBase();
        EXPECT_EQ(tab->getChildByName(BattleBaseManager::kNewStageName) != nullptr, c.marked);
        // Closed so that the next case's EnterBattleBase is a fresh opening and decides the marker
        // anew.
        scene->CloseBase();
    }
}

TEST_F(BasePanelTest, TheStoreTabsMarkerSetsFlag1003OnceAndTheSettingsRecordKeepsIt)
{
    // No storage message is sent here, so the item count stays within the limit and 10,000,000 is
    // above 9,999,999: the marker is due.
    auto* junka = dynamic_cast<zvengine::Text*>(scene->GetRoot()->getChildByName("Node_TopRight")->getChildByName("Txf_Junka"));
    junka->setString("10000000");
    Open();
    zvengine::Button* tab = panel()->GetTabButton(1);
    ASSERT_NE(tab->getChildByName(BattleBaseManager::kNewStageName), nullptr);
    Tap(tab);
    EXPECT_EQ(tab->getChildByName(BattleBaseManager::kNewStageName), nullptr);
    EXPECT_TRUE(store->m_player->IsMissionDone(1003));
    // The tap has to write the flag twice, in the player's record and in the settings marks; the
    // steps below clear both in memory.
    EXPECT_TRUE(PlayerDataBase::m_settingdata.IsTutorialDone(1003));

    // A new login's record lacks the flag; the stored settings still hold it.
    store->m_player->SetMissionDone(1003, false);
    // Zeroed so that the mark can only return through LoadSetting, which reads the fake user
    // defaults linked by the fixture.
    PlayerDataBase::m_settingdata.nTutorialMarks = 0;
    store->LoadSetting();
    EXPECT_TRUE(PlayerDataBase::m_settingdata.IsTutorialDone(1003));
    scene->CloseBase();
    // The player's flag is still false and the junka still high enough, so the reloaded settings
    // mark alone must hold the marker back.
    scene->EnterBattleBase();
    EXPECT_EQ(tab->getChildByName(BattleBaseManager::kNewStageName), nullptr) << "the marker does not come back";
    // Flag 1000 was never set, so saving and loading 1003 must not bring it along.
    EXPECT_FALSE(PlayerDataBase::m_settingdata.IsTutorialDone(1000));
}

TEST_F(BasePanelTest, TheInfoBoxOpensWithTheAttachmentsPlaceInItsChain)
{
    // Flamer levels 101 -> 102 -> 103 (which names itself).
    const struct {
        int attachment;
        // An id outside the chain (999) and no attachment (0) both count as level 1.
        int level;
    } cases[] = {{101, 1}, {102, 2}, {103, 3}, {999, 1}, {0, 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.attachment);
        ZVStorageTankPk rec = Tank(1, 1, 0, c.attachment);
        // Called directly, without opening the panel or touching an item, so only the record
        // decides the level.
        panel()->InitTankInfoBox(rec);
        EXPECT_TRUE(panel()->GetTankInfoBox().IsVisble());
        EXPECT_EQ(panel()->GetTankInfoBox().GetChainLevel(), c.level);
        EXPECT_EQ(panel()->GetTankInfoBox().GetObjectId(), 1);
        // Closed each time, so the visibility check of the next case proves that its own call
        // opened the box.
        panel()->CloseTankInfoBox();
        EXPECT_FALSE(panel()->GetTankInfoBox().IsVisble());
    }
}

} // namespace
