// The tank view's parts, its opacity and its turns.
#include "engine/core/Actions.h"
#include "engine/render/ProgramCache.h"
#include "sprites_test_util.h"

using namespace zvengine;
using zvtest::Shown;

namespace {

// Builds tank views from table rows with the fixture's tank() and checks them in three ways: by
// the getters for their parts, by the quads of a recorded frame, and by the actions that run under
// known tags. A turn test sets a start direction, asks for the turn, reads the action's duration,
// then drives the clock a little past that duration and reads the angle. Tag 101 marks turns asked
// of the hull, and tag 102 those asked of the weapon, even when the hull carries them out.
class TankViewTest : public zvtest::SpriteTest {};

// The alpha of every quad drawn with the frame's texture region: what a part
// looks like in the recorded frame.
std::vector<uint8_t> AlphasOf(const RecordingBackend& b)
{
    std::vector<uint8_t> out;
    // Only the top left corner's colour is read, so each quad gives one value and the size of the
    // result also tells how many quads were drawn.
    for (const Quad& q : zvtest::DrawnQuads(b))
        out.push_back(q.tl.color.a);
    return out;
}

// A stealthed tank at 127 draws its hull and turret at 127, not at the
// product of its own and its parts' opacities, and hides its shadow.
TEST_F(TankViewTest, OpacityGoesToThePartsThemselves)
{
    zvTank* view = tank(1);
    view->setPosition(300, 300);
    // If the view's own opacity were multiplied with that of its parts, the quads would come out
    // near 127 * 127 / 255 = 63. The frame below tells the two apart, which the getters alone
    // might not.
    view->setOpacity(127);
    ASSERT_NE(view->GetBody(), nullptr);
    EXPECT_EQ(view->GetBody()->GetBitmap()->getDisplayedOpacity(), 127);
    EXPECT_EQ(view->GetWeapon()->GetBitmap()->getDisplayedOpacity(), 127);
    EXPECT_FALSE(view->GetShadowNode()->isVisible());
    std::vector<uint8_t> alphas = AlphasOf(frame());
    ASSERT_EQ(alphas.size(), 2u); // hull and turret; the shadow hides
    for (uint8_t a : alphas)
        EXPECT_EQ(a, 127);
    view->setOpacity(255);
    // Full opacity must bring the shadow back, so the next frame has a third quad.
    EXPECT_TRUE(view->GetShadowNode()->isVisible());
    EXPECT_EQ(AlphasOf(frame()).size(), 3u);
}

TEST_F(TankViewTest, ChildTreeOfBuiltRows)
{
    // The two flags are independent: row 204 has a shadow weapon but no weapon, and row 1 the
    // reverse.
    struct Case {
        int id;
        bool shadowWeapon;
        bool weapon;
    };
    const Case cases[] = {{1, false, true}, {3, false, false}, {20, true, true}, {30, true, true},
                          {33, true, true}, {200, false, false}, {204, true, false}};
    // Kept outside the loop because only rows with a hull shadow fetch the program. A row that
    // skips that branch compares its shadow weapon with the program an earlier row fetched, so the
    // first row must be one with a hull shadow.
    ShaderProgram* shadow = nullptr;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        zvTank* view = tank(c.id, 1);
        bool infantry = view->isInfantry();
        EXPECT_EQ(view->m_tankBasePk.base.nGeneration, 1);
        // Shadow node, hull, shadow weapon, weapon: in that order.
        std::vector<Node*> expected;
        if (!infantry) {
            ASSERT_NE(view->GetShadowNode(), nullptr);
            expected.push_back(view->GetShadowNode());
            auto* picture = dynamic_cast<Sprite*>(view->GetShadowNode()->getChildren().at(0));
            ASSERT_NE(picture, nullptr);
            // The view is built with generation 1, for which the weapon below shows its _2
            // picture, yet the shadow is expected to show the hull's _1a1 picture.
            EXPECT_EQ(Shown(picture), "body" + std::to_string(view->m_pTankData->m_nBodyId) + "_1a1.png");
            shadow = ProgramCache::Instance()->getProgram("Shader_shadow");
            ASSERT_NE(shadow, nullptr);
            EXPECT_EQ(picture->getProgram(), shadow);
            EXPECT_EQ(view->GetShadowNode()->getPosition(), Vec2(4, -4));
        } else {
            EXPECT_EQ(view->GetShadowNode(), nullptr);
        }
        expected.push_back(view->GetBody());
        EXPECT_EQ(view->GetShadowWeapon() != nullptr, c.shadowWeapon);
        if (view->GetShadowWeapon()) {
            expected.push_back(view->GetShadowWeapon());
            EXPECT_EQ(view->GetShadowWeapon()->getPosition(), Vec2(20, -20));
            EXPECT_EQ(view->GetShadowWeapon()->GetBitmap()->getProgram(), shadow);
        }
        EXPECT_EQ(view->GetWeapon() != nullptr, c.weapon);
        if (view->GetWeapon()) {
            expected.push_back(view->GetWeapon());
            EXPECT_EQ(Shown(view->GetWeapon()->GetBitmap()),
                      "weapon" + std::to_string(view->m_pTankData->m_nWeaponPic) + "_2.png");
        }
        // Comparing the whole lists of pointers catches a missing, extra or misplaced child in one
        // check.
        EXPECT_EQ(view->getChildren(), expected);
        // Built again in place: the same shape, no leftovers.
        view->init_data(c.id, 1, true);
        // The pointers in expected belong to the first build and may be stale by now, so only
        // their number is used.
        EXPECT_EQ(view->getChildrenCount(), expected.size());
    }
}

