// The touch controls on the built battle scene: joystick sectors and
// clamps, keys, fire buttons, cooldown rings and the buttons that send
// battle requests themselves.

#include "tests/battle/battle_scene_fixture.h"
#include "tests/battle/input_move_fixture.h"

#include "engine/core/Director.h"
#include "engine/core/EventDispatcher.h"

#include <gtest/gtest.h>

using namespace battletest;
using zvengine::KeyCode;
using zvengine::TouchEventType;
using zvengine::TouchPhase;
using zvengine::Vec2;

namespace {

// Tests run on the entered scene with its real control layer and view. Touches and keys go through
// the director's dispatcher or straight to a handler, input shows in the view's acceleration
// record, and requests land in SentLog instead of going to a host.
class ControlsTest : public BattleSceneTest {
protected:
    void SetUp() override
    {
        BattleSceneTest::SetUp();
        // The log is shared between tests and emptied before the scene is entered. The exact
        // counts below thus also require that entering the scene and flying the opening path
        // record nothing.
        SentLog().clear();
        BattleFeild::pSendRoute = RecordSend;
        scene = Enter();
        ASSERT_NE(scene, nullptr);
        controls = scene->GetControlLayer();
        view = scene->GetBattleFeild();
        ASSERT_NE(controls, nullptr);
        ASSERT_NE(view, nullptr);
        ASSERT_TRUE(controls->pCircle && controls->pFingerCenter && controls->pControlRange);
        // The host's first battle opens with a camera flight that holds the
        // input and hides the controls: it is flown to its end first.
        for (int i = 0; i < 200 && view->pCameraPath; ++i)
            advance(0.25f);
        // The loop gives up after 200 steps of 0.25 s, which is 50 s on the driven clock. A flight
        // that never ends fails here instead of hanging the test.
        ASSERT_EQ(view->pCameraPath, nullptr);
        ASSERT_TRUE(controls->isVisible());
        // The rest position is read from the layout, so the joystick tests work with offsets and
        // hold no screen coordinates.
        home = controls->pFingerCenter->getPosition();
    }
    void TearDown() override
    {
        // The route is static, so it is cleared before the next test can send through this one's
        // recorder.
        BattleFeild::pSendRoute = nullptr;
        // The view is still null when SetUp stopped early. Otherwise it lets go of the tank, which
        // points at the fixture's row and the view's map, before the base takes the scene down.
        if (view)
            view->pControlTank.reset();
        BattleSceneTest::TearDown();
    }
    zvengine::EventDispatcher& events() { return director()->getEventDispatcher(); }
    void Press(Vec2 p) { events().dispatchTouch(TouchPhase::Began, 1, p); }
    void Drag(Vec2 p) { events().dispatchTouch(TouchPhase::Moved, 1, p); }
    void Lift(Vec2 p) { events().dispatchTouch(TouchPhase::Ended, 1, p); }
    void Key(KeyCode code, bool down) { events().dispatchKey(code, down); }
    const ZVAccInput& acc() const { return *view->GetAcceleration(); }
    // An own tank standing on the view's map.
    BattleTank* OwnTank()
    {
        // The map is built on the first call only; later calls reuse it, so tanks made earlier
        // keep a valid map pointer.
        if (!view->latticeMap.pGroundLayer) {
            std::vector<uint8_t> ground(64 * 64), upper(64 * 64);
            view->init_map(kMap, bt_map_levelhard_normal, ground.data(), upper.data(), 64, 64);
        }
        BattleTank* t = BattleTank::create();
        // The tank shares the fixture's row by pointer. A weapon put into the row before or after
        // this call is seen by the tank.
        t->m_pTankData = &row;
        t->m_pMap = &view->latticeMap;
        view->pControlTank = t;
        return t;
    }

    BattleFeildScene* scene = nullptr;
    ControlLayer* controls = nullptr;
    BattleFeild* view = nullptr;
    Vec2 home;
    Table_Weapon gun;
    Table_TankData row = MakeTankRow(1, 1, 1);
};

} // namespace

