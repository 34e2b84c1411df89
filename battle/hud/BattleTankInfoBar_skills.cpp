// The info bar's skill row: which buttons the map allows and where they
// stand, the base and lock buttons, the helicopter's readying flash and
// cooldown ring, the binoculars drag, and the follow mode with its slots.

#include "battle/hud/BattleTankInfoBar.h"

#include "app/zv_texts.h"
#include "battle/scene/BattleFeildScene.h"
#include "battle/view/BattleFeild.h"
#include "battle/view/BattleLatticeMap.h"
#include "data/LevelUpTableManager.h"
#include "data/MapInfoTableManager.h"
#include "engine/core/ActionKinds.h"
#include "engine/core/ComposedActions.h"
#include "engine/core/Director.h"
#include "engine/core/InstantActions.h"
#include "engine/render/ClipNode.h"
#include "engine/render/ProgressTimer.h"
#include "engine/render/Sprite.h"
#include "engine/ui/Button.h"
#include "foundation/ZuvaPacket.h"
#include "player/PlayerDataBase.h"
#include "sim/host/ZVPlayerTankBasePk.h"
#include "sprites/tank/BattleTank.h"
#include "ui/zvBattleEffects.h"
#include "ui/zvCom.h"

#include <cstdio>

using namespace zvengine;

namespace {

constexpr const char* kClickSound = "audio/effect/move_click.mp3";
constexpr const char* kFlashSound = "audio/effect/weng.mp3";
constexpr const char* kAirReadySound = "audio/effect/wm_airtransportread.mp3";
constexpr const char* kFollowerSound = "audio/effect/team2.mp3";
constexpr const char* kFollowOff = "ctrbtn_follow_f.png";
constexpr const char* kFollowOn = "ctrbtn_follow_a.png";
constexpr float kPulseScale = 1.5f, kPulseUp = 0.1f, kPulseDown = 0.25f, kPulsePause = 3.0f;
constexpr float kRingScale = 8.0f;
constexpr float kCoolingScale = 2.0f;
constexpr uint8_t kCoolingOpacity = 127;
constexpr float kStencilAlpha = 0.05f;
constexpr float kBinocularsScale = 1.35f;
constexpr int kSightCells = 18;
constexpr int kSightAttr = 48;
constexpr float kCameraBack = 0.5f;
constexpr float kFollowerScale = 0.75f;

void PlayEffect(const char* path)
{
    zvCom::playAudio(path, false, PlayerDataBase::GetEffectVolume());
}

// Children are placed in their parent's own coordinates, so this is the middle of n for a child of
// n: a 96 x 80 button gives {48, 40}.
Vec2 Centre(const Node* n)
{
    const Size s = n->getContentSize();
    return {s.width / 2, s.height / 2};
}

// The "tag" sprite is also the store of the follow mode: its node tag is 0 for off and 1 for on,
// and its picture must be changed along with it. Null when the button or the child is missing.
Sprite* FollowTag(Button* follow)
{
    return follow ? dynamic_cast<Sprite*>(follow->getChildByName("tag")) : nullptr;
}

} // namespace

// The index starts at 0, as in map_console_enable, while GetSkillButton takes numbers from 1. It
// goes straight into m_nConsole, so the range check has to come first. Without a scene, battle
// view or map row the answer is false.
bool BattleTankInfoBar::IsSkillButtonEnable(int button)
{
    if (!pScene || !pScene->GetBattleFeild())
        return false;
    const Table_MapInfo* row = pScene->GetBattleFeild()->GetMapRow();
    if (!row || button < 0 || button >= Table_MapInfo::map_console_count)
        return false;
    return row->m_nConsole[button] != 0;
}

