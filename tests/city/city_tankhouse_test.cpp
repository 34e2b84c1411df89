#include "city_tankhouse_fixture.h"

#include "app/zv_texts.h"
#include "data/UserTankDataTableManager.h"
#include "engine/core/Director.h"
#include "engine/render/ProgramCache.h"
#include "player/SettingData.h"
#include "sprites/tank/zvTank.h"
#include "ui/zvTips.h"

#include <gmock/gmock.h>

#include <cstdio>

namespace {

using citytest::HouseGarageTest;
using citytest::UploadLog;
using zvengine::Node;

constexpr const char* kOpenSound = "audio/effect/open_ui.mp3";
constexpr const char* kPaySound = "audio/effect/pay.mp3";

class TankHouseTest : public HouseGarageTest {
protected:
    void SetUp() override
    {
        HouseGarageTest::SetUp();
        ZV_DB_PlayerBasePk& r = *store->m_player;
        r.tanks[1].nStep = 25;       // tank 2 owned (20 of 20_50_90)
        r.tanks[2].nStep = 3;        // tank 3: 3 of 10
        r.attachments[0].nStep = 10; // attachment 1 owned (10 of 10_30_60)
        r.attachments[1].nStep = 4;  // attachment 2: 4 of 15
        UserTankDataTableManager::GetInstance()->GetDataById(3)->m_nFragmentPrice = 5;
        city = EnterCity();
        ASSERT_NE(city, nullptr);
        UploadLog().clear();
    }
    Node* Content() const { return city->m_pTankListView->getChildren().front(); }
    std::vector<Node*> Kids(const std::string& frame) const
    {
        std::vector<Node*> out;
        for (Node* c : Content()->getChildren())
            if (FrameOf(c) == frame)
                out.push_back(c);
        return out;
    }
    zvengine::Button* Icon(int code) const { return dynamic_cast<zvengine::Button*>(Content()->getChildByTag(code)); }
    void Touch(int code, zvengine::TouchEventType phase) { city->selectTankIcon(Icon(code), phase); }
    // A finger on the widget's centre, with the screen as it stands.
    void Tap(zvengine::Widget* widget)
    {
        const zvengine::Size size = widget->getContentSize();
        const zvengine::Vec2 at = widget->convertToWorldSpace({size.width / 2, size.height / 2});
        auto& events = director()->getEventDispatcher();
        events.dispatchTouch(zvengine::TouchPhase::Began, 1, at);
        events.dispatchTouch(zvengine::TouchPhase::Ended, 1, at);
    }

