// The tank info box's buttons: what Fight, UnAssemble, Sell, Buy and AI
// control send, their refusals, and the first deploy's tutorial step.
#include "basepanel_fixture.h"

#include "data/MapInfoTableManager.h"
#include "ui/zvTag.h"

#include <gtest/gtest.h>

namespace {

using namespace basepaneltest;

// Shared steps for the box tests: open the box on a stored item, find its buttons by name and
// accept a dialog. The helpers use ASSERT, which on failure returns from the helper itself and not
// from the test that called it.
class InfoBoxTest : public BasePanelRouteTest {
protected:
    // A tap on the stored item opens its box.
    void OpenBoxFor(int objectId)
    {
        Open();
        // Opening steps the spawn selector to the own spawn building; the
        // cases choose for themselves.
        view()->pSelectSpawn.reset();
        // The lookup comes after Open, so the item has its place in the shown grid when Over asks
        // for it.
        BattleStorageObject* item = storage()->GetStorageInfoById(objectId);
        ASSERT_NE(item, nullptr);
        // A touch without moves that ends where it began counts as a tap, not as a drag.
        Touch(Over(item), {}, Over(item));
        ASSERT_TRUE(panel()->GetTankInfoBox().IsVisble());
    }
    // Gives null when the named control is not a button.
    zvengine::Button* Button(const char* name) const { return dynamic_cast<zvengine::Button*>(Info(name)); }
    // Runs the confirm action of the newest dialog directly, without a tap on its button. It fails
    // if no dialog is open.
    void Confirm()
    {
        auto d = Dialogs();
        ASSERT_FALSE(d.empty());
        d.back()->confirmAction();
    }
};

// Request 14 carries the tank's battle id, the spawn object and a cell. A building leaves the cell
// at 0, 0, while a stay point puts -1 in place of the object.
TEST_P(InfoBoxTest, FightSendsNothingWithoutASpawnPointElseTheStayCellOrZeroes)
{
    Store({Tank(1, 1), Tank(2, 3)});
    OpenBoxFor(1);
    ASSERT_TRUE(Button("Btn_Fight")->isVisible());
    Tap(Button("Btn_Fight"));
    EXPECT_TRUE(SentLog().empty()) << "no spawn point chosen";
    // A refused Fight leaves the box open, so the same tank can be sent once a spawn point is
    // chosen.
    EXPECT_TRUE(panel()->GetTankInfoBox().IsVisble());

    SelectSpawnBuilding();
    Tap(Button("Btn_Fight"));
    auto sent = SentOf(14);
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].route, Route());
    EXPECT_EQ(sent[0].ints, (std::vector<int32_t>{1, kSpawnObject, 0, 0}));
    EXPECT_FALSE(panel()->GetTankInfoBox().IsVisble());
    EXPECT_TRUE(panel()->IsTouchBlock());

    // The successful Fight closed the box and blocked touches. The next tap on the grid has to
    // wait for the block to end.
    run(0.6);
    SelectStayPoint(7, 9);
    // Choosing a stay point drops the building chosen before. This is where the -1 in the second
    // request comes from.
    ASSERT_EQ(view()->GetSpawnBuildingClient(), -1);
    Touch(Over(storage()->GetStorageInfoById(2)), {}, Over(storage()->GetStorageInfoById(2)));
    Tap(Button("Btn_Fight"));
    sent = SentOf(14);
    // The log still holds the first request, so the new one is the second entry.
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(sent[1].ints, (std::vector<int32_t>{2, -1, 7, 9}));
}