// Takes the same 0-based index as IsSkillButtonEnable; follower slots and the follow button have
// no case here and are ignored.
void BattleTankInfoBar::FlashSkillButton(int button)
{
    Button* b = nullptr;
    switch (button) {
    case console_open_base: b = pBtnOpenBase.get(); break;
    case console_copter: b = pBtnGoBackBase.get(); break;
    case console_binoculars: b = pBtnBinoculars.get(); break;
    case console_lock: b = pBtnLockAttachment.get(); break;
    default: return;
    }
    if (!b)
        return;
    // A flash may arrive while an earlier one still runs. Without the stop, two sequences would
    // drive the scale at once, and without the reset the new one could start from a half-grown
    // button.
    b->stopAllActions();
    b->setScale(1.0f);
    auto pulse = [] {
        return SequenceAction::create({ScaleAction::to(kPulseUp, kPulseScale), ScaleAction::to(kPulseDown, 1.0f)});
    };
    // Three pulses of 0.35 s with two pauses of 3 s between them, about 7.05 s in all, ending at
    // scale 1.
    b->runAction(SequenceAction::create({pulse(), DelayAction::create(kPulsePause), pulse(),
                                         DelayAction::create(kPulsePause), pulse()}));
}

// Settles visibility first and positions last, because the layout only counts buttons that are
// visible by then. Call it after showing or hiding a slot, as the follower methods below do, or
// the row keeps gaps and the follow button goes stale.
void BattleTankInfoBar::updateBtnSkillPos()
{
    // In the city scene both buttons are hidden whatever the map's console flags say.
    if (pScene && pScene->IsInCityScene()) {
        if (pBtnGoBackBase)
            pBtnGoBackBase->setVisible(false);
        if (pBtnOpenBase)
            pBtnOpenBase->setVisible(false);
    } else {
        if (pBtnGoBackBase)
            pBtnGoBackBase->setVisible(IsSkillButtonEnable(console_copter));
        if (pBtnOpenBase)
            pBtnOpenBase->setVisible(IsSkillButtonEnable(console_open_base));
    }
    if (pBtnFollowControl) {
        // Hidden first, then shown again if at least one follower slot is visible, so the state
        // never depends on what it was before the call.
        pBtnFollowControl->setVisible(false);
        for (int i = kFirstFollowSlot; i <= kLastFollowSlot; ++i)
            if (Button* slot = GetSkillButton(i); slot && slot->isVisible()) {
                pBtnFollowControl->setVisible(true);
                break;
            }
        // No follower left: the mode returns to 0.
        if (!pBtnFollowControl->isVisible())
            if (Sprite* tag = FollowTag(pBtnFollowControl.get())) {
                // Only the local mode and picture are reset here; no follow packet goes out,
                // unlike in selectFollowControl.
                tag->setFrame(kFollowOff);
                tag->setTag(0);
            }
    }
    // k counts only the visible buttons, which closes the gaps. With buttons 1, 3 and 6 visible
    // they stand at x = 25.3, 121.3 and 217.3; y is kept from the layout.
    int k = 0;
    for (int j = 1; j <= kLastFollowSlot; ++j) {
        Button* b = GetSkillButton(j);
        if (!b || !b->isVisible())
            continue;
        b->setPosition(float(k) * kSkillStep + kSkillFirstX, b->getPosition().y);
        ++k;
    }
}

void BattleTankInfoBar::openBaseCallback(EngineObject*)
{
    if (!IsBound())
        return;
    pScene->EnterBattleBase();
    PlayEffect(kClickSound);
}

void BattleTankInfoBar::lockAttachmentCallback(EngineObject*)
{
    if (!IsBound())
        return;
    pScene->SendLockAttachment();
    PlayEffect(kClickSound);
}

