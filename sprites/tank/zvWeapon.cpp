/*
 * Builds the turret's pictures from its picture number and generation, then animates them when the
 * tank fires, grows, levels up or is hit by a flash request. init_data comes first, because it
 * stores the row that DoFire needs and makes the sprites the other methods act on. Timed effects
 * run as tagged actions on the weapon picture, and the tags let a method find or stop a run
 * already in progress. Methods that find their picture null do nothing, so missing frames cost a
 * look and not a crash.
 */
#include "sprites/tank/zvWeapon.h"

#include "data/TankDataTableManager.h"
#include "data/WeaponTableManager.h"
#include "engine/core/Actions.h"
#include "engine/render/Animation.h"
#include "engine/render/Sprite.h"
#include "sprites/tank/zvBody.h"
#include "sprites/tank/zvTank.h"
#include "sprites/tank/zvTankParts.h"
#include "ui/ZVEffectSprite.h"
#include "ui/zvCom.h"

#include <algorithm>
#include <cmath>

using namespace zvengine;

zvWeapon* zvWeapon::create()
{
    return zvengine::create<zvWeapon>();
}

// Defined here because the header merely forward-declares the types its RefPtr members hold, and
// destroying those members needs the full types.
zvWeapon::~zvWeapon() = default;

Size zvWeapon::getContentSize() const
{
    return m_pBitmap ? m_pBitmap->getContentSize() : Size{};
}

bool zvWeapon::init_data(int picture, int generation, Table_TankData* row, bool shadow)
{
    // Generations count from 0 but frame names from 1: picture 7 at generation 2 loads
    // weapon7_3.png, and a negative generation is treated as 0.
    m_nGeneration = std::max(generation, 0);
    m_nWeaponType = picture;
    m_pTankData = row;
    // The third body offset is a scale in percent, so 65 gives 0.65; without a row the picture
    // keeps its full size.
    float scale = row ? row->m_nBodyOffsets[2] / 100.0f : 1.0f;
    if (m_pBitmap)
        m_pBitmap->removeFromParent();
    m_pBitmap = ZVPartSprite(ZVFrameName("weapon%d_%d.png", picture, m_nGeneration + 1));
    if (m_pBitmap) {
        addChild(m_pBitmap.get());
        m_pBitmap->setScale(scale);
    }
    // The muzzle sprite is replaced too and starts hidden; DoFire shows it and OnFireEnd hides it
    // again.
    if (m_pFireBitmap)
        m_pFireBitmap->removeFromParent();
    m_pFireBitmap = Sprite::create();
    if (m_pFireBitmap) {
        m_pFireBitmap->setVisible(false);
        addChild(m_pFireBitmap.get());
    }
    if (picture == 18) {
        if (ZVEffectSprite* top = ZVPartSprite("weapon18t.png")) {
            top->setScale(scale);
            top->runAction(ZVSpinForever());
            addChild(top);
        }
    } else if (picture == 20 && !shadow) {
        // The early return skips no shadow work, as this branch is taken just for the real turret.
        // A shadow of picture 20 falls through, gets no barrel and takes the shadow program below.
        setAnchorPoint({0.5f, 0.5f});
        removeChildByTag(kTagBarrel);
        if (ZVEffectSprite* barrel = ZVPartSprite("weapon20_2.png"))
            addChild(barrel, 0, kTagBarrel);
        return true;
    } else if (picture == 32) {
        removeChildByTag(kTagCopter);
        if (m_pBitmap)
            m_pBitmap->stopActionByTag(kTagCopterWait);
        SpawnOutCopterTank();
    }
    if (shadow && m_pBitmap)
        m_pBitmap->setProgram(ZVShadowProgram());
    return true;
}

void zvWeapon::SpawnOutCopterTank()
{
    m_pCopterTank = zvTank::create();
    if (!m_pCopterTank)
        return;
    m_pCopterTank->init_data(kCopterTankId, m_nGeneration, true);
    m_pCopterTank->setScale(kCopterScale);
    m_pCopterTank->setPosition(9.5f, 1.0f);
    addChild(m_pCopterTank.get(), 0, kTagCopter);
}

