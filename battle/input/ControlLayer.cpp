/*
 * Turns touches, button presses and keys into axis values that the battlefield view reads.
 * init_data loads the layout, keeps references to its widgets and registers the listeners; the
 * handlers then write into the one ZVAccInput owned by the view, with x and y for direction and z
 * for fire, and mostly report through onAcceleration. The second argument there is 0 for a fire
 * button press, 1 for a joystick press or a key change, and 2 for the end of fire. Prompts and
 * auto-attack go out as packets or open a city screen instead. Most widgets are optional, so
 * handlers test their pointers first.
 */
#include "battle/input/ControlLayer.h"

#include "battle/scene/BattleFeildScene.h"
#include "battle/view/BattleFeild.h"
#include "data/ChatTableManager.h"
#include "engine/core/Actions.h"
#include "engine/core/Director.h"
#include "engine/core/EventDispatcher.h"
#include "engine/render/Sprite.h"
#include "engine/ui/LayoutLoader.h"
#include "engine/ui/Text.h"
#include "foundation/ZuvaPacket.h"
#include "foundation/zv_screen.h"
#include "player/PlayerDataBase.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

using namespace zvengine;

// On a press it also limits how far the ring is set back from the finger.
float ControlLayer::cross_range = 54.0f;

namespace {

constexpr int kAutoAtkMsg = 55;
constexpr int kInteractiveMsg = 35;
constexpr int kAutoAtkText = 382;
constexpr float kRingScale = 1.2307693f;
// Written to the view's fInputDelay when the joystick is pressed or let go while no tank is
// controlled.
constexpr float kBusyDelay = 0.4f;

void OffsetRightObj(Node* node, float dx)
{
    if (node)
        node->setPosition(node->getPositionX() + dx, node->getPosition().y);
}

void OffsetLeftObj(Node* node, float dx)
{
    if (node)
        node->setPosition(node->getPositionX() - dx, node->getPosition().y);
}

Button* AsButton(Node* node)
{
    return dynamic_cast<Button*>(node);
}

// Limits each axis on its own, so the allowed area is a square around the centre, not a circle:
// with range 54 a corner lies about 76 away.
Vec2 Clamp(Vec2 p, Vec2 centre, float range)
{
    return {std::clamp(p.x, centre.x - range, centre.x + range), std::clamp(p.y, centre.y - range, centre.y + range)};
}

} // namespace

void offsetRightObj(Node* node, float dx)
{
    OffsetRightObj(node, dx);
}

void offsetLeftObj(Node* node, float dx)
{
    OffsetLeftObj(node, dx);
}

ControlLayer* ControlLayer::create()
{
    return zvengine::create<ControlLayer>();
}

// Release may have emptied the pointers already; resetting them again does nothing more.
ControlLayer::~ControlLayer()
{
    ReleaseRetained();
}

// Gives null when the layer has no parent yet or its parent is not a BattleFeildScene.
BattleFeild* ControlLayer::GetBattleFeild() const
{
    auto* scene = dynamic_cast<BattleFeildScene*>(getParent());
    return scene ? scene->GetBattleFeild() : nullptr;
}