// The tutorial marker moves from the grid to the info box and disappears with the first Fight. The
// second deploy must still send its request 14 but repeat none of the tutorial work.
TEST_P(InfoBoxTest, TheFirstDeploySetsFlag1000OnTheRecordAndTheHostAndTellsTheAccountServerOnce)
{
    Store({Tank(1, 1), Tank(2, 1)});
    Open();
    EXPECT_NE(storage()->GetNewStageTag(), nullptr);
    BattleStorageObject* first = storage()->GetStorageInfoById(1);
    Touch(Over(first), {}, Over(first));
    EXPECT_EQ(storage()->GetNewStageTag(), nullptr) << "a tap on the grid takes the item marker";
    EXPECT_NE(panel()->GetTankInfoBox().GetNewStageTag(), nullptr);
    SelectSpawnBuilding();
    // The host's flag is cleared first, so a true value afterwards can only come from this Fight.
    host->GetLocalLink().SetMissionDone(1000, false);
    Tap(Button("Btn_Fight"));
    EXPECT_TRUE(store->m_player->IsMissionDone(1000));
    EXPECT_TRUE(PlayerDataBase::m_settingdata.IsTutorialDone(1000));
    // The host's copy is set only when this phone is the host. As a client, the flag stays false
    // here and only the player's record and the settings carry it.
    EXPECT_EQ(host->GetLocalLink().IsMissionDone(1000), BattleFeild::bLocalHost);
    EXPECT_EQ(panel()->GetTankInfoBox().GetNewStageTag(), nullptr);

    run(0.6);
    Touch(Over(storage()->GetStorageInfoById(2)), {}, Over(storage()->GetStorageInfoById(2)));
    EXPECT_EQ(panel()->GetTankInfoBox().GetNewStageTag(), nullptr);
    Tap(Button("Btn_Fight"));
    const auto account = AccountOf(13);
    // Both deploys are in the log by now, so one entry proves that the second did not report
    // again.
    ASSERT_EQ(account.size(), 1u);
    EXPECT_EQ(account[0].route, "account");
    EXPECT_EQ(account[0].ints, (std::vector<int32_t>{1000}));
    EXPECT_EQ(SentOf(14).size(), 2u);
}

TEST_P(InfoBoxTest, UnAssembleAndSellSendTheirRequestsSellAfterItsConfirmation)
{
    // A tank of price 100 with the flamer (price 60): 20 + 12.
    Store({Tank(1, 1, 0, 101), Tank(2, 3)});
    OpenBoxFor(1);
    // Each part sells for a fifth of its price: 100 / 5 = 20 for the tank and 60 / 5 = 12 for the
    // attachment, 32 together.
    EXPECT_EQ(BattleTankInfoBox::SellValue(storage()->GetStorageInfoById(1)->GetInfo()), 32);
    ASSERT_TRUE(Button("Btn_UnAssemble")->isVisible());
    // UnAssemble sends at once. It asks for no confirmation, unlike Sell below.
    Tap(Button("Btn_UnAssemble"));
    auto sent = SentOf(22);
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].route, Route());
    EXPECT_EQ(sent[0].ints, (std::vector<int32_t>{1}));
    EXPECT_FALSE(panel()->GetTankInfoBox().IsVisble());

    run(0.6);
    Touch(Over(storage()->GetStorageInfoById(1)), {}, Over(storage()->GetStorageInfoById(1)));
    // The callback is called directly instead of through a tap on the button.
    panel()->GetTankInfoBox().sellCallback(nullptr);
    // The dialog quotes the same 32 that SellValue computed, so the player confirms the amount
    // calculated above.
    EXPECT_EQ(LastDialogText(), ZVChatFormatInt(122, 32));
    EXPECT_TRUE(SentOf(21).empty()) << "not before the confirmation";
    Confirm();
    sent = SentOf(21);
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].ints, (std::vector<int32_t>{1}));
    EXPECT_FALSE(panel()->GetTankInfoBox().IsVisble());
}