void zvWeapon::SetOutCopter()
{
    // The member reference and the child are dropped together, so GetCopterTank returns null until
    // the helicopter is back.
    m_pCopterTank.reset();
    removeChildByTag(kTagCopter);
    if (!m_pBitmap)
        return;
    // A second call restarts the wait: called again after 10 s, the helicopter returns 40 s after
    // the first call, and once instead of twice.
    m_pBitmap->stopActionByTag(kTagCopterWait);
    Action* wait =
        SequenceAction::create({DelayAction::create(30), CallbackAction::create([this] { SpawnOutCopterTank(); })});
    wait->setTag(kTagCopterWait);
    m_pBitmap->runAction(wait);
}

bt_direction_type zvWeapon::GetDirectType()
{
    return ZVDirectOfRotation(getRotation(), false);
}

void zvWeapon::SetDirectType(bt_direction_type d)
{
    float angle;
    // A direction without a rotation leaves the turret as it stands, and the unset angle is never
    // read.
    if (ZVRotationOfDirect(d, angle))
        setRotation(angle);
}

void zvWeapon::DoFire(Table_Weapon* weapon)
{
    if (!weapon || !m_pTankData)
        return;
    if (weapon->m_nKind == 67) {
        // Flashes still running from the previous shot go first, so rapid fire does not stack
        // sprites under the same names.
        removeChildByName("chili1");
        removeChildByName("chili2");
        static constexpr struct {
            const char* name;
            float x, y;
        } kMuzzles[] = {{"chili1", -14, 34}, {"chili2", 11, 34}};
        for (const auto& m : kMuzzles) {
            Sprite* flash = Sprite::create();
            if (!flash)
                continue;
            Animation* frames = zvCom::createAnimation("bullet57_", 4, 0.05f, 0, 1);
            flash->setPosition(m.x, m.y);
            addChild(flash, 0, m.name);
            flash->runAction(SequenceAction::create(
                {RepeatAction::create(AnimateAction::create(frames), 4), RemoveSelfAction::create()}));
        }
    }
    int effect = weapon->m_nFireEffect[0];
    if (effect >= 1 && m_pFireBitmap) {
        m_pFireBitmap->setVisible(true);
        // Stopping the earlier run also drops its pending OnFireEnd, which would otherwise hide
        // the new flash too early.
        m_pFireBitmap->stopAllActions();
        Animation* frames = zvCom::createAnimation(ZVFrameName("effect%d_", effect).c_str(), 20,
                                                   weapon->m_nFireEffect[2] / 100.0f, 0, weapon->m_nFireEffect[1]);
        m_pFireBitmap->runAction(SequenceAction::create(
            {AnimateAction::create(frames), CallbackAction::withNode([this](Node* n) { OnFireEnd(n); })}));
        // Muzzle position and effect scale are stored in hundredths: 1250 becomes 12.5 and a scale
        // of 80 becomes 0.8.
        m_pFireBitmap->setPosition(m_pTankData->m_nMuzzle[0] / 100.0f, m_pTankData->m_nMuzzle[1] / 100.0f);
        m_pFireBitmap->setScale(weapon->m_nFireEffect[3] / 100.0f);
    }
    if (m_nWeaponType == 20) {
        if (auto* barrel = dynamic_cast<Sprite*>(getChildByTag(kTagBarrel))) {
            barrel->stopAllActions();
            // The barrel goes back to rest first, so a shot fired during the recoil starts from
            // the same place: 60 down almost at once, then 0.35 s back.
            barrel->setPosition(0, 0);
            barrel->runAction(SequenceAction::create({MoveAction::to(0.01, {0, -60}), MoveAction::to(0.35, {0, 0})}));
        }
    }
}

void zvWeapon::OnFireEnd(Node*)
{
    if (m_pFireBitmap)
        m_pFireBitmap->setVisible(false);
}

void zvWeapon::DoAnim()
{
    if (!m_pBitmap)
        return;
    std::string prefix = ZVFrameName("weapon%d_", m_nWeaponType);
    Animation* open = zvCom::createAnimation(prefix.c_str(), 4, 0.15f, 0, 1);
    Animation* close = zvCom::createAnimation2(prefix.c_str(), 4, 1, 0.15f, 0, 1);
    m_pBitmap->runAction(
        SequenceAction::create({AnimateAction::create(open), DelayAction::create(0.25), AnimateAction::create(close)}));
}

