/*
 * Shows a tank's hull as one picture, with a muzzle sprite, an attachment and decorations around
 * it. init_data comes first: it keeps the table row and builds the picture, without which moving,
 * growing and flashing do nothing. Those effects run as tagged actions on the pictures, and the
 * tag tells a later call that one is still running, so repeats do not pile up. Infantry leaves the
 * common path in init_data, SetAction and SetDirectType, where soldier frames take the place of a
 * turned hull.
 */
#include "sprites/tank/zvBody.h"

#include "data/TankAttachmentTableManager.h"
#include "data/TankDataTableManager.h"
#include "data/WeaponTableManager.h"
#include "engine/core/Actions.h"
#include "engine/render/Animation.h"
#include "engine/render/Sprite.h"
#include "sprites/tank/zvTankParts.h"
#include "ui/ZVEffectSprite.h"
#include "ui/zvCom.h"

#include <algorithm>

using namespace zvengine;

namespace {

constexpr const char* kFireBitmapName = "FireAnimBitmap";

// A decoration of a special hull: tag, frame, position, z and its motion.
enum class Motion { None, BlinkSpin, Blink };
struct Decoration {
    int tag;
    const char* frame;
    float x, y;   // from the left and (with fromTop) from the top of the hull picture
    bool fromTop; // y counts down from the picture's top
    Motion motion;
};

// These tags name child sprites of the hull picture. They share numbers with the action tags of
// zvBody but are looked up separately, so the two do not clash.
constexpr Decoration kHull47[] = {
    {200, "body47_ef1.png", 87, 117, true, Motion::BlinkSpin},
    {201, "body47_ef1.png", 178, 117, true, Motion::BlinkSpin},
    {202, "body47_ef2.png", 41, 136, true, Motion::BlinkSpin},
    {203, "body47_ef2.png", 25, 147, true, Motion::BlinkSpin},
    {204, "body47_ef2.png", 223, 138, true, Motion::BlinkSpin},
    {205, "body47_ef2.png", 240, 147, true, Motion::BlinkSpin},
    {207, "body47_ef3.png", 101, 196, true, Motion::Blink},
    {208, "body47_ef3.png", 161, 196, true, Motion::Blink},
};
constexpr Decoration kHull48Lights[] = {
    {207, "body47_ef3.png", 101, 196, true, Motion::Blink},
    {208, "body47_ef3.png", 161, 196, true, Motion::Blink},
};

// Made only when the parent has no sprite child of that tag yet.
Sprite* AddDecoration(Node* parent, int tag, const std::string& frame, Vec2 at, int z, Motion motion)
{
    if (dynamic_cast<Sprite*>(parent->getChildByTag(tag)))
        return nullptr;
    ZVEffectSprite* sprite = ZVPartSprite(frame);
    if (!sprite)
        return nullptr;
    sprite->setPosition(at);
    parent->addChild(sprite, z, tag);
    // BlinkSpin passes both tests, so such a sprite blinks and spins at the same time.
    if (motion != Motion::None)
        sprite->runAction(ZVBlinkForever());
    if (motion == Motion::BlinkSpin)
        sprite->runAction(ZVSpinForever());
    return sprite;
}

} // namespace

zvBody* zvBody::create()
{
    return zvengine::create<zvBody>();
}

bool zvBody::init()
{
    // The tank view hands its opacity to the pictures itself.
    setCascadeOpacityEnabled(false);
    return Node::init();
}

zvBody::~zvBody() = default;

Size zvBody::getContentSize() const
{
    return m_pBitmap ? m_pBitmap->getContentSize() : Size{};
}

// With cascading off, the value has to be handed to each picture by hand; the muzzle sprite is not
// given it.
void zvBody::setOpacity(uint8_t opacity)
{
    Node::setOpacity(opacity);
    if (m_pBitmap)
        m_pBitmap->setOpacity(opacity);
    if (m_pAttachment)
        m_pAttachment->setOpacity(opacity);
}

// The body id of the row, which picks decorations; isInfantry goes by the row's m_nKind instead.
int zvBody::kind() const
{
    return m_pTankData ? m_pTankData->m_nBodyId : 0;
}

bool zvBody::isInfantry()
{
    return m_pTankData && m_pTankData->m_nKind == 7;
}