bool ControlLayer::init_data()
{
    if (!Layer::init())
        return false;
    const Size visible = Director::Instance()->getVisibleSize();
    const float w = visible.width, h = visible.height;
    std::string error;
    Widget* root = LoadLayout(LayoutPathForScreen(kLayout, visible), &error);
    if (root) {
        root->setPosition(zv_screen_offset(w, h), 0);
        // Half of the width left over beside the design frame. A 1400 wide view with a 1280 wide
        // frame gives 60, so the right groups move 60 further right and the left ones 60 further
        // left.
        addChild(root);
        // The corner groups sit at the real screen edges; the rest stays
        // in the centred design frame.
        const float d = (w - float(zv_screen_size(w, h).x)) / 2;
        // A name that the layout lacks yields null, which the offset helpers skip.
        for (const char* name : {"ClickBlock", "Btn_Lookat", "Btn_Interactive", "Node_RightButtom"})
            OffsetRightObj(root->getChildByName(name), d);
        for (const char* name : {"ControlRange", "Node_LeftButtom"})
            OffsetLeftObj(root->getChildByName(name), d);

        pControlRange = root->getChildByName("ControlRange");
        if (Node* left = root->getChildByName("Node_LeftButtom")) {
            pFingerCenter = left->getChildByName("finger_center");
            pCircle = left->getChildByName("btm_cle");
            pFinger = left->getChildByName("btm_finger");
            pCircleDirect = left->getChildByName("btm_cle_direct");
        }
        if (pCircle)
            pCircle->setOpacity(kFingerUp);
        if (pCircleDirect)
            pCircleDirect->setOpacity(kFingerUp);
        // This opacity is more than a look: FingerDown reads it as the pressed state, so the
        // finger must start at kFingerUp.
        if (pFinger)
            pFinger->setOpacity(kFingerUp);
        pRightButtom = root->getChildByName("Node_RightButtom");

        pBtnInteractive = AsButton(root->getChildByName("Btn_Interactive"));
        if (pBtnInteractive) {
            pBtnInteractive->setVisible(false);
            pBtnInteractive->setClickListener([this](EngineObject* s) { onClickInteractiveEvent(s); });
        }
        pBtnLookat = AsButton(root->getChildByName("Btn_Lookat"));
        if (pBtnLookat) {
            pBtnLookat->setVisible(false);
            pBtnLookat->setClickListener([this](EngineObject* s) { onClickLookat(s); });
        }
        // Slots count from 0 but the layout names from 1, so slot 0 is Btn_1. Without the
        // bottom-right group the loop does not run at all.
        for (int i = 0; i < kWeaponButtons && pRightButtom; ++i) {
            char name[16];
            std::snprintf(name, sizeof name, "Btn_%d", i + 1);
            Button* button = AsButton(pRightButtom->getChildByName(name));
            if (!button)
                continue;
            pBtnWeapon[i] = button;
            // The first two buttons listen to raw touch events because Fire must see both the
            // press and the lift; a click would report only one moment. The other slots get just a
            // ring.
            if (i == 0)
                button->setTouchEventListener([this](EngineObject* s, TouchEventType t) { onTouchAEvent(s, t); });
            else if (i == 1)
                button->setTouchEventListener([this](EngineObject* s, TouchEventType t) { onTouchBEvent(s, t); });
            // If the frame or the timer cannot be made, the slot's pointer stays null and
            // SetCooding ignores that slot.
            if (Sprite* ring = Sprite::createWithFrameName("cooding.png")) {
                ProgressTimer* timer = ProgressTimer::create(ring);
                if (timer) {
                    timer->setType(ProgressTimer::Type::Radial);
                    timer->setPercentage(0);
                    const Size size = button->getContentSize();
                    // The ring is a child of the button, so half the button's size puts it at the
                    // centre and it moves along with the button.
                    timer->setPosition(size.width / 2, size.height / 2);
                    timer->setScale(kRingScale);
                    button->addChild(timer, -1);
                    pCoodingTimer[i] = timer;
                }
            }
        }
        if (pRightButtom) {
            pBtnAuto = AsButton(pRightButtom->getChildByName("Btn_Auto"));
            if (pBtnAuto) {
                pBtnAuto->setClickListener([this](EngineObject* s) { onClickAutoAtk(s); });
                if (auto* text = dynamic_cast<Text*>(pBtnAuto->getChildByName("text")))
                    if (const Table_Chat* row = ChatTableManager::GetInstance()->GetDataById(kAutoAtkText))
                        text->setString(row->m_szText);
            }
        }
    } else {
        // A failed layout is printed but does not fail the setup. The listeners are still
        // registered below, so the keys work while the joystick handlers return at their null
        // checks.
        std::printf("error! %s\n", error.c_str());
    }
    bTouchEnabled = true;
    nLookatGuid = 0;

    MultiTouchListener* touches = MultiTouchListener::create();
    touches->began = [this](const std::vector<Touch*>& t, Event&) { OnTonchPress(t); };
    touches->moved = [this](const std::vector<Touch*>& t, Event&) { OnTonchMove(t); };
    touches->ended = [this](const std::vector<Touch*>& t, Event&) { OnTonchRelease(t); };
    KeyListener* keys = KeyListener::create();
    keys->pressed = [this](KeyCode code, Event&) { OnKeyPressed(code); };
    keys->released = [this](KeyCode code, Event&) { OnKeyReleased(code); };
    EventDispatcher& events = Director::Instance()->getEventDispatcher();
    events.addListenerWithSceneGraphPriority(touches, this);
    events.addListenerWithSceneGraphPriority(keys, this);
    return true;
}

