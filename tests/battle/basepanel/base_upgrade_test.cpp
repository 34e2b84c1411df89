// The base upgrades: the tabs of the own bases, the list walking each chain,
// the long press, the start and cancel taps with their checks and the
// requests they send, the overlays, and the host's messages 60, 62, 64 and
// action code 20 patching slots and lists.
#include "basepanel_fixture.h"

#include "data/BaseUpgradeTableManager.h"
#include "data/BuildingTableManager.h"
#include "engine/render/ProgressTimer.h"
#include "engine/render/Sprite.h"
#include "foundation/zv_clock.h"
#include "ui/zvShadowLabel.h"
#include "ui/zvTips.h"

#include <gtest/gtest.h>

namespace {

using namespace basepaneltest;
using zvengine::TouchEventType;
using zvengine::Widget;

// The own bases: levels 1, 2, 3, 1, 1 (five, one more than the tabs), and
// an enemy base.
constexpr int kBase1 = 61, kBase2 = 62, kBase3 = 63, kBase4 = 64, kBase5 = 65, kEnemyBase = 66;

class BaseUpgradeTest : public BasePanelRouteTest {
protected:
    void SetUp() override
    {
        BasePanelRouteTest::SetUp();
        zvbattlerecords::Snapshot s = Snapshot();
        const int ids[] = {53, 410, 428, 53, 53, 53};
        const int objects[] = {kBase1, kBase2, kBase3, kBase4, kBase5, kEnemyBase};
        for (int i = 0; i < 6; ++i)
            s.buildings.push_back({zvbattlerecords::BuildingRecord(s.mapId, objects[i], ids[i], 30 * 64 + 4 + 4 * i,
                                                                   i == 5 ? 2 : 1)});
        Feed(s);
        ASSERT_TRUE(scene->IsViewReady());
        view()->pSelectSpawn.reset();
        store->m_team_info = ZVTeamInfo{};
        store->m_team_info.clearAllForSession();
        store->nBattleJunka = 100000;
        Open();
    }
    // The clock the fixture drives.
    static uint64_t Now() { return ZVGetTimeTick(); }
    ZVBtObject* Base(int id) const { return view()->latticeMap.find_bt_object(id); }
    zvengine::ListView* List() const { return panel()->GetBaseUpgradeList(); }
    // Opens the tab of base slot i (0..3).
    void OpenTab(int i)
    {
        panel()->openBaseUpgradeCallback(panel()->GetTabButton(2 + i));
        run(0.6);
    }
    // The shown upgrade ids in list order.
    std::vector<int> Shown() const
    {
        std::vector<int> out;
        for (const auto& row : List()->getItems())
            for (int i = 1; i <= 5; ++i) {
                Widget* cell = dynamic_cast<Widget*>(row->getChildByName("Image_" + std::to_string(i)));
                if (cell && cell->isVisible() && row->isVisible())
                    out.push_back(cell->getTag());
            }
        return out;
    }
    Widget* Cell(int upgrade) const
    {
        for (const auto& row : List()->getItems())
            for (int i = 1; i <= 5; ++i) {
                Widget* cell = dynamic_cast<Widget*>(row->getChildByName("Image_" + std::to_string(i)));
                if (cell && cell->isVisible() && cell->getTag() == upgrade)
                    return cell;
            }
        return nullptr;
    }
    void Tap(Widget* cell, int moves = 0)
    {
        ASSERT_NE(cell, nullptr);
        panel()->onTouchBaseUpgradeItem(cell, TouchEventType::Began);
        for (int i = 0; i < moves; ++i)
            panel()->onTouchBaseUpgradeItem(cell, TouchEventType::Moved);
        panel()->onTouchBaseUpgradeItem(cell, TouchEventType::Ended);
    }
    void SetMask(int base, uint64_t mask)
    {
        zvbattlerecords::Batch b;
        b.code(battle_baseupgrade_change).i(base).q(mask);
        Feed(b);
    }
    void Deliver62(int base, int upgrade, uint64_t end)
    {
        ZuvaPacket pk;
        pk.set_msg_type(62);
        pk.set_int(base);
        pk.set_int(upgrade);
        pk.set_uint64(end);
        pk.restart();
        m_pRealBattleClient->OnRecvPkMsgProcess(&pk);
    }
    void Deliver64(int base, int upgrade)
    {
        ZuvaPacket pk;
        pk.set_msg_type(64);
        pk.set_int(base);
        pk.set_int(upgrade);
        pk.restart();
        m_pRealBattleClient->OnRecvPkMsgProcess(&pk);
    }
    void Deliver60(const ZVTeamInfo& team)
    {
        ZuvaPacket pk;
        pk.set_msg_type(60);
        pk.set(&team, sizeof team);
        pk.restart();
        m_pRealBattleClient->OnRecvPkMsgProcess(&pk);
    }
    static zvengine::ProgressTimer* Cover(Widget* cell)
    {
        return cell ? dynamic_cast<zvengine::ProgressTimer*>(cell->getChildByName("coolling")) : nullptr;
    }
    static bool Shown(Widget* cell, const char* child)
    {
        zvengine::Node* n = cell->getChildByName(child);
        return n && n->isVisible();
    }
};

TEST_P(BaseUpgradeTest, TabsListAtMostFourOwnBasesWithIconNameAndHp)
{
    const char* icons[] = {"sp_base1icon.png", "sp_base2icon.png", "sp_base3icon.png", "sp_base1icon.png"};
    const int objects[] = {kBase1, kBase2, kBase3, kBase4};
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        zvengine::Button* tab = panel()->GetTabButton(2 + i);
        EXPECT_TRUE(tab->isVisible());
        EXPECT_EQ(tab->getTag(), objects[i]);
        auto* icon = dynamic_cast<zvengine::Sprite*>(tab->getChildByName("sp_baseicon"));
        EXPECT_EQ(icon->getFrame(), zvengine::Sprite::createWithFrameName(icons[i])->getFrame());
        ZVBtObject* base = Base(objects[i]);
        EXPECT_EQ(dynamic_cast<zvengine::Text*>(tab->getChildByName("hpHubValue"))->getString(),
                  std::to_string(base->nLife * 100 / base->pBuildingRow->m_nMaxHp) + "%");
    }
    // Hit points fall: the tabs follow.
    Base(kBase2)->nLife = Base(kBase2)->pBuildingRow->m_nMaxHp / 2;
    panel()->updateBaseUpgradeMune_Hub();
    EXPECT_EQ(dynamic_cast<zvengine::Text*>(panel()->GetTabButton(3)->getChildByName("hpHubValue"))->getString(),
              "50%");

