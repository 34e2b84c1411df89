// The info bar's binding and the own tank's picture, bars, banner and
// attachment icon. The skill row's buttons are BattleTankInfoBar_skills.cpp.

#include "battle/hud/BattleTankInfoBar.h"

#include "battle/view/BattleLatticeMap.h"
#include "data/TankAttachmentTableManager.h"
#include "data/UserAttachmentTableManager.h"
#include "engine/render/Sprite.h"
#include "engine/ui/Button.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/LoadingBar.h"
#include "player/PlayerDataBase.h"
#include "sim/host/ZVPlayerTankBasePk.h"
#include "sprites/tank/BattleTank.h"

#include <cstdio>

using namespace zvengine;

namespace {

// How far the tank sits below the TankPlane position.
constexpr float kTankDrop = 6;
constexpr float kAttachIconScale = 1.25f;

// Null for a missing parent, a missing child or a child of another type, so callers need one check
// for all three.
template <class T>
T* Child(Node* parent, const char* name)
{
    return parent ? dynamic_cast<T*>(parent->getChildByName(name)) : nullptr;
}

Button* BindButton(Node* skills, const char* name)
{
    Button* b = Child<Button>(skills, name);
    if (b) {
        b->setTouchEnabled(true);
        b->setPressedZoomEnabled(true);
    }
    return b;
}

// Centre in the button's own coordinates, where its children are placed: an 80 by 60 button gives
// (40, 30).
Vec2 ButtonCentre(const Node* b)
{
    const Size s = b->getContentSize();
    return {s.width / 2, s.height / 2};
}

} // namespace

// Looks up the bar's parts and wires the skill buttons. A node the layout lacks stays null, and
// the other methods test for that. The listeners capture this, so the bar has to outlive them.
void BattleTankInfoBar::init_data(BattleFeildScene* scene, Node* barNode, Node* skillNode)
{
    nFlashSoundId = 0;
    pScene = scene;
    pBarNode = barNode;
    pSkillControl = skillNode;
    pTankPlane = barNode ? barNode->getChildByName("TankPlane") : nullptr;
    pHpBar = Child<LoadingBar>(barNode, "LoadingBar_Hp");
    pExpBar = Child<LoadingBar>(barNode, "LoadingBar_Exp");
    pAttachHpBar = Child<LoadingBar>(barNode, "LoadingBar_HpAttc");
    pAttachHpBarBack = barNode ? barNode->getChildByName("LoadingBar_HpAttcbk") : nullptr;
    pBanner = barNode ? barNode->getChildByName("btm_banner") : nullptr;

    pBtnOpenBase = BindButton(skillNode, "Btn_Skill1");
    if (pBtnOpenBase)
        pBtnOpenBase->setClickListener([this](EngineObject* s) { openBaseCallback(s); });
    // This button and the binoculars take raw touch events, so their callbacks also get the event
    // type; the others react to a finished click.
    pBtnGoBackBase = BindButton(skillNode, "Btn_Skill2");
    if (pBtnGoBackBase)
        pBtnGoBackBase->setTouchEventListener(
            [this](EngineObject* s, TouchEventType t) { enterGoBackBaseCallback(s, t); });
    pBtnBinoculars = BindButton(skillNode, "Btn_Skill3");
    if (pBtnBinoculars) {
        pBtnBinoculars->setTouchEventListener([this](EngineObject* s, TouchEventType t) { telescopeCallback(s, t); });
        PutBinocularsIcon();
    }
    pBtnLockAttachment = BindButton(skillNode, "Btn_Skill4");
    if (pBtnLockAttachment) {
        pBtnLockAttachment->setClickListener([this](EngineObject* s) { lockAttachmentCallback(s); });
        // Hidden until SetAttachment finds an attachment to show.
        pBtnLockAttachment->setVisible(false);
    }
    pBtnFollowControl = BindButton(skillNode, "Btn_Skill5");
    if (pBtnFollowControl) {
        pBtnFollowControl->setClickListener([this](EngineObject* s) { selectFollowControl(s); });
        pBtnFollowControl->setVisible(false);
        if (auto* tag = Child<Sprite>(pBtnFollowControl.get(), "tag")) {
            tag->setFrame("ctrbtn_follow_f.png");
            tag->setTag(0);
        }
    }
    // These slots share one listener, which gets the pressed slot as its argument. They start
    // hidden, each with a cancel picture on it.
    for (int i = kFirstFollowSlot; i <= kLastFollowSlot; ++i) {
        Button* slot = GetSkillButton(i);
        if (!slot)
            continue;
        slot->setTouchEnabled(true);
        slot->setPressedZoomEnabled(true);
        slot->setClickListener([this](EngineObject* s) { unlockAIFollow(s); });
        slot->setTag(0);
        slot->setVisible(false);
        if (Sprite* cancel = Sprite::createWithFrameName("btn_cancel.png")) {
            cancel->setScale(0.5f);
            cancel->setPosition(58, 58);
            slot->addChild(cancel);
        }
    }
    // Comes last, once the buttons are bound and their first visibility is set.
    updateBtnSkillPos();
}