// The box reaches half the content size to each side of the node's position, edges included.
// Without the range node no point counts as inside, so no press is accepted.
bool ControlLayer::InRange(Vec2 p) const
{
    if (!pControlRange)
        return false;
    const Vec2 c = pControlRange->getPosition();
    const Size s = pControlRange->getContentSize();
    return p.x >= c.x - s.width / 2 && p.x <= c.x + s.width / 2 && p.y >= c.y - s.height / 2 &&
           p.y <= c.y + s.height / 2;
}

bool ControlLayer::FingerDown() const
{
    return pFinger && pFinger->getOpacity() == kFingerDown;
}

void ControlLayer::OnTonchPress(const std::vector<Touch*>& touches)
{
    BattleFeild* view = GetBattleFeild();
    if (!bTouchEnabled || touches.empty() || !view || !pFinger || !pFingerCenter || !pCircle || !pCircleDirect)
        return;
    const Vec2 p = touches.front()->getLocation();
    // A press that starts with several fingers at once is ignored, and so is one outside the
    // control range.
    if (touches.size() != 1 || !InRange(p))
        return;
    pFinger->setOpacity(kFingerDown);
    pFinger->setPosition(p);
    const Vec2 home = pFingerCenter->getPosition();
    const Vec2 c = pCircle->getPosition();
    // The angle is measured from the vertical, not the horizontal, so a large absolute value means
    // sideways. Because it comes from a quotient, its sign flips below the centre; that is why the
    // branches for dy < 0 map the same tests to opposite directions.
    const float a = std::atan((p.x - c.x) / (p.y - c.y));
    ZVAccInput* acc = view->GetAcceleration();
    // Without a tank the whole input is cleared, z included. With a tank only x and y are cleared
    // next, so a held fire input survives a new joystick press.
    if (view->IsNoControlTank()) {
        *acc = ZVAccInput{};
        view->fInputDelay = kBusyDelay;
    }
    acc->x = acc->y = 0;
    // The ring is set back from the finger by at most cross_range along the chosen axis. With home
    // and ring at (100, 100) and a touch at (200, 110), the angle is about 1.47, so x becomes 1,
    // gx is 54 and the ring moves to (146, 110).
    const float gx = std::min(std::fabs(p.x - home.x), cross_range);
    const float gy = std::min(std::fabs(p.y - home.y), cross_range);
    Vec2 q = p;
    const float dy = p.y - c.y;
    if (dy > 0) {
        if (a > kAxisAngle) {
            acc->x = 1;
            q.x = p.x - gx;
        } else if (a < -kAxisAngle) {
            acc->x = -1;
            q.x = p.x + gx;
        } else {
            acc->y = 1;
            q.y = p.y - gy;
        }
    } else if (dy < 0) {
        if (a > kAxisAngle) {
            acc->x = -1;
            q.x = p.x + gx;
        } else if (a < -kAxisAngle) {
            acc->x = 1;
            q.x = p.x - gx;
        } else {
            acc->y = -1;
            q.y = p.y + gy;
        }
    } else {
        return;
    }
    // The ring may float right and up from its home but not left or down. With home x at 100, a
    // left press at x 40 gives 40 + 54 = 94, which is raised to 100.
    q.x = std::max(q.x, home.x);
    q.y = std::max(q.y, home.y);
    // With the setting on, the ring stays put, and the knob below is limited around that unmoved
    // position.
    if (PlayerDataBase::m_settingdata.bKeepJoystick == 0)
        pCircle->setPosition(q);
    // Must follow the ring's move, since the knob is limited around the ring's new centre.
    pCircleDirect->setPosition(Clamp(p, pCircle->getPosition(), cross_range));
    view->onAcceleration(acc, 1);
}