// A missing row leaves an empty view; a missing frame an empty part under
// the frame's name, never a null child.
TEST_F(TankViewTest, MissingRowsAndFramesGiveEmptyParts)
{
    zvTank* none = tank(9999);
    EXPECT_EQ(none->getChildrenCount(), 0u);
    EXPECT_EQ(none->GetWeaponDirect(), bt_direction_none);
    // False means that no turn was started, and a view without a hull has nothing to turn.
    EXPECT_FALSE(none->SetBodyDirect(bt_direction_left, 100, 101));
    // These calls must get by without row data or parts. The silence is checked below.
    none->DoFire(0);
    none->SetMoveForAction(true, true);
    EXPECT_TRUE(m_Sound.recorder().calls().empty());

    // The generation counts from 0 while the picture names count from 1, so 5 asks for the _6
    // pictures.
    zvTank* late = tank(1, 5); // stage 6 has no pictures
    ASSERT_NE(late->GetBody(), nullptr);
    ZVEffectSprite* hull = late->GetBody()->GetBitmap();
    ASSERT_NE(hull, nullptr);
    EXPECT_EQ(hull->getFrame(), nullptr);
    // The name is kept although no frame was found, which shows what picture the part was asked
    // for.
    EXPECT_EQ(hull->getName(), "body1_6a1.png");
    for (Node* child : late->getChildren())
        EXPECT_NE(child, nullptr);
    // Nothing is compared here: the point is that a tree holding a part without a frame can be
    // drawn.
    frame();
}

// Hull turns: the row's turn time for a quarter, twice that for a half,
// under the caller's tag, copied onto the shadow.
TEST_F(TankViewTest, HullTurnsTakeQuarterAndHalfTimes)
{
    zvTank* view = tank(3);
    view->SetDirectType(bt_direction_up);
    struct Case {
        bt_direction_type to;
        double seconds;
        float angle;
    };
    // The cases form a chain, each starting where the last one ended: up to right is a quarter,
    // right to left a half, left to down a quarter, down to up a half. Changing their order
    // changes the expected times.
    for (const Case& c : {Case{bt_direction_right, 0.1, 90}, Case{bt_direction_left, 0.2, 270},
                          Case{bt_direction_down, 0.1, 180}, Case{bt_direction_up, 0.2, 0}}) {
        SCOPED_TRACE(c.to);
        // The 100 is the time of a quarter turn in milliseconds, and 101 is the tag the action is
        // found by.
        ASSERT_TRUE(view->SetBodyDirect(c.to, 100, 101));
        Action* turn = view->GetBody()->getActionByTag(101);
        ASSERT_NE(turn, nullptr);
        EXPECT_NEAR(turn->getDuration(), c.seconds, 1e-6);
        ASSERT_NE(view->GetShadowNode()->getActionByTag(101), nullptr);
        // The extra 0.02 s carries the clock past the end, so the finished action is gone when its
        // tag is looked up again.
        run(c.seconds + 0.02);
        EXPECT_EQ(view->GetBody()->getActionByTag(101), nullptr);
        EXPECT_EQ(view->GetBody()->GetDirectType(), c.to);
        EXPECT_EQ(view->GetShadowNode()->getRotation(), view->GetBody()->getRotation());
        float expect = c.angle;
        // A turn may end on an angle outside 0 to 360, such as -90 or 360, so the angle is brought
        // into one turn before it is compared.
        EXPECT_NEAR(std::fmod(view->GetBody()->getRotation() + 360, 360), expect, 0.01);
    }
    EXPECT_FALSE(view->SetBodyDirect(bt_direction_up, 100, 101)); // already there
    // At exactly 45 degrees the hull has no direction, and without a known start no turn is begun.
    view->GetBody()->setRotation(45);
    EXPECT_EQ(view->GetBody()->GetDirectType(), bt_direction_none);
    EXPECT_FALSE(view->SetBodyDirect(bt_direction_left, 100, 101));
    // A hull that never turns answers true and stays.
    zvTank* fixed = tank(9);
    fixed->SetDirectType(bt_direction_up);
    // True therefore doesn't prove that an action runs under the tag: a caller that waits for one
    // must look it up.
    EXPECT_TRUE(fixed->SetBodyDirect(bt_direction_down, 100, 101));
    EXPECT_EQ(fixed->GetBody()->getActionByTag(101), nullptr);
}