// A hold button: the press starts the flash and the readying, and letting go calls them off
// through the scene. The ring is not removed here but by stopFlashEffect.
void BattleTankInfoBar::enterGoBackBaseCallback(EngineObject* sender, TouchEventType type)
{
    auto* button = dynamic_cast<Button*>(sender);
    if (!IsBound() || !button || !button->getParent())
        return;
    // While cooling, touches are swallowed whole. The message is tied to Began so that one press
    // reports once, not again on each move and on the release.
    if (IsPlayerBackBaseCooding()) {
        if (type == TouchEventType::Began) {
            PlayEffect(kClickSound);
            pScene->ReportChat(ZVChatText(kGoBackBusyText).c_str(), 1);
        }
        return;
    }
    switch (type) {
    case TouchEventType::Began:
        startFlashEffect(button);
        pScene->ReadyPlayerGoBackBase();
        pScene->SetInstruction(kGoBackHoldText);
        break;
    case TouchEventType::Ended:
    // A touch that is cancelled must stop the readying just like a normal release, or it would go
    // on with no finger down.
    case TouchEventType::Cancelled:
        pScene->StopPlayerGoBackBase();
        pScene->SetInstruction(0);
        break;
    default: break;
    }
}

void BattleTankInfoBar::startFlashEffect(Button* button)
{
    // One flash at a time. A second start would overwrite pFlashRing and nFlashSoundId, and the
    // first ring and sound could no longer be stopped through them.
    if (pFlashRing || !button)
        return;
    zvEffectFlashRing* ring = zvEffectFlashRing::create();
    if (!ring)
        return;
    button->addChild(ring);
    ring->init_data(kRingScale, {255, 255, 255});
    ring->setPosition(Centre(button));
    pFlashRing = ring;
    nFlashSoundId = zvCom::playAudio(kFlashSound, true, PlayerDataBase::GetEffectVolume());
    // The player's own tank on the map flashes along with the button; without a controlled tank
    // only the button does.
    if (pScene && pScene->GetBattleFeild())
        if (BattleTank* own = pScene->GetBattleFeild()->GetControlTank())
            pScene->GetBattleFeild()->startFlashEffect(own);
}

// Can be called when nothing flashes, since each part has its own check. A sound id of 0 means
// none is playing, so it is cleared after the stop to keep a later call from stopping it twice.
void BattleTankInfoBar::stopFlashEffect()
{
    if (pFlashRing) {
        pFlashRing->removeFromParent();
        pFlashRing.reset();
    }
    if (nFlashSoundId > 0) {
        zvCom::stop(nFlashSoundId);
        nFlashSoundId = 0;
    }
    if (pScene && pScene->GetBattleFeild() && pScene->GetBattleFeild()->GetControlTank())
        pScene->GetBattleFeild()->stopFlashEffect();
}

// Starts the cooldown ring over, replacing one that still runs. A time of 0 or less only removes
// the old ring, which ends the cooldown at once.
void BattleTankInfoBar::CoodingForPlayerBackBase(float seconds)
{
    if (pCoolingTimer) {
        // The old countdown ends in a callback that plays the ready sound, so it is stopped before
        // its nodes go. The timer is a child of the clip, and removing the clip takes both off the
        // button.
        pCoolingTimer->stopAllActions();
        if (Node* clip = pCoolingTimer->getParent())
            clip->removeFromParent();
        pCoolingTimer.reset();
    }
    Button* button = pBtnGoBackBase.get();
    if (seconds <= 0 || !button)
        return;
    Sprite* picture = Sprite::createWithFrameName("cooding.png");
    ProgressTimer* timer = picture ? ProgressTimer::create(picture) : nullptr;
    Sprite* stencil = Sprite::createWithFrameName("ctrbtn_airtlp.png");
    ClipNode* clip = stencil ? ClipNode::create(stencil) : nullptr;
    // Nothing is attached until all parts exist. If a picture is missing, pCoolingTimer stays null
    // and the helicopter counts as ready, because the ring is also the cooldown's clock.
    if (!timer || !clip)
        return;
    picture->setOpacity(kCoolingOpacity);
    timer->setType(ProgressTimer::Type::Radial);
    timer->setScale(kCoolingScale);
    clip->setAlphaThreshold(kStencilAlpha);
    clip->setContentSize(button->getContentSize());
    clip->setPosition(Centre(button));
    clip->addChild(timer, 1);
    button->addChild(clip);
    pCoolingTimer = timer;
    // The ring runs down from 100 to 0 over the given seconds, then the ready sound is played. The
    // callback holds a bare this, so the bar has to outlive the action or stop it first.
    timer->runAction(SequenceAction::create(
        {ProgressAction::fromTo(seconds, 100, 0), CallbackAction::create([this] { PlayAirTransportReady(); })}));
}