void ControlLayer::OnTonchMove(const std::vector<Touch*>& touches)
{
    if (!bTouchEnabled || touches.empty() || !pCircle || !pCircleDirect)
        return;
    const Vec2 p = touches.front()->getLocation();
    // Sliding out of the range lets the stick go. Sliding back in does not take it up again,
    // because FingerDown is then false until a new press. The check also guarantees that pFinger
    // is set for the lines below.
    if (!FingerDown() || !InRange(p)) {
        RetSetFig();
        return;
    }
    BattleFeild* view = GetBattleFeild();
    if (!view)
        return;
    pFinger->setPosition(p);
    const Vec2 c = pCircle->getPosition();
    const float a = std::atan((p.x - c.x) / (p.y - c.y));
    ZVAccInput* acc = view->GetAcceleration();
    // Both axes are cleared before one is set, so the stick gives one of four directions and never
    // a diagonal.
    acc->x = acc->y = 0;
    // The knob starts at the ring centre and follows the finger only on the chosen axis. With the
    // ring at (100, 100) and the finger at (180, 120), the angle is about 1.33, x becomes 1 and
    // the knob goes to (180, 100), then is limited to (154, 100).
    Vec2 knob = c;
    const float dy = p.y - c.y;
    if (dy > 0) {
        if (a > kAxisAngle) {
            acc->x = 1;
            knob.x = p.x;
        } else if (a < -kAxisAngle) {
            acc->x = -1;
            knob.x = p.x;
        } else {
            acc->y = 1;
            knob.y = p.y;
        }
    } else if (dy < 0) {
        if (a > kAxisAngle) {
            acc->x = -1;
            knob.x = p.x;
        } else if (a < -kAxisAngle) {
            acc->x = 1;
            knob.x = p.x;
        } else {
            acc->y = -1;
            knob.y = p.y;
        }
    } else {
        return;
    }
    // No feed: the view's repeat picks the new axes up.
    pCircleDirect->setPosition(Clamp(knob, c, cross_range));
}

void ControlLayer::OnTonchRelease(const std::vector<Touch*>& touches)
{
    if (!bTouchEnabled || touches.empty())
        return;
    // The ring returns home here and not in RetSetFig, so after the finger slides out of range it
    // stays where it floated until the lift.
    if (pFingerCenter) {
        if (pCircleDirect)
            pCircleDirect->setPosition(pFingerCenter->getPosition());
        if (pCircle)
            pCircle->setPosition(pFingerCenter->getPosition());
    }
    RetSetFig();
}

// Lets the stick go: clears the direction and puts finger and knob back home. It does not call
// onAcceleration; the view sees the zeroed axes because they are its own. Calling it when the
// finger is already up does nothing.
void ControlLayer::RetSetFig()
{
    if (!FingerDown())
        return;
    BattleFeild* view = GetBattleFeild();
    if (!view)
        return;
    ZVAccInput* acc = view->GetAcceleration();
    acc->x = acc->y = 0;
    if (view->IsNoControlTank()) {
        *acc = ZVAccInput{};
        view->fInputDelay = kBusyDelay;
    }
    // From here on FingerDown is false, so later moves of the same touch have no effect.
    pFinger->setOpacity(kFingerUp);
    if (pFingerCenter) {
        pFinger->setPosition(pFingerCenter->getPosition());
        if (pCircleDirect)
            pCircleDirect->setPosition(pFingerCenter->getPosition());
    }
}

void ControlLayer::OnKeyPressed(KeyCode code)
{
    BattleFeild* view = GetBattleFeild();
    if (!bTouchEnabled || !view)
        return;
    ZVAccInput* acc = view->GetAcceleration();
    // Opposite keys write the same axis, so the one pressed last wins, while keys on different
    // axes can be held together: W and D give x 1 and y 1, which the joystick cannot.
    switch (code) {
    case KeyCode::A: acc->x = -1; break;
    case KeyCode::D: acc->x = 1; break;
    case KeyCode::S: acc->y = -1; break;
    case KeyCode::W: acc->y = 1; break;
    case KeyCode::J: acc->z = 1; break;
    case KeyCode::K: acc->z = -1; break;
    default: break;
    }
    view->onAcceleration(acc, 1);
}

void ControlLayer::OnKeyReleased(KeyCode code)
{
    BattleFeild* view = GetBattleFeild();
    if (!bTouchEnabled || !view)
        return;
    ZVAccInput* acc = view->GetAcceleration();
    switch (code) {
    case KeyCode::A:
    case KeyCode::D: acc->x = 0; break;
    case KeyCode::S:
    case KeyCode::W: acc->y = 0; break;
    case KeyCode::J:
    case KeyCode::K:
        // One z axis for both keys: releasing either ends the fire input.
        acc->z = 0;
        // The end of fire is reported as 2, and the return keeps the call with 1 below from
        // following it.
        view->onAcceleration(acc, 2);
        return;
    default: break;
    }
    view->onAcceleration(acc, 1);
}

