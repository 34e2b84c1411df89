// The battle tank view's other looks on the driven clock: the charge ring of
// slow weapons, the speed-up afterimages, the row's animation, the weapon
// animation and the fat look.
#include "battle_view_util.h"
#include "engine/core/Actions.h"
#include "sprites/tank/ZVTankTexture.h"
#include "sprites/tank/zvBody.h"
#include "sprites/tank/zvWeapon.h"

#include <string>
#include <vector>

using namespace zvengine;
using zvtest::Shown;

namespace {

// Weapons 90 and 91 wait 1000 and 1001 ms before their first step; tank 90
// carries both, tank 92 plays row animation 10 on its turret.
class BattleTankEffects : public zvtest::BattleViewTest {
protected:
    void SetUp() override
    {
        BattleViewTest::SetUp();
        // Both weapons share a row except for column 16, the wait before the first step, so a
        // difference between them can come from nothing else.
        auto weapon = [](int id, const char* firstStep) {
            return zvtest::Row(id, 33, {{3, "2"}, {14, "1_1"}, {15, "1_1"}, {16, firstStep}, {24, "0_0_0_0"},
                                        {25, "0_0_0_0"}, {26, "0_0_0_0"}, {29, "0_0"}, {30, "0_0_0"},
                                        {31, "gun1"}, {32, "1_1_10_100"}, {33, "0_0_0_0_0"}});
        };
        ASSERT_TRUE(zvtest::LoadTableRows<WeaponTableManager>({weapon(90, "1000"), weapon(91, "1001")}));
        // Picture 0 gives a tank without a turret. Column 23 starts with the effect number, 0 for
        // none; in the row of tank 92 its last two numbers are 50 ms a frame and 80 hundredths of
        // scale.
        auto tankRow = [](int id, int weaponPic, const char* effect) {
            return zvtest::Row(id, 26, {{2, "1"}, {3, std::to_string(weaponPic)}, {4, "90"}, {5, "91"}, {8, "300"},
                                        {9, "100"}, {18, "2"}, {19, "2"}, {22, "0_100_100_0_0_0"}, {23, effect},
                                        {24, "150_250"}, {25, "move1"}, {26, "pick1"}});
        };
        ASSERT_TRUE(zvtest::LoadTableRows<TankDataTableManager>(
            {tankRow(90, 1, "0_0_0_100_100"), tankRow(92, 20, "10_150_250_50_80"), tankRow(93, 0, "11_0_0_100_100")}));
    }