// The timer stays in pCoolingTimer after its countdown ends, so a pointer check alone would report
// cooling forever; the running action is what tells.
bool BattleTankInfoBar::IsPlayerBackBaseCooding() const
{
    return pCoolingTimer && pCoolingTimer->getNumberOfRunningActions() > 0;
}

void BattleTankInfoBar::PlayAirTransportReady()
{
    // A hidden button means the helicopter cannot be called, as in the city scene, so its
    // readiness is not announced.
    if (g_pBattleFeildScene && pBtnGoBackBase && pBtnGoBackBase->isVisible())
        PlayEffect(kAirReadySound);
}

// Adds an icon without looking for an earlier one. telescopeCallback clears the button's children
// on the press, which keeps a single icon there after the release.
void BattleTankInfoBar::PutBinocularsIcon()
{
    if (!pBtnBinoculars)
        return;
    if (Sprite* icon = Sprite::createWithFrameName("binoculars.png")) {
        icon->setPosition(Centre(pBtnBinoculars.get()));
        pBtnBinoculars->addChild(icon);
    }
}

// The farthest the map may be shifted from its start, along either axis. The cell count is 18 plus
// the tank's and the attachment's bonus: with bonuses 2 and 3 it is 23 cells times grd_with. The
// scene and its battle view must exist; telescopeCallback checks them.
int BattleTankInfoBar::BinocularsRange() const
{
    BattleTank* own = pScene->GetBattleFeild()->GetControlTank();
    // Without an own tank or a valid data id there is nothing to look up, so the bare 18 cells
    // apply.
    if (!own || own->m_tankBasePk.base.nTankDataId <= 0)
        return int(float(kSightCells) * BattleLatticeMap::grd_with);
    const PlayerDataBase* store = PlayerDataBase::CreateSingleInstance();
    const auto kind = tank_technique_base_type(kSightAttr);
    const int a = store->GetAttrValueByTankIdAndType(own->m_tankBasePk.base.nTankDataId, kind, 0);
    const int attachment = own->m_tankBasePk.base.nAttachmentId;
    const int b = attachment > 0 ? store->GetAttrValueByAttachmentIdAndType(attachment, kind, 0) : 0;
    return int(float(kSightCells + a + b) * BattleLatticeMap::grd_with);
}

// Moves the map layer by the difference between this touch and the last one. The caller makes sure
// that pBinocularsView and the battle view exist.
void BattleTankInfoBar::BinocularsMove(Vec2 at)
{
    // 0 stands for no earlier point; the current one is then taken, which makes this step's
    // difference 0 instead of a jump across the screen.
    if (lastTouchX == 0)
        lastTouchX = at.x;
    if (lastTouchY == 0)
        lastTouchY = at.y;
    pBinocularsView->setPosition(at);
    // The differences are old minus new, so the map moves against the finger: from x = 100 to 90
    // in the left half gives dx = 10, and the layer goes 10 to the right, uncovering more on the
    // left.
    const float dx = lastTouchX - at.x, dy = lastTouchY - at.y;
    lastTouchX = at.x;
    lastTouchY = at.y;
    const float range = float(BinocularsRange());
    Node* layer = pScene->GetBattleFeild()->latticeMap.GetTileMapNode();
    if (!layer)
        return;
    Vec2 p = layer->getPosition();
    const Size visible = Director::Instance()->getVisibleSize();
    // Only a push towards the nearer edge counts, up to the range.
    const bool leftHalf = at.x < visible.width / 2;
    if ((leftHalf && dx > 0) || (!leftHalf && dx < 0)) {
        viewShiftX += dx;
        // A step beyond the range is dropped whole, not cut to fit. With a range of 100 and a
        // shift of 95, a step of 10 would reach 105, so the shift returns to 95 and the map stays.
        if (viewShiftX > range || viewShiftX < -range)
            viewShiftX -= dx;
        else
            p.x += dx;
    }
    const bool lowerHalf = at.y < visible.height / 2;
    if ((lowerHalf && dy > 0) || (!lowerHalf && dy < 0)) {
        viewShiftY += dy;
        if (viewShiftY > range || viewShiftY < -range)
            viewShiftY -= dy;
        else
            p.y += dy;
    }
    layer->setPosition(p);
}

