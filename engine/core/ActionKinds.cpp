/*
 * Implements the basic timed actions on a node's position, scale, rotation, opacity, color,
 * visibility and progress value. The factories store only the wanted change; start() reads the
 * node's current state and works out the rest, so one action can be started again from another
 * state. update() then computes each value from that start state instead of adding small steps,
 * which keeps rounding errors from piling up. A progress of 1 or more gives the end state. clone()
 * and reverse() build new actions from the stored parameters, not from the running state.
 */
#include "engine/core/ActionKinds.h"

#include "engine/core/Node.h"

#include <algorithm>
#include <cmath>
#include <new>

namespace zvengine {

namespace {

uint8_t ClampByte(double v)
{
    // Rounds halves away from zero, so 127.5 becomes 128. lround returns long, hence the long
    // bounds.
    return uint8_t(std::clamp(std::lround(v), 0L, 255L));
}

} // namespace

// ---- Move -----------------------------------------------------------------

MoveAction::MoveAction(double duration, Vec3 value, bool relative, bool is3D)
    : TimedAction(duration), m_Value(value), m_bRelative(relative), m_b3D(is3D)
{
}

MoveAction* MoveAction::to(double duration, Vec2 position)
{
    // The z of 0 is only a filler; start() and update() ignore it for a 2D move.
    return autoreleased(new (std::nothrow) MoveAction(duration, {position.x, position.y, 0}, false, false));
}

MoveAction* MoveAction::by(double duration, Vec2 delta)
{
    return autoreleased(new (std::nothrow) MoveAction(duration, {delta.x, delta.y, 0}, true, false));
}

MoveAction* MoveAction::to3D(double duration, Vec3 position)
{
    return autoreleased(new (std::nothrow) MoveAction(duration, position, false, true));
}

MoveAction* MoveAction::by3D(double duration, Vec3 delta)
{
    return autoreleased(new (std::nothrow) MoveAction(duration, delta, true, true));
}

void MoveAction::start(Node* target)
{
    TimedAction::start(target);
    // m_Previous is the position this action last wrote. update() compares the node with it to
    // notice movement from elsewhere, so it has to begin at the real start position.
    m_Start = target->getPosition3D();
    m_Previous = m_Start;
    m_Drift = {};
    if (m_bRelative)
        m_Delta = m_Value;
    else
        m_Delta = m_Value - m_Start;
    if (!m_b3D)
        m_Delta.z = 0;
}

void MoveAction::update(double progress)
{
    Node* target = getTarget();
    // Movement by others since the last update is kept as drift, so several moves on one node add
    // up. With a start of 0 and a delta of 100, this action wrote 50 and something else moved the
    // node to 57: the drift is 7, and progress 0.6 gives 0 + 7 + 60 = 67.
    m_Drift = m_Drift + (target->getPosition3D() - m_Previous);
    Vec3 next;
    // An absolute move ends on the stored target itself, because start plus delta can miss it by a
    // float rounding error.
    if (progress >= 1 && !m_bRelative) {
        next = m_Value + m_Drift;
        // m_Value.z means nothing in 2D. Taking it would put a wrong z into m_Previous and show up
        // as drift in a further update.
        if (!m_b3D)
            next.z = m_Start.z + m_Drift.z;
    } else if (progress >= 1) {
        next = m_Start + m_Delta + m_Drift;
    } else {
        next = m_Start + m_Drift + m_Delta * float(progress);
    }
    m_Previous = next;
    if (m_b3D)
        target->setPosition3D(next);
    else
        target->setPosition(Vec2{next.x, next.y});
}

Action* MoveAction::clone() const
{
    return autoreleased(new (std::nothrow) MoveAction(getDuration(), m_Value, m_bRelative, m_b3D));
}

Action* MoveAction::reverse() const
{
    // An absolute move does not know where it will start, so it has no way back; a relative one
    // just negates its delta.
    if (!m_bRelative)
        return nullptr;
    return autoreleased(new (std::nothrow) MoveAction(getDuration(), m_Value * -1.0f, true, m_b3D));
}

// ---- Scale ----------------------------------------------------------------

ScaleAction::ScaleAction(double duration, float x, float y, bool relative)
    : TimedAction(duration), m_X(x), m_Y(y), m_bRelative(relative)
{
}

ScaleAction* ScaleAction::to(double duration, float scaleX, float scaleY)
{
    return autoreleased(new (std::nothrow) ScaleAction(duration, scaleX, scaleY, false));
}

ScaleAction* ScaleAction::by(double duration, float factorX, float factorY)
{
    return autoreleased(new (std::nothrow) ScaleAction(duration, factorX, factorY, true));
}

void ScaleAction::start(Node* target)
{
    TimedAction::start(target);
    m_StartX = target->getScaleX();
    m_StartY = target->getScaleY();
    // A relative scale multiplies: a node at 2 scaled by 1.5 ends at 3. The end is fixed here, so
    // later changes of the node's scale by others are overwritten, unlike in a move.
    m_EndX = m_bRelative ? m_StartX * m_X : m_X;
    m_EndY = m_bRelative ? m_StartY * m_Y : m_Y;
    // When both axes start equal and end equal, they stay equal in between, and update() can set
    // them with one call.
    m_bUniform = m_StartX == m_StartY && m_EndX == m_EndY;
}

void ScaleAction::update(double progress)
{
    float p = float(progress);
    float x = progress >= 1 ? m_EndX : m_StartX + (m_EndX - m_StartX) * p;
    float y = progress >= 1 ? m_EndY : m_StartY + (m_EndY - m_StartY) * p;
    Node* target = getTarget();
    if (m_bUniform) {
        target->setScale(x);
    } else {
        target->setScaleX(x);
        target->setScaleY(y);
    }
}

Action* ScaleAction::clone() const
{
    return autoreleased(new (std::nothrow) ScaleAction(getDuration(), m_X, m_Y, m_bRelative));
}

Action* ScaleAction::reverse() const
{
    // The reverse divides by the factors, a factor of 2 becoming 0.5, so a factor of 0 cannot be
    // undone.
    if (!m_bRelative || m_X == 0 || m_Y == 0)
        return nullptr;
    return autoreleased(new (std::nothrow) ScaleAction(getDuration(), 1.0f / m_X, 1.0f / m_Y, true));
}

// ---- Rotate ---------------------------------------------------------------

RotateAction::RotateAction(double duration, float degrees, bool relative)
    : TimedAction(duration), m_Degrees(degrees), m_bRelative(relative)
{
}

RotateAction* RotateAction::to(double duration, float degrees)
{
    return autoreleased(new (std::nothrow) RotateAction(duration, degrees, false));
}

RotateAction* RotateAction::by(double duration, float degrees)
{
    return autoreleased(new (std::nothrow) RotateAction(duration, degrees, true));
}

void RotateAction::start(Node* target)
{
    TimedAction::start(target);
    m_Start = target->getRotation();
    // A relative turn is taken as given, so 720 degrees makes two full turns.
    if (m_bRelative) {
        m_Turn = m_Degrees;
        return;
    }
    // An absolute rotation takes the shorter way round. From 350 to 10 the difference is -340,
    // which becomes +20, so the node ends at 370, the same direction as 10. Whole turns in the
    // start angle are dropped first: 730 starts as 10.
    m_Start = std::fmod(m_Start, 360.0f);
    float turn = m_Degrees - m_Start;
    // These are loops because a target angle of several full turns needs more than one correction.
    // A turn of exactly 180 either way is left as it is.
    while (turn > 180)
        turn -= 360;
    while (turn < -180)
        turn += 360;
    m_Turn = turn;
}

void RotateAction::update(double progress)
{
    float angle = progress >= 1 ? m_Start + m_Turn : m_Start + m_Turn * float(progress);
    getTarget()->setRotation(angle);
}

Action* RotateAction::clone() const
{
    return autoreleased(new (std::nothrow) RotateAction(getDuration(), m_Degrees, m_bRelative));
}

Action* RotateAction::reverse() const
{
    if (!m_bRelative)
        return nullptr;
    return by(getDuration(), -m_Degrees);
}

// ---- Fade -----------------------------------------------------------------

FadeAction::FadeAction(double duration, uint8_t opacity, Kind kind)
    : TimedAction(duration), m_Opacity(opacity), m_Kind(kind)
{
}

FadeAction* FadeAction::in(double duration)
{
    return autoreleased(new (std::nothrow) FadeAction(duration, 255, Kind::In));
}

FadeAction* FadeAction::out(double duration)
{
    return autoreleased(new (std::nothrow) FadeAction(duration, 0, Kind::Out));
}

FadeAction* FadeAction::to(double duration, uint8_t opacity)
{
    return autoreleased(new (std::nothrow) FadeAction(duration, opacity, Kind::To));
}

void FadeAction::start(Node* target)
{
    TimedAction::start(target);
    // A fade runs from the opacity the node has now, even a fade in, which does not set it to 0
    // first.
    m_From = target->getOpacity();
}

void FadeAction::update(double progress)
{
    // The difference may be negative: from 200 to 0, progress 0.25 gives 200 - 50 = 150.
    uint8_t o = progress >= 1 ? m_Opacity : ClampByte(m_From + (double(m_Opacity) - m_From) * progress);
    getTarget()->setOpacity(o);
}

Action* FadeAction::clone() const
{
    return autoreleased(new (std::nothrow) FadeAction(getDuration(), m_Opacity, m_Kind));
}

Action* FadeAction::reverse() const
{
    // The kind matters only here. A fade to 255 looks just like a fade in, but its start opacity
    // is unknown until it runs, so it has no reverse.
    switch (m_Kind) {
    case Kind::In:
        return out(getDuration());
    case Kind::Out:
        return in(getDuration());
    case Kind::To:
        break;
    }
    return nullptr;
}

// ---- Tint -----------------------------------------------------------------

TintAction::TintAction(double duration, int dr, int dg, int db, bool relative)
    : TimedAction(duration), m_R(dr), m_G(dg), m_B(db), m_bRelative(relative)
{
}

TintAction* TintAction::to(double duration, Color3B color)
{
    return autoreleased(new (std::nothrow) TintAction(duration, color.r, color.g, color.b, false));
}

TintAction* TintAction::by(double duration, int16_t dr, int16_t dg, int16_t db)
{
    return autoreleased(new (std::nothrow) TintAction(duration, dr, dg, db, true));
}

void TintAction::start(Node* target)
{
    TimedAction::start(target);
    m_From = target->getColor();
    // Both forms become a signed delta per channel, so update() needs no separate case for them.
    m_DeltaR = m_bRelative ? m_R : m_R - m_From.r;
    m_DeltaG = m_bRelative ? m_G : m_G - m_From.g;
    m_DeltaB = m_bRelative ? m_B : m_B - m_From.b;
}

void TintAction::update(double progress)
{
    double p = progress >= 1 ? 1.0 : progress;
    // Only the written bytes are clamped, not the deltas: a channel at 250 with a delta of +20
    // reaches 255 at a quarter of the way and stays there.
    Color3B c{ClampByte(m_From.r + m_DeltaR * p), ClampByte(m_From.g + m_DeltaG * p),
              ClampByte(m_From.b + m_DeltaB * p)};
    getTarget()->setColor(c);
}

Action* TintAction::clone() const
{
    return autoreleased(new (std::nothrow) TintAction(getDuration(), m_R, m_G, m_B, m_bRelative));
}

Action* TintAction::reverse() const
{
    if (!m_bRelative)
        return nullptr;
    return autoreleased(new (std::nothrow) TintAction(getDuration(), -m_R, -m_G, -m_B, true));
}

// ---- Blink ----------------------------------------------------------------

BlinkAction::BlinkAction(double duration, int times) : TimedAction(duration), m_Times(times > 0 ? times : 0) {}

BlinkAction* BlinkAction::create(double duration, int times)
{
    return autoreleased(new (std::nothrow) BlinkAction(duration, times));
}

void BlinkAction::start(Node* target)
{
    TimedAction::start(target);
    // Saved because the blink must leave the node as it found it, which may be hidden.
    m_bWasVisible = target->isVisible();
    m_bRestored = false;
}

void BlinkAction::update(double progress)
{
    Node* target = getTarget();
    if (progress >= 1 || m_Times == 0) {
        target->setVisible(m_bWasVisible);
        m_bRestored = true;
        return;
    }
    // Half-blink index: even halves hidden, odd halves shown.
    auto half = int64_t(std::floor(progress * m_Times * 2 + kActionTimeEpsilon));
    // With 2 blinks there are four halves: progress 0.1 falls in half 0 and hides the node, 0.3 in
    // half 1 and shows it. The small addition keeps a progress just short of a boundary from
    // landing in the half before.
    target->setVisible(half % 2 == 1);
}

void BlinkAction::stop()
{
    // The target has to be read before the base stop() clears it. A blink cut short in a hidden
    // half is restored here; one that reached its end is not restored again, so a visibility set
    // since then is kept.
    Node* target = getTarget();
    if (target && !m_bRestored)
        target->setVisible(m_bWasVisible);
    m_bRestored = true;
    TimedAction::stop();
}

Action* BlinkAction::clone() const
{
    return create(getDuration(), m_Times);
}

// ---- Delay ----------------------------------------------------------------

DelayAction* DelayAction::create(double duration)
{
    return autoreleased(new (std::nothrow) DelayAction(duration));
}

// ---- Progress -------------------------------------------------------------

ProgressAction::ProgressAction(double duration, float from, float to) : TimedAction(duration), m_From(from), m_To(to)
{
}

ProgressAction* ProgressAction::fromTo(double duration, float fromPercent, float toPercent)
{
    return autoreleased(new (std::nothrow) ProgressAction(duration, fromPercent, toPercent));
}

void ProgressAction::start(Node* target)
{
    TimedAction::start(target);
    // A node that is no ProgressTarget gives null; the action then runs out its time without
    // effect.
    m_pProgress = dynamic_cast<ProgressTarget*>(target);
}

void ProgressAction::update(double progress)
{
    if (!m_pProgress)
        return;
    float p = progress >= 1 ? m_To : m_From + (m_To - m_From) * float(progress);
    m_pProgress->setPercentage(p);
}

Action* ProgressAction::clone() const
{
    return fromTo(getDuration(), m_From, m_To);
}

Action* ProgressAction::reverse() const
{
    // Both ends are given up front, so unlike the other absolute actions this one can be reversed
    // by swapping them.
    return fromTo(getDuration(), m_To, m_From);
}

} // namespace zvengine