// Each refused case breaks one condition only, which ties the message to its cause. Money equal to
// the price is enough, and 99 stored items still leave room while 100 do not.
TEST_P(InfoBoxTest, BuyRefusesAFullStorageAndShortMoneyAndSendsCodeAndLevel)
{
    const int price = store->GetTankPrice(1);
    // A price above zero keeps the "one short" case from needing negative money.
    ASSERT_GT(price, 0);
    struct Case {
        const char* name;
        int items;
        int money;
        // Any other value is the id of the chat text that the refusal dialog shows.
        int refusal; // 0: sent
    } cases[] = {
        {"exactly the price", 1, price, 0},
        {"one short", 1, price - 1, 124},
        {"99 stored", 99, price, 0},
        {"100 stored", 100, price, 121},
    };
    Open();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SentLog().clear();
        for (zvDialogBox* d : Dialogs())
            d->removeFromParent();
        std::vector<ZVStorageTankPk> items;
        // Battle ids count up from 500, so 100 items take 500 to 599 without a duplicate.
        for (int i = 0; i < c.items; ++i)
            items.push_back(Tank(500 + i, 1));
        Store(items);
        store->nBattleJunka = c.money;
        // The arguments are the offer's code, its generation and its level. The request below
        // repeats the first and the third.
        panel()->CreateStoreInfoBox(1, 0, 1);
        ASSERT_TRUE(Button("Btn_Buy")->isVisible());
        EXPECT_FALSE(Button("Btn_Fight")->isVisible());
        EXPECT_EQ(Button("Btn_Buy")->getTitleText(), std::to_string(price));
        Tap(Button("Btn_Buy"));
        if (c.refusal) {
            EXPECT_TRUE(SentLog().empty());
            EXPECT_EQ(LastDialogText(), zvChatText(c.refusal));
            // A refusal keeps the offer on screen, whereas a sent purchase closes the box.
            EXPECT_TRUE(panel()->GetTankInfoBox().IsVisble());
        } else {
            const auto sent = SentOf(9);
            ASSERT_EQ(sent.size(), 1u);
            EXPECT_EQ(sent[0].route, Route());
            EXPECT_EQ(sent[0].ints, (std::vector<int32_t>{1, 1}));
            EXPECT_FALSE(panel()->GetTankInfoBox().IsVisble());
        }
        // Waits out the touch block that a closed box leaves, so the next case's tap on Buy is
        // accepted.
        run(0.6);
    }
}

// Request 17 holds the tank's battle id and the spawn object, with 0 when nothing is chosen. A
// stay point is not accepted for it, and that refusal comes after the confirmation, as a chat
// line.
TEST_P(InfoBoxTest, AIControlAsksThenSendsTheSpawnPointAndRefusesTheStayPoint)
{
    Store({Tank(1, 1), Tank(2, 3)});
    OpenBoxFor(1);
    panel()->GetTankInfoBox().AIcontrolCallback(nullptr);
    EXPECT_EQ(LastDialogText(), zvChatText(39));
    Confirm();
    auto sent = SentOf(17);
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].route, Route());
    EXPECT_EQ(sent[0].ints, (std::vector<int32_t>{1, 0})) << "no spawn point: the host chooses";

    run(0.6);
    Touch(Over(storage()->GetStorageInfoById(2)), {}, Over(storage()->GetStorageInfoById(2)));
    SelectStayPoint(4, 4);
    ZVSeamCalls().clear();
    panel()->GetTankInfoBox().AIcontrolCallback(nullptr);
    Confirm();
    // The one entry is the request for tank 1 from above.
    EXPECT_EQ(SentOf(17).size(), 1u) << "nothing more sent";
    EXPECT_EQ(LastChatLine(), zvChatText(313));
    EXPECT_TRUE(panel()->GetTankInfoBox().IsVisble());

    // The refusal left the box open on tank 2, so a new spawn choice is enough and no further tap
    // on the item is needed.
    SelectSpawnBuilding();
    panel()->GetTankInfoBox().AIcontrolCallback(nullptr);
    Confirm();
    sent = SentOf(17);
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(sent[1].ints, (std::vector<int32_t>{2, kSpawnObject}));
}

