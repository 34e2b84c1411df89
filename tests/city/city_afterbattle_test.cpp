#include "city_tankhouse_fixture.h"

#include "app/zv_texts.h"
#include "player/ZV_DB_Item.h"
#include "ui/zvItem.h"

#include <cstdio>

namespace {

using citytest::HouseGarageTest;
using zvengine::Node;

constexpr const char* kBoxSound = "audio/effect/levelup.mp3";

class AfterBattleTest : public HouseGarageTest {
protected:
    void SetUp() override
    {
        HouseGarageTest::SetUp();
        store->m_player->tanks[1].nStep = 20; // tank 2 owned at generation 0
        city = EnterCity();
        ASSERT_NE(city, nullptr);
    }
    Node* Body() const { return city->m_pLevelUpBox->getChildren().front(); }
    std::string Text(const char* name) const
    {
        auto* t = dynamic_cast<zvengine::Text*>(Body()->getChildByName(name));
        return t ? t->getString() : "<none>";
    }
    bool Shown(const char* name) const { return Body()->getChildByName(name)->isVisible(); }
    static std::string Formatted(int chat, int value)
    {
        char text[256];
        std::snprintf(text, sizeof text, ZVChatText(chat).c_str(), value);
        return text;
    }
    // The icons of the reward box's slots 1..10 (null for an empty slot).
    std::vector<zvItem*> Icons(const char* body) const
    {
        std::vector<zvItem*> out;
        Node* b = city->m_pGiftBox->getChildByName(body);
        for (int s = 1; s <= 10; ++s) {
            Node* slot = CitySceneUI::GiftSlot(b, s);
            if (!slot)
                break;
            out.push_back(slot->getChildren().empty() ? nullptr : dynamic_cast<zvItem*>(slot->getChildren().front()));
        }
        return out;
    }