    CitySceneUI* city = nullptr;
};

// Five holders in tank-then-attachment order: eight 100 x 100 cells in two
// rows, silhouettes in blue with their counters, owned ones as views.
TEST_F(TankHouseTest, TheListShowsEveryHolderInCellsOfFour)
{
    PlayerDataBase::m_settingdata.bNewTank = 1;
    const size_t mark = Audio().calls().size();
    city->openTankHouseBox(nullptr);
    EXPECT_TRUE(city->m_pTankHouseUI->isVisible());
    EXPECT_TRUE(city->m_pBlockPanel->isVisible());
    EXPECT_TRUE(citytest::CityScreenTest::Plays(kOpenSound, mark) == 1);
    EXPECT_EQ(PlayerDataBase::m_settingdata.bNewTank, 0);
    EXPECT_STREQ(store->m_music_name, "electronic");

    const std::vector<Node*> cells = Kids("tankgrid.png");
    ASSERT_EQ(cells.size(), 8u);
    EXPECT_EQ(cells[0]->getPosition(), (zvengine::Vec2{56, -56}));
    EXPECT_EQ(cells[5]->getPosition(), (zvengine::Vec2{158, -158}));
    // The fourth column lies inside the list with the margin after it.
    EXPECT_LE(cells[3]->getPosition().x + 50 + 6, city->m_pTankListView->getContentSize().width);
    // max(470, 2 x 102); the list view never makes it smaller than itself.
    EXPECT_GE(city->m_pTankListView->getInnerContainerSize().height, 470);
    EXPECT_EQ(Content()->getPosition(), (zvengine::Vec2{0, 470}));

    std::vector<int> tags;
    for (Node* c : Content()->getChildren())
        if (dynamic_cast<zvengine::Button*>(c))
            tags.push_back(c->getTag());
    EXPECT_THAT(tags, testing::ElementsAre(1, 2, 3, 1000, 2000));
    // Tank icons stand 10 below their cell's centre, attachments on it.
    EXPECT_EQ(Icon(3)->getPosition(), (zvengine::Vec2{260, -66}));
    EXPECT_EQ(Icon(2000)->getPosition(), (zvengine::Vec2{56, -158}));

    zvengine::ShaderProgram* blue = zvengine::ProgramCache::Instance()->getProgram("Shader_blue");
    ASSERT_NE(blue, nullptr);
    const std::vector<Node*> scout = Kids("body3_1a1.png");
    ASSERT_EQ(scout.size(), 1u);
    EXPECT_EQ(dynamic_cast<zvengine::Sprite*>(scout[0])->getProgram(), blue);
    EXPECT_FLOAT_EQ(scout[0]->getScale(), 1.25f);
    ASSERT_NE(LabelIn(scout[0]), nullptr);
    EXPECT_EQ(LabelIn(scout[0])->getString(), "3/10");
    const std::vector<Node*> shield = Kids("attach2_1.png");
    ASSERT_EQ(shield.size(), 1u);
    EXPECT_EQ(LabelIn(shield[0])->getString(), "4/15");
    EXPECT_EQ(Kids("attach1_1.png").size(), 1u); // attachment 1 owned at generation 0
    int views = 0;
    for (Node* c : Content()->getChildren())
        views += dynamic_cast<zvTank*>(c) != nullptr;
    EXPECT_EQ(views, 2); // tanks 1 and 2
}

// Nothing held: the content is emptied, the container keeps its size.
TEST_F(TankHouseTest, AnEmptyHouseKeepsTheContainerAndClearsTheBadge)
{
    city->openTankHouseBox(nullptr);
    ZV_DB_PlayerBasePk& r = *store->m_player;
    std::memset(r.tanks, 0, sizeof r.tanks);
    std::memset(r.attachments, 0, sizeof r.attachments);
    city->m_pTankListView->setInnerContainerSize({340, 777});
    PlayerDataBase::m_settingdata.bNewTank = 1;
    city->openTankHouseBox(nullptr);
    EXPECT_TRUE(Content()->getChildren().empty());
    EXPECT_EQ(city->m_pTankListView->getInnerContainerSize().height, 777);
    EXPECT_EQ(PlayerDataBase::m_settingdata.bNewTank, 0);
}

// Owned icons act on touch began; a not-owned one shows its tooltip while
// held and asks for (need - have) x price on release, not on a cancel.
TEST_F(TankHouseTest, TouchesShowTheTankTheTooltipAndThePrice)
{
    store->m_player->nLevel = 1; // the tank panel's fill reads the player's level row
    city->openTankHouseBox(nullptr);
    // The tank panel hidden with stale texts: a fill shows tank 2 in it.
    auto* name = dynamic_cast<zvengine::Text*>(city->m_pTankInfoUI->getChildByName("Txf_TankName"));
    ASSERT_NE(name, nullptr);
    city->m_pTankInfoUI->setVisible(false);
    name->setString("stale");
    Touch(2, zvengine::TouchEventType::Ended);
    EXPECT_FALSE(city->m_pTankInfoUI->isVisible());
    EXPECT_EQ(name->getString(), "stale");
    Touch(2, zvengine::TouchEventType::Began);
    EXPECT_TRUE(city->m_pTankInfoUI->isVisible());
    EXPECT_EQ(city->GetSelectTankId(), 2);
    EXPECT_EQ(name->getString(), ZVChatText(UserTankDataTableManager::GetInstance()->GetDataById(2)->m_nName));
    EXPECT_EQ(city->m_nSelectItemPos, -1);

    Touch(3, zvengine::TouchEventType::Began);
    EXPECT_NE(dynamic_cast<zvTips*>(city->getChildByTag(CitySceneUI::child_tips)), nullptr);
    Touch(3, zvengine::TouchEventType::Moved);
    EXPECT_NE(city->getChildByTag(CitySceneUI::child_tips), nullptr);
    Touch(3, zvengine::TouchEventType::Cancelled);
    EXPECT_EQ(city->getChildByTag(CitySceneUI::child_tips), nullptr);
    EXPECT_TRUE(Dialogs().empty());

    Touch(3, zvengine::TouchEventType::Began);
    Touch(3, zvengine::TouchEventType::Ended);
    EXPECT_EQ(city->getChildByTag(CitySceneUI::child_tips), nullptr);
    char asked[256];
    std::snprintf(asked, sizeof asked, ZVChatText(217).c_str(), 35);
    ASSERT_EQ(Dialogs().size(), 1u);
    EXPECT_EQ(LastDialogText(), asked);
    EXPECT_NE(LastDialogText().find("35"), std::string::npos);
    EXPECT_TRUE(UploadLog().empty());
}

// A new player's record (the account server's: tank 1 with one fragment) as
// the player reaches it with taps: the house shows tank 1 owned, as a view
// without a counter, the panel beside it shows tank 1's store card, and a
// tap on its cell shows it there instead of asking for fragments.
TEST_F(TankHouseTest, ANewPlayersFirstTankIsOwnedInTheHouse)
{
    ZV_DB_PlayerBasePk& r = *store->m_player;
    r.InitData(7);
    ASSERT_EQ(r.tanks[0].nStep, 1);
    auto* menu = dynamic_cast<zvengine::Widget*>(Find(Root(city), "Main_Plane/Btn_1"));
    ASSERT_NE(menu, nullptr);
    Tap(menu);
    ASSERT_TRUE(city->m_pTankHouseUI->isVisible());

    EXPECT_TRUE(Kids("body1_1a1.png").empty()) << "no silhouette with a counter";
    int views = 0;
    for (Node* c : Content()->getChildren())
        views += dynamic_cast<zvTank*>(c) != nullptr;
    EXPECT_EQ(views, 1);
    // The code of the store card shown beside the house, 0 without one.
    auto shownCard = [&] {
        Node* plane = city->m_pTankInfoUI->getChildByName("TankPlane");
        auto* card = plane && plane->getChildren().size() == 1
                         ? dynamic_cast<BattleStoreObject*>(plane->getChildren()[0])
                         : nullptr;
        return card && card->GetTankView() ? card->GetCode() : 0;
    };
    ASSERT_TRUE(city->m_pTankInfoUI->isVisible());
    EXPECT_EQ(shownCard(), 1);

    // Another tank shown first, so that the tap's own fill is seen.
    r.tanks[1].nStep = 20;
    city->openMyTankInfoBox(2);
    ASSERT_EQ(city->GetSelectTankId(), 2);
    ASSERT_NE(Icon(1), nullptr);
    Tap(Icon(1));
    EXPECT_TRUE(Dialogs().empty()) << LastDialogText();
    EXPECT_EQ(city->GetSelectTankId(), 1);
    EXPECT_EQ(shownCard(), 1);
}

// Confirming with enough cooza completes the tank: cooza, fragments, the
// new-tank box, the badge, the rebuilt list and the uploads 15, 17, 28.
TEST_F(TankHouseTest, BuyingTheMissingFragmentsCompletesTheTank)
{
    ZV_DB_PlayerBasePk& r = *store->m_player;
    r.nCooza = 100;
    r.nJunka = 7;
    city->openTankHouseBox(nullptr);
    Touch(3, zvengine::TouchEventType::Began);
    Touch(3, zvengine::TouchEventType::Ended);
    ASSERT_EQ(Dialogs().size(), 1u);
    const size_t mark = Audio().calls().size();
    ZVSeamCalls().clear();
    UploadLog().clear();
    Dialogs().back()->confirmAction();

    EXPECT_EQ(r.nCooza, 65);
    EXPECT_EQ(city->m_pCoozaText->getString(), "65");
    EXPECT_EQ(r.tanks[2].nStep, 10);
    EXPECT_EQ(r.GetGeneration(2), 0);
    // The box took the pending code; the badge was set and the rebuild of
    // the open house cleared it again.
    EXPECT_EQ(PlayerDataBase::m_btend_rewardcache_data.nNewTankId, 0);
    EXPECT_TRUE(city->m_pLevelUpBox->isVisible());
    EXPECT_EQ(NewTankShown(city), std::make_pair(3, 0));
    EXPECT_EQ(PlayerDataBase::m_settingdata.bNewTank, 0);
    EXPECT_EQ(Kids("body3_1a1.png").size(), 0u);
    EXPECT_EQ(citytest::CityScreenTest::Plays(kPaySound, mark), 1);

    EXPECT_THAT(UploadTypes(), testing::ElementsAre(15, 17, 28));
    const citytest::TankHouseUpload* money = LastUpload(17);
    ASSERT_NE(money, nullptr);
    EXPECT_EQ(money->i32(0), 65);
    EXPECT_EQ(money->i32(4), 7);
    const citytest::TankHouseUpload* blocks = LastUpload(15);
    ASSERT_NE(blocks, nullptr);
    ASSERT_EQ(blocks->body.size(), sizeof r.bag + sizeof r.tanks + sizeof r.attachments);
    EXPECT_EQ(std::memcmp(blocks->body.data() + sizeof r.bag, r.tanks, sizeof r.tanks), 0);
    EXPECT_EQ(LastUpload(28)->body.size(), sizeof r.achieve);
}

// Short of cooza: chat 212 with the way to the bank; nothing changes.
TEST_F(TankHouseTest, TooLittleCoozaAsksForTheBank)
{
    ZV_DB_PlayerBasePk& r = *store->m_player;
    r.nCooza = 34;
    city->openTankByCoozaOk(3);
    EXPECT_EQ(r.nCooza, 34);
    EXPECT_EQ(r.tanks[2].nStep, 3);
    EXPECT_TRUE(UploadLog().empty());
    ASSERT_EQ(Dialogs().size(), 1u);
    EXPECT_EQ(LastDialogText(), ZVChatText(212));
    ASSERT_FALSE(city->m_pBankUI->isVisible());
    Dialogs().back()->confirmAction();
    EXPECT_TRUE(city->m_pBankUI->isVisible());
}

// Codes that cannot be bought do nothing: owned already, outside the 50
// entries, without a row.
TEST_F(TankHouseTest, CodesThatCannotBeBoughtDoNothing)
{
    ZV_DB_PlayerBasePk& r = *store->m_player;
    r.nCooza = 100000;
    for (int code : {2, 1000, 0, 51, 51000, 4, 1500}) {
        SCOPED_TRACE(code);
        city->openTankByCoozaOk(code);
        EXPECT_EQ(r.nCooza, 100000);
        EXPECT_TRUE(UploadLog().empty());
        EXPECT_TRUE(Dialogs().empty());
    }
}

// Attachments are bought the same way, by their own price and thresholds.
TEST_F(TankHouseTest, AnAttachmentIsBoughtByItsOwnRow)
{
    ZV_DB_PlayerBasePk& r = *store->m_player;
    r.nCooza = 1000;
    city->openTankByCoozaOk(2000);
    EXPECT_EQ(r.nCooza, 1000 - 11 * 15);
    EXPECT_EQ(r.attachments[1].nStep, 15);
    EXPECT_EQ(NewTankShown(city), std::make_pair(2000, 0));
    EXPECT_EQ(PlayerDataBase::m_settingdata.bNewTank, 1); // the house is closed
    EXPECT_THAT(UploadTypes(), testing::ElementsAre(15, 17, 28));
}

} // namespace