// Sell and AI control need at least two tanks as well as their flag. One item hides both buttons
// although both flags are 1.
TEST_P(InfoBoxTest, ButtonsFollowTheModeTheStoredCountAndTheMapsConsoleFlags)
{
    Table_MapInfo* row = MapInfoTableManager::GetInstance()->GetDataById(battletest::kRecordsMap);
    ASSERT_NE(row, nullptr);
    // The table row is shared with other tests and edited in place. Entry 4 governs Sell and entry
    // 5 AI control, and both are put back at the end.
    const uint8_t saved[2] = {row->m_nConsole[4], row->m_nConsole[5]};
    struct Case {
        const char* name;
        int items;
        uint8_t sell, ai;
        bool sellShown, aiShown;
    } cases[] = {
        {"one item", 1, 1, 1, false, false},
        {"two items, both flags", 2, 1, 1, true, true},
        {"two items, sell only", 2, 1, 0, true, false},
        {"two items, no flags", 2, 0, 0, false, false},
    };
    Open();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The flags have to be in place before the fill below, which decides what the buttons
        // show.
        row->m_nConsole[4] = c.sell;
        row->m_nConsole[5] = c.ai;
        std::vector<ZVStorageTankPk> items;
        for (int i = 0; i < c.items; ++i)
            items.push_back(Tank(i + 1, 1));
        Store(items);
        ZVStorageTankPk rec = items[0];
        panel()->InitTankInfoBox(rec);
        EXPECT_TRUE(Button("Btn_Fight")->isVisible()) << "no control tank";
        EXPECT_FALSE(Button("Btn_UnAssemble")->isVisible()) << "no attachment";
        EXPECT_EQ(Button("Btn_Sell")->isVisible(), c.sellShown);
        EXPECT_EQ(Button("Btn_AIControl")->isVisible(), c.aiShown);
        EXPECT_FALSE(Button("Btn_Buy")->isVisible());
    }
    // The same box filled for a store offer shows only buy, cancel and close.
    panel()->CreateStoreInfoBox(3, 0, 1);
    for (const char* name : {"Btn_Fight", "Btn_UnAssemble", "Btn_Sell", "Btn_AIControl"})
        EXPECT_FALSE(Button(name)->isVisible()) << name;
    EXPECT_TRUE(Button("Btn_Buy")->isVisible());
    EXPECT_TRUE(Button("Btn_Cancel")->isVisible());
    EXPECT_TRUE(Button("Btn_Close")->isVisible());
    // A store offer has no stored item behind it, so the box must not keep the one from the fill
    // before.
    EXPECT_EQ(panel()->GetTankInfoBox().GetStorageObject(), nullptr);
    Tap(Button("Btn_Cancel"));
    EXPECT_FALSE(panel()->GetTankInfoBox().IsVisble());
    row->m_nConsole[4] = saved[0];
    row->m_nConsole[5] = saved[1];
}

// A derived fixture is a test suite of its own and needs its own instantiation. The one for
// BasePanelRouteTest does not run these tests.
INSTANTIATE_TEST_SUITE_P(LocalHost, InfoBoxTest, ::testing::Bool(),
                         [](const auto& info) { return info.param ? "host" : "client"; });

} // namespace

namespace {

using namespace basepaneltest;

// The whole road on this phone's own host: the box's purchase reaches the
// host's real processor, whose storage message comes back into the grid.
TEST_F(BasePanelTest, ABuyOnTheLocalHostComesBackAsAStoredTank)
{
    // Requests now reach the real host code and get an answer. This has to be set before the tap
    // on Buy.
    GhostProcessor::m_pGhostProcessor = m_pRealHostProcessor;
    BattleFeild::bLocalHost = true;
    ZVUserTankShp* tank = host->GetLocalLink().GetControlTank();
    ASSERT_NE(tank, nullptr);
    // The player owns tank 1; the host's copy of the player is refreshed.
    store->m_player->tanks[0].nStep = 1000;
    // The refresh must follow the change to the player's record, or the host would still work with
    // the old copy. The assertion below checks that tank 1, at index 0, now counts as owned.
    host->UpdateGameBase();
    ASSERT_GE(host->GetLocalLink().GetGeneration(0), 0);
    // The money exists twice. The panel checks nBattleJunka before it sends, and the host takes
    // the price from its own tank, so both need enough.
    tank->SetJunka(100000);
    store->nBattleJunka = 100000;
    Store({});
    Open();
    panel()->CreateStoreInfoBox(1, 0, 1);
    Tap(dynamic_cast<zvengine::Button*>(Info("Btn_Buy")));
    // No time passes between the tap and this check: the request, the host's work and its answer
    // all run inside the tap.
    ASSERT_EQ(storage()->GetCount(), 1) << "message 10 came back";
    EXPECT_EQ(storage()->GetStorageInfoByPosIdx(0, 0)->GetInfo().nTankId, 1);
    EXPECT_LT(tank->GetJunka(), 100000);
}

} // namespace
