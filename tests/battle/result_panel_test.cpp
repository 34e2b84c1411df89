/*
 * Drives the battle's result panel inside a built scene and reads back its nodes, sounds and
 * account requests. A test first writes the inputs straight into memory (mission entries, reward
 * cache, damage, map mode), then shows the panel with setVisible(true), reports a battle end with
 * SetWinOrLose where it needs one, and moves the clock with run. That order matters, because the
 * panel turns the inputs into texts and icons during those calls. The reward cache and the map
 * table outlive a test, so SetUp zeroes the first and TearDown puts back a changed mode in the
 * second.
 */
#include "tests/battle/account_capture.h"
#include "tests/battle/battle_records_fixture.h"
#include "tests/battle/city_layer_fake.h"

#include "app/zv_texts.h"
#include "battle/hud/BattleLoading.h"
#include "battle/hud/BattleMissionRecord.h"
#include "data/ChatTableManager.h"
#include "data/MapInfoTableManager.h"
#include "engine/audio/AudioEngine.h"
#include "engine/audio/RecordingAudioBackend.h"
#include "engine/render/FrameCache.h"
#include "engine/render/Sprite.h"
#include "engine/ui/Text.h"
#include "engine/ui/TextAtlas.h"
#include "ui/zvItem.h"

#include <cstring>

namespace {

using battletest::kRecordsMap;
using zvengine::Node;

// The result panel of the scene over the records map (mode 3), with the
// account client's frames captured and the storage cards made as plain
// nodes.
class ResultPanelTest : public battletest::BattleRecordsTest {
protected:
    void SetUp() override
    {
        // The base part comes first: the scene and the store used below are its work.
        BattleRecordsTest::SetUp();
        ZVBattleUpperParts parts;
        // Stands in for the real storage card: a bare node tagged with the tank id, enough to
        // check count, place and opacity. It must be installed before a win makes the panel build
        // its cards.
        parts.makeStorageCard = [](const ZVStorageTankPk& e) {
            Node* card = zvengine::Node::create();
            card->setTag(e.nTankId);
            return card;
        };
        ZVSetBattleUpperParts(parts);
        Feed(BaseSnapshot());
        ASSERT_TRUE(scene->IsViewReady());
        account = std::make_unique<battletest::AccountCapture>();
        // The cache is static, so rewards written by one test would otherwise show up in the next.
        std::memset(&PlayerDataBase::m_btend_rewardcache_data, 0, sizeof PlayerDataBase::m_btend_rewardcache_data);
        store->m_player->nLevelHard = bt_map_levelhard_normal;
        // Cleared last, so that sounds and seam calls made while the scene was built don't count
        // as the test's own.
        Audio()->clear();
        ZVSeamCalls().clear();
    }
    void TearDown() override
    {
        // The row belongs to the shared table, so a changed mode would leak into later tests. A
        // savedMode of -1 means SetMapMode was not called.
        if (row && savedMode >= 0)
            row->m_nMapType = savedMode;
        account.reset();
        BattleRecordsTest::TearDown();
        ZVSetBattleUpperParts({});
        // Released after the base teardown because the scene holds a plain pointer to the city
        // layer, which GetCityScene returns.
        city.reset();
    }
    static zvengine::RecordingAudioBackend* Audio()
    {
        return dynamic_cast<zvengine::RecordingAudioBackend*>(zvengine::AudioEngine::Instance()->backend());
    }
    // Looks through the calls since the last clear, which SetUp makes, so a sound from an earlier
    // step of the same test still counts.
    static bool Played(const std::string& file)
    {
        for (const auto& c : Audio()->calls())
            if (c.op == zvengine::RecordingAudioBackend::Op::Play && c.file == file)
                return true;
        return false;
    }
    BattleMissionRecord& panel() { return scene->GetMissionRecord(); }
    // Walks down from the panel's layout one name at a time and gives null as soon as a name is
    // missing. For "Node_Mission1/Txf_Mission1_1" the slash is at 13, so the first child is looked
    // up from characters 0 to 12 and the second from 14 to the end.
    Node* find(const std::string& path) const
    {
        Node* n = scene->GetMissionRecord().GetLayout();
        size_t from = 0;
        while (n && from <= path.size()) {
            const size_t slash = path.find('/', from);
            n = n->getChildByName(path.substr(from, slash == std::string::npos ? std::string::npos : slash - from));
            if (slash == std::string::npos)
                break;
            from = slash + 1;
        }
        return n;
    }
    std::string text(const std::string& path) const
    {
        auto* t = dynamic_cast<zvengine::Text*>(find(path));
        return t ? t->getString() : "<none>";
    }
    // False covers three cases: no such sprite, a hidden one, or another frame on it.
    bool shows(const std::string& path, const char* frame) const
    {
        auto* s = dynamic_cast<zvengine::Sprite*>(find(path));
        return s && s->isVisible() && s->isFrameDisplayed(zvengine::FrameCache::Instance()->getFrame(frame));
    }
    // An entry takes 16 bytes: the id at 0, the state at 4 and the progress at 8, the other bytes
    // being left alone. Entry 1 thus has its id at 16, its state at 20 and its progress at 24.
    void SetEntry(int i, int32_t id, uint8_t state, int32_t progress)
    {
        uint8_t* at = panel().missionData + 16 * i;
        std::memcpy(at, &id, 4);
        at[4] = state;
        std::memcpy(at + 8, &progress, 4);
    }
    // The discoveries follow the four entries, 4 * 16 = 64 bytes in, at four bytes apiece: k = 2
    // writes at 72.
    void SetDiscovered(int k, int32_t kind) { std::memcpy(panel().missionData + 64 + 4 * k, &kind, 4); }
    // The records map's row with another mode for this test.
    void SetMapMode(int mode)
    {
        row = MapInfoTableManager::GetInstance()->GetDataById(kRecordsMap);
        ASSERT_NE(row, nullptr);
        // Kept on the first call alone, since on a second call, as in a loop over modes, the row
        // already holds a test value.
        if (savedMode < 0)
            savedMode = row->m_nMapType;
        row->m_nMapType = mode;
    }