TEST_F(TankViewTest, RotationsReadBackBySectors)
{
    struct Case {
        float degrees;
        bt_direction_type hull, weapon;
    };
    // The upper edges 135 and 225 still belong to right and down, but 45 belongs to no direction.
    // Past a full turn the parts differ: at 450 the hull wraps to 90 and reads right, and at 540
    // it wraps to 180 and reads down, while the weapon reads up for both.
    const Case cases[] = {
        {0, bt_direction_up, bt_direction_up},         {44.9f, bt_direction_up, bt_direction_up},
        {45, bt_direction_none, bt_direction_none},    {135, bt_direction_right, bt_direction_right},
        {225, bt_direction_down, bt_direction_down},   {314, bt_direction_left, bt_direction_left},
        {-90, bt_direction_left, bt_direction_left},   {-360, bt_direction_up, bt_direction_up},
        {450, bt_direction_right, bt_direction_up},    {540, bt_direction_down, bt_direction_up},
    };
    zvTank* view = tank(1);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.degrees);
        view->GetBody()->setRotation(c.degrees);
        view->GetWeapon()->setRotation(c.degrees);
        EXPECT_EQ(view->GetBody()->GetDirectType(), c.hull);
        EXPECT_EQ(view->GetWeapon()->GetDirectType(), c.weapon);
    }
}

// The turret's target angles, the half turns through the bottom by the
// clockwise flag; the shadow weapon turns with it.
TEST_F(TankViewTest, WeaponTurnsFollowTheAngleTable)
{
    struct Case {
        bt_direction_type from, to;
        bool clockwise;
        float end;
        double seconds;
    };
    // The ends are raw angles, not brought into 0 to 360, because the path depends on them. Left
    // to up ends at 360, a quarter on from 270, where an end of 0 would swing three quarters back.
    // The clockwise flag decides between 180 and -180 for up to down, while down to up ends at 0
    // either way.
    const Case cases[] = {
        {bt_direction_up, bt_direction_right, false, 90, 0.1},
        {bt_direction_up, bt_direction_down, true, 180, 0.2},
        {bt_direction_up, bt_direction_down, false, -180, 0.2},
        {bt_direction_up, bt_direction_left, false, -90, 0.1},
        {bt_direction_right, bt_direction_left, false, 270, 0.2},
        {bt_direction_down, bt_direction_up, true, 0, 0.2},
        {bt_direction_down, bt_direction_up, false, 0, 0.2},
        {bt_direction_left, bt_direction_right, false, 90, 0.2},
        {bt_direction_left, bt_direction_up, false, 360, 0.1},
    };
    zvTank* view = tank(20);
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.from << " -> " << c.to << " cw " << c.clockwise);
        // Setting the direction anew keeps an end such as 360 or -180 from becoming the start of
        // the next case.
        view->SetDirectType(c.from);
        ASSERT_TRUE(view->SetWeaponDirect(c.to, 100, 50, c.clockwise));
        // The record holds the target as soon as the turn is asked for, before the turret has
        // moved.
        EXPECT_EQ(view->m_tankBasePk.base.nWeaponDirect, c.to);
        Action* turn = view->GetWeapon()->getActionByTag(102);
        ASSERT_NE(turn, nullptr);
        // The turret uses the first time, 100 ms a quarter, and not the 50 ms given for the hull.
        EXPECT_NEAR(turn->getDuration(), c.seconds, 1e-6);
        ASSERT_NE(view->GetShadowWeapon()->getActionByTag(102), nullptr);
        run(c.seconds + 0.02);
        EXPECT_NEAR(view->GetWeapon()->getRotation(), c.end, 0.01);
        EXPECT_EQ(view->GetWeaponDirect(), c.to);
        EXPECT_FLOAT_EQ(view->GetShadowWeapon()->getRotation(), view->GetWeapon()->getRotation());
    }
    EXPECT_FALSE(view->SetWeaponDirect(view->GetWeaponDirect(), 100, 50, 0));
    // Without a turret the hull turns under 102, with the hull time when the
    // turret time is negative.
    zvTank* plain = tank(3);
    plain->SetDirectType(bt_direction_up);
    ASSERT_TRUE(plain->SetWeaponDirect(bt_direction_down, -1, 70, 0));
    ASSERT_NE(plain->GetBody()->getActionByTag(102), nullptr);
    // Up to down is a half turn, so the hull's 70 ms count twice: 0.14 s.
    EXPECT_NEAR(plain->GetBody()->getActionByTag(102)->getDuration(), 0.14, 1e-6);
    // Infantry record the direction and turn nothing.
    zvTank* soldier = tank(200);
    // False tells only that nothing turns; the record has changed all the same.
    EXPECT_FALSE(soldier->SetWeaponDirect(bt_direction_left, 100, 100, 0));
    EXPECT_EQ(soldier->m_tankBasePk.base.nWeaponDirect, bt_direction_left);
}

