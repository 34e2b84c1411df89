// The flashes of the battlefield view: stars, rings, shock waves, smoke
// trails and air-strike planes.
#include "data/WeaponTableManager.h"
#include "engine/core/Actions.h"
#include "engine/render/Animation.h"
#include "ui/ZVBulletSpriteLink.h"
#include "ui/zvBattleEffects.h"
#include "ui/zvCom.h"
#include "ui/zvNodeHelpers.h"

using namespace zvengine;

namespace {

constexpr Color3B kWhite{255, 255, 255};
constexpr Color3B kBlue{0, 0, 255};
constexpr Color3B kRed{255, 0, 0};

// Rings of radius r, r - 0.5 and r - 1 at the three alphas, each a full turn
// of 360 segments without a line to the centre. The colour keeps the last
// alpha, as the callers' colour objects do.
void DrawWave(DrawNode& node, float radius, Color4F& colour, const float (&alphas)[3])
{
    for (int i = 0; i < 3; ++i) {
        colour.a = alphas[i];
        node.drawCircle({0, 0}, radius - 0.5f * float(i), 0, 360, false, colour);
    }
}

// The node takes itself out of its parent once the scaling ends, so the caller has nothing to
// clean up afterwards.
void ScaleAndGo(Node& node, float scale, float duration)
{
    node.runAction(SequenceAction::create({ScaleAction::to(duration, scale), RemoveSelfAction::create()}));
}

} // namespace

zvEffectFlashStar* zvEffectFlashStar::create()
{
    return zvengine::create<zvEffectFlashStar>();
}

Size zvEffectFlashStar::getContentSize() const
{
    return ZVFirstChildContentSize(*this, Node::getContentSize());
}

// Plays six pictures twice while the star fades. With duration 1 each picture lasts 0.1 s, so two
// rounds would need 1.2 s; the fade ends at 1 s and removes the star during the second round. Both
// actions run on the child sprite, so it is the sprite that leaves, not this node.
bool zvEffectFlashStar::init_data(float duration)
{
    Sprite* star = Sprite::create();
    // A star that cannot be made still counts as success; the node just stays empty.
    if (!star)
        return true;
    addChild(star);
    if (Animation* frames = zvCom::createAnimation("effect23_", 6, duration / 10, 0, -1)) {
        // Replaces the endless loop count handed to the builder just above.
        frames->setLoops(2);
        star->runAction(AnimateAction::create(frames));
    }
    star->runAction(SequenceAction::create({FadeAction::out(duration), RemoveSelfAction::create()}));
    return true;
}

zvEffectFlashRing* zvEffectFlashRing::create()
{
    return zvengine::create<zvEffectFlashRing>();
}

Size zvEffectFlashRing::getContentSize() const
{
    return ZVFirstChildContentSize(*this, Node::getContentSize());
}

bool zvEffectFlashRing::init_data(float scale, const Color3B& colour)
{
    Sprite* ring = Sprite::createWithFrameName("effect_ring1.png");
    if (!ring)
        return true;
    ring->setScale(scale);
    ring->setColor(colour);
    addChild(ring);
    // One pulse takes 0.6 s. The two steps of zero length come after the fade to 0, so the jump
    // back to the small size is not seen. With scale 2 the first pulse grows from 2 to 3, later
    // ones from 1 to 3. Nothing here ends the pulse, so whoever adds the ring has to remove it.
    ring->runAction(RepeatForeverAction::create(SequenceAction::create({
        ScaleAction::to(0.4, 1.5f * scale),
        FadeAction::to(0.2, 0),
        ScaleAction::to(0, 0.5f * scale),
        FadeAction::to(0, 255),
    })));
    return true;
}

zvEffcShockWave* zvEffcShockWave::create()
{
    return zvengine::create<zvEffcShockWave>();
}

// The rings are drawn once at their starting size and the scale action enlarges the whole node:
// radius 10 with scale 3 ends with an outer ring of 30 and gaps of 1.5 instead of 0.5. The
// caller's colour comes back with alpha 0.25.
bool zvEffcShockWave::init_data(float radius, float scale, Color4F& colour, float duration)
{
    DrawWave(*this, radius, colour, {0.75f, 0.5f, 0.25f});
    ScaleAndGo(*this, scale, duration);
    return true;
}

zvEffcHodeWave* zvEffcHodeWave::create()
{
    return zvengine::create<zvEffcHodeWave>();
}