TEST_F(ControlsTest, TheLayoutGivesTheJoystickTheButtonsAndASixRingSet)
{
    // 128 is the opacity at rest and 255 the one while held; later tests tell from it whether the
    // joystick has taken a touch.
    EXPECT_EQ(controls->pCircle->getOpacity(), 128);
    EXPECT_EQ(controls->pCircleDirect->getOpacity(), 128);
    EXPECT_TRUE(controls->bTouchEnabled);
    for (int i = 0; i < ControlLayer::kWeaponButtons; ++i) {
        ASSERT_TRUE(controls->pBtnWeapon[i]) << i;
        ASSERT_TRUE(controls->pCoodingTimer[i]) << i;
        EXPECT_EQ(controls->pCoodingTimer[i]->getType(), zvengine::ProgressTimer::Type::Radial);
        // As a child of its button, each ring moves and hides together with it.
        EXPECT_EQ(controls->pCoodingTimer[i]->getParent(), controls->pBtnWeapon[i].get());
    }
    ASSERT_TRUE(controls->pBtnInteractive && controls->pBtnLookat && controls->pBtnAuto);
    EXPECT_FALSE(controls->pBtnInteractive->isVisible());
    EXPECT_FALSE(controls->pBtnLookat->isVisible());
}

TEST_F(ControlsTest, JoystickSectorsOfAQuarterTurnAroundTheVertical)
{
    const Vec2 c = controls->pCircle->getPosition();
    struct Case {
        Vec2 offset;
        double x, y;
    };
    // The larger part of the offset picks the axis and its sign the direction: (40, 10) is mostly
    // sideways and gives x = 1, (10, 40) gives y = 1. The other axis stays 0, so there are no
    // diagonals.
    const Case cases[] = {
        {{40, 10}, 1, 0},  {{10, 40}, 0, 1},  {{-40, 10}, -1, 0},
        {{10, -40}, 0, -1}, {{-40, -10}, -1, 0}, {{40, -10}, 1, 0},
    };
    for (const Case& k : cases) {
        const Vec2 p{c.x + k.offset.x, c.y + k.offset.y};
        Press(p);
        EXPECT_EQ(acc().x, k.x) << k.offset.x << "," << k.offset.y;
        EXPECT_EQ(acc().y, k.y) << k.offset.x << "," << k.offset.y;
        EXPECT_EQ(controls->pFinger->getOpacity(), 255);
        Lift(p);
        EXPECT_EQ(acc().x, 0);
        EXPECT_EQ(controls->pFinger->getOpacity(), 128);
        // The ring has to be home again before the next case, whose offset is measured from the
        // centre read at the start.
        EXPECT_EQ(controls->pCircle->getPosition(), home);
    }
    // Exactly at the ring's height: no axis.
    Press({c.x + 40, c.y});
    // Ten points higher or lower the same press gives x = 1, so only the exact height falls
    // between the sectors.
    EXPECT_EQ(acc().x, 0);
    EXPECT_EQ(acc().y, 0);
    Lift({c.x + 40, c.y});
}

