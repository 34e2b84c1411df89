// The battle tank view's looks that no damage drives: the effect rings of
// buffs 16..20, the charge ring of slow weapons, the speed-up afterimages,
// the row's looping animation, the weapon animation and the fat look.
#include "sprites/tank/BattleTank.h"

#include "data/TankDataTableManager.h"
#include "data/WeaponTableManager.h"
#include "engine/core/Actions.h"
#include "engine/render/Animation.h"
#include "engine/render/Sprite.h"
#include "sprites/tank/ZVTankTexture.h"
#include "sprites/tank/zvBody.h"
#include "sprites/tank/zvTankParts.h"
#include "sprites/tank/zvWeapon.h"
#include "ui/ZVEffectSprite.h"
#include "ui/zvCom.h"

#include <cmath>

using namespace zvengine;

namespace {

constexpr int kRingZ = -2;
// Tags 100 to 109 make ten places, more than the five rings the buffs use.
constexpr int kRings = BattleTank::kRingTagLast - BattleTank::kRingTagFirst + 1;
// Weapons whose first step waits longer than this show the charge ring.
constexpr int kChargeAboveMs = 1000;
constexpr float kChargeSeconds = 2.2f;
constexpr float kAfterimageStep = 0.15f;
// Copies come every 0.15 s and last 0.75 s, so about five trail the tank at a time.
constexpr float kAfterimageFade = 0.75f;
constexpr int kAfterimageZ = 1;
constexpr int kRowAnimFrames = 20;

} // namespace

// The ring's tag is its number plus 99, so ring 1 gets tag 100. The closing step hides the rings
// and shows the next one in turn, which need not be the new one.
void BattleTank::AddEffectRing(int ring)
{
    if (!m_pTankData)
        return;
    ZVEffectSprite* look = ZVPartSprite(ZVFrameName("effect_ring%d.png", ring));
    addChild(look, kRingZ, ring + 99);
    look->setScaleX(look->getScaleX() * float(m_pTankData->m_nWidth));
    look->setScaleY(look->getScaleY() * float(m_pTankData->m_nHeight));
    look->runAction(ZVSpinForever());
    SetActionEffectRing();
}

// If the removed ring was the visible one, no ring shows until SetActionEffectRing runs again.
void BattleTank::RemoveEffectRing(int ring)
{
    removeChildByTag(ring + 99);
}

// Searches onward from the place kept in m_nEffectRingIdx and wraps after the tenth. With rings 1
// and 3 and the index at 0, it returns 3, then 1. Ten tries end on the starting place itself, so a
// lone ring is found again; 0 means there is none.
int BattleTank::GetNextEffectRing()
{
    for (int tries = 0; tries < kRings; ++tries) {
        int cursor = m_nEffectRingIdx + 1;
        if (cursor >= kRings)
            cursor = 0;
        m_nEffectRingIdx = uint8_t(cursor);
        if (getChildByTag(cursor + kRingTagFirst))
            return cursor + 1;
    }
    return 0;
}

void BattleTank::SetActionEffectRing()
{
    for (int tag = kRingTagFirst; tag <= kRingTagLast; ++tag)
        if (Node* ring = getChildByTag(tag))
            ring->setVisible(false);
    if (int ring = GetNextEffectRing())
        if (Node* shown = getChildByTag(ring + 99))
            shown->setVisible(true);
}

void BattleTank::DoFire(int slot)
{
    zvTank::DoFire(slot);
    if (slot < 0 || slot >= Table_TankData::kWeaponSlots || !m_pTankData)
        return;
    const Table_Weapon* weapon = m_pTankData->m_pWeapons[slot];
    // A first step delay of exactly 1000 shows no charge ring; it has to be longer.
    if (weapon && weapon->m_nFirstStepDelay > kChargeAboveMs)
        SetJuNeng(kChargeSeconds);
}