namespace {

void FlashPicture(Node* picture, int times, std::function<void()> end)
{
    // A flash in progress is left to finish and the new request is dropped. Each pulse takes 0.12
    // s, so three last 0.36 s, and each ends on white to restore the normal colour.
    if (!picture || picture->getActionByTag(zvWeapon::kTagFlash))
        return;
    std::vector<TimedAction*> steps;
    for (int i = 0; i < times; ++i) {
        steps.push_back(TintAction::to(0, {255, 170, 100}));
        steps.push_back(DelayAction::create(0.08));
        steps.push_back(TintAction::to(0, {255, 255, 255}));
        steps.push_back(DelayAction::create(0.04));
    }
    steps.push_back(CallbackAction::create(std::move(end)));
    Action* flash = SequenceAction::create(steps);
    flash->setTag(zvWeapon::kTagFlash);
    picture->runAction(flash);
}

} // namespace

void zvWeapon::SetFat()
{
    // Growth is relative to the present scale, so a second run begun halfway would build on the
    // first. With one at a time, 0.65 grows to 0.845 and returns to 0.65.
    if (!m_pBitmap || m_pBitmap->getActionByTag(kTagFat))
        return;
    ScaleAction* grow = ScaleAction::by(0.2, 1.3f);
    Action* fat = SequenceAction::create({grow, static_cast<TimedAction*>(grow->reverse())});
    fat->setTag(kTagFat);
    m_pBitmap->runAction(fat);
}

void zvWeapon::SetLevelUp()
{
    if (!m_pBitmap || m_pBitmap->getActionByTag(kTagLevelUp))
        return;
    Action* flash = SequenceAction::create({TintAction::by(0.05, 0, 0, -255), TintAction::by(0.5, 0, 0, 255)});
    flash->setTag(kTagLevelUp);
    m_pBitmap->runAction(flash);
}

void zvWeapon::SetFlash(int times)
{
    FlashPicture(m_pBitmap.get(), times, [this] { FlashEnd(); });
}

void zvWeapon::SetAttachmentFlash(int times)
{
    FlashPicture(m_pAttachment.get(), times, [this] { AttachmentFlashEnd(); });
}

void zvWeapon::FlashEnd()
{
    if (m_pBitmap)
        m_pBitmap->stopActionByTag(kTagFlash);
}

void zvWeapon::AttachmentFlashEnd()
{
    if (m_pAttachment)
        m_pAttachment->stopActionByTag(kTagFlash);
}

void zvWeapon::SetAttachMent(int id, int level)
{
    // An id below 1 leaves the present attachment in place; removing it takes ClearAttachMent.
    if (id < 1)
        return;
    ClearAttachMent();
    m_pAttachment = ZVMakeAttachment(this, id, level);
    // Takes over the weapon's present opacity, so an attachment added to a faded turret does not
    // stand out.
    if (m_pAttachment && m_pBitmap)
        m_pAttachment->setOpacity(m_pBitmap->getOpacity());
}

void zvWeapon::ClearAttachMent()
{
    if (m_pAttachment) {
        m_pAttachment->removeFromParent();
        m_pAttachment.reset();
    }
}

void zvWeapon::SetOpacity(float opacity)
{
    // Clamped before the cast, since converting a float outside the byte's range is undefined: 300
    // becomes 255 and -5 becomes 0.
    auto value = uint8_t(std::clamp(opacity, 0.0f, 255.0f));
    if (m_pBitmap)
        m_pBitmap->setOpacity(value);
    if (m_pAttachment)
        m_pAttachment->setOpacity(value);
}

// Gives up the references without detaching the sprites from the node. Later calls such as
// SetFlash or SetOpacity then find null and do nothing.
void zvWeapon::Release()
{
    m_pBitmap.reset();
    m_pFireBitmap.reset();
    m_pAttachment.reset();
    m_pCopterTank.reset();
}