TEST_F(ControlsTest, TheRingTrailsTheFingerAndTheKnobStaysWithinItsSquare)
{
    PlayerDataBase::m_settingdata.bKeepJoystick = 0; // the ring follows the finger
    const Vec2 p{home.x + 150, home.y + 20};
    Press(p);
    EXPECT_EQ(acc().x, 1);
    // The ring stops 54 points behind the finger sideways and level with it. With the finger at
    // home + (150, 20) the ring lands at home + (96, 20), and the knob sits under the finger.
    EXPECT_EQ(controls->pCircle->getPosition(), (Vec2{p.x - 54, p.y}));
    EXPECT_EQ(controls->pCircleDirect->getPosition(), (Vec2{p.x, p.y}));
    Lift(p);

    // Never left of or below the home point.
    Press({home.x - 150, home.y + 20});
    EXPECT_EQ(acc().x, -1);
    // Trailing by 54 would put the ring at home.x - 96, so x is held at home while y still follows
    // the finger. The axis reads left all the same.
    EXPECT_EQ(controls->pCircle->getPosition(), (Vec2{home.x, home.y + 20}));
    Lift(home);

    PlayerDataBase::m_settingdata.bKeepJoystick = 1; // the ring keeps its place
    Press(p);
    EXPECT_EQ(controls->pCircle->getPosition(), home);
    // Each axis is clamped by itself: (150, 20) becomes (54, 20), where a round limit would have
    // shortened y too.
    EXPECT_EQ(controls->pCircleDirect->getPosition(), (Vec2{home.x + 54, home.y + 20}));
    // The finger of the last press is still down, so this continues the same touch. The sideways 5
    // points do not show: the knob ends straight above home.
    Drag({home.x + 5, home.y + 200}); // up, far: the knob is clamped
    EXPECT_EQ(acc().y, 1);
    EXPECT_EQ(controls->pCircleDirect->getPosition(), (Vec2{home.x, home.y + 54}));
}

TEST_F(ControlsTest, PressesAndDragsOutsideTheRangeLeaveOrResetTheJoystick)
{
    const Vec2 range = controls->pControlRange->getPosition();
    const zvengine::Size size = controls->pControlRange->getContentSize();
    // The range node's position is its centre, so half the width plus 5 lies just past the right
    // edge.
    const Vec2 outside{range.x + size.width / 2 + 5, range.y};
    Press(outside);
    EXPECT_EQ(controls->pFinger->getOpacity(), 128);
    Lift(outside);
    Press({home.x + 40, home.y + 10});
    EXPECT_EQ(acc().x, 1);
    // Leaving the range acts like a lift: the axis and the opacity go back to rest although the
    // finger is still down.
    Drag(outside);
    EXPECT_EQ(acc().x, 0);
    EXPECT_EQ(controls->pFinger->getOpacity(), 128);
}

TEST_F(ControlsTest, KeysWriteTheAxesAndOneZAxisServesJAndK)
{
    const std::pair<KeyCode, std::pair<double, double>> keys[] = {
        {KeyCode::A, {-1, 0}}, {KeyCode::D, {1, 0}}, {KeyCode::S, {0, -1}}, {KeyCode::W, {0, 1}}};
    for (const auto& [code, axes] : keys) {
        Key(code, true);
        EXPECT_EQ(acc().x, axes.first) << int(code);
        EXPECT_EQ(acc().y, axes.second) << int(code);
        Key(code, false);
        EXPECT_EQ(acc().x, 0);
        EXPECT_EQ(acc().y, 0);
    }
    // The codes are pinned as numbers, so a change to the enum's order or values fails here.
    EXPECT_EQ(int(KeyCode::A), 124);
    EXPECT_EQ(int(KeyCode::D), 127);
    EXPECT_EQ(int(KeyCode::S), 142);
    EXPECT_EQ(int(KeyCode::W), 146);
    EXPECT_EQ(int(KeyCode::J), 133);
    EXPECT_EQ(int(KeyCode::K), 134);
    Key(KeyCode::J, true);
    Key(KeyCode::K, true);
    // K's press replaces what J wrote. One field serves both keys and does not count them, which
    // is why releasing either one clears it.
    EXPECT_EQ(acc().z, -1);
    Key(KeyCode::K, false);
    EXPECT_EQ(acc().z, 0); // though J is still held
    // Switching touch off silences the keyboard too, so D leaves the axis at 0.
    controls->setTouchEnabled(false);
    Key(KeyCode::D, true);
    EXPECT_EQ(acc().x, 0);
}