// Works like the shock wave but with denser rings; the caller's colour comes back with alpha 0.45.
bool zvEffcHodeWave::init_data(float radius, float scale, Color4F& colour, float duration)
{
    DrawWave(*this, radius, colour, {0.95f, 0.75f, 0.45f});
    ScaleAndGo(*this, scale, duration);
    return true;
}

zvEffectSmoke* zvEffectSmoke::create()
{
    return zvengine::create<zvEffectSmoke>();
}

// Must run after the node was added to its parent, because the parent is asked for its weapon
// here. With a weapon row, the step time replaces the given interval and duration: 100 ms and
// start scale 0.5 give a puff every 0.08 s that lasts 0.125 s.
bool zvEffectSmoke::init_data(float interval, float duration, float startScale, float endScale, const Vec2& offset,
                              uint8_t opacity)
{
    auto* bullet = dynamic_cast<ZVBulletSpriteLink*>(getParent());
    if (const Table_Weapon* weapon = bullet ? bullet->GetWeaponRow() : nullptr) {
        float t = float(weapon->m_nStepTime);
        interval = t / 1000 * 0.8f;
        duration = t * 2.5f * startScale / 1000;
    }
    m_fInterval = interval;
    m_fDuration = duration;
    m_fStartScale = startScale;
    m_fEndScale = endScale;
    m_Offset = offset;
    m_Opacity = opacity;
    // Also catches a weapon whose step time is 0; the values are stored but no puffs are started.
    if (interval <= 0)
        return true;
    // The delay comes first, so the first puff appears one interval after the start.
    runAction(RepeatForeverAction::create(
        SequenceAction::create({DelayAction::create(interval), CallbackAction::create([this] { puff(); })})));
    return true;
}

// Puts the puff beside the parent, in the grandparent, so that it stays where it was dropped while
// the parent moves on. The parent's position is already in the grandparent's coordinates and needs
// no conversion.
void zvEffectSmoke::puff()
{
    Node* parent = getParent();
    Node* ground = parent ? parent->getParent() : nullptr;
    if (!ground)
        return;
    Sprite* puff = Sprite::createWithFrameName("effect_27.png");
    if (!puff)
        return;
    Vec2 at = parent->getPosition();
    if (auto* bullet = dynamic_cast<ZVBulletSpriteLink*>(parent)) {
        const float ox = m_Offset.x, oy = m_Offset.y;
        // Turns the offset with the flight direction. Offset (0, -10) becomes (0, -10) for 1,
        // (-10, 0) for 2, (0, 10) for 3 and (10, 0) for 4. Directions 2 and 4 use only the y part;
        // other values leave the puff at the parent's position.
        switch (bullet->GetDirection()) {
        case 1: at = at + Vec2{ox, oy}; break;
        case 2: at = at + Vec2{oy, 0}; break;
        case 3: at = at - Vec2{ox, oy}; break;
        case 4: at = at - Vec2{oy, 0}; break;
        default: break;
        }
    }
    puff->setPosition(at);
    puff->setScale(m_fStartScale);
    puff->setOpacity(m_Opacity);
    ground->addChild(puff, 0, kPuffTag);
    // Fade and scaling run side by side for the same time, so the puff has faded out when the
    // sequence removes it.
    puff->runAction(FadeAction::to(m_fDuration, 0));
    puff->runAction(SequenceAction::create({ScaleAction::to(m_fDuration, m_fEndScale), RemoveSelfAction::create()}));
}

zvPlane* zvPlane::create()
{
    return zvengine::create<zvPlane>();
}

// A missing body picture does not fail the call: the node still waits out its lifetime and then
// removes itself along with its children.
bool zvPlane::init_data(int bodyId, int side, float lifetime)
{
    if (Sprite* body = ZVFrameSprite("body%d_1a1.png", bodyId))
        addChild(body);
    // Only these two bodies have a separate layer that takes the side's colour.
    if (bodyId == 21 || bodyId == 22) {
        if (Sprite* layer = ZVFrameSprite("body%d_c.png", bodyId)) {
            layer->setColor(side == 1 ? kBlue : side == 2 ? kRed : kWhite);
            addChild(layer);
        }
    }
    runAction(SequenceAction::create({DelayAction::create(lifetime), RemoveSelfAction::create()}));
    return true;
}