void BattleTank::SetJuNeng(float seconds)
{
    ZVEffectSprite* ring = ZVPartSprite("effect_ring5.png");
    addChild(ring);
    float size = m_pTankData ? float(m_pTankData->m_nWidth + m_pTankData->m_nHeight) : 0;
    // For a 2 by 2 tank the size is 4, which gives 2.5 times the picture's own scale.
    float S = size * 0.625f * ring->getScale();
    // The ring jumps to its full size and shrinks for 0.4 s, over and over. The separate action
    // below removes it when the time is up, since this one never ends.
    ring->runAction(
        RepeatForeverAction::create(SequenceAction::create({ScaleAction::to(0, S), ScaleAction::to(0.4, 0.5f)})));
    ring->runAction(SequenceAction::create({DelayAction::create(seconds), RemoveSelfAction::create()}));
}

void BattleTank::StartSpeedUpEffect(float seconds)
{
    // An infinite duration would keep the loop below from ending.
    if (!std::isfinite(seconds))
        return;
    // All afterimages are scheduled at once with growing delays: 0.5 s gives four, at 0, 0.15, 0.3
    // and 0.45. Zero or less gives none.
    for (float t = 0; t < seconds; t += kAfterimageStep)
        runAction(
            SequenceAction::create({DelayAction::create(t), CallbackAction::create([this] { DoSpeedUpEffect(); })}));
}

void BattleTank::DoSpeedUpEffect()
{
    if (!m_pBody || !getParent())
        return;
    Sprite* hull = m_pBody->GetBitmap();
    if (!hull)
        return;
    ZVTankTexture* copy = ZVTankTexture::create();
    // Placed beside the tank instead of on it, so the copy stays behind while the tank drives on.
    getParent()->addChild(copy, kAfterimageZ);
    Sprite* turret = m_pWeapon ? m_pWeapon->GetBitmap() : nullptr;
    bool built = turret ? copy->init_data(hull->getFrame(), turret->getFrame()) : copy->init_data(hull->getFrame());
    if (!built) {
        // The copy joined the parent before it was built, so a failed build has to take it out
        // again.
        copy->removeFromParent();
        return;
    }
    if (turret) {
        copy->setWeaponRotation(m_pWeapon->getRotation());
        copy->GetWeaponBitmap()->runAction(FadeAction::out(kAfterimageFade));
    }
    copy->setPosition(getPosition());
    copy->setBodyRotation(m_pBody->getRotation());
    copy->GetBodyBitmap()->runAction(FadeAction::out(kAfterimageFade));
    // Waits as long as the two fades, then removes the copy as a whole.
    copy->runAction(SequenceAction::create(
        {DelayAction::create(kAfterimageFade), CallbackAction::create([copy] { copy->remove_this(); })}));
}

void BattleTank::init_anim()
{
    // With a weapon the animation hangs on it and turns with it; otherwise the hull carries it.
    Node* host = m_pWeapon ? static_cast<Node*>(m_pWeapon.get()) : m_pBody.get();
    if (!host || !m_pTankData || m_pTankData->m_nEffect[0] <= 0)
        return;
    // The row's numbers are the stem number, x and y in hundredths, the frame time in milliseconds
    // and the scale in percent. A frame time of 50 gives 0.05 s, so the 20 frames loop once a
    // second.
    const int16_t* e = m_pTankData->m_nEffect;
    // A rebuild must not leave the old loop running on the same part.
    if (m_pAnimSprite && m_pAnimSprite->getParent())
        m_pAnimSprite->removeFromParent();
    m_pAnimSprite = Sprite::create();
    host->addChild(m_pAnimSprite.get());
    Animation* frames = zvCom::createAnimation(ZVFrameName("effect%d_", e[0]).c_str(), kRowAnimFrames,
                                               float(e[3]) / 1000.0f, 0, 1);
    m_pAnimSprite->runAction(RepeatForeverAction::create(AnimateAction::create(frames)));
    m_pAnimSprite->setPosition(float(e[1]) / 100.0f, float(e[2]) / 100.0f);
    m_pAnimSprite->setScale(float(e[4]) / 100.0f);
}

void BattleTank::DoWeaponAnim()
{
    if (!m_pWeapon)
        return;
    m_pWeapon->DoAnim();
    if (m_pShadowWeapon)
        m_pShadowWeapon->DoAnim();
}

void BattleTank::SetFat()
{
    if (m_pBody)
        m_pBody->SetFat();
    if (!m_pWeapon)
        return;
    m_pWeapon->SetFat();
    if (m_pShadowWeapon)
        m_pShadowWeapon->SetFat();
}