void ControlLayer::Fire(TouchEventType type, double z)
{
    BattleFeild* view = GetBattleFeild();
    if (!view)
        return;
    if (type == TouchEventType::Began) {
        // Without a tank the button sends a temporary input that carries just z, so the view's
        // shared axes stay as they are. Nothing is held, which is why the lift below returns
        // early.
        if (view->IsNoControlTank()) {
            ZVAccInput only;
            only.z = z;
            view->onAcceleration(&only, 0);
            return;
        }
        view->GetAcceleration()->z = z;
        view->onAcceleration(view->GetAcceleration(), 0);
        return;
    }
    // A finger that slid off the button and lifted is reported as
    // cancelled; it ends the fire input all the same, so no shot stays held.
    if (type == TouchEventType::Ended || type == TouchEventType::Cancelled) {
        if (view->IsNoControlTank())
            return;
        // Reported before z is cleared, so the view can still tell which of the two fire buttons
        // ended: 1 for the first, -1 for the second.
        view->onAcceleration(view->GetAcceleration(), 2);
        view->GetAcceleration()->z = 0;
    }
}

void ControlLayer::onTouchAEvent(EngineObject*, TouchEventType type)
{
    Fire(type, 1);
}

void ControlLayer::onTouchBEvent(EngineObject*, TouchEventType type)
{
    Fire(type, -1);
}

// Restarts the ring of one slot. For example, 3 seconds and 50 percent run it from 50 down to 0 in
// 3 seconds; a negative time is taken as 0.
void ControlLayer::SetCooding(int slot, float seconds, float startPercent)
{
    if (slot < 0 || slot >= kWeaponButtons || !pCoodingTimer[slot])
        return;
    ProgressTimer* ring = pCoodingTimer[slot].get();
    // An earlier countdown must stop first, or two actions would set the percentage of the same
    // ring.
    ring->stopAllActions();
    ring->setPercentage(startPercent);
    ring->runAction(ProgressAction::fromTo(seconds > 0 ? seconds : 0, startPercent, 0));
}

void ControlLayer::onClickAutoAtk(EngineObject*)
{
    // The button hides itself on the click; in this class only ShowAutoAtkBtn(true) shows it
    // again.
    if (pBtnAuto)
        pBtnAuto->setVisible(false);
    ZuvaPacket pk;
    pk.set_msg_type(kAutoAtkMsg);
    BattleFeild::SendBattleMsg(&pk);
}

// One pulse lasts half a second, a quarter down to 0.8 and a quarter back. The scale is reset
// first because stopping an earlier pulse can leave the node partly shrunk. The node must not be
// null.
void ControlLayer::StartPulse(Node* node)
{
    node->stopAllActions();
    node->setScale(1.0f);
    node->runAction(RepeatForeverAction::create(
        SequenceAction::create({ScaleAction::to(0.25, 0.8f), ScaleAction::to(0.25, 1.0f)})));
}

void ControlLayer::SetInteractive(int icon, bt_promptt kind, int value, int x, int y)
{
    if (!pBtnInteractive)
        return;
    m_nInteractiveIcon = icon;
    // Icon 0 hides the button but keeps the prompt fields from the last call.
    if (icon == 0) {
        if (pBtnInteractive->isVisible()) {
            pBtnInteractive->stopAllActions();
            pBtnInteractive->setVisible(false);
        }
        return;
    }
    nPromptKind = kind;
    nPromptValue = value;
    nPromptX = x;
    nPromptY = y;
    pBtnInteractive->setVisible(true);
    if (auto* sp = dynamic_cast<Sprite*>(pBtnInteractive->getChildByName("sp"))) {
        static constexpr const char* kIcons[] = {"sp_interactive.png", "sp_followme.png", "sp_make.png"};
        // Icons 1 to 3 map to entries 0 to 2. Any other non-zero icon still shows the button, with
        // the picture it had before.
        if (icon >= 1 && icon <= 3)
            sp->setFrame(kIcons[icon - 1]);
    }
    StartPulse(pBtnInteractive.get());
}

