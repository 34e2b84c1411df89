#include "tests/battle/hud_fixture.h"

#include "app/zv_texts.h"
#include "engine/render/ClipNode.h"
#include "engine/render/FrameCache.h"
#include "engine/render/ProgressTimer.h"
#include "engine/render/Sprite.h"
#include "engine/render/TileMap.h"
#include "engine/ui/ImageView.h"
#include "player/PlayerDataBase.h"
#include "sprites/tank/BattleTank.h"
#include "ui/zvBattleEffects.h"

namespace {

using battletest::HudTest;
using battletest::kAIBattleId;
using battletest::kOtherBattleId;
using zvengine::TouchEventType;

class InfoBarTest : public HudTest {
protected:
    void SetUp() override
    {
        HudTest::SetUp();
        // The host's cooldown of its join is not this test's.
        bar().CoodingForPlayerBackBase(0);
    }
    zvengine::Sprite* followTag() const
    {
        return dynamic_cast<zvengine::Sprite*>(skill(5)->getChildByName("tag"));
    }
    bool followTagIs(const char* frame) const
    {
        auto* f = zvengine::FrameCache::Instance()->getFrame(frame);
        return followTag() && followTag()->isFrameDisplayed(f);
    }
};

// The row places the shown buttons in number order 96 apart from 25.3,
// keeps their heights, and shows the follow control while a slot is used;
// the city overlay hides the base and helicopter buttons.
TEST_F(InfoBarTest, TheSkillRowFollowsTheConsoleFlagsAndTheFollowers)
{
    Console({0, 1});
    skill(3)->setVisible(true);
    std::vector<float> heights;
    for (int i = 1; i <= 8; ++i)
        heights.push_back(skill(i)->getPositionY());
    bar().acceptAITankFollow(kAIBattleId);
    ASSERT_TRUE(skill(6)->isVisible());
    EXPECT_EQ(skill(6)->getTag(), kAIBattleId);
    EXPECT_TRUE(skill(5)->isVisible());
    EXPECT_FALSE(skill(4)->isVisible());
    const float expected[] = {25.3f, 121.3f, 217.3f, 0, 313.3f, 409.3f};
    for (int i : {1, 2, 3, 5, 6}) {
        EXPECT_TRUE(skill(i)->isVisible()) << i;
        EXPECT_FLOAT_EQ(skill(i)->getPositionX(), expected[i - 1]) << i;
    }
    for (int i = 1; i <= 8; ++i)
        EXPECT_EQ(skill(i)->getPositionY(), heights[size_t(i - 1)]) << i;

    // A map without the flags hides buttons 1 and 2; the rest close up.
    Console({});
    bar().updateBtnSkillPos();
    EXPECT_FALSE(skill(1)->isVisible());
    EXPECT_FALSE(skill(2)->isVisible());
    EXPECT_FLOAT_EQ(skill(3)->getPositionX(), 25.3f);
    EXPECT_FLOAT_EQ(skill(6)->getPositionX(), 217.3f);
}

// Message 50 fills the first free slot with a picture of the follower,
// message 52 empties it; the last one leaving hides the follow control and
// resets its mode without a request. Slot and mode clicks send 51 and 53.
TEST_F(InfoBarTest, FollowersFillAndLeaveTheirSlots)
{
    store->m_player->nLevel = 1; // one follower allowed
    EXPECT_TRUE(bar().EnableAcceptAI());
    bar().acceptAITankFollow(kAIBattleId);
    EXPECT_EQ(Played("audio/effect/team2.mp3"), 1);
    auto* picture = dynamic_cast<BattleTank*>(skill(6)->getChildByName("tank"));
    ASSERT_NE(picture, nullptr);
    EXPECT_FLOAT_EQ(picture->getScale(), 0.75f);
    EXPECT_EQ(picture->m_tankBasePk.base.nWeaponDirect, 1);
    EXPECT_TRUE(bar().IsFollowAI(kAIBattleId));
    EXPECT_FALSE(bar().IsFollowAI(kOtherBattleId));
    EXPECT_FALSE(bar().EnableAcceptAI());
    bar().acceptAITankFollow(kOtherBattleId);
    EXPECT_EQ(skill(7)->getTag(), kOtherBattleId);

    // The mode toggles 1, 0; each click sends request 53 with the new mode.
    bar().selectFollowControl(skill(5));
    EXPECT_TRUE(followTagIs("ctrbtn_follow_a.png"));
    bar().selectFollowControl(skill(5));
    bar().selectFollowControl(skill(5));
    ASSERT_EQ(Sent(53).size(), 3u);
    EXPECT_EQ(Sent(53)[0].i32(0), 1);
    EXPECT_EQ(Sent(53)[1].i32(0), 0);
    EXPECT_EQ(Sent(53)[2].i32(0), 1);
    // A slot's click asks the host to let go; the slot stays until 52.
    bar().unlockAIFollow(skill(6));
    ASSERT_EQ(Sent(51).size(), 1u);
    EXPECT_EQ(Sent(51)[0].i32(0), kAIBattleId);
    EXPECT_TRUE(skill(6)->isVisible());

    bar().leaveAIFollow(999); // in no slot
    EXPECT_TRUE(skill(6)->isVisible());
    bar().leaveAIFollow(kAIBattleId);
    EXPECT_FALSE(skill(6)->isVisible());
    EXPECT_EQ(skill(6)->getChildByName("tank"), nullptr);
    EXPECT_TRUE(skill(5)->isVisible());
    bar().leaveAIFollow(kOtherBattleId);
    EXPECT_FALSE(skill(5)->isVisible());
    EXPECT_TRUE(followTagIs("ctrbtn_follow_f.png"));
    EXPECT_EQ(followTag()->getTag(), 0);
    EXPECT_EQ(Sent(53).size(), 3u);
    // The freed first slot takes the next follower.
    bar().acceptAITankFollow(kOtherBattleId);
    EXPECT_EQ(skill(6)->getTag(), kOtherBattleId);
    bar().ClearFollowTank();
    EXPECT_FALSE(skill(6)->isVisible());
    EXPECT_FALSE(bar().IsFollowAI(kOtherBattleId));
}

// The bars in percent; a zero maximum changes nothing (HP) or shows an
// empty bar (experience); the banner takes the team's colour.
TEST_F(InfoBarTest, BarsBannerAndLock)
{
    bar().SetHp(50, 200, 30, 40);
    EXPECT_FLOAT_EQ(InfoBarPercent("LoadingBar_Hp"), 25);
    EXPECT_FLOAT_EQ(InfoBarPercent("LoadingBar_HpAttc"), 75);
    EXPECT_TRUE(bar().GetBarNode()->getChildByName("LoadingBar_HpAttcbk")->isVisible());
    bar().SetHp(10, 0, 0, 0);
    EXPECT_FLOAT_EQ(InfoBarPercent("LoadingBar_Hp"), 25);
    EXPECT_TRUE(bar().GetBarNode()->getChildByName("LoadingBar_HpAttc")->isVisible());
    bar().SetHp(10, 100, 0, 40);
    EXPECT_FALSE(bar().GetBarNode()->getChildByName("LoadingBar_HpAttc")->isVisible());
    EXPECT_FALSE(bar().GetBarNode()->getChildByName("LoadingBar_HpAttcbk")->isVisible());
    bar().SetExp(30, 120);
    EXPECT_FLOAT_EQ(InfoBarPercent("LoadingBar_Exp"), 25);
    bar().SetExp(30, 0);
    EXPECT_FLOAT_EQ(InfoBarPercent("LoadingBar_Exp"), 0);

    zvengine::Node* banner = bar().GetBarNode()->getChildByName("btm_banner");
    bar().SetTeam(2);
    EXPECT_EQ(banner->getColor(), (zvengine::Color3B{255, 0, 0}));
    bar().SetTeam(3);
    EXPECT_EQ(banner->getColor(), (zvengine::Color3B{255, 0, 0}));
    bar().SetTeam(1);
    EXPECT_EQ(banner->getColor(), (zvengine::Color3B{0, 0, 255}));

    // The lock picture is added once and taken off again.
    bar().SetAttachmentLock(1);
    bar().SetAttachmentLock(1);
    int locks = 0;
    for (zvengine::Node* c : skill(4)->getChildren())
        locks += c->getTag() == BattleTankInfoBar::kLockImageTag && dynamic_cast<zvengine::ImageView*>(c);
    EXPECT_EQ(locks, 1);
    bar().SetAttachmentLock(0);
    EXPECT_EQ(skill(4)->getChildByTag(BattleTankInfoBar::kLockImageTag), nullptr);
    // The lock button asks the host and waits for its answer.
    bar().lockAttachmentCallback(skill(4));
    EXPECT_EQ(Sent(18).size(), 1u);
    EXPECT_EQ(scene->GetLockAttachment(), 255);
}

// Readying: a ring and the looped "weng" from the press; releasing cancels.
// Cooling: a ring in a clipping node; presses only report text 34; at its
// end the air-transport sound plays and a press readies at once.
TEST_F(InfoBarTest, TheHelicopterButtonReadiesAndCools)
{
    Console({1});
    bar().updateBtnSkillPos();
    ASSERT_TRUE(skill(2)->isVisible());
    bar().enterGoBackBaseCallback(skill(2), TouchEventType::Began);
    EXPECT_TRUE(bar().HasFlashEffect());
    EXPECT_TRUE(scene->IsGoBackBasePending());
    bar().enterGoBackBaseCallback(skill(2), TouchEventType::Began);
    int rings = 0;
    for (zvengine::Node* c : skill(2)->getChildren())
        rings += dynamic_cast<zvEffectFlashRing*>(c) != nullptr;
    EXPECT_EQ(rings, 1);
    const auto weng = Plays();
    ASSERT_EQ(Played("audio/effect/weng.mp3"), 1);
    EXPECT_TRUE(std::find_if(weng.begin(), weng.end(), [](const auto& c) {
                    return c.file == "audio/effect/weng.mp3" && c.loop;
                }) != weng.end());
    EXPECT_EQ(scene->GetHelpText()->getString(), ZVChatText(37));
    bar().enterGoBackBaseCallback(skill(2), TouchEventType::Ended);
    EXPECT_FALSE(bar().HasFlashEffect());
    EXPECT_FALSE(scene->IsGoBackBasePending());
    EXPECT_FALSE(scene->GetHelpText()->isVisible());

    bar().CoodingForPlayerBackBase(3);
    ASSERT_NE(bar().GetCoolingTimer(), nullptr);
    auto* clip = dynamic_cast<zvengine::ClipNode*>(bar().GetCoolingTimer()->getParent());
    ASSERT_NE(clip, nullptr);
    EXPECT_EQ(clip->getParent(), skill(2));
    EXPECT_TRUE(bar().IsPlayerBackBaseCooding());
    const int before = battletest::ChatLines(scene, ZVChatText(34));
    bar().enterGoBackBaseCallback(skill(2), TouchEventType::Began);
    bar().enterGoBackBaseCallback(skill(2), TouchEventType::Ended);
    EXPECT_EQ(battletest::ChatLines(scene, ZVChatText(34)), before + 1);
    EXPECT_FALSE(scene->IsGoBackBasePending());
    run(2.9);
    EXPECT_TRUE(bar().IsPlayerBackBaseCooding());
    EXPECT_EQ(Played("audio/effect/wm_airtransportread.mp3"), 0);
    run(0.2);
    EXPECT_FALSE(bar().IsPlayerBackBaseCooding());
    EXPECT_EQ(Played("audio/effect/wm_airtransportread.mp3"), 1);

    // 0 s only removes a running ring.
    bar().CoodingForPlayerBackBase(5);
    bar().CoodingForPlayerBackBase(0);
    EXPECT_EQ(bar().GetCoolingTimer(), nullptr);
    bar().enterGoBackBaseCallback(skill(2), TouchEventType::Began);
    EXPECT_TRUE(scene->IsGoBackBasePending());
    bar().enterGoBackBaseCallback(skill(2), TouchEventType::Cancelled);
}

// Holding 2.5 s lifts the tank by helicopter and 1 s later asks to fly
// back, with a stay spawn point where the map allows it; 2 s sends nothing.
TEST_F(InfoBarTest, HoldingTheHelicopterButtonFliesTheTankBack)
{
    struct Case {
        bool staySpawn;
        int flag;
    };
    for (const Case& c : {Case{true, 1}, Case{false, 0}}) {
        SCOPED_TRACE(c.flag);
        if (c.staySpawn)
            Console({1});
        else
            Console({});
        BattleTank* own = view()->GetControlTank();
        ASSERT_NE(own, nullptr);
        own->setVisible(true);
        battletest::RequestLog().clear();
        bar().enterGoBackBaseCallback(skill(2), TouchEventType::Began);
        run(2.0);
        bar().enterGoBackBaseCallback(skill(2), TouchEventType::Ended);
        run(3.0);
        EXPECT_TRUE(Sent(16).empty());
        EXPECT_TRUE(own->isVisible());

        ClearSounds();
        bar().enterGoBackBaseCallback(skill(2), TouchEventType::Began);
        run(2.55);
        EXPECT_FALSE(own->isVisible());
        EXPECT_FALSE(bar().HasFlashEffect());
        EXPECT_EQ(Played("audio/effect/helicopter.mp3"), 1);
        zvengine::Sprite* copter = nullptr;
        auto* heli = zvengine::FrameCache::Instance()->getFrame("body57_1a1.png");
        for (zvengine::Node* n : view()->latticeMap.pTiledMap->getChildren())
            if (auto* s = dynamic_cast<zvengine::Sprite*>(n); s && s->isFrameDisplayed(heli))
                copter = s;
        ASSERT_NE(copter, nullptr);
        zvengine::RefPtr<zvengine::Sprite> kept(copter); // past its removal
        EXPECT_EQ(copter->getLocalZOrder(), 7);
        EXPECT_TRUE(Sent(16).empty());
        run(1.0);
        ASSERT_EQ(Sent(16).size(), 1u);
        EXPECT_EQ(Sent(16)[0].i32(0), c.flag);
        bar().enterGoBackBaseCallback(skill(2), TouchEventType::Ended);
        run(3.0); // the helicopter rises and goes
        EXPECT_EQ(copter->getParent(), nullptr);
    }
}

// Binoculars with the own tank's plain sight (no range attributes): the
// view moves only towards the nearer edge and at most 432 points; the
// release puts the icon back, hides the hint and returns the camera.
TEST_F(InfoBarTest, BinocularsPushTheViewTowardsTheNearerEdge)
{
    Console({2});
    skill(3)->setVisible(true);
    bar().updateBtnSkillPos();
    view()->latticeMap.pTiledMap->stopAllActions(); // no camera glide meanwhile
    zvengine::Node* layer = view()->latticeMap.pTiledMap.get();
    const zvengine::Vec2 start = layer->getPosition();
    const zvengine::Size size = skill(3)->getContentSize();
    const zvengine::Vec2 at = skill(3)->convertToWorldSpace({size.width / 2, size.height / 2});
    ASSERT_LT(at.x, director()->getVisibleSize().width / 2);
    ASSERT_LT(at.y, director()->getVisibleSize().height / 2);
    auto& events = director()->getEventDispatcher();
    events.dispatchTouch(zvengine::TouchPhase::Began, 1, at);
    ASSERT_NE(bar().GetBinocularsView(), nullptr);
    EXPECT_EQ(scene->GetHelpText()->getString(), ZVChatText(33));
    // Leftward (towards the left edge): 43 steps of 10 fit in 432.
    zvengine::Vec2 p = at;
    for (int i = 0; i < 50; ++i) {
        p.x -= 10;
        events.dispatchTouch(zvengine::TouchPhase::Moved, 1, p);
    }
    EXPECT_FLOAT_EQ(layer->getPositionX(), start.x + 430);
    EXPECT_EQ(bar().GetBinocularsView()->getPosition(), p);
    // Back towards the centre: nothing moves.
    for (int i = 0; i < 5; ++i) {
        p.x += 10;
        events.dispatchTouch(zvengine::TouchPhase::Moved, 1, p);
    }
    EXPECT_FLOAT_EQ(layer->getPositionX(), start.x + 430);
    // Downward in the lower half counts too.
    p.y -= 20;
    events.dispatchTouch(zvengine::TouchPhase::Moved, 1, p);
    EXPECT_FLOAT_EQ(layer->getPositionY(), start.y + 20);

    events.dispatchTouch(zvengine::TouchPhase::Ended, 1, p);
    EXPECT_EQ(bar().GetBinocularsView(), nullptr);
    EXPECT_EQ(skill(3)->getChildrenCount(), 1u); // the icon again
    EXPECT_FALSE(scene->GetHelpText()->isVisible());
    EXPECT_EQ(BattleTankInfoBar::viewShiftX, 0);
    EXPECT_NE(layer->getActionByTag(BattleFeild::kCameraMoveTag), nullptr);
}

// The attachment's icon on the lock button: the row's picture and the
// player's generation + 1 (1 without the attachment); shown only where the
// map allows the lock; an id without a row hides the button.
TEST_F(InfoBarTest, TheAttachmentIconAndTheButtonPulses)
{
    Console({3});
    bar().SetAttachment(101);
    ASSERT_TRUE(skill(4)->isVisible());
    auto* icon = dynamic_cast<zvengine::Sprite*>(skill(4)->getChildByTag(BattleTankInfoBar::kAttachIconTag));
    ASSERT_NE(icon, nullptr);
    const int generation = std::max(0, store->m_player->GetAttachmentGeneration(0));
    const std::string frame = "attach1_" + std::to_string(generation + 1) + ".png";
    EXPECT_TRUE(icon->isFrameDisplayed(zvengine::FrameCache::Instance()->getFrame(frame))) << frame;
    EXPECT_FLOAT_EQ(icon->getScale(), 1.25f);
    bar().SetAttachment(102); // the same icon sprite, its frame changed
    EXPECT_EQ(skill(4)->getChildByTag(BattleTankInfoBar::kAttachIconTag), icon);
    Console({});
    bar().SetAttachment(101);
    EXPECT_FALSE(skill(4)->isVisible());
    Console({3});
    bar().SetAttachment(999);
    EXPECT_FALSE(skill(4)->isVisible());

    // Three pulses 3 s apart, then back at scale 1.
    Console({0});
    bar().updateBtnSkillPos();
    bar().FlashSkillButton(0);
    run(0.1);
    EXPECT_GT(skill(1)->getScale(), 1.3f);
    run(0.5);
    EXPECT_FLOAT_EQ(skill(1)->getScale(), 1.0f);
    run(3.0);
    EXPECT_GT(skill(1)->getScale(), 1.0f);
    run(7.0);
    EXPECT_FLOAT_EQ(skill(1)->getScale(), 1.0f);
    EXPECT_EQ(skill(1)->getNumberOfRunningActions(), 0u);
    bar().FlashSkillButton(7); // no such button: nothing
}

} // namespace