// One drag runs from Began through Moved to Ended or Cancelled, with pBinocularsView as the sign
// that it is under way.
void BattleTankInfoBar::telescopeCallback(EngineObject* sender, TouchEventType type)
{
    auto* button = dynamic_cast<Button*>(sender);
    if (!IsBound() || !pScene->GetBattleFeild() || !button || !button->getParent())
        return;
    switch (type) {
    case TouchEventType::Began: {
        if (!pBinocularsView) {
            Sprite* view = Sprite::createWithFrameName("binoculars.png");
            Scene* running = Director::Instance()->getRunningScene();
            if (view && running) {
                view->setScale(kBinocularsScale);
                running->addChild(view);
                pBinocularsView = view;
            }
        }
        // The button's small icon goes while the large picture follows the finger;
        // PutBinocularsIcon brings it back on release.
        button->removeAllChildren();
        // Starting from the press point makes the first move a small step measured from there.
        const Vec2 at = button->getTouchBeganPosition();
        lastTouchX = at.x;
        lastTouchY = at.y;
        PlayEffect(kClickSound);
        pScene->SetInstruction(kBinocularsText);
        break;
    }
    case TouchEventType::Moved:
        if (pBinocularsView)
            BinocularsMove(button->getTouchMovePosition());
        break;
    case TouchEventType::Ended:
    case TouchEventType::Cancelled:
        if (!pBinocularsView)
            break;
        pBinocularsView->removeFromParent();
        pBinocularsView.reset();
        PutBinocularsIcon();
        pScene->GetBattleFeild()->resetCameraGridPos(kCameraBack);
        // The shift totals belong to the drag that just ended. Left as they were, they would eat
        // into the next drag's range after the camera has been reset.
        lastTouchX = lastTouchY = viewShiftX = viewShiftY = 0;
        pScene->SetInstruction(0);
        break;
    }
}

void BattleTankInfoBar::selectFollowControl(EngineObject*)
{
    Sprite* tag = FollowTag(pBtnFollowControl.get());
    if (!tag)
        return;
    if (tag->getTag() != 0) {
        tag->setFrame(kFollowOff);
        tag->setTag(0);
    } else {
        tag->setFrame(kFollowOn);
        tag->setTag(1);
    }
    ZuvaPacket pk;
    pk.set_msg_type(kFollowRequest);
    // The tag is read after the toggle, so the packet carries the new mode, 1 or 0.
    pk.set_int(tag->getTag());
    BattleFeild::SendBattleMsg(&pk);
}

void BattleTankInfoBar::unlockAIFollow(EngineObject* sender)
{
    auto* slot = dynamic_cast<Node*>(sender);
    if (!slot)
        return;
    ZuvaPacket pk;
    pk.set_msg_type(kUnfollowRequest);
    // The slot's tag is the follower's battle id. The slot itself is left as it is; leaveAIFollow
    // empties it when called with that id.
    pk.set_int(slot->getTag());
    BattleFeild::SendBattleMsg(&pk);
}

