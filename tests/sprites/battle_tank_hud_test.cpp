// The battle tank view's HP bars, hit flash and shake, and wounded cycles.
#include "battle_view_util.h"
#include "engine/core/Actions.h"
#include "ui/zvDrawHudBar.h"

using namespace zvengine;

namespace {

class BattleTankHudTest : public zvtest::BattleViewTest {};

TEST_F(BattleTankHudTest, LayersAndFillOfTheHpBar)
{
    // Each layer holds max / layers points: 900 over 3 gives 300, so 450 fills layer 1 and half of
    // layer 2. Exactly full hit points give layer 4 with fill 0, one past the last layer. A zero
    // maximum or zero layers gives layer 1, empty, and 3 of 2 is cut to a full bar.
    struct Case {
        int hp, max, layers, layer;
        float fill;
    } cases[] = {
        {450, 900, 3, 2, 0.5f}, {900, 900, 3, 4, 0.0f}, {0, 900, 3, 1, 0.0f}, {299, 900, 3, 1, 299 / 300.0f},
        {50, 0, 3, 1, 0.0f},    {50, 100, 0, 1, 0.0f},  {50, 100, 1, 1, 0.5f},
        // Fewer hit points than layers: one layer filled by the ratio.
        {1, 2, 3, 1, 0.5f},     {3, 2, 3, 1, 1.0f},
    };
    for (const Case& c : cases) {
        // Values that no case expects, so an output left unwritten fails the check.
        int layer = 0;
        float fill = -1;
        BattleTank::HpLayerFill(c.hp, c.max, c.layers, layer, fill);
        EXPECT_EQ(layer, c.layer) << c.hp << "/" << c.max << "/" << c.layers;
        EXPECT_FLOAT_EQ(fill, c.fill) << c.hp << "/" << c.max << "/" << c.layers;
    }
    // The view reads its layers from its row (column 7).
    BattleTank* boss = aiTank(Record(64, 10, 10, 1));
    float fill = -1;
    int layer = 0;
    // SetHp takes the fill pointer before the layer pointer, the reverse of HpLayerFill's order.
    boss->SetHp(450, 900, 0, 0, &fill, &layer);
    EXPECT_EQ(layer, 2);
    EXPECT_FLOAT_EQ(fill, 0.5f);
    EXPECT_EQ(boss->m_tankBasePk.base.nHp, 450);
    EXPECT_EQ(boss->m_tankBasePk.base.nMaxHp, 900);
}

TEST_F(BattleTankHudTest, BarsShowFiveSecondsAfterTheLastUpdate)
{
    BattleTank* t = aiTank(Record(1, 4, 4, 1));
    t->SetHp(90, 100, 40, 100);
    EXPECT_TRUE(t->GetHpBar()->isVisible());
    EXPECT_TRUE(t->GetAttachHpBar()->isVisible());
    // The second SetHp at 3 s restarts the five seconds: at 7 s the bar is 4 s old and still
    // shown, at 8.1 s it is 5.1 s old and gone.
    run(3);
    t->SetHp(80, 100, 0, 100); // no attachment left: its bar hides
    EXPECT_FALSE(t->GetAttachHpBar()->isVisible());
    run(4);
    EXPECT_TRUE(t->GetHpBar()->isVisible());
    run(1.1);
    EXPECT_FALSE(t->GetHpBar()->isVisible());

    // The switch off hides only the HP bar.
    PlayerDataBase::m_settingdata.bShowHpBar = 0;
    t->SetHp(90, 100, 60, 100);
    EXPECT_FALSE(t->GetHpBar()->isVisible());
    EXPECT_TRUE(t->GetAttachHpBar()->isVisible());

    // H = 1 on a maimed tank hides both.
    PlayerDataBase::m_settingdata.bShowHpBar = 1;
    // A bare sprite is enough here, since only the child's name matters.
    t->addChild(Sprite::create(), 0, "effect_hole");
    t->SetHp(1, 100, 60, 100);
    EXPECT_FALSE(t->GetHpBar()->isVisible());
    EXPECT_FALSE(t->GetAttachHpBar()->isVisible());
}

TEST_F(BattleTankHudTest, TheEndOfTheBarsHidesAgainInTreesOrUnderStealth)
{
    BattleTank* t = aiTank(Record(1, 4, 4, 2));
    m_Map.inTrees = true;
    // SetHp brings up the bar for five seconds; the hiding comes when that time ends, not at this
    // call, hence the 5.1 s wait.
    t->SetHp(90, 100, 0, 0);
    run(5.1);
    EXPECT_TRUE(t->GetHide());
    EXPECT_EQ(t->getOpacity(), 0); // at once, an enemy
    EXPECT_EQ(played("audio/effect/Stealth.mp3"), 0);

    BattleTank* s = aiTank(Record(1, 8, 8, 2));
    // With the trees switched off, the buff alone must hide this tank.
    m_Map.inTrees = false;
    s->m_tankBasePk.base.buffs[tank_buff_8] = 1;
    s->SetHp(90, 100, 0, 0);
    run(5.1);
    EXPECT_TRUE(s->GetHide());
    EXPECT_EQ(played("audio/effect/Stealth.mp3"), 1); // faded, with the sound

    BattleTank* plain = aiTank(Record(1, 12, 12, 2));
    plain->SetHp(90, 100, 0, 0);
    run(5.1);
    EXPECT_FALSE(plain->GetHide());
}

TEST_F(BattleTankHudTest, FlashShakesThreeMovePairsPerFlash)
{
    BattleTank* t = aiTank(Record(1, 4, 4, 1)); // 2 x 2: amplitude 1
    t->SetPosition(4, 4);
    Vec2 home = t->getPosition();
    // Two flashes of three pairs of 0.03 s moves last 0.36 s, so the shake is over after 0.03 +
    // 0.4 s.
    t->SetFlash(2);
    auto* shake = dynamic_cast<SequenceAction*>(t->getActionByTag(BattleTank::kTagShake));
    ASSERT_NE(shake, nullptr);
    EXPECT_NEAR(shake->getDuration(), 3 * 2 * 2 * 0.03, 1e-6);
    advance(0.03f);
    Vec2 d = t->getPosition() - home;
    // Only the size is checked, as a move may go either way on each axis.
    EXPECT_FLOAT_EQ(std::abs(d.x), 1.0f);
    EXPECT_FLOAT_EQ(std::abs(d.y), 1.0f);
    // A shake of five flashes would last 0.9 s and still be running at the later check.
    t->SetFlash(5); // a shake runs: no second one
    EXPECT_EQ(t->getActionByTag(BattleTank::kTagShake), shake);
    run(0.4);
    EXPECT_EQ(t->getActionByTag(BattleTank::kTagShake), nullptr);
    EXPECT_EQ(t->getPosition(), home);

    BattleTank* boss = aiTank(Record(64, 10, 10, 1)); // 4 x 4: amplitude 2
    boss->SetPosition(10, 10);
    Vec2 at = boss->getPosition();
    boss->SetFlash(1);
    advance(0.03f);
    EXPECT_FLOAT_EQ(std::abs((boss->getPosition() - at).x), 2.0f);
}

TEST_F(BattleTankHudTest, WoundedCyclesByRatio)
{
    // Below 25 percent the check repeats every 0.8 s, between 25 and 50 every 1.6 s. Exactly 25
    // and exactly 50 start no cycle, so both limits are exclusive.
    struct Case {
        int hp;
        bool cycle;
        double recheck;
    } cases[] = {{24, true, 0.8}, {25, false, 0}, {26, true, 1.6}, {49, true, 1.6}, {50, false, 0}, {100, false, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.hp);
        BattleTank* t = aiTank(Record(1, 4, 4, 1));
        // Explosions of earlier cases may still be on the map, so only the growth counts.
        size_t before = m_Map.explosions(9).size();
        t->SetHp(c.hp, 100, 0, 0);
        Action* again = t->getActionByTag(BattleTank::kTagWounded);
        EXPECT_EQ(again != nullptr, c.cycle);
        if (!again)
            continue;
        EXPECT_NEAR(dynamic_cast<TimedAction*>(again)->getDuration(), c.recheck, 1e-6);
        std::vector<zvExplode*> e = m_Map.explosions(9);
        ASSERT_EQ(e.size(), before + 1); // 2 x 2: one per check
        EXPECT_FLOAT_EQ(e.back()->getScale(), 0.35f);
        // On the footprint: the centre moved down half a cell, +- one cell.
        Vec2 p = m_Map.GetGroundLayerNode()->getPositionAt(4, 4);
        EXPECT_NEAR(e.back()->getPositionX(), p.x + 24, 24.01);
        EXPECT_NEAR(e.back()->getPositionY(), p.y - 12, 24.01);
        EXPECT_EQ(e.back()->m_nType, 9);
        // Ends this tank's cycle, or its re-check would fire during the runs below and add to the
        // boss's count.
        t->Release();
        t->stopAllActions();
    }
    // A 4 x 4 tank: scale 0.7, 16 / 12 = one explosion; a heal stops it.
    BattleTank* boss = aiTank(Record(64, 10, 10, 1));
    size_t before = m_Map.explosions(9).size();
    boss->SetHp(100, 900, 0, 0);
    ASSERT_EQ(m_Map.explosions(9).size(), before + 1);
    EXPECT_FLOAT_EQ(m_Map.explosions(9).back()->getScale(), 0.7f);
    run(0.85);
    EXPECT_EQ(m_Map.explosions(9).size() >= before + 2, true); // the re-check ran
    // The heal goes straight into the record, so it is the scheduled re-check, reading the record
    // again, that has to stop the cycle.
    boss->m_tankBasePk.base.nHp = 900;
    run(0.85);
    EXPECT_EQ(boss->getActionByTag(BattleTank::kTagWounded), nullptr);

    // The attachment's own re-check, tag 108; none without an attachment.
    boss->SetHp(900, 900, 10, 100);
    // 10 of 100 attachment points is under a quarter, so its interval is 0.8 s as for the hull.
    auto* att = dynamic_cast<TimedAction*>(boss->getActionByTag(BattleTank::kTagAttachWounded));
    ASSERT_NE(att, nullptr);
    EXPECT_NEAR(att->getDuration(), 0.8, 1e-6);
    boss->m_tankBasePk.base.nAttachmentMaxHp = 0;
    run(0.85);
    EXPECT_EQ(boss->getActionByTag(BattleTank::kTagAttachWounded), nullptr);
}

} // namespace
