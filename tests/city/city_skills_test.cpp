#include "city_tankhouse_fixture.h"

#include "app/zv_texts.h"
#include "engine/render/ProgramCache.h"
#include "engine/ui/Text.h"
#include "sprites/tank/zvTank.h"
#include "ui/zvTips.h"

#include <gmock/gmock.h>

namespace {

using citytest::HouseGarageTest;
using citytest::UploadLog;
using zvengine::Node;

constexpr const char* kClickSound = "audio/effect/move_click.mp3";

// Tank 1 of the sample tables: skills 1, 2 | 3 | 4, thresholds 1, 30, 60;
// skill 1 has three levels (costs 100, 200, 400), skill 2 two (150, 300),
// skill 3 three (200, 400, 800), skill 4 four (100, 200, 300, 400).
class SkillsTest : public HouseGarageTest {
protected:
    void SetUp() override
    {
        HouseGarageTest::SetUp();
        ZV_DB_PlayerBasePk& r = *store->m_player;
        r.tanks[0].nStep = 30; // generation 1
        r.nJunka = 160;
        city = EnterCity();
        ASSERT_NE(city, nullptr);
        city->m_nSelectTankId = 1;
        UploadLog().clear();
    }
    Node* Row(int g) const
    {
        return Find(city->m_pTankSkillUI.get(), "ScrollView_SkillItem/item" + std::to_string(g + 1));
    }
    Node* Slot(int g, int s) const { return Row(g)->getChildByName("NodeTankSkill" + std::to_string(s + 1)); }
    static bool Has(Node* node, const std::string& frame)
    {
        for (Node* c : node->getChildren())
            if (FrameOf(c) == frame)
                return true;
        return false;
    }
    static zvengine::Button* ButtonIn(Node* node)
    {
        for (Node* c : node->getChildren())
            if (auto* b = dynamic_cast<zvengine::Button*>(c))
                return b;
        return nullptr;
    }
    Node* Dialog() const { return city->m_pSkillLevelUpBox->getChildren().front(); }
    std::string Info(int n) const
    {
        return dynamic_cast<zvengine::Text*>(Dialog()->getChildByName("Txf_Info" + std::to_string(n)))->getString();
    }
    bool DialogShows(const char* name) const { return Dialog()->getChildByName(name)->isVisible(); }
    void OpenDialog(int index)
    {
        zvengine::Button* b = ButtonIn(Slot(index / 8, index % 8));
        ASSERT_NE(b, nullptr);
        city->selectTankSkill(b);
    }
    zvengine::Button* Ok() const { return dynamic_cast<zvengine::Button*>(Dialog()->getChildByName("Btn_OK")); }
    // The tank panel hidden with a stale load line: a fill of the panel
    // shows it again and rewrites the line.
    zvengine::Text* LoadLine() const
    {
        return dynamic_cast<zvengine::Text*>(city->m_pTankInfoUI->getChildByName("Txf_Equip"));
    }
    void StaleInfo()
    {
        ASSERT_NE(LoadLine(), nullptr);
        city->m_pTankInfoUI->setVisible(false);
        LoadLine()->setString("stale");
    }
    bool InfoFilled() const { return city->m_pTankInfoUI->isVisible() && LoadLine()->getString() != "stale"; }