    std::unique_ptr<battletest::AccountCapture> account;
    std::unique_ptr<battletest::CityLayerFake> city;
    // Borrowed from the table, not owned; null until SetMapMode runs.
    Table_MapInfo* row = nullptr;
    int savedMode = -1;
};

// The mission view: the main mission's texts, each line's mark, kind
// icons and progress text used as a format, and the discovery icons.
TEST_F(ResultPanelTest, TheMissionViewShowsMissionsMarksIconsAndDiscoveries)
{
    // Entry 0 fills the main line and entries 1 to 3 the lines of Node_Mission2. State 1 shows as
    // a tick and state 2 as a fork, while id 0 and an id without a row both hide their line.
    SetEntry(0, 201, 1, 4);  // survive (kind 8, goal 10): nothing appended
    SetEntry(1, 101, 2, 2);  // destroy %d tanks (kind 3, goal 10)
    SetEntry(2, 0, 0, 0);    // none
    SetEntry(3, 9999, 1, 0); // no row
    // Slot k fills icon k + 1: kind 5 in slot 0 gives build_305 on icon 1, the untouched slot 1
    // hides icon 2, and kind 12 gives build_312 on icon 3.
    SetDiscovered(0, 5);
    SetDiscovered(2, 12);
    // Shown beforehand, so that finding the controls hidden afterwards proves the panel did it.
    scene->GetControlLayer()->setVisible(true);
    panel().setVisible(true);

    EXPECT_TRUE(panel().isVisible());
    EXPECT_FALSE(scene->GetControlLayer()->isVisible());
    EXPECT_FLOAT_EQ(view()->fInputDelay, 0.4f);
    EXPECT_TRUE(find("Btn_OK")->isVisible());
    EXPECT_FALSE(find("Btn_ResetGame")->isVisible());
    const std::string level = ChatTableManager::GetInstance()->GetMapLevelString(bt_map_levelhard_normal);
    EXPECT_EQ(text("Node_MainMission/Txf_MissionName"), "Hold the ridge(" + level + ")");
    EXPECT_EQ(text("Node_MainMission/Txf_MissionDesc"), "Survive the waves on the ridge.");
    EXPECT_EQ(text("Node_Mission1/Txf_MissionName1"), ZVChatText(163));

    EXPECT_EQ(text("Node_Mission1/Txf_Mission1_1"), "Survive for 10 minutes");
    EXPECT_TRUE(shows("Node_Mission1/Txf_Mission1_1/SelectTag", "tick_s.png"));
    // Kinds 4, 1 (not done: 301), 3; the rest hidden.
    const std::string main = "Node_Mission1/Txf_Mission1_1/Txf_Reward/item";
    EXPECT_TRUE(shows(main + "1", "build_304_1.png"));
    EXPECT_TRUE(shows(main + "2", "build_301_1.png"));
    EXPECT_TRUE(shows(main + "3", "build_303_1.png"));
    for (int j = 4; j <= 12; ++j)
        EXPECT_FALSE(find(main + std::to_string(j))->isVisible()) << j;

    // The goal 10 replaces the %d in the text, then progress and goal are appended as (2/10).
    EXPECT_EQ(text("Node_Mission2/Txf_Mission2_1"), "Destroy 10 tanks(2/10)");
    EXPECT_TRUE(shows("Node_Mission2/Txf_Mission2_1/SelectTag1", "fork_s.png"));
    EXPECT_FALSE(find("Node_Mission2/Txf_Mission2_2")->isVisible());
    EXPECT_FALSE(find("Node_Mission2/Txf_Mission2_3")->isVisible());

    const std::string icons = "Node_DiscoverList/Txf_DiscoveReward/icon";
    EXPECT_TRUE(shows(icons + "1", "build_305_1.png"));
    EXPECT_FALSE(find(icons + "2")->isVisible());
    EXPECT_TRUE(shows(icons + "3", "build_312_1.png"));

    // The done kind shows 306 once the main mission's part is done.
    store->m_player->SetMissionDone(ZV_DB_PlayerBasePk::GetMissionBit(201, 0, bt_map_levelhard_normal), true);
    // The icons are worked out when the panel is shown, so it takes another showing to pick up the
    // new bit.
    panel().setVisible(true);
    EXPECT_TRUE(shows(main + "2", "build_306_1.png"));

    // Hidden: the controls come back through the scene.
    ASSERT_FALSE(scene->GetControlLayer()->isVisible());
    panel().setVisible(false);
    EXPECT_FALSE(panel().isVisible());
    EXPECT_TRUE(scene->GetControlLayer()->isVisible());

    // A main mission without a row leaves the texts as they were.
    SetEntry(0, 9999, 0, 0);
    // The survive text seen here is left from the earlier showings, as the missing row ends the
    // filling before the text is touched.
    panel().setVisible(true);
    EXPECT_EQ(text("Node_Mission1/Txf_Mission1_1"), "Survive for 10 minutes");
}

// A loss: the lose banner and the buttons; map mode 1 stops there, other
// modes also cross the main mission.
TEST_F(ResultPanelTest, ALossShowsTheLoseBannerAndCrossesTheMainMissionBeyondModeOne)
{
    for (int mode : {1, 3}) {
        SCOPED_TRACE(mode);
        SetMapMode(mode);
        Node* mark = find("Node_Mission1/Txf_Mission1_1/SelectTag");
        // Hidden beforehand, so that a fork seen later was put there by this pass.
        mark->setVisible(false);
        panel().setVisible(true);
        panel().SetWinOrLose(false);
        EXPECT_TRUE(shows("sp_win_or_lose", "bar_lose.png"));
        EXPECT_FALSE(find("Btn_OK")->isVisible());
        EXPECT_TRUE(find("Btn_ResetGame")->isVisible());
        EXPECT_TRUE(find("Btn_Back")->isVisible());
        EXPECT_EQ(shows("Node_Mission1/Txf_Mission1_1/SelectTag", "fork_s.png"), mode != 1);
        // Longer than the 2 s a win waits before its count-up, so this would catch a loss that
        // starts one as well.
        run(2.5);
        EXPECT_FALSE(find("StorageBattleEnd")->isVisible());
        EXPECT_FALSE(Played("audio/effect/score_com.mp3"));
    }
}

// A win: figures, cards placed unseen, reward rows, then 2 s later the
// cards fade in and the junka counts up by J / 80 to exactly J.
TEST_F(ResultPanelTest, AWinFillsFiguresCardsRewardsAndCountsTheJunkaUp)
{
    BtEndRewardCache& cache = PlayerDataBase::m_btend_rewardcache_data;
    // In order: junka, time in milliseconds, kills, deaths and the two counts labelled by texts
    // 298 and 299. The time drops its fraction: 125999 ms is 125 s, shown as 02:05.
    const int32_t values[6] = {230, 125999, 3, 1, 2, 4};
    std::memcpy(cache.nValues, values, sizeof values);
    cache.storage[0].nTankId = 5;
    cache.storage[12].nTankAttachmentId = 7;
    // Slot 12 has an attachment but no tank, which is still enough for a card. With slot 0 that
    // makes the two children expected below; empty slots add none.
    cache.storage[12].nTankId = 0;
    // The second number packs id and count as id * 1000 + count: 3005 is item 3 times 5, and
    // 1001002 is equipment 1001 times 2. The first number tells the two sorts apart.
    cache.rewards1[0] = {3, 3005};             // scrap x5
    // Index 1 is the second mission line and index 2 its third place, so the box is expected in
    // rows[2] over item3.
    cache.missionRewards[1][2] = {2, 1001002}; // iron plate x2
    panel().setVisible(true);
    panel().SetWinOrLose(true);

    EXPECT_TRUE(shows("sp_win_or_lose", "bar_win.png"));
    EXPECT_TRUE(find("Btn_OK")->isVisible());
    EXPECT_FALSE(find("Btn_ResetGame")->isVisible());
    EXPECT_FALSE(find("Btn_Back")->isVisible());
    EXPECT_TRUE(shows("Node_Mission1/Txf_Mission1_1/SelectTag", "tick_s.png"));
    EXPECT_EQ(text("StorageBattleEnd/Txf_Junka"), "230");
    EXPECT_EQ(text("StorageBattleEnd/Txf_Time"), "02:05");
    EXPECT_EQ(text("StorageBattleEnd/Txf_Kill"), ZVChatText(296) + ":3");
    EXPECT_EQ(text("StorageBattleEnd/Txf_Death"), ZVChatText(297) + ":1");
    EXPECT_EQ(text("StorageBattleEnd/Txf_zhanling"), ZVChatText(298) + ":2");
    EXPECT_EQ(text("StorageBattleEnd/Txf_zhengjiu"), ZVChatText(299) + ":4");
    EXPECT_FALSE(find("StorageBattleEnd")->isVisible());
    Node* start = find("StorageBattleEnd/Node_Start");
    ASSERT_EQ(start->getChildrenCount(), 2u);
    EXPECT_EQ(start->getChildren()[0]->getPosition(), (zvengine::Vec2{0, 0}));
    EXPECT_EQ(start->getChildren()[1]->getPosition(), (zvengine::Vec2{144, -72}));
    EXPECT_EQ(start->getChildren()[0]->getOpacity(), 0);
    EXPECT_FLOAT_EQ(start->getScale(), 0.8f);
    // Every reward place of every row is hidden; a box is built over the
    // place of each reward there is, at half size, its chest opening after
    // its place number plus three seconds.
    const std::string rows[] = {"Node_Mission1/Txf_Mission1_1/Txf_Reward", "Node_Mission2/Txf_Mission2_1/Txf_Reward1",
                                "Node_Mission2/Txf_Mission2_2/Txf_Reward2", "Node_Mission2/Txf_Mission2_3/Txf_Reward3",
                                "Node_DiscoverList/Txf_DiscoveReward"};
    // Boxes are told from the hidden places by their tag, kRewardTag plus the place number; a
    // place without a reward gives null.
    auto boxAt = [&](const std::string& at, int i) {
        return dynamic_cast<zvItem*>(find(at)->getChildByTag(BattleMissionRecord::kRewardTag + i));
    };
    int boxes = 0;
    for (const std::string& at : rows)
        for (int i = 0; i < BattleMissionRecord::kRewardSlots; ++i) {
            Node* place = find(at + "/item" + std::to_string(i + 1));
            ASSERT_NE(place, nullptr) << at << " " << i;
            EXPECT_FALSE(place->isVisible()) << at << " " << i;
            boxes += boxAt(at, i) ? 1 : 0;
        }
    EXPECT_EQ(boxes, 2);
    // The sort is a number stored in the user data pointer, on the icon button if the item has
    // one, else on the item itself.
    auto kindOf = [](zvItem* item) {
        Node* icon = item->getIconButton() ? static_cast<Node*>(item->getIconButton()) : item;
        return intptr_t(icon->getUserData());
    };
    zvItem* mainBox = boxAt(rows[0], 0);
    zvItem* missionBox = boxAt(rows[2], 2);
    ASSERT_NE(mainBox, nullptr);
    ASSERT_NE(missionBox, nullptr);
    EXPECT_EQ(kindOf(mainBox), zvItem::kUserValueItem);
    EXPECT_EQ(mainBox->getItem().nId, 3);
    EXPECT_EQ(mainBox->getIconButton()->getTag(), 3005);
    EXPECT_EQ(kindOf(missionBox), zvItem::kUserValueEquip);
    EXPECT_EQ(missionBox->getItem().nId, 1001);
    EXPECT_EQ(missionBox->getIconButton()->getTag(), 1001002);
    EXPECT_EQ(mainBox->getPosition(), find(rows[0] + "/item1")->getPosition());
    EXPECT_EQ(missionBox->getPosition(), find(rows[2] + "/item3")->getPosition());
    EXPECT_FLOAT_EQ(mainBox->getScale(), 0.5f);
    EXPECT_FLOAT_EQ(missionBox->getScale(), 0.5f);
    auto iconOpacity = [](zvItem* item) { return int(item->getChildByName("itembase")->getOpacity()); };
    EXPECT_EQ(iconOpacity(mainBox), 0);
    EXPECT_EQ(iconOpacity(missionBox), 0);

    // Stops just short of the 2 s wait; the 0.1 s further down then steps just past it.
    run(1.95);
    EXPECT_EQ(text("StorageBattleEnd/Txf_Junka"), "230");
    EXPECT_FALSE(Played("audio/effect/score_com.mp3"));
    run(0.1);
    EXPECT_TRUE(find("StorageBattleEnd")->isVisible());
    EXPECT_FALSE(find("Node_MainMission")->isVisible());
    EXPECT_TRUE(Played("audio/effect/score_com.mp3"));
    // The step is 230 / 80 = 2 in whole numbers, so shortly after the start the figure is a small
    // even number, two steps at most.
    const int shown = std::atoi(text("StorageBattleEnd/Txf_Junka").c_str());
    EXPECT_LE(shown, 4);
    EXPECT_EQ(shown % 2, 0);
    run(3.0);
    EXPECT_EQ(text("StorageBattleEnd/Txf_Junka"), "230");
    EXPECT_EQ(find("StorageBattleEnd/Txf_Junka")->getNumberOfRunningActions(), 0u);
    EXPECT_EQ(start->getChildren()[0]->getOpacity(), 255);
    EXPECT_EQ(start->getChildren()[1]->getOpacity(), 255);
    // At 5.05 s the first place's icon is in; the third's chest opened at 5 s.
    EXPECT_EQ(iconOpacity(mainBox), 255);
    EXPECT_LT(iconOpacity(missionBox), 255);
    EXPECT_TRUE(account->Frames(1, 50).empty());

    // Below 80 the full number stays.
    cache.nValues[0] = 79;
    panel().SetWinOrLose(true);
    run(2.1);
    EXPECT_EQ(text("StorageBattleEnd/Txf_Junka"), "79");
    EXPECT_EQ(find("StorageBattleEnd/Txf_Junka")->getNumberOfRunningActions(), 0u);
}

// The training ground counts the damage up against the stored best; a new
// best shows its line and sends request 71 once per count-up.
TEST_F(ResultPanelTest, TheTrainingGroundCountsTheDamageAndSendsANewBestOnce)
{
    SetMapMode(BattleMissionRecord::kTrainingMapMode);
    struct Case {
        int32_t damage, best;
        bool newBest;
    };
    // The cases cover damage below the best, above it, a new best too small to count up, and a
    // tie, which is no new best.
    for (Case c : {Case{8000, 9000, false}, Case{8000, 7000, true}, Case{50, 0, true}, Case{50, 50, false}}) {
        // Puts both figures into one number, the best in the last five digits: 8000 and 9000 give
        // 800009000, which still fits an int.
        SCOPED_TRACE(c.damage * 100000 + c.best);
        store->nXunLianDamage = std::make_unique<int32_t>(c.damage);
        store->m_player->nXunLianMaxDamage = c.best;
        panel().setVisible(true);
        panel().SetWinOrLose(true);
        run(2.05);
        auto* current = dynamic_cast<zvengine::TextAtlas*>(find("XunLianChangEnd/DigitLabel_cur"));
        ASSERT_NE(current, nullptr);
        EXPECT_TRUE(find("XunLianChangEnd")->isVisible());
        EXPECT_FALSE(find("StorageBattleEnd")->isVisible());
        // Shows the best from before this battle, even when the damage has just beaten it.
        EXPECT_EQ(dynamic_cast<zvengine::TextAtlas*>(find("XunLianChangEnd/DigitLabel_Max"))->getString(),
                  std::to_string(c.best));
        // 8000 / 80 gives steps of 100, so a figure caught midway is a multiple of 100. Damage of
        // 50 has no step and stands in full at once.
        if (c.damage >= 80) {
            EXPECT_EQ(std::atoi(current->getString().c_str()) % 100, 0);
        }
        run(2.5);
        EXPECT_EQ(current->getString(), std::to_string(c.damage));
        EXPECT_EQ(current->getNumberOfRunningActions(), 0u);
        EXPECT_EQ(find("XunLianChangEnd/Txf_Cur2")->isVisible(), c.newBest);
        // Asks for two frames although one is expected at most, so that a request sent twice would
        // be noticed. The frames are taken out, which lets the next case start empty.
        const auto frames = account->Frames(2, 100);
        if (c.newBest) {
            ASSERT_EQ(frames.size(), 1u);
            EXPECT_EQ(frames[0].type, BattleMissionRecord::kTrainingBestRequest);
            EXPECT_EQ(battletest::AccountCapture::DecryptedInt(frames[0]), c.damage);
        } else {
            EXPECT_TRUE(frames.empty());
        }
    }
}

// The buttons: OK after a battle end on a locally restarted map clears the
// save (request 7); on the mission view it makes the level-up check. Reset
// restarts locally in modes 3 and 4, else asks for request 5; back sends 7.
TEST_F(ResultPanelTest, TheButtonsLeaveByMapMode)
{
    panel().setVisible(true);
    panel().SetWinOrLose(true);
    panel().OnClickOK(nullptr);
    EXPECT_FALSE(panel().isVisible());
    EXPECT_FALSE(find("sp_win_or_lose")->isVisible());
    EXPECT_EQ(account->Types(), std::vector<int>{BattleMissionRecord::kClearSaveRequest});
    EXPECT_TRUE(Played("audio/effect/move_click.mp3"));

    // Back sends the same clear-save request as OK. The earlier one was already taken by Types, so
    // the list again holds a single entry.
    panel().OnGameOverBack(nullptr);
    EXPECT_EQ(account->Types(), std::vector<int>{BattleMissionRecord::kClearSaveRequest});

    panel().setVisible(true);
    // The map is still in mode 3, so the restart is local: controls are locked and the curtain
    // closes, with nothing sent.
    panel().OnResetGame(nullptr);
    EXPECT_FALSE(panel().isVisible());
    EXPECT_TRUE(PlayerDataBase::ctl_lock);
    EXPECT_EQ(scene->GetLoading()->GetLoadingType(), BattleLoading::close);
    EXPECT_TRUE(account->Frames(1, 50).empty());
    // The lock is static, so it is released by hand before the next reset and for later tests.
    PlayerDataBase::ctl_lock = false;

    // Mode 2 is outside the local modes 3 and 4, so the same button now has to ask the account
    // side.
    SetMapMode(2);
    panel().OnResetGame(nullptr);
    EXPECT_EQ(account->Types(), std::vector<int>{BattleMissionRecord::kResetRequest});
}

TEST_F(ResultPanelTest, OkOnTheMissionViewMakesTheLevelUpCheck)
{
    // Made before the snapshot of map 501 is fed, because the scene picks up the city layer while
    // taking that snapshot in.
    city = std::make_unique<battletest::CityLayerFake>();
    store->m_player->nMapId = 501;
    Feed(BaseSnapshot(501));
    ASSERT_EQ(scene->GetCityScene(), city.get());
    account->Frames(2, 50); // what the city map's snapshot asks
    panel().setVisible(true);
    panel().OnClickOK(nullptr);
    EXPECT_EQ(city->levelChecks, 1);
    // After a battle end on a map of mode 2 the check is made too.
    panel().setVisible(true);
    panel().SetWinOrLose(true);
    panel().OnClickOK(nullptr);
    // The count runs on from the first click, so 2 means one more check.
    EXPECT_EQ(city->levelChecks, 2);
    // On this map even OK after a battle end sends no clear-save request, unlike on the locally
    // restarted one.
    EXPECT_TRUE(account->Frames(1, 50).empty());
}

} // namespace