// Looks the button up by name on each call, so it works for slots without a member of their own.
// The buffer leaves room for six digits after "Btn_Skill".
Button* BattleTankInfoBar::GetSkillButton(int number) const
{
    char name[16];
    std::snprintf(name, sizeof name, "Btn_Skill%d", number);
    return Child<Button>(pSkillControl.get(), name);
}

void BattleTankInfoBar::setVisible(bool visible)
{
    if (pBarNode)
        pBarNode->setVisible(visible);
    if (pSkillControl)
        pSkillControl->setVisible(visible);
}

// Asks the bar node alone; setVisible keeps the skill row in step with it.
bool BattleTankInfoBar::isVisible() const
{
    return pBarNode && pBarNode->isVisible();
}

void BattleTankInfoBar::Release()
{
    // The flash, the tank and the cooling timer are stopped while their pointers are still held;
    // after the resets there would be nothing left to call.
    stopFlashEffect();
    if (pTank)
        pTank->Release();
    if (pCoolingTimer)
        pCoolingTimer->stopAllActions();
    pTank.reset();
    pCoolingTimer.reset();
    pFlashRing.reset();
    pBinocularsView.reset();
    pBarNode.reset();
    pSkillControl.reset();
    pTankPlane.reset();
    pHpBar.reset();
    pAttachHpBar.reset();
    pAttachHpBarBack.reset();
    pExpBar.reset();
    pBanner.reset();
    pBtnOpenBase.reset();
    pBtnGoBackBase.reset();
    pBtnLockAttachment.reset();
    pBtnFollowControl.reset();
    pBtnBinoculars.reset();
    pScene = nullptr;
}

void BattleTankInfoBar::InitTank(BattleLatticeMap* map, const ZVPlayerTankBasePk& rec)
{
    if (!IsBound())
        return;
    // The old picture goes before the new one is created, so if creation fails the bar has no
    // tank.
    if (pTank) {
        pTank->removeFromParent();
        pTank.reset();
    }
    BattleTank* tank = BattleTank::create();
    if (!tank)
        return;
    pBarNode->addChild(tank);
    pTank = tank;
    tank->init_data(map, rec, false, true);
    const Vec2 at = pTankPlane ? pTankPlane->getPosition() : Vec2{};
    // TankPlane and the tank share the bar as parent, so the position carries over: a plane at y
    // 100 puts the tank at 94.
    tank->setPosition(at.x, at.y - kTankDrop);
}

// A maximum below 1 would break the division, so the call then changes nothing, the attachment bar
// included.
void BattleTankInfoBar::SetHp(int hp, int maxHp, int attachHp, int attachMaxHp)
{
    if (maxHp < 1)
        return;
    if (pHpBar)
        pHpBar->setPercent(float(hp) / float(maxHp) * 100.0f);
    SetAttachmentHp(attachHp, attachMaxHp);
}

// An attachment with no hit points left, or none at all, hides bar and background. The percentage
// is set just when shown, which also keeps a zero maximum out of the division.
void BattleTankInfoBar::SetAttachmentHp(int hp, int maxHp)
{
    const bool shown = maxHp > 0 && hp > 0;
    if (pAttachHpBar) {
        pAttachHpBar->setVisible(shown);
        if (shown)
            pAttachHpBar->setPercent(float(hp) / float(maxHp) * 100.0f);
    }
    if (pAttachHpBarBack)
        pAttachHpBarBack->setVisible(shown);
}

