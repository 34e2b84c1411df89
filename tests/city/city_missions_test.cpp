#include "city_worldmap_fixture.h"

#include "engine/render/FrameCache.h"
#include "engine/render/Sprite.h"

#include <gmock/gmock.h>

#include <cstring>

namespace {

using citytest::WorldMapTest;
using zvengine::Node;

// The city map 1000 of the sample tables is a mission map (type 2) with
// mission 101: kind 3 ("Destroy %d tanks"), goal 10, rewards 4 and 2,
// 20 points, stamina 5 / 8 / 12.
class MissionPanelTest : public WorldMapTest {
protected:
    void SetUp() override
    {
        WorldMapTest::SetUp();
        store->m_player->nLevelHard = bt_map_levelhard_normal;
    }
    Node* Panel() const { return city->m_pMissionUI.get(); }
    zvengine::Text* TextOf(Node* parent, const char* name) const
    {
        return dynamic_cast<zvengine::Text*>(parent->getChildByName(name));
    }
    zvengine::Button* ButtonOf(const char* name) const
    {
        return dynamic_cast<zvengine::Button*>(Panel()->getChildByName(name));
    }
};

TEST(MissionFormat, OnlyOneIntegerConversionIsFormatted)
{
    EXPECT_EQ(ZVFormatOneInt("Sweep for %d cooza?", 7), "Sweep for 7 cooza?");
    EXPECT_EQ(ZVFormatOneInt("100%% in %i s", 3), "100% in 3 s");
    EXPECT_EQ(ZVFormatOneInt("no number", 3), "no number");
    // Conversions the value cannot serve are shown as written.
    EXPECT_EQ(ZVFormatOneInt("%s of %d", 3), "%s of %d");
    EXPECT_EQ(ZVFormatOneInt("%d and %d", 3), "%d and %d");
    EXPECT_EQ(ZVFormatOneInt("ends in %", 3), "ends in %");
}

// The panel of the player's map: texts, row 1 with its done mark and
// reward frames, the accept and sweep buttons by the save and the marks.
TEST_F(MissionPanelTest, OpeningFillsTheMissionsOfThePlayersMap)
{
    Node* row1 = Panel()->getChildByName("Node_MissionInfo1");
    ASSERT_NE(row1, nullptr);
    Node* rewards = TextOf(row1, "Txf_Reward");
    ASSERT_NE(rewards, nullptr);
    for (int i = 0; i < 3; ++i)
        rewards->addChild(zvengine::Sprite::create());
    city->openMissionUI();

    EXPECT_TRUE(Panel()->isVisible());
    EXPECT_TRUE(city->m_pBlockPanel->isVisible());
    EXPECT_FLOAT_EQ(view()->fInputDelay, 0.4f);
    EXPECT_EQ(TextOf(Panel(), "Txf_MissionName")->getString(), "City patrol(Normal)");
    EXPECT_EQ(TextOf(Panel(), "Txf_MissionDesc")->getString(), "Clear the streets of raiders.");
    EXPECT_EQ(TextOf(Panel(), "Txf_CostSrc")->getString(), "Stamina:5");
    EXPECT_EQ(TextOf(Panel(), "Txf_RewardExp")->getString(), "Experience:20");
    EXPECT_EQ(TextOf(Panel(), "Txf_MapLevel")->getString(), "Map strength:100%");
    // "%s:" of text 160, which the sample table writes with its colon.
    EXPECT_EQ(TextOf(row1, "Txf_Reward")->getString(), "Rewards::");
    EXPECT_TRUE(row1->isVisible());
    for (const char* other : {"Node_MissionInfo2", "Node_MissionInfo3", "Node_MissionInfo4"})
        EXPECT_FALSE(Panel()->getChildByName(other)->isVisible()) << other;
    Node* desc = TextOf(row1, "Txf_MissionDesc1");
    EXPECT_EQ(TextOf(row1, "Txf_MissionDesc1")->getString(), "Destroy 10 tanks(0/10)");
    EXPECT_FALSE(desc->getChildByName("SelectTag")->isVisible());
    auto frame = [&](int i) {
        auto* sprite = dynamic_cast<zvengine::Sprite*>(rewards->getChildren()[size_t(i)]);
        return sprite && sprite->isVisible() ? zvengine::FrameCache::Instance()->getName(sprite->getFrame()) : "";
    };
    EXPECT_EQ(frame(0), "build_304_1.png");
    EXPECT_EQ(frame(1), "build_302_1.png");
    EXPECT_EQ(frame(2), "");

    EXPECT_TRUE(ButtonOf("Btn_Mission_Go")->isVisible());
    EXPECT_FALSE(ButtonOf("Btn_Mission_GiveUp")->isVisible());
    EXPECT_NE(city->m_pNewStageTag.get(), nullptr); // flag 1001 not yet set
    zvengine::Button* sweep = ButtonOf("Btn_Mission_Saodang");
    EXPECT_FALSE(sweep->isEnabled());
    EXPECT_EQ(sweep->getTitleColor(), (zvengine::Color3B{175, 175, 175}));

    // Done: the mark shows and the sweep opens; a saved mission greys it
    // and offers giving up instead.
    // Every part of the map's mission (101 and 102) done.
    store->m_player->SetMissionDone(ZV_DB_PlayerBasePk::GetMissionBit(101, 0, 1), true);
    store->m_player->SetMissionDone(ZV_DB_PlayerBasePk::GetMissionBit(101, 1, 1), true);
    ASSERT_TRUE(store->IsMissionAllDone(101, bt_map_levelhard_normal));
    city->openMissionUI();
    EXPECT_TRUE(desc->getChildByName("SelectTag")->isVisible());
    EXPECT_TRUE(sweep->isEnabled());
    EXPECT_EQ(sweep->getTitleColor(), (zvengine::Color3B{245, 204, 5}));
    SaveMission(101);
    city->openMissionUI();
    EXPECT_FALSE(sweep->isEnabled());
    EXPECT_EQ(sweep->getTitleColor(), (zvengine::Color3B{125, 125, 125}));
    EXPECT_FALSE(ButtonOf("Btn_Mission_Go")->isVisible());
    EXPECT_TRUE(ButtonOf("Btn_Mission_GiveUp")->isVisible());
}

// Off a mission map (2001, a passage with missions 201 and 202) only row 1
// is filled and the sweep stays grey; reward kind 1 turns from frame 301 to
// 306 once the map's first mission is done.
TEST_F(MissionPanelTest, APassageMapFillsRowOneOnly)
{
    store->m_player->nMapId = 2001;
    Node* row1 = Panel()->getChildByName("Node_MissionInfo1");
    Node* rewards = TextOf(row1, "Txf_Reward");
    for (int i = 0; i < 3; ++i)
        rewards->addChild(zvengine::Sprite::create());
    auto frame = [&](int i) {
        auto* sprite = dynamic_cast<zvengine::Sprite*>(rewards->getChildren()[size_t(i)]);
        return zvengine::FrameCache::Instance()->getName(sprite->getFrame());
    };
    city->openMissionUI();
    EXPECT_TRUE(row1->isVisible());
    EXPECT_FALSE(Panel()->getChildByName("Node_MissionInfo2")->isVisible());
    EXPECT_FALSE(ButtonOf("Btn_Mission_Saodang")->isEnabled());
    EXPECT_EQ(ButtonOf("Btn_Mission_Saodang")->getTitleColor(), (zvengine::Color3B{175, 175, 175}));
    EXPECT_EQ(frame(0), "build_304_1.png");
    EXPECT_EQ(frame(1), "build_301_1.png");
    EXPECT_EQ(frame(2), "build_303_1.png");
    store->m_player->SetMissionDone(ZV_DB_PlayerBasePk::GetMissionBit(201, 0, 1), true);
    city->openMissionUI();
    EXPECT_EQ(frame(1), "build_306_1.png");
}

TEST_F(MissionPanelTest, AMapWithoutMissionShowsText278)
{
    store->m_player->nMapId = 9999;
    city->openMissionUI();
    EXPECT_EQ(DialogText(), "This map has no mission.");
    EXPECT_EQ(Dialog()->getCancelButton(), nullptr);
    EXPECT_FALSE(Panel()->isVisible());
}

// Accepting: stamina strictly above the cost sends battle 38 and marks
// step 1001; equal asks with 206; a saved mission asks with 204.
TEST_F(MissionPanelTest, AcceptingSendsBattle38)
{
    city->openMissionUI();
    store->m_player->nTiLi = 6;
    city->doMission(nullptr);
    EXPECT_EQ(Dialog(), nullptr);
    ASSERT_EQ(Count(citytest::BattleSent(), 38), 1);
    EXPECT_TRUE(FindSent(citytest::BattleSent(), 38)->body.empty());
    const auto* stage = FindSent(account->sent, 13);
    ASSERT_NE(stage, nullptr);
    EXPECT_EQ(stage->i32(0), 1001);
    EXPECT_TRUE(store->m_player->IsMissionDone(1001));
    EXPECT_FALSE(Panel()->isVisible());
    EXPECT_EQ(city->m_pNewStageTag.get(), nullptr);

    const struct {
        int stamina;
        int32_t saved;
        const char* text;
    } asks[] = {{5, 0, "Not enough stamina. Accept anyway?"}, {50, 101, "Give up the saved mission?"}};
    for (const auto& c : asks) {
        citytest::BattleSent().clear();
        store->m_player->nTiLi = c.stamina;
        SaveMission(c.saved);
        city->doMission(nullptr);
        EXPECT_EQ(DialogText(), c.text);
        EXPECT_EQ(Count(citytest::BattleSent(), 38), 0);
        Dialog()->confirmAction();
        EXPECT_EQ(Count(citytest::BattleSent(), 38), 1) << c.text;
    }
}

// Sweeping costs half the stamina cost in cooza (rounded down): too little
// cooza asks for the bank, too little stamina says so, else request 64.
TEST_F(MissionPanelTest, SweepingChecksCoozaThenStamina)
{
    store->m_player->nLevelHard = bt_map_levelhard_nightmare; // cost 8
    city->openMissionUI();
    city->sweepMission(nullptr);
    EXPECT_EQ(DialogText(), "Sweep for 4 cooza?");
    Dialog()->cancelAction();
    store->m_player->nLevelHard = bt_map_levelhard_normal; // cost 5: 2 cooza
    const struct {
        int cooza, stamina;
        const char* text; // null: sent
    } cases[] = {{1, 50, "Not enough cooza. Go to the bank?"}, {2, 4, "Not enough stamina to sweep."}, {2, 5, nullptr}};
    for (const auto& c : cases) {
        account->sent.clear();
        store->m_player->nCooza = c.cooza;
        store->m_player->nTiLi = c.stamina;
        CitySceneUI::sweepMissionOK(city);
        if (c.text) {
            EXPECT_EQ(DialogText(), c.text);
            EXPECT_EQ(Count(account->sent, 64), 0);
            Dialog()->cancelAction();
        } else {
            EXPECT_EQ(Dialog(), nullptr);
            ASSERT_EQ(Count(account->sent, 64), 1);
            EXPECT_TRUE(FindSent(account->sent, 64)->body.empty());
        }
    }
    // The phone changes neither.
    EXPECT_EQ(store->m_player->nCooza, 2);
    EXPECT_EQ(store->m_player->nTiLi, 5);
}

// Giving up: the save is zeroed and sent (request 3, encrypted, kept for
// resending) before battle 40.
TEST_F(MissionPanelTest, GivingUpUploadsTheZeroedSaveAndSendsBattle40)
{
    SaveMission(101, citytest::kCityMap);
    city->openMissionUI();
    city->clearTempMission(nullptr);
    EXPECT_EQ(DialogText(), "Give up the saved mission?");
    Dialog()->confirmAction();

    ASSERT_EQ(Count(account->sent, 3), 1);
    const citytest::SentPacket& save = *FindSent(account->sent, 3);
    ZuvaPacket pk;
    pk.set(save.body.data(), int(save.body.size()));
    ASSERT_TRUE(pk.xxtea_de());
    ASSERT_EQ(pk.get_msg_len(), 1536u);
    EXPECT_TRUE(std::all_of(pk.data(), pk.data() + 1536, [](uint8_t b) { return b == 0; }));
    EXPECT_TRUE(account->HasSavedRequest(3));
    EXPECT_EQ(Count(citytest::BattleSent(), 40), 1);
    EXPECT_EQ(store->m_game_save->nMapId, 0);
    EXPECT_FALSE(Panel()->isVisible());
    EXPECT_FALSE(scene->GetMissionButton()->isVisible());
}

// The buttons of the world map and the mission panel reach their handlers.
TEST_F(MissionPanelTest, BoundButtonsReachTheWorldMapAndMissionHandlers)
{
    city->openMapLayout();
    TouchAlone(dynamic_cast<zvengine::Widget*>(Find(Root(city), "NodeMapsView/MapScrollView/MapNode_LevelNext")));
    EXPECT_EQ(DialogText(), "Switch to nightmare?");
    Dialog()->cancelAction();
    TouchAlone(dynamic_cast<zvengine::Widget*>(Find(Root(city), "NodeMapsView/MapScrollView/MapNode_LevelNext2")));
    EXPECT_EQ(DialogText(), "Switch to nightmare?"); // at normal: from hell back
    Dialog()->cancelAction();
    city->GetPointNodeByPathId(1)->setPosition(3000, 100);
    TouchAlone(dynamic_cast<zvengine::Widget*>(Find(Root(city), "NodeMapsView/Btn_Dingwei")));
    EXPECT_FLOAT_EQ(Inner()->getPositionX(), 667 - 3000);
    TouchAlone(dynamic_cast<zvengine::Widget*>(Find(Root(city), "NodeMapsView/Btn_Return")));
    EXPECT_EQ(Count(citytest::BattleSent(), 46), 1);

    city->openMissionUI();
    TouchAlone(ButtonOf("Btn_Mission_Saodang"));
    EXPECT_EQ(DialogText(), "Sweep for 2 cooza?");
    Dialog()->cancelAction();
    TouchAlone(ButtonOf("Btn_Mission_GiveUp"));
    EXPECT_EQ(DialogText(), "Give up the saved mission?");
    Dialog()->cancelAction();
    // The touch shows the panel's branch again afterwards: the close is
    // seen by its click.
    const size_t mark = Audio().calls().size();
    TouchAlone(ButtonOf("Btn_Mission_Cancel"));
    EXPECT_EQ(Plays("audio/effect/move_click.mp3", mark), 1);
    city->openMissionUI();
    TouchAlone(ButtonOf("Btn_Mission_Go"));
    EXPECT_EQ(Count(citytest::BattleSent(), 38), 1);
}

} // namespace