// A turret tank only lines its hull up with the move's axis: moving sideways
// while pointing down turns it to 270, while pointing up to 90.
TEST_F(TankViewTest, TurretTanksAlignTheHullWithTheMoveAxis)
{
    struct Case {
        float hull;
        Vec2 target;
        float turnsTo; // -1: no turn
    };
    // Each case that turns ends 90 degrees clockwise of its start: 180 to 270, 0 to 90, 90 to 180,
    // 270 and -90 to 0. The side the target lies on doesn't matter, so a hull at 180 moving right
    // ends at 270, facing left. A hull already on the axis stays, and so does one with a diagonal
    // target.
    const Case cases[] = {
        {180, {124, 100}, 270}, {0, {76, 100}, 90},  {270, {124, 100}, -1}, {90, {100, 130}, 180},
        {270, {100, 70}, 0},    {0, {100, 130}, -1}, {0, {124, 124}, -1},   {-90, {100, 76}, 0},
    };
    zvTank* view = tank(1);
    view->setPosition(100, 100);
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.hull << " to " << c.target.x << "," << c.target.y);
        // A turn left from the case before would still answer to tag 101 and could pass for a new
        // one.
        view->GetBody()->stopAllActions();
        view->GetBody()->setRotation(c.hull);
        view->UpdateDirect(c.target, 300);
        Action* turn = view->GetBody()->getActionByTag(101);
        if (c.turnsTo < 0) {
            EXPECT_EQ(turn, nullptr);
            continue;
        }
        ASSERT_NE(turn, nullptr);
        EXPECT_NEAR(turn->getDuration(), 0.3, 1e-6);
        run(0.32);
        EXPECT_NEAR(std::fmod(view->GetBody()->getRotation() + 720, 360), c.turnsTo, 0.01);
    }
    // Without a turret the hull faces the move.
    zvTank* plain = tank(3);
    plain->setPosition(100, 100);
    plain->SetDirectType(bt_direction_up);
    plain->UpdateDirect({100, 60}, 300);
    ASSERT_NE(plain->GetBody()->getActionByTag(101), nullptr);
    // The target lies straight below, so facing it from up is a half turn: 2 x 300 ms.
    EXPECT_NEAR(plain->GetBody()->getActionByTag(101)->getDuration(), 0.6, 1e-6);
}