void BattleTankInfoBar::SetExp(int exp, int next)
{
    // No next level (a zero need) shows an empty bar, never NaN.
    if (pExpBar)
        pExpBar->setPercent(next > 0 ? float(exp) / float(next) * 100.0f : 0.0f);
}

void BattleTankInfoBar::SetLevel(int level)
{
    if (pTank)
        pTank->SetLevel(level, false);
}

// Team 1 is blue and team 2 red; any other number keeps the present colour.
void BattleTankInfoBar::SetTeam(int team)
{
    if (!pBanner)
        return;
    if (team == 1)
        pBanner->setColor({0, 0, 255});
    else if (team == 2)
        pBanner->setColor({255, 0, 0});
}

// Puts the attachment on the tank picture and its icon on the lock button. An id without a table
// row, or one not above 0, hides the button.
void BattleTankInfoBar::SetAttachment(int attachmentId)
{
    const Table_TankAttachment* row = TankAttachmentTableManager::GetInstance()->GetDataById(attachmentId);
    if (row) {
        int generation = 0;
        const ZV_DB_PlayerBasePk* player = PlayerDataBase::CreateSingleInstance()->m_player.get();
        // The generation is looked up by the id less one. Without a player or a linked user
        // attachment it stays 0, and a negative answer is raised to 0 below.
        if (player && row->m_pUserAttachment)
            generation = player->GetAttachmentGeneration(row->m_pUserAttachment->m_nId - 1);
        if (generation < 0)
            generation = 0;
        bool show = attachmentId > 0;
        if (pTank) {
            if (attachmentId == 0) {
                pTank->ClearAttachMent();
                show = false;
            } else {
                pTank->SetAttachMent(attachmentId, generation);
            }
        }
        if (show && pBtnLockAttachment) {
            Button* b = pBtnLockAttachment.get();
            // The button may stay hidden if the skill is not enabled, but its icon is still
            // brought up to date.
            b->setVisible(IsSkillButtonEnable(console_lock));
            char frame[40];
            // Picture names count generations from 1: picture 7 at generation 2 gives
            // "attach7_3.png".
            std::snprintf(frame, sizeof frame, "attach%d_%d.png", row->m_nPicture, generation + 1);
            // An icon from an earlier call is found by its tag and given the new frame, so a
            // change of attachment does not stack sprites.
            if (auto* icon = dynamic_cast<Sprite*>(b->getChildByTag(kAttachIconTag))) {
                icon->setFrame(frame);
            } else if (Sprite* s = Sprite::createWithFrameName(frame)) {
                s->setPosition(ButtonCentre(b));
                s->setScale(kAttachIconScale);
                s->setTag(kAttachIconTag);
                b->addChild(s);
            }
            updateBtnSkillPos();
            return;
        }
    }
    if (pBtnLockAttachment)
        pBtnLockAttachment->setVisible(false);
    // Both ways out update the row's positions, because the button's visibility may have changed.
    updateBtnSkillPos();
}

// Adds or removes the lock picture over the button's icon; repeating the same state changes
// nothing.
void BattleTankInfoBar::SetAttachmentLock(uint8_t locked)
{
    Button* b = pBtnLockAttachment.get();
    if (!b)
        return;
    Node* current = b->getChildByTag(kLockImageTag);
    if (!locked) {
        if (current)
            current->removeFromParent();
        return;
    }
    if (dynamic_cast<ImageView*>(current))
        return;
    ImageView* lock = ImageView::create("attach_cl_lock.png", PictureSource::Frame);
    if (!lock)
        return;
    // Anchored at the corner and given the button's size instead of the picture's own, so the lock
    // covers the whole button.
    lock->setAnchorPoint({0, 0});
    lock->setAutoSize(false);
    lock->setContentSize(b->getContentSize());
    lock->setPosition(0, 0);
    lock->setTag(kLockImageTag);
    b->addChild(lock, 1);
}