    CitySceneUI* city = nullptr;
};

// Owned rows show the tank with marks and buttons; the locked row shows
// the blue silhouette with fragments / its threshold and grey icons.
TEST_F(SkillsTest, TheRowsFollowTheGenerationOwned)
{
    store->m_player->tanks[0].skills[0] = 3; // skill 1 at its top
    city->openTankSkillBox(nullptr);
    EXPECT_TRUE(city->m_pTankSkillUI->isVisible());
    EXPECT_TRUE(city->m_pBlockPanel->isVisible());
    for (int g : {0, 1}) {
        Node* holder = Row(g)->getChildByName("NodeTank");
        ASSERT_EQ(holder->getChildrenCount(), 1u);
        EXPECT_NE(dynamic_cast<zvTank*>(holder->getChildren().front()), nullptr);
    }
    Node* locked = Row(2)->getChildByName("NodeTank");
    zvengine::ShaderProgram* blue = zvengine::ProgramCache::Instance()->getProgram("Shader_blue");
    Node* body = nullptr;
    for (Node* c : locked->getChildren())
        if (FrameOf(c) == "body1_1a1.png")
            body = c;
    ASSERT_NE(body, nullptr);
    EXPECT_EQ(dynamic_cast<zvengine::Sprite*>(body)->getProgram(), blue);
    ASSERT_NE(LabelIn(body), nullptr);
    EXPECT_EQ(LabelIn(body)->getString(), "30/60");

    // Skill 1 at its top, skill 2 payable, skill 3 too dear.
    EXPECT_NE(LabelIn(Slot(0, 0)), nullptr);
    EXPECT_EQ(LabelIn(Slot(0, 0))->getString(), "MAX");
    EXPECT_TRUE(Has(Slot(0, 1), "tag_levelup.png"));
    EXPECT_TRUE(Has(Slot(1, 0), "fork_s.png"));
    EXPECT_FALSE(Slot(0, 2)->isVisible());
    std::vector<int> tags;
    for (auto [g, s] : {std::pair{0, 0}, {0, 1}, {1, 0}})
        tags.push_back(ButtonIn(Slot(g, s))->getTag());
    EXPECT_THAT(tags, testing::ElementsAre(0, 1, 8));
    EXPECT_EQ(ButtonIn(Slot(2, 0)), nullptr);
    zvengine::ShaderProgram* gray = zvengine::ProgramCache::Instance()->getProgram("Shader_gray");
    ASSERT_NE(gray, nullptr);
    EXPECT_EQ(dynamic_cast<zvengine::Sprite*>(Slot(2, 0)->getChildren().front())->getProgram(), gray);
}

// The dialog at the top level, and at level 0 with too little junka.
TEST_F(SkillsTest, TheDialogShowsLevelCostAndButtonsByLevelAndJunka)
{
    store->m_player->tanks[0].skills[0] = 3;
    city->openTankSkillBox(nullptr);
    OpenDialog(0);
    EXPECT_TRUE(city->m_pSkillLevelUpBox->isVisible());
    EXPECT_EQ(Info(1), "Armor");
    EXPECT_EQ(Info(2), ZVChatText(195) + ": (3/3)");
    EXPECT_EQ(Info(3), ZVChatText(184));
    EXPECT_EQ(Info(4), ZVChatText(197) + ": " + zvTips::getArrString(tank_technique_base_type(7), 60, nullptr, nullptr, -1, nullptr).text);
    EXPECT_FALSE(DialogShows("Txf_Info5"));
    EXPECT_FALSE(DialogShows("Btn_OK"));
    EXPECT_FALSE(DialogShows("Btn_Cancel"));
    EXPECT_TRUE(DialogShows("Btn_OKClose"));

    OpenDialog(8); // skill 3 at level 0 costs 200
    EXPECT_EQ(Info(3), ZVChatText(196) + ": 200");
    auto* cost = dynamic_cast<zvengine::Text*>(Dialog()->getChildByName("Txf_Info3"));
    EXPECT_EQ(cost->getTextColor(), (zvengine::Color4B{255, 0, 0, 255}));
    EXPECT_TRUE(DialogShows("Txf_Info4"));
    EXPECT_FALSE(DialogShows("Txf_Info5"));
    EXPECT_TRUE(DialogShows("Btn_OKClose"));

    OpenDialog(1); // skill 2 at level 0 costs 150 of 160
    EXPECT_TRUE(DialogShows("Btn_OK"));
    EXPECT_TRUE(DialogShows("Btn_Cancel"));
    EXPECT_FALSE(DialogShows("Btn_OKClose"));
    EXPECT_EQ(Ok()->getTag(), 1);
}

// A level-up takes the cost of the current level, stores L + 1 and uploads
// requests 15 and 17; the dialog closes.
TEST_F(SkillsTest, ALevelUpStoresTheNextLevelAndUploads)
{
    ZV_DB_PlayerBasePk& r = *store->m_player;
    r.tanks[0].nStep = 60; // generation 2
    r.tanks[0].skills[16] = 2;
    r.nJunka = 1000;
    r.nLevel = 1; // the tank panel's fill reads the player's level row
    city->openTankSkillBox(nullptr);
    OpenDialog(16);
    ASSERT_TRUE(DialogShows("Btn_OK"));
    // The player's own tank in the city world shows the level-up effect.
    zvbattlerecords::Batch b;
    b.CreatePlayer(kGuid, zvbattlerecords::PlayerRecord(kGuid, battletest::kOwnBattleId, citytest::kCityMap,
                                                        battletest::kLightTank, 5, 5));
    Feed(b);
    ASSERT_NE(view()->GetControlTank(), nullptr);
    const size_t mark = Audio().calls().size();
    StaleInfo();
    city->doSkillLevelUp(Ok());
    EXPECT_EQ(Plays("audio/effect/levelup.mp3", mark), 1);
    EXPECT_EQ(r.tanks[0].skills[16], 3);
    EXPECT_EQ(r.nJunka, 700);
    EXPECT_EQ(city->m_pJunkaText->getString(), "700");
    EXPECT_FALSE(city->m_pSkillLevelUpBox->isVisible());
    // The tank panel shows the raised tank again.
    EXPECT_TRUE(InfoFilled());
    EXPECT_EQ(city->GetSelectTankId(), 1);
    std::vector<int> types;
    for (const citytest::TankHouseUpload& u : UploadLog())
        types.push_back(u.type);
    EXPECT_THAT(types, testing::ElementsAre(15, 17));
    EXPECT_EQ(LastUpload(17)->i32(4), 700);
    // The panel was rebuilt with the new level's mark.
    EXPECT_TRUE(Has(Slot(2, 0), "tag_levelup.png"));
}

// Short of junka at OK: the chat text 192 dialog and nothing else; a
// selection moved on since the dialog opened: the dialog closes unchanged.
TEST_F(SkillsTest, ALevelUpThatCannotBePaidOrNoLongerMatchesChangesNothing)
{
    ZV_DB_PlayerBasePk& r = *store->m_player;
    city->openTankSkillBox(nullptr);
    OpenDialog(1);
    r.nJunka = 100;
    city->doSkillLevelUp(Ok());
    EXPECT_EQ(r.tanks[0].skills[1], 0);
    EXPECT_EQ(r.nJunka, 100);
    EXPECT_EQ(LastDialogText(), ZVChatText(192));
    EXPECT_TRUE(city->m_pSkillLevelUpBox->isVisible());
    EXPECT_TRUE(UploadLog().empty());

    r.nJunka = 1000;
    r.tanks[1].nStep = 20; // tank 2: skill 1 at slot 1, not the dialog's skill 2
    city->m_nSelectTankId = 2;
    city->doSkillLevelUp(Ok());
    EXPECT_FALSE(city->m_pSkillLevelUpBox->isVisible());
    EXPECT_EQ(r.tanks[1].skills[1], 0);
    EXPECT_EQ(r.tanks[0].skills[1], 0);
    EXPECT_EQ(r.nJunka, 1000);
    EXPECT_TRUE(UploadLog().empty());
}

// Previous and next walk the ring 1..50, 1000..50000 to the next owned one.
TEST_F(SkillsTest, PreviousAndNextWalkTheRingOfOwnedCodes)
{
    ZV_DB_PlayerBasePk& r = *store->m_player;
    struct Case {
        int from;
        bool next;
        int to;
    };
    r.attachments[0].nStep = 10; // attachment 1 owned
    r.attachments[2].nStep = 0;
    r.nLevel = 1; // the tank panel's fill reads the player's level row
    for (const Case& c : {Case{3000, false, 1000}, Case{1, true, 1000}, Case{1000, true, 1}, Case{1, false, 1000}}) {
        SCOPED_TRACE(std::to_string(c.from) + (c.next ? " next" : " pre"));
        city->m_nSelectTankId = c.from;
        StaleInfo();
        c.next ? city->selectTankNext(nullptr) : city->selectTankPre(nullptr);
        EXPECT_EQ(city->m_nSelectTankId, c.to);
        EXPECT_TRUE(InfoFilled());
    }
    r.attachments[0].nStep = 0;
    city->m_nSelectTankId = 50;
    city->selectTankNext(nullptr);
    EXPECT_EQ(city->m_nSelectTankId, 1);
    // Nothing else owned: no change and no sound.
    const size_t mark = Audio().calls().size();
    StaleInfo();
    city->selectTankPre(nullptr);
    EXPECT_EQ(city->m_nSelectTankId, 1);
    EXPECT_EQ(Plays(kClickSound, mark), 0);
    EXPECT_FALSE(city->m_pTankInfoUI->isVisible());
    EXPECT_EQ(LoadLine()->getString(), "stale");
}

} // namespace