void ControlLayer::onClickInteractiveEvent(EngineObject*)
{
    // The four fields are written in the order kind, value, x, y, and a reader of the message must
    // take them in that order.
    auto sendPrompt = [this] {
        ZuvaPacket pk;
        pk.set_msg_type(kInteractiveMsg);
        pk.set_int(nPromptKind);
        pk.set_int(nPromptValue);
        pk.set_int(nPromptX);
        pk.set_int(nPromptY);
        BattleFeild::SendBattleMsg(&pk);
    };
    if (nPromptKind == 3) {
        sendPrompt();
    } else if (nPromptKind == 1 || nPromptKind == 2) {
        // For kinds 1 and 2 only this value goes out as a packet; the others listed below open a
        // screen locally.
        if (nPromptValue == 124) {
            sendPrompt();
        } else {
            ZVCityScreenLayer* city = g_pBattleFeildScene ? g_pBattleFeildScene->GetCityScene() : nullptr;
            // Leaving here skips the removal at the end, so the prompt stays with the view and can
            // be clicked again.
            if (!city)
                return;
            switch (nPromptValue) {
            case 155: city->openMailBox(); break;
            case 413: city->openMissionUI(); break;
            case 414: city->openTankHouseBox(); break;
            case 415: city->openItemBagBox(); break;
            case 416: city->openAchiveBox(); break;
            case 417: city->openShopBox(); break;
            case 430: city->openShuiJingBox(); break;
            default: break;
            }
        }
    }
    // The prompt is removed with the same four values that SetInteractive stored, also for kinds
    // and values that triggered nothing above.
    if (BattleFeild* view = GetBattleFeild())
        view->removekeepsideprompt(bt_promptt(nPromptKind), nPromptValue, nPromptX, nPromptY);
}

bool ControlLayer::IsLookatShown() const
{
    return pBtnLookat && pBtnLookat->isVisible();
}

void ControlLayer::SetLookat(uint64_t playerId, bool show)
{
    if (!g_pBattleFeildScene || !g_pBattleFeildScene->GetCityScene() || !pBtnLookat)
        return;
    // The id is stored even when the button is being hidden, so visibility and id are separate
    // states.
    nLookatGuid = playerId;
    pBtnLookat->setVisible(show);
    pBtnLookat->stopAllActions();
    if (show)
        StartPulse(pBtnLookat.get());
}

void ControlLayer::onClickLookat(EngineObject*)
{
    ZVCityScreenLayer* city = g_pBattleFeildScene ? g_pBattleFeildScene->GetCityScene() : nullptr;
    // An id of 0 means that no player is set, and the click does nothing.
    if (nLookatGuid == 0 || !city)
        return;
    PlayerDataBase* store = PlayerDataBase::CreateSingleInstance();
    // Iterates by reference so that the address passed on is that of the stored entry, not of a
    // loop copy. If no entry has the id, no box opens.
    for (ZV_DB_GhstPlayerBasePk& profile : store->m_ghost_players)
        if (profile.nGuid == nLookatGuid) {
            city->openPlayerInfoBox(&profile);
            return;
        }
}

void ControlLayer::ShowAutoAtkBtn(bool visible)
{
    if (pBtnAuto)
        pBtnAuto->setVisible(visible);
}

bool ControlLayer::IsAutoAtkBtnShown() const
{
    return pBtnAuto && pBtnAuto->isVisible();
}

// Hides the whole bottom-right group, so the weapon buttons, their rings and the auto-attack
// button go with it without changing their own visible flags. Both arguments are ignored.
void ControlLayer::EnterCityScene(bool, bool)
{
    if (pRightButtom)
        pRightButtom->setVisible(false);
}

void ControlLayer::OutCityScene(bool, bool)
{
    if (pRightButtom)
        pRightButtom->setVisible(true);
}

void ControlLayer::setTouchEnabled(bool enabled)
{
    Layer::setTouchEnabled(enabled);
    // The joystick and key handlers test this flag themselves, so it has to change together with
    // the base layer's state.
    bTouchEnabled = enabled;
}

void ControlLayer::ReleaseRetained()
{
    pCircle.reset();
    pCircleDirect.reset();
    pFinger.reset();
    pFingerCenter.reset();
    pControlRange.reset();
    pRightButtom.reset();
    for (auto& b : pBtnWeapon)
        b.reset();
    pBtnAuto.reset();
    pBtnInteractive.reset();
    pBtnLookat.reset();
    for (auto& t : pCoodingTimer)
        t.reset();
}

// Once the pointers are dropped, the joystick handlers and button setters stop at their null
// checks, even if the layer itself lives on.
void ControlLayer::Release()
{
    ReleaseRetained();
    nLookatGuid = 0;
}