TEST_F(TankViewTest, RecordQueriesAndOffsets)
{
    zvTank* view = tank(1);
    view->m_tankBasePk.base.buffs[12] = 3;
    view->m_tankBasePk.nWeaponCoolDownMs[5] = 900;
    EXPECT_TRUE(view->isHaveBuff(tank_buff_type(12)));
    EXPECT_FALSE(view->isHaveBuff(tank_buff_type(11)));
    // Indexes past either end, here 24 and -1, answer false.
    EXPECT_FALSE(view->isHaveBuff(tank_buff_type(24)));
    EXPECT_FALSE(view->isHaveBuff(tank_buff_type(-1)));
    EXPECT_EQ(view->GetShootCD(5), 900);
    // The weapon slots run from 0 to 5; others answer 0, the same as a slot with no wait left.
    EXPECT_EQ(view->GetShootCD(6), 0);
    EXPECT_EQ(view->GetShootCD(-1), 0);
    view->m_tankBasePk.base.x = 10;
    view->m_tankBasePk.base.y = 20;
    EXPECT_EQ(view->GetCenterX(), 10); // width 2: x + 1 - 1
    EXPECT_EQ(view->GetCenterY(), 20);
    zvTank* walker = tank(526);
    walker->m_pTankData->m_nWidth = 3;
    walker->m_tankBasePk.base.x = 10;
    // Width 3 puts the centre one cell on from x, where width 2 above stays on x.
    EXPECT_EQ(walker->GetCenterX(), 11);

    struct Case {
        bt_direction_type d;
        int x, y;
        int ex, ey;
    };
    // A 3 x 3 leader (W = H = 3) and a 3 x 3 follower.
    Table_TankData big{};
    big.m_nWidth = 3;
    big.m_nHeight = 3;
    for (const Case& c : {Case{bt_direction_up, 0, 1, 0, 1}, Case{bt_direction_right, 0, 1, 1, 0},
                          Case{bt_direction_down, 0, 1, 2, 1}, Case{bt_direction_left, 0, 1, 1, 2}}) {
        // The offsets are changed in place, so each case works on its own copies.
        int x = c.x, y = c.y;
        // Integer division rounds toward zero, so 3 / -2 is -1 and the follower's size adds no
        // shift. What is left is the turn within the leader's cells: down mirrors (0, 1) to (2 -
        // 0, 2 - 1) = (2, 1).
        RotTransOffset(&big, x, y, c.d, 3, 3); // 1 + 3 / -2 = 0
        EXPECT_EQ(x, c.ex) << c.d;
        EXPECT_EQ(y, c.ey) << c.d;
    }
    int x = 1, y = 1;
    // Without a leader row there is no size to turn within, so the offset stays as given.
    RotTransOffset(nullptr, x, y, bt_direction_down, 1, 1);
    EXPECT_EQ(x, 1);
}

TEST_F(TankViewTest, AttachmentGoesOnTheTurretElseTheHull)
{
    zvTank* turret = tank(1);
    turret->SetAttachMent(101, 1);
    ASSERT_NE(turret->GetWeapon()->GetAttachmentBitmap(), nullptr);
    // The level counts from 0 and the picture from 1, so level 1 shows _2.
    EXPECT_EQ(Shown(turret->GetWeapon()->GetAttachmentBitmap()), "attach1_2.png");
    EXPECT_EQ(turret->GetWeapon()->GetAttachmentBitmap()->getPosition(), Vec2(0, -2.5f));
    EXPECT_EQ(turret->m_tankBasePk.base.nAttachmentId, 101);
    EXPECT_EQ(turret->m_pAttachData, TankAttachmentTableManager::GetInstance()->GetDataById(101));
    zvTank* hull = tank(3);
    // A negative level is raised to 0, which gives the _1 picture and a recorded level of 0.
    hull->SetAttachMent(101, -3);
    ASSERT_NE(hull->GetBody()->GetAttachmentBitmap(), nullptr);
    EXPECT_EQ(Shown(hull->GetBody()->GetAttachmentBitmap()), "attach1_1.png");
    EXPECT_EQ(hull->m_tankBasePk.base.nAttachmentLevel, 0);
    hull->SetAttachMent(999, 0); // no row: the picture stays
    EXPECT_NE(hull->GetBody()->GetAttachmentBitmap(), nullptr);
    hull->m_tankBasePk.base.nAttachmentHp = 50;
    // Clearing resets the record and the row pointer along with the picture, so no hit points
    // carry over to a later attachment.
    hull->ClearAttachMent();
    EXPECT_EQ(hull->GetBody()->GetAttachmentBitmap(), nullptr);
    EXPECT_EQ(hull->m_tankBasePk.base.nAttachmentHp, 0);
    EXPECT_EQ(hull->m_tankBasePk.base.nAttachmentId, 0);
    EXPECT_EQ(hull->m_pAttachData, nullptr);
    zvTank* soldier = tank(200);
    // Row 101 exists, as the tanks above show, but infantry take no attachment and the row pointer
    // stays null.
    soldier->SetAttachMent(101, 0);
    EXPECT_EQ(soldier->m_pAttachData, nullptr);
}

// The UI layer's tank picture is a plain view of the row at stage 1.
TEST_F(TankViewTest, TankViewMakerBuildsAPlainView)
{
    EXPECT_EQ(ZVMakeTankView(nullptr), nullptr);
    // The maker's result is cast to reach the tank's parts, and a null here would mean that it
    // built some other kind of node.
    auto* view = dynamic_cast<zvTank*>(ZVMakeTankView(TankDataTableManager::GetInstance()->GetDataById(2)));
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->GetShadowNode(), nullptr);
    EXPECT_EQ(Shown(view->GetBody()->GetBitmap()), "body2_1a1.png");
    EXPECT_EQ(Shown(view->GetWeapon()->GetBitmap()), "weapon2_1.png");
}

} // namespace