    // The view keeps no name for the ring, so it is found by the frame it shows at the moment.
    std::vector<Sprite*> chargeRings(BattleTank* t) const
    {
        std::vector<Sprite*> out;
        for (Node* c : t->getChildren())
            if (auto* s = dynamic_cast<Sprite*>(c); s && Shown(s) == "effect_ring5.png")
                out.push_back(s);
        return out;
    }
    // The copies hang on the map and not on the tank, so they stay behind where they were made.
    // Copies of all tanks are counted together.
    std::vector<ZVTankTexture*> afterimages() const
    {
        std::vector<ZVTankTexture*> out;
        for (Node* c : m_Map.map->getChildren())
            if (auto* t = dynamic_cast<ZVTankTexture*>(c))
                out.push_back(t);
        return out;
    }
};

TEST_F(BattleTankEffects, OnlyALaunchDelayAbove1000msShowsTheChargeRingFor2_2s)
{
    BattleTank* t = aiTank(Record(90, 4, 4, 2));
    // Slot 0 holds weapon 90. Its wait equals the limit, which is not enough: the delay must be
    // above 1000 ms.
    t->DoFire(0); // 1000 ms
    EXPECT_TRUE(chargeRings(t).empty());
    t->DoFire(6); // no such slot
    t->DoFire(-1);
    EXPECT_TRUE(chargeRings(t).empty());
    t->DoFire(1); // 1001 ms
    ASSERT_EQ(chargeRings(t).size(), 1u);
    Sprite* ring = chargeRings(t)[0];
    run(0.02);
    // S = (2 + 2) x 0.625, then down to 0.5 over 0.4 s, again and again.
    EXPECT_NEAR(ring->getScale(), 2.5f, 0.1f);
    // At 0.39 s the shrink has gone 2.0 x 0.39 / 0.4 = 1.95 down from 2.5, which leaves 0.55.
    run(0.37);
    EXPECT_NEAR(ring->getScale(), 0.55f, 0.1f);
    // 2.09 s in all, still inside the 2.2 s; the next 0.15 s go past them.
    run(1.7);
    EXPECT_EQ(chargeRings(t).size(), 1u);
    run(0.15);
    EXPECT_TRUE(chargeRings(t).empty());
}

TEST_F(BattleTankEffects, AfterimagesEveryFifteenHundredthsFadeAndGo)
{
    BattleTank* t = aiTank(Record(90, 4, 4, 2));
    t->setPosition(Vec2{100, 50});
    t->SetDirectType(bt_direction_right);
    t->StartSpeedUpEffect(0.5f);
    // Copies at 0, 0.15, 0.30 and 0.45 s.
    std::vector<size_t> counts;
    // Each count is taken 0.01 s after a copy is due, at 0.01, 0.16, 0.31 and 0.46 s. The loop
    // ends at 0.60 s with the first copy still there.
    for (int i = 0; i < 4; ++i) {
        run(0.01);
        counts.push_back(afterimages().size());
        run(0.14);
    }
    EXPECT_EQ(counts, (std::vector<size_t>{1, 2, 3, 4}));
    ZVTankTexture* first = afterimages()[0];
    EXPECT_EQ(first->getLocalZOrder(), 1);
    EXPECT_EQ(first->getPosition(), (Vec2{100, 50}));
    ASSERT_NE(first->GetWeaponBitmap(), nullptr);
    // A copy takes over the angles and the frames its tank shows, hull and turret each on their
    // own.
    EXPECT_FLOAT_EQ(first->GetBodyBitmap()->getRotation(), t->GetBody()->getRotation());
    EXPECT_FLOAT_EQ(first->GetWeaponBitmap()->getRotation(), 90);
    EXPECT_EQ(first->GetBodyBitmap()->getFrame(), t->GetBody()->GetBitmap()->getFrame());
    EXPECT_EQ(first->GetWeaponBitmap()->getFrame(), t->GetWeapon()->GetBitmap()->getFrame());
    EXPECT_LT(first->GetBodyBitmap()->getOpacity(), 128);
    run(0.65); // 1.25 s: the last copy, made at 0.45 s, has gone
    EXPECT_TRUE(afterimages().empty());

    // A duration of zero or less makes no copy, not even the one due at the start.
    t->StartSpeedUpEffect(0);
    t->StartSpeedUpEffect(-1);
    run(0.05);
    EXPECT_TRUE(afterimages().empty());
    // A tank without a turret leaves hull copies only.
    BattleTank* hull = aiTank(Record(3, 9, 9, 2));
    // 0.1 s ends before the second copy would be due at 0.15 s, so exactly one is left.
    hull->StartSpeedUpEffect(0.1f);
    run(0.02);
    ASSERT_EQ(afterimages().size(), 1u);
    EXPECT_EQ(afterimages()[0]->GetWeaponBitmap(), nullptr);
}

TEST_F(BattleTankEffects, TheTexturePairNeedsItsFrames)
{
    // The reference held here keeps the pair alive after remove_this, so its parent can be read.
    RefPtr<ZVTankTexture> pair(ZVTankTexture::create());
    SpriteFrame* hull = FrameCache::Instance()->getFrame("body1_1a1.png");
    SpriteFrame* turret = FrameCache::Instance()->getFrame("weapon1_1.png");
    ASSERT_NE(hull, nullptr);
    EXPECT_FALSE(pair->init_data(nullptr));
    EXPECT_FALSE(pair->init_data(hull, nullptr));
    // A refused call must leave no half-built pair behind, since the same object is filled right
    // after.
    EXPECT_EQ(pair->getChildrenCount(), 0u);
    ASSERT_TRUE(pair->init_data(hull, turret));
    EXPECT_EQ(pair->getChildren().back(), pair->GetWeaponBitmap()) << "the weapon draws above";
    pair->setBodyRotation(180);
    pair->setWeaponRotation(270);
    EXPECT_FLOAT_EQ(pair->GetBodyBitmap()->getRotation(), 180);
    EXPECT_FLOAT_EQ(pair->GetWeaponBitmap()->getRotation(), 270);
    scene()->addChild(pair.get());
    pair->remove_this();
    EXPECT_EQ(pair->getParent(), nullptr);
}

TEST_F(BattleTankEffects, TheRowAnimationLoopsOnTheTurretElseTheHull)
{
    BattleTank* turret = aiTank(Record(92, 4, 4, 2));
    Sprite* anim = turret->m_pAnimSprite.get();
    ASSERT_NE(anim, nullptr);
    EXPECT_EQ(anim->getParent(), turret->GetWeapon());
    EXPECT_EQ(anim->getPosition(), (Vec2{1.5f, 2.5f}));
    EXPECT_FLOAT_EQ(anim->getScale(), 0.8f);
    run(0.02);
    EXPECT_EQ(Shown(anim), "effect10_1.png");
    // 1.02 s in all: one loop of 20 x 50 ms and 0.02 s into the next, so the first frame shows
    // again. Another 0.05 s brings the second.
    run(0.05 * 20);
    EXPECT_EQ(Shown(anim), "effect10_1.png") << "20 frames of 50 ms, then again";
    run(0.05);
    EXPECT_EQ(Shown(anim), "effect10_2.png");
    // Built again: one loop, not two.
    turret->init_anim();
    run(0.01);
    int loops = 0;
    for (Node* c : turret->GetWeapon()->getChildren())
        loops += c->getNumberOfRunningActions() > 0 && dynamic_cast<Sprite*>(c) &&
                 Shown(static_cast<Sprite*>(c)).rfind("effect10_", 0) == 0;
    EXPECT_EQ(loops, 1);

    // Picture 0 leaves tank 93 without a turret, so the animation falls back to the hull.
    BattleTank* hull = aiTank(Record(93, 8, 8, 2));
    ASSERT_NE(hull->m_pAnimSprite, nullptr);
    EXPECT_EQ(hull->m_pAnimSprite->getParent(), hull->GetBody());
    EXPECT_EQ(aiTank(Record(90, 12, 12, 2))->m_pAnimSprite, nullptr) << "effect number 0";
}

TEST_F(BattleTankEffects, WeaponAnimationAndFatReachEveryPart)
{
    BattleTank* t = aiTank(Record(20, 4, 4, 2)); // turret 20 with its shadow turret
    ASSERT_NE(t->GetShadowWeapon(), nullptr);
    t->DoWeaponAnim();
    // Long enough for the second frame, which the shadow turret must show in step with the turret.
    run(0.16);
    EXPECT_EQ(Shown(t->GetWeapon()->GetBitmap()), "weapon20_2.png");
    EXPECT_EQ(Shown(t->GetShadowWeapon()->GetBitmap()), "weapon20_2.png");
    t->SetFat();
    EXPECT_NE(t->GetBody()->GetBitmap()->getActionByTag(zvBody::kTagFat), nullptr);
    EXPECT_NE(t->GetWeapon()->GetBitmap()->getActionByTag(zvWeapon::kTagFat), nullptr);
    EXPECT_NE(t->GetShadowWeapon()->GetBitmap()->getActionByTag(zvWeapon::kTagFat), nullptr);
    // The growth peaks at 1.3 about 0.2 s in and is back at 1.0 by 0.45 s.
    run(0.2);
    EXPECT_NEAR(t->GetBody()->GetBitmap()->getScale(), 1.3f, 0.05f);
    run(0.25);
    EXPECT_NEAR(t->GetBody()->GetBitmap()->getScale(), 1.0f, 0.01f);
    // Without a turret only the hull grows.
    BattleTank* hull = aiTank(Record(3, 9, 9, 2));
    hull->SetFat();
    // There is no weapon to animate here; the call must cope with that and leave the hull's growth
    // running.
    hull->DoWeaponAnim();
    EXPECT_NE(hull->GetBody()->GetBitmap()->getActionByTag(zvBody::kTagFat), nullptr);
}

} // namespace