TEST_F(ControlsTest, DAndJDriveAndFireTheOwnTank)
{
    // The row needs a weapon in slot 0 before a fire press can send a shot.
    row.m_pWeapons[0] = &gun;
    BattleTank* tank = OwnTank();
    tank->SetGridCell(10, 10);
    // A move target equal to the tank's own cell means that it stands still and can take a new
    // step.
    tank->m_nMoveTargetX = 10;
    tank->m_nMoveTargetY = 10;
    tank->m_tankBasePk.base.nMoveSpeed = 200;
    tank->m_tankBasePk.base.nWeaponDirect = bt_direction_right;
    Key(KeyCode::D, true);
    ASSERT_FALSE(SentLog().empty());
    EXPECT_EQ(SentLog()[0].type, 4);
    // The tank enters the next cell as soon as the request is sent; the recorder gives no reply it
    // could wait for.
    EXPECT_EQ(tank->GetGridX(), 11);
    Key(KeyCode::D, false);
    Key(KeyCode::J, true);
    // The last entry is checked, not a fixed index, because the drive may have logged more than
    // one request before it.
    EXPECT_EQ(SentLog().back().type, 7);
}

TEST_F(ControlsTest, AFireButtonReleasedOffTheButtonEndsTheFireInput)
{
    row.m_pWeapons[0] = &gun;
    OwnTank();
    controls->onTouchAEvent(nullptr, TouchEventType::Began);
    EXPECT_EQ(acc().z, 1);
    ASSERT_EQ(SentLog().size(), 1u);
    EXPECT_EQ(SentLog()[0].type, 7);
    // A button reports Cancelled when the finger comes up outside it. It must clear the axis just
    // as Ended does, or the tank would go on firing.
    controls->onTouchAEvent(nullptr, TouchEventType::Cancelled);
    EXPECT_EQ(acc().z, 0);
    controls->onTouchBEvent(nullptr, TouchEventType::Began);
    EXPECT_EQ(acc().z, -1);
    controls->onTouchBEvent(nullptr, TouchEventType::Ended);
    EXPECT_EQ(acc().z, 0);
    // Without a tank the press leaves the view's record alone.
    view->pControlTank.reset();
    controls->onTouchAEvent(nullptr, TouchEventType::Began);
    EXPECT_EQ(acc().z, 0);
}

TEST_F(ControlsTest, AFingerSlidOffTheFireButtonThroughTheDispatcherLeavesNoShotHeld)
{
    row.m_pWeapons[0] = &gun;
    OwnTank();
    zvengine::Button* fire = controls->pBtnWeapon[0].get();
    const zvengine::Size size = fire->getContentSize();
    // The middle of the button in world space is certain to hit it, wherever the layout has placed
    // it.
    const Vec2 on = fire->convertToWorldSpace({size.width / 2, size.height / 2});
    events().dispatchTouch(TouchPhase::Began, 2, on);
    EXPECT_EQ(acc().z, 1);
    // The finger comes up far away from the button. Here the button itself has to turn that into
    // the cancel event, which the test above passes in by hand.
    const Vec2 off{on.x - 400, on.y + 300};
    events().dispatchTouch(TouchPhase::Moved, 2, off);
    events().dispatchTouch(TouchPhase::Ended, 2, off);
    EXPECT_EQ(acc().z, 0);
}

TEST_F(ControlsTest, CooldownRingsRunDownAndAZeroCooldownShowsAnEmptyRing)
{
    controls->SetCooding(0, 1.0f, 100);
    advance(0.5f);
    // The ring starts at 100 and runs to 0 over 1 s, so half the time leaves about 50; the slack
    // of 2 allows for frame steps.
    EXPECT_NEAR(controls->pCoodingTimer[0]->getPercentage(), 50, 2);
    controls->SetCooding(6, 1.0f, 100); // no such slot: nothing
    // Slot 1 has more time left than its total, which would give 200 percent. The view raises the
    // total in the caller's own array first, so the ring starts at 1000 / 1000, full.
    int remaining[6] = {0, 1000, 0, 0, 0, 0}, total[6] = {0, 500, 0, 0, 0, 0};
    view->SetControlTankWeanponCD(remaining, total);
    EXPECT_EQ(total[1], 1000); // raised to the remaining time
    // This ring was still half full from the call above. A zero cooldown empties it at once, with
    // no division by the zero total.
    EXPECT_EQ(controls->pCoodingTimer[0]->getPercentage(), 0);
    EXPECT_EQ(controls->pCoodingTimer[1]->getPercentage(), 100);
}