// Can be called again to change the look: the old picture, animations and muzzle sprite are
// replaced. The row's offsets hold the last frame's index, milliseconds per frame, scale in
// percent and degrees, so 3, 100, 80, 90 means 4 frames of 0.1 s at scale 0.8, turned by 90.
bool zvBody::init_data(int picture, int generation, Table_TankData* row)
{
    if (!row)
        return false;
    m_pTankData = row;
    float scale = row->m_nBodyOffsets[2] / 100.0f;
    float frameTime = row->m_nBodyOffsets[1] / 1000.0f;
    int frameCount = row->m_nBodyOffsets[0] + 1;
    // Decorations that are children of the old picture go away with it, and addDecorations puts
    // them on the new one.
    if (m_pBitmap) {
        m_pBitmap->stopAllActions();
        m_pBitmap->removeFromParent();
        m_pBitmap.reset();
    }
    if (isInfantry()) {
        bool built = init_infantry_data();
        if (m_pBitmap)
            m_pBitmap->setScale(scale);
        return built;
    }
    // Stages count from 1, and a negative generation counts as 0: picture 12 at generation 1 asks
    // for "body12_2a1.png".
    int stage = std::max(generation, 0) + 1;
    m_pBitmap = ZVPartSprite(ZVFrameName("body%d_%da1.png", picture, stage));
    if (!m_pBitmap)
        return false;
    addChild(m_pBitmap.get());
    m_pBitmap->setScale(scale);
    // Cleared before the count is tested, so a row without frames does not keep the animations of
    // the row before it.
    m_pMoveAnimation.reset();
    m_pFireAnimation.reset();
    if (frameCount > 0) {
        std::string prefix = ZVFrameName("body%d_%da", picture, stage);
        // Both animations use the same frames and differ in their loop count, -1 for moving and 1
        // for firing.
        m_pMoveAnimation = zvCom::createAnimation(prefix.c_str(), frameCount, frameTime, 0, -1);
        m_pFireAnimation = zvCom::createAnimation(prefix.c_str(), frameCount, frameTime, 0, 1);
    }
    // The old muzzle sprite is found by its name; without this a rebuild would leave two of them
    // on the body.
    removeChildByName(kFireBitmapName);
    m_pFireBitmap = Sprite::create();
    if (m_pFireBitmap) {
        m_pFireBitmap->setVisible(false);
        addChild(m_pFireBitmap.get(), 0, kFireBitmapName);
        m_pFireBitmap->setRotation(row->m_nBodyOffsets[3]);
    }
    m_pBitmap->setRotation(row->m_nBodyOffsets[3]);
    addDecorations();
    return true;
}

void zvBody::addDecorations()
{
    Size size = m_pBitmap->getContentSize();
    float w = size.width, h = size.height;
    auto onPicture = [&](const Decoration& d) {
        // The engine's y grows upwards, so a distance from the top is taken off the height: 117 on
        // a picture 200 high becomes 83.
        AddDecoration(m_pBitmap.get(), d.tag, d.frame, {d.x, d.fromTop ? h - d.y : d.y}, 0, d.motion);
    };
    switch (kind()) {
    case 45:
        // On the body node, so they stay when the hull picture is rebuilt.
        AddDecoration(this, 200, "effect24_1.png", {18, 4}, 0, Motion::BlinkSpin);
        AddDecoration(this, 201, "effect24_1.png", {-18, 4}, 0, Motion::BlinkSpin);
        break;
    case 47:
        for (const Decoration& d : kHull47)
            onPicture(d);
        break;
    case 48:
        AddDecoration(m_pBitmap.get(), 202, "body47_ef2.png", {w / 2 + 25, h / 2 - 23}, 0, Motion::BlinkSpin);
        AddDecoration(m_pBitmap.get(), 203, "body47_ef2.png", {w / 2 - 31, h / 2 - 23}, 0, Motion::BlinkSpin);
        for (const Decoration& d : kHull48Lights)
            onPicture(d);
        break;
    case 53: {
        Vec2 centre{w / 2, h / 2};
        // AddDecoration returns null when the sprite is already there, so the bobbing is not
        // started a second time.
        if (Sprite* head = AddDecoration(m_pBitmap.get(), 202, "body53_tou.png", centre, 0, Motion::None))
            head->runAction(RepeatForeverAction::create(
                SequenceAction::create({MoveAction::by(0.5, {0, 2.5f}), MoveAction::by(0.5, {0, -2.5f})})));
        AddDecoration(m_pBitmap.get(), 203, "body53_di.png", centre, 0, Motion::None);
        // Drawn behind the hull picture by z -1. SetAction finds this part again by tag 204 to
        // stop and restart its shake.
        if (Sprite* part = AddDecoration(m_pBitmap.get(), 204, "body53_a.png", centre, -1, Motion::None))
            startShake(part);
        break;
    }
    default:
        // Chosen by the row's own id, not by the body id the cases above use.
        if (m_pTankData->m_nId == 25)
            AddDecoration(m_pBitmap.get(), 205, "gongcheng_bak.png", {24, 20}, 0, Motion::None);
        break;
    }
}