void BattleTankInfoBar::acceptAITankFollow(int battleId)
{
    if (pScene && pScene->GetBattleFeild())
        if (BattleTank* tank = pScene->GetBattleFeild()->latticeMap.find_tank(battleId))
            acceptAITankFollow(tank);
}

// Puts the tank into the first slot whose tag is 0. When all three are taken the call does
// nothing.
void BattleTankInfoBar::acceptAITankFollow(BattleTank* tank)
{
    if (!tank)
        return;
    Button* slot = nullptr;
    for (int i = kFirstFollowSlot; i <= kLastFollowSlot && !slot; ++i)
        if (Button* b = GetSkillButton(i); b && b->getTag() == 0)
            slot = b;
    if (!slot)
        return;
    slot->setVisible(true);
    // The battle id in the tag marks the slot as taken and is what leaveAIFollow and IsFollowAI
    // search for.
    slot->setTag(tank->GetBattleId());
    // ClearFollowTank frees a slot without removing its picture, so an old one may still be here.
    if (Node* old = slot->getChildByName("tank"))
        old->removeFromParent();
    if (BattleTank* picture = BattleTank::create()) {
        slot->addChild(picture);
        // The picture gets its own copy of the record, so setting the weapon's direction does not
        // turn the live tank on the map.
        ZVPlayerTankBasePk copy = tank->m_tankBasePk;
        copy.base.nWeaponDirect = 1;
        picture->init_data(tank->GetMap(), copy, false, true);
        picture->setName("tank");
        picture->setPosition(Centre(slot));
        picture->setScale(kFollowerScale);
    }
    updateBtnSkillPos();
    PlayEffect(kFollowerSound);
}

void BattleTankInfoBar::leaveAIFollow(int battleId)
{
    for (int i = kFirstFollowSlot; i <= kLastFollowSlot; ++i) {
        Button* slot = GetSkillButton(i);
        // 0 marks a free slot, so an id of 0 would match the first empty one and must not count as
        // a follower.
        if (!slot || slot->getTag() != battleId || battleId == 0)
            continue;
        if (Node* picture = slot->getChildByName("tank"))
            picture->removeFromParent();
        slot->setTag(0);
        slot->setVisible(false);
        updateBtnSkillPos();
        PlayEffect(kClickSound);
        return;
    }
}

// Frees the slots by tag and hides them; their tank pictures stay until acceptAITankFollow reuses
// the slot. The row update then hides the follow button and turns its mode off.
void BattleTankInfoBar::ClearFollowTank()
{
    for (int i = kFirstFollowSlot; i <= kLastFollowSlot; ++i)
        if (Button* slot = GetSkillButton(i)) {
            slot->setVisible(false);
            slot->setTag(0);
        }
    updateBtnSkillPos();
}

// Compares the taken slots with the limit in the player's level row: with a limit of 2, one
// follower gives true and two give false. No player or no row for the level means no.
bool BattleTankInfoBar::EnableAcceptAI()
{
    int count = 0;
    for (int i = kFirstFollowSlot; i <= kLastFollowSlot; ++i)
        if (Button* slot = GetSkillButton(i); slot && slot->isVisible() && slot->getTag() > 0)
            ++count;
    const ZV_DB_PlayerBasePk* player = PlayerDataBase::CreateSingleInstance()->m_player.get();
    const Table_LevelUp* row = player ? LevelUpTableManager::GetInstance()->GetDataById(player->nLevel) : nullptr;
    return row && count < row->m_nFollowerMax;
}

bool BattleTankInfoBar::IsFollowAI(int battleId) const
{
    // Free slots carry tag 0, so ids of 0 or less are turned away before the search.
    if (battleId <= 0)
        return false;
    for (int i = kFirstFollowSlot; i <= kLastFollowSlot; ++i)
        if (Button* slot = GetSkillButton(i); slot && slot->isVisible() && slot->getTag() == battleId)
            return true;
    return false;
}