    // Opening a tab shows its list, asks for the team record and moves the camera there.
    OpenTab(1);
    EXPECT_TRUE(List()->isVisible());
    EXPECT_EQ(List()->getTag(), kBase2);
    const auto sent = SentOf(59);
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].route, Route());
    EXPECT_TRUE(sent[0].ints.empty());
}

TEST_P(BaseUpgradeTest, TheListWalksEachChainToItsFirstOpenLevelWithinTheBaseLevel)
{
    Table_BaseUpgrade* armor1 = BaseUpgradeTableManager::GetInstance()->GetDataById(2);
    OpenTab(0); // level 1
    EXPECT_EQ(Shown(), (std::vector<int>{1, 2, 6}));
    OpenTab(2); // level 3
    EXPECT_EQ(Shown(), (std::vector<int>{1, 2, 3, 6}));
    EXPECT_TRUE(Shown(Cell(2), "junka"));
    EXPECT_FALSE(Shown(Cell(2), "sp_complete"));
    // Armour 1 and 2 done: armour 3 (done mark 1) is offered; all three
    // done: it shows complete without its cost.
    SetMask(kBase3, 0b1010);
    EXPECT_EQ(Shown(), (std::vector<int>{1, 5, 3, 6}));
    SetMask(kBase3, 0b11010);
    EXPECT_EQ(Shown(), (std::vector<int>{1, 5, 3, 6}));
    EXPECT_TRUE(Shown(Cell(5), "sp_complete"));
    EXPECT_FALSE(Shown(Cell(5), "junka"));
    EXPECT_FALSE(Shown(Cell(5), "junkaiIcon"));

    // A level-1 base with armour 1 done cannot take armour 2 (level 2): it
    // keeps armour 1, complete when its mark says so.
    const uint8_t mark = armor1->m_nDoneMark;
    armor1->m_nDoneMark = 1;
    OpenTab(0);
    SetMask(kBase1, 0b10);
    EXPECT_EQ(Shown(), (std::vector<int>{1, 2, 6}));
    EXPECT_TRUE(Shown(Cell(2), "sp_complete"));
    armor1->m_nDoneMark = mark;

    // Costs recolour at exactly the price when the money message comes.
    auto* cost = dynamic_cast<zvShadowLabel*>(Cell(6)->getChildByName("junka"));
    Money(300);
    EXPECT_EQ(cost->getText()->getColor(), (zvengine::Color3B{204, 220, 231}));
    Money(299);
    EXPECT_EQ(cost->getText()->getColor(), (zvengine::Color3B{255, 30, 0}));
}

