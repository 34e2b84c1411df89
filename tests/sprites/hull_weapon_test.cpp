// Hull and turret looks: decorations, muzzle effects, the recoil barrel, the
// helicopter pad and the double muzzle.
#include "engine/core/Actions.h"
#include "sprites_test_util.h"

using namespace zvengine;
using zvtest::Shown;

namespace {

class HullWeaponTest : public zvtest::SpriteTest {};

struct Deco {
    int tag;
    const char* frame;
    float x, y; // y < 0: counted from the picture's top (h + y)
    int z;
    size_t actions;
};

TEST_F(HullWeaponTest, DecorationsByBodyPicture)
{
    struct Case {
        int row;
        bool onBodyNode;
        std::vector<Deco> decos;
    };
    const Case cases[] = {
        {4, true, {{200, "effect24_1.png", 18, 4, 0, 2}, {201, "effect24_1.png", -18, 4, 0, 2}}},
        {5,
         false,
         {{200, "body47_ef1.png", 87, -117, 0, 2},
          {201, "body47_ef1.png", 178, -117, 0, 2},
          {202, "body47_ef2.png", 41, -136, 0, 2},
          {203, "body47_ef2.png", 25, -147, 0, 2},
          {204, "body47_ef2.png", 223, -138, 0, 2},
          {205, "body47_ef2.png", 240, -147, 0, 2},
          {207, "body47_ef3.png", 101, -196, 0, 1},
          {208, "body47_ef3.png", 161, -196, 0, 1}}},
        {6,
         false,
         {{202, "body47_ef2.png", 132 + 25, 108 - 23, 0, 2},
          {203, "body47_ef2.png", 132 - 31, 108 - 23, 0, 2},
          {207, "body47_ef3.png", 101, -196, 0, 1},
          {208, "body47_ef3.png", 161, -196, 0, 1}}},
        {7,
         false,
         {{202, "body53_tou.png", 48, 48, 0, 1}, {203, "body53_di.png", 48, 48, 0, 0},
          {204, "body53_a.png", 48, 48, -1, 1}}},
        {25, false, {{205, "gongcheng_bak.png", 24, 20, 0, 0}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.row);
        zvTank* view = tank(c.row);
        zvBody* body = view->GetBody();
        Node* parent = c.onBodyNode ? static_cast<Node*>(body) : body->GetBitmap();
        float h = body->GetBitmap()->getContentSize().height;
        for (const Deco& d : c.decos) {
            SCOPED_TRACE(d.tag);
            auto* sprite = dynamic_cast<Sprite*>(parent->getChildByTag(d.tag));
            ASSERT_NE(sprite, nullptr);
            EXPECT_EQ(Shown(sprite), d.frame);
            EXPECT_EQ(sprite->getPosition(), Vec2(d.x, d.y < 0 ? h + d.y : d.y));
            EXPECT_EQ(sprite->getLocalZOrder(), d.z);
            EXPECT_EQ(sprite->getNumberOfRunningActions(), d.actions);
        }
        // Built again: one of each, the body node's lights kept.
        size_t before = body->getChildrenCount();
        body->init_data(view->m_pTankData->m_nBodyId, 0, view->m_pTankData);
        EXPECT_EQ(body->getChildrenCount(), before);
    }
    // Hull 53's shaking part stops with the move and starts with it again.
    zvTank* walker = tank(7);
    Node* part = walker->GetBody()->GetBitmap()->getChildByTag(204);
    ASSERT_NE(part->getActionByTag(zvBody::kTagShake), nullptr);
    walker->SetMoveForAction(false, false);
    EXPECT_EQ(part->getNumberOfRunningActions(), 0u);
    walker->SetMoveForAction(true, false);
    EXPECT_NE(part->getActionByTag(zvBody::kTagShake), nullptr);
}

// The muzzle plays "effect<id>_" (four frames in the art) and hides: five
// loops for bullet kind 14, 0.4 s a frame for 12 and 29, 0.1 s otherwise on
// the hull; the turret takes loops and frame time from the weapon row.
TEST_F(HullWeaponTest, MuzzleEffectsByBulletKind)
{
    struct Case {
        int row, slot;
        bool turret;
        const char* firstFrame;
        double seconds;
        float scale;
    };
    const Case cases[] = {
        {3, 0, false, "effect2_1.png", 2.0, 1},  // kind 14: 5 x 4 x 0.1
        {4, 0, false, "effect3_1.png", 1.6, 1},  // kind 12: 4 x 0.4
        {5, 0, false, "effect3_1.png", 1.6, 1},  // kind 29
        {6, 0, false, "effect1_1.png", 0.4, 1},  // kind 2
        {1, 0, true, "effect1_1.png", 0.4, 1},   // 1 loop of 0.1 s
        {20, 0, true, "effect1_1.png", 0.4, 0.5f}, // 2 loops of 0.05 s, half size
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.row);
        zvTank* view = tank(c.row);
        Sprite* muzzle = c.turret ? view->GetWeapon()->GetFireBitmap() : view->GetBody()->GetFireBitmap();
        ASSERT_NE(muzzle, nullptr);
        EXPECT_FALSE(muzzle->isVisible());
        view->DoFire(c.slot);
        advance(0);
        EXPECT_TRUE(muzzle->isVisible());
        EXPECT_EQ(Shown(muzzle), c.firstFrame);
        EXPECT_EQ(muzzle->getPosition(), Vec2(1.5f, 2.5f));
        EXPECT_FLOAT_EQ(muzzle->getScale(), c.scale);
        run(c.seconds - 0.05);
        EXPECT_TRUE(muzzle->isVisible());
        run(0.1);
        EXPECT_FALSE(muzzle->isVisible());
    }
    // Kind 45 fires from the hull: its animation runs under 204 and blocks
    // the move animation meanwhile.
    zvTank* hull = tank(8);
    hull->DoFire(0);
    EXPECT_NE(hull->GetBody()->GetBitmap()->getActionByTag(zvBody::kTagFire), nullptr);
    hull->SetMoveForAction(true, false);
    EXPECT_EQ(hull->GetBody()->GetBitmap()->getActionByTag(zvBody::kTagMove), nullptr);
}

TEST_F(HullWeaponTest, RecoilBarrelAndDoubleMuzzle)
{
    zvTank* view = tank(20);
    zvWeapon* weapon = view->GetWeapon();
    auto* barrel = dynamic_cast<Sprite*>(weapon->getChildByTag(zvWeapon::kTagBarrel));
    ASSERT_NE(barrel, nullptr);
    EXPECT_EQ(Shown(barrel), "weapon20_2.png");
    EXPECT_EQ(weapon->getAnchorPoint(), Vec2(0.5f, 0.5f));
    EXPECT_EQ(view->GetShadowWeapon()->getChildByTag(zvWeapon::kTagBarrel), nullptr);
    EXPECT_EQ(view->GetShadowWeapon()->getAnchorPoint(), Vec2(0, 0));

    view->DoFire(0); // kind 67
    run(0.01);
    EXPECT_NEAR(barrel->getPositionY(), -60, 0.5);
    run(0.36);
    EXPECT_EQ(barrel->getPosition(), Vec2(0, 0));

    // Fired again at once: the leftovers go first.
    view->DoFire(0);
    Node* left = weapon->getChildByName("chili1");
    Node* right = weapon->getChildByName("chili2");
    ASSERT_NE(left, nullptr);
    ASSERT_NE(right, nullptr);
    EXPECT_EQ(left->getPosition(), Vec2(-14, 34));
    EXPECT_EQ(right->getPosition(), Vec2(11, 34));
    size_t named = 0;
    for (Node* child : weapon->getChildren())
        named += child->getName() == "chili1" || child->getName() == "chili2";
    EXPECT_EQ(named, 2u);
    advance(0);
    EXPECT_EQ(Shown(static_cast<Sprite*>(left)), "bullet57_1.png");
    run(0.75);
    EXPECT_NE(weapon->getChildByName("chili1"), nullptr);
    run(0.1); // four runs of four frames of 0.05 s
    EXPECT_EQ(weapon->getChildByName("chili1"), nullptr);
    EXPECT_EQ(weapon->getChildByName("chili2"), nullptr);
}

TEST_F(HullWeaponTest, HelicopterPadSendsItsCopterOutAndBack)
{
    zvTank* view = tank(32, 1);
    zvWeapon* pad = view->GetWeapon();
    auto* copter = dynamic_cast<zvTank*>(pad->getChildByTag(zvWeapon::kTagCopter));
    ASSERT_NE(copter, nullptr);
    EXPECT_EQ(copter, pad->GetCopterTank());
    EXPECT_EQ(copter->m_pTankData->m_nId, 526);
    EXPECT_EQ(copter->m_tankBasePk.base.nGeneration, 1);
    EXPECT_FLOAT_EQ(copter->getScale(), 0.65f);
    EXPECT_EQ(copter->getPosition(), Vec2(9.5f, 1.0f));
    EXPECT_NE(copter->GetShadowNode(), nullptr);
    // A hovering unit sways its hull.
    EXPECT_EQ(copter->GetBody()->getNumberOfRunningActions(), 1u);

    pad->SetOutCopter();
    EXPECT_EQ(pad->getChildByTag(zvWeapon::kTagCopter), nullptr);
    EXPECT_EQ(pad->GetCopterTank(), nullptr);
    ASSERT_NE(pad->GetBitmap()->getActionByTag(zvWeapon::kTagCopterWait), nullptr);
    run(20, 0.5f);
    pad->SetOutCopter(); // the wait starts again
    run(29.5, 0.5f);
    EXPECT_EQ(pad->getChildByTag(zvWeapon::kTagCopter), nullptr);
    run(1, 0.5f);
    auto* back = dynamic_cast<zvTank*>(pad->getChildByTag(zvWeapon::kTagCopter));
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back, pad->GetCopterTank());
    EXPECT_FLOAT_EQ(back->getScale(), 0.65f);
}