    CitySceneUI* city = nullptr;
};

// A level and a tank pending: the level first (fading in, with the block),
// OK turns the box into the new-tank form, a second OK closes box and block.
TEST_F(AfterBattleTest, TheLevelBoxComesFirstAndItsOkShowsTheNewTank)
{
    PlayerDataBase::m_btend_rewardcache_data.nNewLevel = 7;
    PlayerDataBase::m_btend_rewardcache_data.nNewTankId = 2;
    const size_t mark = Audio().calls().size();
    EXPECT_TRUE(city->CheckLevelOrTankUpdate());
    EXPECT_TRUE(city->m_pLevelUpBox->isVisible());
    EXPECT_TRUE(city->m_pBlockPanel->isVisible());
    EXPECT_EQ(city->m_pLevelUpBox->getOpacity(), 0);
    EXPECT_EQ(Text("Txf_Reward_Main"), ZVChatText(101) + " 7");
    EXPECT_EQ(Text("Txf_LvUpContent"), Formatted(209, 2));
    EXPECT_EQ(Text("Txf_LvUpContent2"), Formatted(210, 25));
    EXPECT_FALSE(Shown("Btm_ItemBox"));
    EXPECT_FALSE(Shown("Node_NewTank"));
    EXPECT_EQ(Plays(kBoxSound, mark), 1);
    EXPECT_EQ(PlayerDataBase::m_btend_rewardcache_data.nNewLevel, 0);
    EXPECT_EQ(PlayerDataBase::m_btend_rewardcache_data.nNewTankId, 2);
    run(0.3);
    EXPECT_EQ(city->m_pLevelUpBox->getOpacity(), 255);

    // New player data arrives meanwhile: the level box stays as it is.
    ZVSeamCalls().clear();
    city->CheckBtEndTankGet();
    EXPECT_TRUE(city->m_pLevelUpBox->isVisible());
    EXPECT_EQ(Text("Txf_Reward_Main"), ZVChatText(101) + " 7");
    EXPECT_EQ(PlayerDataBase::m_btend_rewardcache_data.nNewTankId, 2);

    city->closeLevelUpBox(nullptr);
    EXPECT_TRUE(city->m_pLevelUpBox->isVisible());
    EXPECT_EQ(NewTankShown(city), std::make_pair(2, 0));
    EXPECT_EQ(Text("Txf_Reward_Main"), ZVChatText(307));
    EXPECT_FALSE(Shown("Txf_LvUpContent"));
    EXPECT_TRUE(Shown("Node_NewTank"));
    EXPECT_TRUE(Shown("Btm_ItemBox"));
    EXPECT_EQ(PlayerDataBase::m_btend_rewardcache_data.nNewTankId, 0);
    EXPECT_TRUE(city->m_pBlockPanel->isVisible());

    city->closeLevelUpBox(nullptr);
    EXPECT_FALSE(city->m_pLevelUpBox->isVisible());
    EXPECT_FALSE(city->m_pBlockPanel->isVisible());
}

// Without a level the new-tank form comes at once; an attachment has its
// own title; a code not owned shows nothing and stays pending.
TEST_F(AfterBattleTest, TheNewTankFormByItsCode)
{
    store->m_player->attachments[0].nStep = 10;
    store->m_player->tanks[2].nStep = 3;
    struct Case {
        int code;
        bool shown;
        int title;
    };
    for (const Case& c : {Case{3, false, 0}, Case{1000, true, 185}, Case{2, true, 307}}) {
        SCOPED_TRACE(c.code);
        city->m_pLevelUpBox->setVisible(false);
        PlayerDataBase::m_btend_rewardcache_data.nNewTankId = c.code;
        EXPECT_EQ(city->CheckLevelOrTankUpdate(), c.shown);
        EXPECT_EQ(city->m_pLevelUpBox->isVisible(), c.shown);
        EXPECT_EQ(PlayerDataBase::m_btend_rewardcache_data.nNewTankId, c.shown ? 0 : c.code);
        if (c.shown) {
            EXPECT_EQ(Text("Txf_Reward_Main"), ZVChatText(c.title));
        }
    }
    // The new-tank form leaves the block as it was.
    EXPECT_FALSE(city->m_pBlockPanel->isVisible());
}

// Rewards by type in their own slots; one reward uses the single body.
TEST_F(AfterBattleTest, TheRewardBoxShowsRewardsByType)
{
    ZV_RewardBase one[] = {{5, 300}};
    city->openGiftBox(one, 1);
    EXPECT_TRUE(city->m_pGiftBox->isVisible());
    EXPECT_TRUE(city->m_pBlockPanel->isVisible());
    EXPECT_TRUE(city->m_pGiftBox->getChildByName("BattleEndLevelUpBk2")->isVisible());
    EXPECT_FALSE(city->m_pGiftBox->getChildByName("BattleEndLevelUpBk1")->isVisible());
    ASSERT_NE(Icons("BattleEndLevelUpBk2")[0], nullptr);

    ZV_RewardBase many[] = {{1, 2005}, {2, 1001003}, {3, 3005}, {0, 7}, {4, 120}};
    const size_t mark = Audio().calls().size();
    city->openGiftBox(many, 5);
    EXPECT_EQ(Plays(kBoxSound, mark), 1);
    EXPECT_FALSE(city->m_pGiftBox->getChildByName("BattleEndLevelUpBk2")->isVisible());
    const std::vector<zvItem*> icons = Icons("BattleEndLevelUpBk1");
    ASSERT_EQ(icons.size(), 10u);
    ASSERT_NE(icons[0], nullptr);
    EXPECT_EQ(icons[0]->getIconButton()->getTag(), 2001);
    ASSERT_NE(icons[1], nullptr);
    EXPECT_EQ(icons[1]->getItem().nId, 1001);
    ASSERT_NE(icons[2], nullptr);
    EXPECT_EQ(icons[2]->getItem().nId, 3);
    // Type 0 keeps its slot, with an icon that shows nothing.
    ASSERT_NE(icons[3], nullptr);
    EXPECT_EQ(icons[3]->getIconButton(), nullptr);
    ASSERT_NE(icons[4], nullptr);
    EXPECT_NE(icons[4]->getIconButton(), nullptr);
    EXPECT_EQ(icons[5], nullptr);

    city->closeGiftBox(nullptr);
    EXPECT_FALSE(city->m_pGiftBox->isVisible());
    EXPECT_FALSE(city->m_pBlockPanel->isVisible());
}

// Bag items then tanks, ten at most: twelve items and a tank show the
// first ten items; an empty item takes no slot.
TEST_F(AfterBattleTest, OpenedGiftItemsFillTenSlots)
{
    ZV_DB_Item items[12]{};
    for (int i = 0; i < 12; ++i) {
        items[i].item.nId = 3;
        items[i].nCount = int16_t(i + 1);
    }
    int tanks[] = {2};
    city->openGiftBox(items, 12, tanks, 1);
    std::vector<zvItem*> icons = Icons("BattleEndLevelUpBk1");
    for (zvItem* icon : icons) {
        ASSERT_NE(icon, nullptr);
        EXPECT_EQ(icon->getItem().nId, 3);
    }

    ZV_DB_Item few[2]{};
    few[1].item.nId = 3;
    few[1].nCount = 2;
    city->openGiftBox(few, 2, tanks, 1);
    icons = Icons("BattleEndLevelUpBk1");
    ASSERT_NE(icons[0], nullptr);
    EXPECT_EQ(icons[0]->getItem().nId, 3);
    ASSERT_NE(icons[1], nullptr);
    EXPECT_EQ(icons[1]->getIconButton()->getTag(), 2001);
    EXPECT_EQ(icons[2], nullptr);
}

// The crystal draw's end shows the store's temporary rewards and clears them.
TEST_F(AfterBattleTest, TheCrystalDrawEndShowsAndClearsTheTemporaryRewards)
{
    store->m_gift_rewards[0] = {4, 50};
    store->m_gift_rewards[1] = {5, 60};
    store->m_gift_reward_count = 2;
    city->m_pEffectScreen->setVisible(true);
    city->giftShuiJingEnd();
    EXPECT_FALSE(city->m_pEffectScreen->isVisible());
    EXPECT_TRUE(city->m_pGiftBox->getChildByName("BattleEndLevelUpBk1")->isVisible());
    const std::vector<zvItem*> icons = Icons("BattleEndLevelUpBk1");
    EXPECT_NE(icons[1], nullptr);
    EXPECT_EQ(icons[2], nullptr);
    EXPECT_EQ(store->m_gift_reward_count, 0);
    EXPECT_EQ(store->m_gift_rewards[0].type, 0);
}

} // namespace