TEST_P(BaseUpgradeTest, ALongPressShowsTheTooltipAndMovesOrItsReleaseStartNothing)
{
    OpenTab(0);
    Widget* cell = Cell(2);
    panel()->onTouchBaseUpgradeItem(cell, TouchEventType::Began);
    run(0.7);
    EXPECT_NE(dynamic_cast<zvTips*>(running()->getChildByTag(6000)), nullptr);
    panel()->onTouchBaseUpgradeItem(cell, TouchEventType::Ended);
    EXPECT_EQ(running()->getChildByTag(6000), nullptr);
    EXPECT_TRUE(SentOf(61).empty());
    Tap(cell, 5);
    EXPECT_TRUE(SentOf(61).empty()) << "five moves";
    Tap(cell, 4);
    const auto sent = SentOf(61);
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].route, Route());
    EXPECT_EQ(sent[0].ints, (std::vector<int32_t>{kBase1, 2}));
}

TEST_P(BaseUpgradeTest, ATapStartsAfterTheChecksAndIsThrottled)
{
    OpenTab(0);
    // Every usable worker busy: refused with chat 472 though the money suffices.
    for (int i = 0; i < store->m_team_info.nWorkerCount; ++i)
        store->m_team_info.workers[i] = BastUpgradeWorker{kBase4, 6, Now() + 60000};
    Tap(Cell(2));
    EXPECT_TRUE(SentOf(61).empty());
    EXPECT_EQ(LastChatLine(), zvChatText(472));
    store->m_team_info.clearAllForSession();
    // Money one short of the cost: chat 326.
    store->nBattleJunka = 199;
    Tap(Cell(2));
    EXPECT_TRUE(SentOf(61).empty());
    EXPECT_EQ(LastChatLine(), zvChatText(326));
    // Enough: one request, the second tap within 0.5 s is swallowed.
    store->nBattleJunka = 200;
    Tap(Cell(2));
    Tap(Cell(2));
    EXPECT_EQ(SentOf(61).size(), 1u);
    run(0.6);
    store->nBattleJunka = 300;
    Tap(Cell(6));
    const auto sent = SentOf(61);
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(sent[1].ints, (std::vector<int32_t>{kBase1, 6}));
    EXPECT_EQ(store->nBattleJunka, 300) << "the money changes only by the host";
}