void zvBody::startShake(Node* part)
{
    Size size = m_pBitmap->getContentSize();
    Vec2 centre{size.width / 2, size.height / 2};
    // Both moves aim at fixed points, so a part stopped halfway finds its place again on the next
    // start instead of drifting.
    Action* shake = RepeatForeverAction::create(SequenceAction::create(
        {MoveAction::to(0.25, {centre.x - 20, centre.y}), MoveAction::to(0.25, centre)}));
    shake->setTag(kTagShake);
    part->runAction(shake);
}

void zvBody::SetAction(bool moving)
{
    if (isInfantry() || !m_pMoveAnimation || !m_pBitmap)
        return;
    Node* part = kind() == 53 ? m_pBitmap->getChildByTag(204) : nullptr;
    if (!moving) {
        // Only the move animation is stopped; a fire animation on the same picture plays to its
        // end.
        m_pBitmap->stopActionByTag(kTagMove);
        if (part)
            part->stopAllActions();
        return;
    }
    // Firing goes before moving, and a move already running is not begun again from its first
    // frame.
    if (m_pBitmap->getActionByTag(kTagFire) || m_pBitmap->getActionByTag(kTagMove))
        return;
    Action* animate = AnimateAction::create(m_pMoveAnimation.get());
    animate->setTag(kTagMove);
    m_pBitmap->runAction(animate);
    if (part && !part->getActionByTag(kTagShake))
        startShake(part);
}

// Starts up to two separate effects: the hull's own fire animation, for weapon kind 45 only, and
// the muzzle effect, for a weapon whose first effect number is at least 1.
void zvBody::DoFire(Table_Weapon* weapon)
{
    if (!weapon || !m_pTankData)
        return;
    if (weapon->m_nKind == 45 && m_pFireAnimation && m_pBitmap && !m_pBitmap->getActionByTag(kTagFire)) {
        Action* animate = AnimateAction::create(m_pFireAnimation.get());
        animate->setTag(kTagFire);
        m_pBitmap->runAction(animate);
    }
    int effect = weapon->m_nFireEffect[0];
    if (effect < 1 || !m_pFireBitmap)
        return;
    int loops = 1;
    float delay = 0.1f;
    if (weapon->m_nKind == 14)
        loops = 5;
    else if (weapon->m_nKind == 12 || weapon->m_nKind == 29)
        delay = 0.4f;
    m_pFireBitmap->setVisible(true);
    // Also drops the end call-back of the previous shot, which would otherwise hide the sprite in
    // the middle of this one.
    m_pFireBitmap->stopAllActions();
    Animation* frames = zvCom::createAnimation(ZVFrameName("effect%d_", effect).c_str(), 20, delay, 0, loops);
    m_pFireBitmap->runAction(SequenceAction::create(
        {AnimateAction::create(frames), CallbackAction::withNode([this](Node* n) { OnFireEnd(n); })}));
    // The row counts in hundredths: a muzzle value of 2500 is 25 points, and an effect scale of
    // 150 is 1.5.
    m_pFireBitmap->setPosition(m_pTankData->m_nMuzzle[0] / 100.0f, m_pTankData->m_nMuzzle[1] / 100.0f);
    m_pFireBitmap->setScale(weapon->m_nFireEffect[3] / 100.0f);
}

void zvBody::OnFireEnd(Node*)
{
    if (m_pFireBitmap)
        m_pFireBitmap->setVisible(false);
}

namespace {

// n times a warm tint and back, then the end call-back; skipped while one runs.
void Flash(Node* picture, int times, std::function<void()> end)
{
    if (!picture || picture->getActionByTag(zvBody::kTagFlash))
        return;
    // One round takes 0.12 s, so the five flashes of a badly wounded tank last 0.6 s and are over
    // before its next round at 0.8 s.
    std::vector<TimedAction*> steps;
    for (int i = 0; i < times; ++i) {
        steps.push_back(TintAction::to(0, {255, 170, 100}));
        steps.push_back(DelayAction::create(0.08));
        steps.push_back(TintAction::to(0, {255, 255, 255}));
        steps.push_back(DelayAction::create(0.04));
    }
    steps.push_back(CallbackAction::create(std::move(end)));
    Action* flash = SequenceAction::create(steps);
    flash->setTag(zvBody::kTagFlash);
    picture->runAction(flash);
}

} // namespace