TEST_F(ControlsTest, AutoAttackAndInteractiveButtonsSendTheirRequests)
{
    controls->ShowAutoAtkBtn(true);
    EXPECT_TRUE(controls->IsAutoAtkBtnShown());
    controls->onClickAutoAtk(nullptr);
    // The click hides the button by itself, so a second press cannot follow until it is shown
    // again.
    EXPECT_FALSE(controls->IsAutoAtkBtnShown());
    ASSERT_EQ(SentLog().size(), 1u);
    EXPECT_EQ(SentLog()[0].type, 55);
    EXPECT_TRUE(SentLog()[0].body.empty());

    controls->SetInteractive(2, bt_promptt(3), 5, 7, 8);
    EXPECT_TRUE(controls->pBtnInteractive->isVisible());
    controls->onClickInteractiveEvent(nullptr);
    ASSERT_EQ(SentLog().size(), 2u);
    EXPECT_EQ(SentLog()[1].type, 35);
    // The body is four 32-bit integers at byte offsets 0, 4, 8 and 12: the prompt and the three
    // values after it. The first argument, 2, is not sent.
    EXPECT_EQ(SentLog()[1].body.size(), 16u);
    EXPECT_EQ(SentLog()[1].i32(0), 3);
    EXPECT_EQ(SentLog()[1].i32(4), 5);
    EXPECT_EQ(SentLog()[1].i32(8), 7);
    EXPECT_EQ(SentLog()[1].i32(12), 8);
    // A city panel's value without the city screen sends nothing.
    controls->SetInteractive(1, bt_promptt(1), 413, 0, 0);
    controls->onClickInteractiveEvent(nullptr);
    EXPECT_EQ(SentLog().size(), 2u);
    // A zero first argument hides the button again.
    controls->SetInteractive(0, bt_promptt(0), 0, 0, 0);
    EXPECT_FALSE(controls->pBtnInteractive->isVisible());
}

TEST_F(ControlsTest, AnAIFollowerAheadIsAskedToMakeWay)
{
    BattleTank* tank = OwnTank();
    tank->SetGridCell(10, 10);
    tank->m_tankBasePk.base.nTeamId = 1;
    BattleTank* follower = BattleTank::create();
    follower->m_pTankData = &row;
    follower->m_pMap = &view->latticeMap;
    // This id ties three things together: the tank in the way, the follower accepted through the
    // info bar and the number in the request.
    follower->m_tankBasePk.base.nBattleId = 33;
    follower->m_tankBasePk.base.nTeamId = 1;
    follower->SetGridCell(11, 10);
    // The list holds the own tank too, as in a running battle, so the search for what blocks the
    // way must not stop at the mover itself.
    view->latticeMap.vecTanks.emplace_back(tank);
    view->latticeMap.vecTanks.emplace_back(follower);
    scene->GetTankInfoBar().acceptAITankFollow(33);
    // The target is the follower's cell, one step to the right of the own tank.
    tank->m_nMoveTargetX = 11;
    tank->m_nMoveTargetY = 10;
    ASSERT_TRUE(view->latticeMap.pGroundLayer);
    // The step is refused while the follower still stands there; the request only asks it to move.
    EXPECT_FALSE(view->DoTankVecMove(tank));
    ASSERT_EQ(SentLog().size(), 1u);
    EXPECT_EQ(SentLog()[0].type, 54);
    EXPECT_EQ(SentLog()[0].i32(0), 33);
}