TEST_P(BaseUpgradeTest, ADoubleTapOnABusyUpgradeSendsOneCancel)
{
    OpenTab(0);
    Deliver62(kBase1, 2, Now() + 8000);
    ASSERT_NE(store->m_team_info.getBastUpgradeWorker(kBase1, 2), nullptr);
    ASSERT_NE(Cover(Cell(2)), nullptr);
    Tap(Cell(2));
    EXPECT_TRUE(SentOf(63).empty()) << "the first tap only refuses";
    Tap(Cell(2));
    auto sent = SentOf(63);
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].route, Route());
    EXPECT_EQ(sent[0].ints, (std::vector<int32_t>{kBase1, 2}));
    Tap(Cell(2));
    EXPECT_EQ(SentOf(63).size(), 1u) << "a third tap opens a new window";
    run(0.6);
    Tap(Cell(2));
    EXPECT_EQ(SentOf(63).size(), 1u);

    // The host's answer 64 frees the worker and takes the cover off.
    Deliver64(kBase1, 2);
    EXPECT_EQ(store->m_team_info.getBastUpgradeWorker(kBase1, 2), nullptr);
    EXPECT_EQ(Cover(Cell(2)), nullptr);
}

TEST_P(BaseUpgradeTest, OverlaysStartAtTheShareOfTheReducedTimeAndRunOutWithIt)
{
    Table_BaseUpgrade* repair = BaseUpgradeTableManager::GetInstance()->GetDataById(1);
    const Table_BaseUpgrade savedRepair = *repair;
    repair->m_nCoolTime = 10000;
    OpenTab(2);
    // Armour 3 done (30 %): armour 1's 10 s build takes 7 s.
    SetMask(kBase3, 0b10000);
    ASSERT_EQ(Base(kBase3)->GetBaseUpgradeProjValue(), 30);
    // More left than the whole time: 100 % over the total only.
    Deliver62(kBase3, 2, Now() + 20000);
    zvengine::ProgressTimer* cover = Cover(Cell(2));
    ASSERT_NE(cover, nullptr);
    EXPECT_FLOAT_EQ(cover->getPercentage(), 100);
    run(6.8);
    EXPECT_NE(Cover(Cell(2)), nullptr);
    run(0.4);
    EXPECT_EQ(Cover(Cell(2)), nullptr) << "gone after 7 s";
    // The repair cools over its unreduced 10 s: 5 s left is half.
    Deliver62(kBase3, 1, Now() + 5000);
    ASSERT_NE(Cover(Cell(1)), nullptr);
    EXPECT_FLOAT_EQ(Cover(Cell(1))->getPercentage(), 50);
    EXPECT_NE(store->m_team_info.getBastUpgradeCoollingItem(kBase3, 1), nullptr);
    // Finished (end tick 0): the cooling slot empties.
    Deliver62(kBase3, 1, 0);
    EXPECT_EQ(store->m_team_info.getBastUpgradeCoollingItem(kBase3, 1), nullptr);
    *repair = savedRepair;
}

TEST_P(BaseUpgradeTest, TheTeamRecordRedrawsEveryCoverAndUpgradeThreeClosesThePanel)
{
    OpenTab(0);
    ZVTeamInfo team{};
    team.clearAllForSession();
    team.workers[0] = BastUpgradeWorker{kBase1, 2, Now() + 5000};
    team.coolings[0] = BastUpgradeWorker{kBase1, 6, Now() + 4000};
    team.workers[1] = BastUpgradeWorker{kBase2, 6, Now() + 4000};
    Deliver60(team);
    ASSERT_NE(Cover(Cell(2)), nullptr);
    EXPECT_FLOAT_EQ(Cover(Cell(2))->getPercentage(), 50);
    EXPECT_EQ(Cover(Cell(6)), nullptr) << "a building upgrade's worker slot decides, not another base's";
    EXPECT_EQ(Cover(Cell(1)), nullptr);

    // A list whose base is no longer on the field falls back to the storage page.
    List()->setTag(999);
    Deliver60(team);
    EXPECT_FALSE(List()->isVisible());
    EXPECT_TRUE(panel()->GetLayout()->getChildByName("TouchForStart")->isVisible());
    Deliver62(kBase1, 3, Now() + 1000);
    EXPECT_FALSE(panel()->isVisible()) << "upgrade 3 closes the panel";
}

INSTANTIATE_TEST_SUITE_P(LocalHost, BaseUpgradeTest, ::testing::Bool(),
                         [](const auto& info) { return info.param ? "host" : "client"; });

} // namespace
