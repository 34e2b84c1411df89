// The battle tank view's buff looks on the driven clock: starts and stops
// by the byte table, stealth with trees, the stun's held step, maimed,
// lying infantry, hostages, healing balls, the fire ring and effect rings.
#include "battle_view_util.h"
#include "engine/core/Actions.h"
#include "player/PlayerDataBase.h"
#include "sprites/tank/zvBody.h"
#include "sprites/tank/zvWeapon.h"

#include <functional>
#include <string>

using namespace zvengine;
using zvtest::Shown;

namespace {

// UpdateBuff compares the incoming bytes with those kept in the view's record, so a look starts or
// stops on the change between two calls. The tests move one byte at a time with Set and then look
// at the view's children.
class BattleTankBuffs : public zvtest::BattleViewTest {
protected:
    // The view's bytes with one changed.
    static void Set(BattleTank* t, int index, int value)
    {
        // The change is made in a copy. Written straight into the record, it would leave
        // UpdateBuff no difference to see.
        int8_t b[tank_buff_max];
        std::memcpy(b, t->m_tankBasePk.base.buffs, sizeof b);
        // The bytes are signed, which the hostage test relies on when it sets -5.
        b[index] = int8_t(value);
        t->UpdateBuff(b);
    }
    // Counts direct children, because a lookup by name would not tell one match from two.
    static int Named(Node* n, const std::string& name)
    {
        int count = 0;
        for (Node* c : n->getChildren())
            count += c->getName() == name;
        return count;
    }
};

TEST_F(BattleTankBuffs, SimpleLooksStartOnZeroToNonZeroAndStopOnNonZeroToZero)
{
    // The member pointer lets one loop check the same life cycle on five different looks.
    struct Case {
        int byte;
        RefPtr<Sprite> BattleTank::*look;
        std::string firstFrame;
    } cases[] = {
        {tank_buff_0, &BattleTank::m_pShieldEffect, "effect8_1.png"},
        {tank_buff_3, &BattleTank::m_pIgniteEffect, "effect_ring1.png"},
        {tank_buff_4, &BattleTank::m_pThunderEffect, "effect9_1.png"},
        {tank_buff_5, &BattleTank::m_pFlameEffect, "effect16_1.png"},
        {tank_buff_6, &BattleTank::m_pAxeEffect, "effect19_1.png"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.byte);
        BattleTank* t = aiTank(Record(1, 4, 4, 2));
        Set(t, c.byte, 3);
        // This reference keeps the sprite alive after the tank drops it, so its missing parent can
        // still be checked at the end of the row.
        RefPtr<Sprite> look = t->*c.look;
        ASSERT_NE(look, nullptr);
        EXPECT_EQ(look->getParent(), t);
        run(0.05);
        EXPECT_EQ(Shown(look.get()), c.firstFrame);
        // 3 to 5 is neither a start nor a stop.
        Set(t, c.byte, 5);
        EXPECT_EQ((t->*c.look).get(), look.get());
        EXPECT_EQ(look->getParent(), t);
        Set(t, c.byte, 0);
        EXPECT_EQ((t->*c.look).get(), nullptr);
        EXPECT_EQ(look->getParent(), nullptr);
    }
    // Footprint scaling: a 4 x 4 tank shows the shield twice as large.
    BattleTank* big = aiTank(Record(64, 10, 10, 2));
    Set(big, tank_buff_0, 1);
    EXPECT_FLOAT_EQ(big->m_pShieldEffect->getScaleX(), 2.0f);
    EXPECT_FLOAT_EQ(big->m_pShieldEffect->getScaleY(), 2.0f);
    // The ignite ring is red and pulses: 1.5 at 0.6 s, nearly faded out
    // just before 0.9 s, when it starts again.
    Set(big, tank_buff_3, 1);
    Sprite* ring = big->m_pIgniteEffect.get();
    EXPECT_EQ(ring->getColor(), (Color3B{255, 0, 0}));
    run(0.6);
    EXPECT_NEAR(ring->getScaleX(), 1.5f, 0.05f);
    // 0.87 s in all, just short of the restart at 0.9 s, where the ring would be opaque again.
    run(0.27);
    EXPECT_LT(ring->getOpacity(), 60);
}

TEST_F(BattleTankBuffs, NothingWithoutTheBattlefieldViewNotEvenTheBytes)
{
    BattleTank* t = aiTank(Record(1, 4, 4, 2));
    m_Map.battleView = false;
    Set(t, tank_buff_0, 2);
    EXPECT_EQ(t->m_pShieldEffect, nullptr);
    // Had the byte been kept without its look, a later update with the same value would be no
    // change from zero, and the look would never start.
    EXPECT_EQ(t->m_tankBasePk.base.buffs[tank_buff_0], 0);
    Set(t, tank_buff_13, 2);
    EXPECT_EQ(t->getChildByName("renzhi_node")->getChildrenCount(), 0u);
}

TEST_F(BattleTankBuffs, EitherStealthByteOrTheTreesKeepTheTankHidden)
{
    BattleTank* t = aiTank(Record(1, 4, 4, 2));
    Set(t, tank_buff_1, 1);
    EXPECT_TRUE(t->GetHide());
    // Byte 8 is set before byte 1 is cleared, so the tank has a reason to hide throughout.
    // Stopping one of them must look at the other and at the trees before it shows the tank.
    Set(t, tank_buff_8, 1);
    Set(t, tank_buff_1, 0);
    EXPECT_TRUE(t->GetHide()) << "byte 8 still set";
    m_Map.inTrees = true;
    Set(t, tank_buff_8, 0);
    EXPECT_TRUE(t->GetHide()) << "standing in trees";
    m_Map.inTrees = false;
    // Both bytes are zero by now, so leaving the trees needs another stop to take effect. Setting
    // and clearing byte 8 provides it.
    Set(t, tank_buff_8, 1);
    Set(t, tank_buff_8, 0);
    EXPECT_FALSE(t->GetHide());
    // Time for the fade back to full opacity to end.
    run(0.6);
    EXPECT_EQ(t->getOpacity(), 255);
}

TEST_F(BattleTankBuffs, ThunderClearsTheHeldStepOfTheControlledTankOnly)
{
    PlayerDataBase* store = PlayerDataBase::CreateSingleInstance();
    BattleTank* own = playerTank(Record(1, 4, 4, 1));
    BattleTank* other = aiTank(Record(1, 8, 8, 1));
    // The held step lives in the shared store, not in a tank, so the view must compare itself with
    // the map's controlled tank before clearing it.
    m_Map.controlTank = own;
    store->nInputStepX = 1;
    store->nInputStepY = -1;
    // The other tank goes first: once the step is zero, its stun could no longer be seen to leave
    // it alone.
    Set(other, tank_buff_4, 1);
    EXPECT_EQ(store->nInputStepX, 1);
    Set(own, tank_buff_4, 1);
    EXPECT_EQ(store->nInputStepX, 0);
    EXPECT_EQ(store->nInputStepY, 0);
    EXPECT_NE(own->m_pThunderEffect, nullptr);
}

TEST_F(BattleTankBuffs, MaimedHidesTheWeaponAndExplodesOnce)
{
    BattleTank* t = aiTank(Record(20, 4, 4, 2)); // weapon 20 has a shadow weapon
    ASSERT_NE(t->GetShadowWeapon(), nullptr);
    Set(t, tank_buff_9, 1);
    EXPECT_TRUE(t->IsMaimed());
    EXPECT_FALSE(t->GetWeapon()->isVisible());
    EXPECT_FALSE(t->GetShadowWeapon()->isVisible());
    ASSERT_EQ(m_Map.explosions(9).size(), 1u);
    EXPECT_FLOAT_EQ(m_Map.explosions(9)[0]->getScale(), 1.2f);
    Vec2 cell = m_Map.GetGroundLayerNode()->getPositionAt(4, 4);
    EXPECT_EQ(m_Map.explosions(9)[0]->getPosition(), (Vec2{cell.x + 24, cell.y})) << "the footprint centre";
    // The look already shows: no second explosion, one hole.
    EXPECT_FALSE(t->SetMaimed());
    Set(t, tank_buff_9, 0);
    EXPECT_FALSE(t->IsMaimed());
    EXPECT_TRUE(t->GetWeapon()->isVisible());
    EXPECT_TRUE(t->GetShadowWeapon()->isVisible());
    // A different non-zero value maims just the same. The single hole also shows that the earlier
    // one was removed when the byte went to zero.
    Set(t, tank_buff_9, 2);
    EXPECT_EQ(Named(t, "effect_hole"), 1);
    EXPECT_EQ(m_Map.explosions(9).size(), 2u) << "each new maiming explodes";
}

TEST_F(BattleTankBuffs, InfantryLiesDownAndStandsUp)
{
    // The infantry frames are loaded before the soldier is built, as its body is made from them.
    loadInfantryArt();
    BattleTank* soldier = aiTank(Record(201, 4, 4, 2));
    Set(soldier, tank_buff_11, 1);
    EXPECT_TRUE(soldier->GetBody()->IsDropGround());
    Set(soldier, tank_buff_11, 0);
    EXPECT_FALSE(soldier->GetBody()->IsDropGround());
}

TEST_F(BattleTankBuffs, HostagesBallsAndTheFireRingFollowTheirBytes)
{
    BattleTank* t = aiTank(Record(1, 4, 4, 2));
    // The number shown is the sum of bytes 13, 14 and 15: here 1 + 0 + 2 = 3. With byte 14 at -5
    // below, it is -2 and the node is emptied.
    Set(t, tank_buff_13, 1);
    Set(t, tank_buff_15, 2);
    Node* hostages = t->getChildByName("renzhi_node");
    ASSERT_NE(hostages, nullptr);
    ASSERT_EQ(hostages->getChildrenCount(), 3u);
    EXPECT_EQ(hostages->getChildren()[2]->getPosition(), (Vec2{12, 0}));
    EXPECT_EQ(Shown(dynamic_cast<Sprite*>(hostages->getChildren()[0])), "effect30_1.png");
    Set(t, tank_buff_14, -5);
    EXPECT_EQ(t->getChildByName("renzhi_node")->getChildrenCount(), 0u) << "a negative sum shows none";

    // The list holds the expected place of each ball; its length is the number of carriers
    // expected. Five balls have no layout and show none.
    struct Balls {
        int n;
        std::vector<Vec2> at;
    } balls[] = {{1, {{40, 0}}},
                 {2, {{40, 0}, {-40, 0}}},
                 {3, {{0, 40}, {-33, -28}, {33, -28}}},
                 {4, {{40, 0}, {0, -40}, {-40, 0}, {0, 40}}},
                 {5, {}},
                 {0, {}}};
    // The same tank passes through all six values, so going from 1 to 2 must rebuild the balls
    // although the byte never touched zero.
    for (const Balls& b : balls) {
        SCOPED_TRACE(b.n);
        Set(t, tank_buff_22, b.n);
        for (int i = 1; i <= 4; ++i) {
            Node* carrier = t->getChildByName("zhiliqiu" + std::to_string(i));
            // Checks both ways: carriers up to the count exist, and those of a larger earlier
            // count are gone.
            ASSERT_EQ(carrier != nullptr, size_t(i) <= b.at.size());
            if (carrier) {
                // The ball is a child of its carrier, and the carrier is what turns, so the ball's
                // own position stays fixed.
                EXPECT_EQ(carrier->getChildren()[0]->getPosition(), b.at[size_t(i - 1)]);
            }
        }
    }
    Set(t, tank_buff_22, 2);
    Node* carrier = t->getChildByName("zhiliqiu1");
    EXPECT_FLOAT_EQ(carrier->getChildren()[0]->getScale(), 1.1f);
    // A quarter turn in 0.25 s, so one full turn takes a second.
    run(0.25);
    EXPECT_NEAR(carrier->getRotation(), 90, 1);

    // Fire ring: 6 -> 7 keeps the one emitter; 8 -> 9 makes two.
    Set(t, tank_buff_23, 6);
    Node* one = t->getChildByName("huoyanhuanrao1");
    ASSERT_NE(one, nullptr);
    EXPECT_EQ(one->getPosition(), (Vec2{-32, -34}));
    Set(t, tank_buff_23, 7);
    EXPECT_EQ(t->getChildByName("huoyanhuanrao1"), one);
    // One side runs from x -32 to 40 and takes 0.65 s with a single emitter.
    run(0.65);
    EXPECT_NEAR(one->getPositionX(), 40, 0.5f) << "0.65 s sides";
    Set(t, tank_buff_23, 8);
    Set(t, tank_buff_23, 9);
    Node* first = t->getChildByName("huoyanhuanrao1");
    Node* second = t->getChildByName("huoyanhuanrao2");
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    // A new emitter, not the old one moved on (its memory may be reused,
    // so it is told by where it starts).
    EXPECT_EQ(first->getPosition(), (Vec2{-32, -34}));
    // The second emitter starts at the opposite corner, so the two run along opposite sides.
    EXPECT_EQ(second->getPosition(), (Vec2{40, 38}));
    run(0.65);
    // After 0.65 s of a 0.75 s side the emitter has covered 72 x 0.65 / 0.75 = 62 units and stands
    // near x 30. At the old pace it would already be at 40.
    EXPECT_LT(first->getPositionX(), 39) << "0.75 s sides";
    run(0.1);
    EXPECT_NEAR(first->getPositionX(), 40, 0.5f);
    EXPECT_NEAR(second->getPositionX(), -32, 0.5f);
    // The emitters drop flames into the view that play once and go.
    int flames = 0;
    // Flames carry no name, so they are told by that and by their scale of 0.75.
    for (Node* c : t->getChildren())
        flames += c->getName().empty() && std::abs(c->getScale() - 0.75f) < 1e-4f;
    EXPECT_GT(flames, 0);
    Set(t, tank_buff_23, 0);
    EXPECT_EQ(t->getChildByName("huoyanhuanrao1"), nullptr);
    EXPECT_EQ(t->getChildByName("huoyanhuanrao2"), nullptr);
    // Flames already dropped outlive their emitters. A second is enough for them to play out and
    // remove themselves.
    run(1);
    for (Node* c : t->getChildren())
        EXPECT_FALSE(c->getName().empty() && std::abs(c->getScale() - 0.75f) < 1e-4f) << "flames removed";
}

TEST_F(BattleTankBuffs, EffectRingsShowOneAtATimeAndCycle)
{
    BattleTank* t = aiTank(Record(63, 4, 4, 2)); // 2 x 3
    // Gives the slot, 1 to 10, when exactly one ring is visible, 0 when none is, and a negative
    // count when several are, so a failure shows which it was. Byte 16 owns tag 100 and slot 1,
    // byte 18 tag 102 and slot 3.
    auto shown = [t] {
        int ring = 0, visible = 0;
        for (int tag = 100; tag <= 109; ++tag)
            if (Node* r = t->getChildByTag(tag); r && r->isVisible()) {
                ring = tag - 99;
                ++visible;
            }
        return visible == 1 ? ring : -visible;
    };
    Set(t, tank_buff_16, 1);
    Node* ring1 = t->getChildByTag(100);
    ASSERT_NE(ring1, nullptr);
    EXPECT_EQ(ring1->getLocalZOrder(), -2);
    EXPECT_FLOAT_EQ(ring1->getScaleX(), 2);
    EXPECT_FLOAT_EQ(ring1->getScaleY(), 3);
    EXPECT_EQ(Shown(dynamic_cast<Sprite*>(ring1)), "effect_ring1.png");
    run(0.5);
    EXPECT_NEAR(ring1->getRotation(), 180, 2);
    Set(t, tank_buff_18, 1);
    Set(t, tank_buff_20, 1);
    // The ring started last takes over and hides the earlier ones.
    EXPECT_EQ(shown(), 5);
    // Each step moves to the next existing ring and wraps after slot 10.
    std::vector<int> order;
    // From slot 5 the search finds nothing up to 10 and wraps to 1, then passes the empty slots to
    // 3 and 5.
    for (int i = 0; i < 4; ++i) {
        t->SetActionEffectRing();
        order.push_back(shown());
    }
    EXPECT_EQ(order, (std::vector<int>{1, 3, 5, 1}));
    // Ring 1 is showing at this point, so with slot 3 gone the next step goes straight to 5.
    Set(t, tank_buff_18, 0);
    EXPECT_EQ(t->getChildByTag(102), nullptr);
    t->SetActionEffectRing();
    EXPECT_EQ(shown(), 5);
    Set(t, tank_buff_16, 0);
    Set(t, tank_buff_20, 0);
    t->SetActionEffectRing();
    EXPECT_EQ(shown(), 0);
    // Slots count from 1, so 0 stands for no ring.
    EXPECT_EQ(t->GetNextEffectRing(), 0);
}

TEST_F(BattleTankBuffs, TheBuildReplaysTheKeptBytes)
{
    // The bytes are in the record before the view exists, so the build must treat them as changes
    // from zero. Compared with themselves they would start nothing.
    ZVTankBasePk rec = Record(1, 4, 4, 2);
    rec.buffs[tank_buff_0] = 1;
    rec.buffs[tank_buff_13] = 2;
    rec.buffs[tank_buff_17] = 3;
    rec.buffs[tank_buff_22] = 1;
    rec.buffs[tank_buff_23] = 9;
    BattleTank* t = aiTank(rec);
    EXPECT_NE(t->m_pShieldEffect, nullptr);
    EXPECT_EQ(t->getChildByName("renzhi_node")->getChildrenCount(), 2u);
    // Byte 17 owns the second ring, tag 101.
    ASSERT_NE(t->getChildByTag(101), nullptr);
    EXPECT_TRUE(t->getChildByTag(101)->isVisible());
    EXPECT_NE(t->getChildByName("zhiliqiu1"), nullptr);
    EXPECT_NE(t->getChildByName("huoyanhuanrao2"), nullptr);
    EXPECT_EQ(t->m_tankBasePk.base.buffs[tank_buff_23], 9) << "the bytes are kept";
}

} // namespace