void zvBody::SetFat()
{
    if (!m_pBitmap || m_pBitmap->getActionByTag(kTagFat))
        return;
    // Growing is relative and then reversed, so the row's scale comes back: 0.8 goes to 1.04 and
    // returns to 0.8.
    ScaleAction* grow = ScaleAction::by(0.2, 1.3f);
    Action* fat = SequenceAction::create({grow, static_cast<TimedAction*>(grow->reverse())});
    fat->setTag(kTagFat);
    m_pBitmap->runAction(fat);
}

void zvBody::SetLevelUp()
{
    if (!m_pBitmap || m_pBitmap->getActionByTag(kTagLevelUp))
        return;
    // Turns yellow at once and fades to white, which shows the picture in its own colours, over
    // 1.5 s.
    m_pBitmap->setColor({231, 231, 0});
    Action* tint = TintAction::to(1.5, {255, 255, 255});
    tint->setTag(kTagLevelUp);
    m_pBitmap->runAction(tint);
}

void zvBody::SetFlash(int times)
{
    Flash(m_pBitmap.get(), times, [this] { FlashEnd(); });
}

void zvBody::SetAttachmentFlash(int times)
{
    Flash(m_pAttachment.get(), times, [this] { AttachmentFlashEnd(); });
}

void zvBody::FlashEnd()
{
    if (m_pBitmap)
        m_pBitmap->stopActionByTag(kTagFlash);
}

void zvBody::AttachmentFlashEnd()
{
    if (m_pAttachment)
        m_pAttachment->stopActionByTag(kTagFlash);
}

// The attachment picture of a hull or a weapon: "attach%d_%d.png" of the
// row's picture at level + 1, swaying sideways forever.
ZVEffectSprite* ZVMakeAttachment(Node* parent, int id, int level)
{
    const Table_TankAttachment* row = TankAttachmentTableManager::GetInstance()->GetDataById(id);
    if (!row || row->m_nPicture < 0)
        return nullptr;
    // Any negative level gives picture number 1, the same as level 0; level 2 gives 3.
    ZVEffectSprite* picture = ZVPartSprite(ZVFrameName("attach%d_%d.png", row->m_nPicture, level < 0 ? 1 : level + 1));
    if (!picture)
        return nullptr;
    parent->addChild(picture, 1);
    MoveAction* sway = MoveAction::by(0.6, {1, 0});
    picture->runAction(
        RepeatForeverAction::create(SequenceAction::create({sway, static_cast<TimedAction*>(sway->reverse())})));
    // The sway runs 1 point to the right, so starting half a point to the left centres it on the
    // row's offset: 10 sways between 9.5 and 10.5.
    picture->setPosition(row->m_fOffsetX - 0.5f, row->m_fOffsetY);
    return picture;
}

// An id below 1 leaves the present attachment in place; taking it off needs ClearAttachMent. An id
// without a usable row or picture removes the old one and puts nothing in its stead.
void zvBody::SetAttachMent(int id, int level)
{
    if (id < 1)
        return;
    ClearAttachMent();
    m_pAttachment = ZVMakeAttachment(this, id, level);
    // The new picture missed earlier setOpacity calls, so it takes over the body's present value
    // here.
    if (m_pAttachment)
        m_pAttachment->setOpacity(getOpacity());
}

void zvBody::ClearAttachMent()
{
    if (m_pAttachment) {
        m_pAttachment->removeFromParent();
        m_pAttachment.reset();
    }
}

// Lets go of the references without detaching the children. An end call-back that still arrives
// finds null pointers and does nothing.
void zvBody::Release()
{
    m_pBitmap.reset();
    m_pMoveAnimation.reset();
    m_pFireAnimation.reset();
    m_pFireBitmap.reset();
    m_pAttachment.reset();
    m_nWalkDirect = 0;
    m_bDropGround = false;
}

// The direction is not stored but read back from the node's rotation.
bt_direction_type zvBody::GetDirectType()
{
    return ZVDirectOfRotation(getRotation(), true);
}

void zvBody::SetDirectType(bt_direction_type d)
{
    if (isInfantry()) {
        setInfantryBodyDirectType(d);
        return;
    }
    float angle;
    // A direction that has no angle leaves the hull turned as it was.
    if (ZVRotationOfDirect(d, angle))
        setRotation(angle);
}