namespace {

// The layout's buttons reach the garage's handlers: the HUD's "Btn_1" and
// the close buttons of the house and the skill panel, the tank info's
// "Btn_Skill", the level-up box's OK.
TEST_F(TankHouseTest, TheBoundButtonsOpenAndCloseThePanels)
{
    struct Press {
        const char* path;
        Node* panel;
        bool shown;
    };
    const std::string info = zvcityui::kTankInfo;
    const Press presses[] = {
        {"Main_Plane/Btn_1", city->m_pTankHouseUI.get(), true},
        {"Node_CenterTankData/main_tank_house/Btn_Close_bk2", city->m_pTankHouseUI.get(), false},
        {"Node_CenterTankData/main_tank_info/Btn_Skill", city->m_pTankSkillUI.get(), true},
        {"Node_CenterTankData/main_tank_skill/Btn_Close_bk2", city->m_pTankSkillUI.get(), false},
    };
    // The tank info panel stands beside the house (its filling is the tank
    // info's own).
    city->m_pTankInfoUI->setVisible(true);
    for (const Press& p : presses) {
        SCOPED_TRACE(p.path);
        auto* button = dynamic_cast<zvengine::Widget*>(Find(Root(city), p.path));
        ASSERT_NE(button, nullptr);
        ASSERT_TRUE(button->isShownInTree());
        Tap(button);
        EXPECT_EQ(p.panel->isVisible(), p.shown);
    }
    city->m_pTankInfoUI->setVisible(false);
    PlayerDataBase::m_btend_rewardcache_data.nNewLevel = 3;
    ASSERT_TRUE(city->CheckLevelOrTankUpdate());
    auto* ok = dynamic_cast<zvengine::Widget*>(Find(Root(city), "BattleEndLevelUp/#0/Btn_Select_Ok"));
    ASSERT_NE(ok, nullptr);
    Tap(ok);
    EXPECT_FALSE(city->m_pLevelUpBox->isVisible());
    EXPECT_FALSE(city->m_pBlockPanel->isVisible());
}

} // namespace