TEST_F(HullWeaponTest, FatLevelUpAndFlashLooks)
{
    zvTank* view = tank(1);
    zvBody* body = view->GetBody();
    ZVEffectSprite* hull = body->GetBitmap();
    body->SetFat();
    run(0.2);
    EXPECT_NEAR(hull->getScale(), 1.3f, 0.02);
    body->SetFat(); // ignored while it runs
    run(0.21);
    EXPECT_NEAR(hull->getScale(), 1.0f, 0.001);

    body->SetLevelUp();
    EXPECT_EQ(hull->getColor(), Color3B(231, 231, 0));
    run(1.51);
    EXPECT_EQ(hull->getColor(), Color3B(255, 255, 255));

    body->SetFlash(2);
    advance(0);
    EXPECT_EQ(hull->getColor(), Color3B(255, 170, 100));
    EXPECT_NE(hull->getActionByTag(zvBody::kTagFlash), nullptr);
    body->SetFlash(5); // ignored
    run(0.25);
    EXPECT_EQ(hull->getActionByTag(zvBody::kTagFlash), nullptr);
    EXPECT_EQ(hull->getColor(), Color3B(255, 255, 255));
    body->SetFlash(0);
    advance(0);
    EXPECT_EQ(hull->getActionByTag(zvBody::kTagFlash), nullptr);

    // Two level-ups of the turret 0.1 s apart make one flash.
    zvWeapon* weapon = view->GetWeapon();
    weapon->SetLevelUp();
    run(0.1);
    weapon->SetLevelUp();
    run(0.46);
    EXPECT_EQ(weapon->GetBitmap()->getActionByTag(zvWeapon::kTagLevelUp), nullptr);
    EXPECT_EQ(weapon->GetBitmap()->getColor(), Color3B(255, 255, 255));

    // The turret's opening plays 1..4, waits, and closes 4..1.
    weapon->DoAnim();
    advance(0);
    EXPECT_EQ(Shown(weapon->GetBitmap()), "weapon1_1.png");
    run(0.5);
    EXPECT_EQ(Shown(weapon->GetBitmap()), "weapon1_4.png");
    run(1.0); // 0.6 + 0.25 + 0.6 s in all
    EXPECT_EQ(Shown(weapon->GetBitmap()), "weapon1_1.png");
    EXPECT_EQ(weapon->GetBitmap()->getNumberOfRunningActions(), 0u);
}

} // namespace
