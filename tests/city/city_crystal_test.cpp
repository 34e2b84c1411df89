#include "tests/city/city_commerce_fixture.h"

#include "app/ZVAccountChannel.h"
#include "app/zv_texts.h"
#include "engine/render/Sprite.h"
#include "ui/zvItem.h"

#include <gmock/gmock.h>

namespace {

using citytest::CommerceTest;
using citytest::SentLog;
using zvengine::Node;

class CrystalTest : public CommerceTest {
protected:
    Node* Image() const { return Panel("ShuiJingBox/ShuiJingBoxBk/Node_Image"); }
    Node* Crystal() const { return Image() ? Image()->getChildByName("shuijing") : nullptr; }
    // The reward box's icon in slot n of its one-reward body, or null.
    zvItem* RewardIcon(int n) const
    {
        Node* body = city->m_pGiftBox->getChildByName("BattleEndLevelUpBk2");
        Node* slot = body ? CitySceneUI::GiftSlot(body, n) : nullptr;
        return slot && !slot->getChildren().empty() ? dynamic_cast<zvItem*>(slot->getChildren().front()) : nullptr;
    }
};

// What a draw does by crystals and cooza: sent at once, asked first
// (cooza will pay), or the shortage text.
TEST_F(CrystalTest, ADrawIsSentAskedOrRefusedByCrystalsAndCooza)
{
    struct Case {
        bool ten;
        int crystals, cooza;
        int sent;  // request sent at once, 0 none
        int asked; // chat of the question, 0 none
    };
    const Case cases[] = {
        {false, 1, 0, ZV_ACC_CRYSTAL_DRAW, 0}, {false, 0, 88, 0, 422}, {false, 0, 87, 0, 0},
        {true, 10, 0, ZV_ACC_CRYSTAL_DRAW10, 0}, {true, 9, 900, 0, 423}, {true, 9, 879, 0, 0},
    };
    city->openShuiJingBox();
    ASSERT_TRUE(city->m_pShuiJingBox->isVisible());
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.crystals) + " crystals, " + std::to_string(c.cooza) + " cooza");
        record->nShuiJing = uint8_t(c.crystals);
        record->nCooza = c.cooza;
        SentLog().clear();
        DropDialogs();
        const size_t mark = Audio().calls().size();
        TouchAlone(WidgetAt(c.ten ? "ShuiJingBox/ShuiJingBoxBk/Btn_Tence" : "ShuiJingBox/ShuiJingBoxBk/Btn_Once"));
        EXPECT_EQ(Plays("audio/effect/move_click.mp3", mark), 1);
        if (c.sent) {
            ASSERT_EQ(Types(), std::vector<int>{c.sent});
            EXPECT_TRUE(SentLog()[0].body.empty());
            EXPECT_EQ(NewDialog(), nullptr);
            continue;
        }
        EXPECT_TRUE(SentLog().empty());
        ASSERT_NE(NewDialog(), nullptr);
        if (!c.asked) {
            EXPECT_EQ(TextOf(NewDialog()), "Not enough crystals or cooza.");
            EXPECT_EQ(NewDialog()->getCancelButton(), nullptr);
            continue;
        }
        EXPECT_EQ(TextOf(NewDialog()), ZVChatText(c.asked));
        NewDialog()->confirmAction();
        EXPECT_EQ(Types(), std::vector<int>{c.ten ? ZV_ACC_CRYSTAL_DRAW10 : ZV_ACC_CRYSTAL_DRAW});
    }
    // The record is changed by the server's answer only.
    EXPECT_EQ(record->nShuiJing, 9);
}

// The box is dressed: the base picture, the looping crystal and the counter.
TEST_F(CrystalTest, OpeningDressesTheBoxAndTheCounterShowsTheCrystals)
{
    city->openShuiJingBox();
    EXPECT_TRUE(city->m_pBlockPanel->isVisible());
    ASSERT_NE(Crystal(), nullptr);
    EXPECT_FLOAT_EQ(Image()->getScale(), 1.5f);
    EXPECT_EQ(Crystal()->getPosition(), (zvengine::Vec2{0, 20}));
    EXPECT_GT(Crystal()->getNumberOfRunningActions(), 0u);
    EXPECT_EQ(Image()->getChildren().size(), 2u);
    city->SetShuiJingCount(4);
    EXPECT_EQ(TextAt(Panel("ShuiJingBox/ShuiJingBoxBk"), "Txf_Content_2"), "(4/10)");
    city->closeShuiJingBox(nullptr);
    EXPECT_FALSE(city->m_pShuiJingBox->isVisible());
    EXPECT_FALSE(city->m_pBlockPanel->isVisible());
}

// Reply 74: the crystal tints twice, the reward box opens when the second
// tint ends (1.0 s), the ring grows and the screen flash peaks then.
TEST_F(CrystalTest, TheDrawReplyPlaysTheRewardAnimation)
{
    city->openShuiJingBox();
    city->closeShuiJingBox(nullptr);
    ZuvaPacket reply;
    reply.set_int(1);
    const ZV_RewardBase reward{4, 500};
    reply.set(&reward, int(sizeof reward));
    ASSERT_FALSE(city->m_pGiftBox->isVisible());
    account->ProcessShuiJingGift(&reply);
    EXPECT_TRUE(city->m_pShuiJingBox->isVisible());
    EXPECT_EQ(Plays("audio/effect/shuijing.mp3"), 1);
    ASSERT_NE(Crystal(), nullptr);
    ASSERT_EQ(Crystal()->getChildren().size(), 1u);
    EXPECT_TRUE(city->m_pEffectScreen->isVisible());
    EXPECT_EQ(city->m_pEffectScreen->getOpacity(), 0);

    run(0.5);
    EXPECT_EQ(Crystal()->getColor(), (zvengine::Color3B{255, 150, 150}));
    run(0.45);
    EXPECT_FALSE(city->m_pGiftBox->isVisible());
    EXPECT_EQ(store->m_gift_reward_count, 1);
    EXPECT_GT(city->m_pEffectScreen->getOpacity(), 200);
    run(0.1);
    // The draw's end: the reward box shows the junka and the store's
    // temporary rewards are spent.
    EXPECT_TRUE(city->m_pGiftBox->isVisible());
    EXPECT_TRUE(city->m_pGiftBox->getChildByName("BattleEndLevelUpBk2")->isVisible());
    EXPECT_NE(RewardIcon(1), nullptr);
    EXPECT_EQ(store->m_gift_reward_count, 0);
    EXPECT_TRUE(Crystal()->getChildren().empty()); // the ring removed itself
    run(0.1);
    EXPECT_FALSE(city->m_pEffectScreen->isVisible());
    run(0.5);
    EXPECT_EQ(Crystal()->getColor(), (zvengine::Color3B{255, 255, 255}));
}

// A reply while the crystal is missing only shows the box.
TEST_F(CrystalTest, AReplyWithoutTheCrystalOnlyShowsTheBox)
{
    if (Image())
        Image()->removeAllChildren();
    city->giftShuiJing();
    EXPECT_TRUE(city->m_pShuiJingBox->isVisible());
    EXPECT_EQ(Plays("audio/effect/shuijing.mp3"), 0);
    EXPECT_FALSE(city->m_pEffectScreen->isVisible());
}

} // namespace
