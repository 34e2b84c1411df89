/*
 * Builds actions out of other timed actions: one after another, side by side, a number of times,
 * without end, or along an eased curve. Each hands its target to the inner actions, turns its own
 * time into their progress from 0 to 1, and takes them through start, update and stop in that
 * order. An inner update may run game code that stops the whole action, so the loops here ask
 * isRunning() afterwards, before they touch anything more. Clone and reverse make new inner
 * actions and pass them through the same create functions.
 */
#include "engine/core/ComposedActions.h"

#include <algorithm>
#include <cmath>
#include <new>

namespace zvengine {

namespace {

// The parts that are there, and their durations summed or the longest.
std::vector<RefPtr<TimedAction>> Present(const std::vector<TimedAction*>& parts, bool summed, double& duration)
{
    std::vector<RefPtr<TimedAction>> out;
    out.reserve(parts.size());
    duration = 0;
    for (TimedAction* p : parts)
        if (p) {
            out.emplace_back(p);
            duration = summed ? duration + p->getDuration() : std::max(duration, p->getDuration());
        }
    return out;
}

// Needed because parts end up to kActionTimeEpsilon early: the next one can then see a local time
// just before its own begin, which would give a slightly negative progress.
double Clamp01(double v)
{
    return v < 0 ? 0 : (v > 1 ? 1 : v);
}

// Copies or reverses every part; empty when one of them gives nothing.
template <class Fn>
std::vector<TimedAction*> MapParts(const std::vector<RefPtr<TimedAction>>& parts, Fn fn)
{
    std::vector<TimedAction*> out;
    out.reserve(parts.size());
    for (const auto& p : parts) {
        // The cast turns both a null result and an action that is not timed into null, and one
        // such part voids the whole list. The vector holds bare pointers; the create functions
        // take the references.
        auto* made = dynamic_cast<TimedAction*>(fn(*p));
        if (!made)
            return {};
        out.push_back(made);
    }
    return out;
}

} // namespace

// ---- Sequence -------------------------------------------------------------

void SequenceAction::append(TimedAction* action, double end)
{
    // The first kInline parts sit in the action itself and the rest in m_More, so readers go
    // through part(i). The end is counted from the start of the sequence, not of the part.
    if (m_Count < kInline)
        m_Inline[m_Count] = Part{RefPtr<TimedAction>(action), end};
    else
        m_More.push_back(Part{RefPtr<TimedAction>(action), end});
    ++m_Count;
}

// Null parts are skipped. Two passes, because the constructor needs the total first: parts of 1,
// null and 2 seconds give a duration of 3 and the ends 1 and 3.
SequenceAction* SequenceAction::create(TimedAction* const* parts, size_t count)
{
    double duration = 0;
    for (size_t i = 0; i < count; ++i)
        if (parts[i])
            duration += parts[i]->getDuration();
    auto* seq = new (std::nothrow) SequenceAction(duration);
    if (!seq)
        return nullptr;
    double end = 0;
    for (size_t i = 0; i < count; ++i)
        if (parts[i]) {
            end += parts[i]->getDuration();
            seq->append(parts[i], end);
        }
    return autoreleased(seq);
}

SequenceAction* SequenceAction::create(std::initializer_list<TimedAction*> parts)
{
    return create(parts.begin(), parts.size());
}

SequenceAction* SequenceAction::create(const std::vector<TimedAction*>& parts)
{
    return create(parts.data(), parts.size());
}

void SequenceAction::start(Node* target)
{
    TimedAction::start(target);
    // No part starts here. Each starts in update() when its turn comes, so it reads the target as
    // the parts before it left it.
    m_Current = 0;
    m_bPartRunning = false;
}

void SequenceAction::update(double progress)
{
    double local = progress >= 1 ? getDuration() : progress * getDuration();
    // One long step can finish several parts. With ends at 1 and 3, progress 0.5 is local time
    // 1.5: the first part gets update(1) and stop, then the second starts and gets (1.5 - 1) / 2 =
    // 0.25.
    while (m_Current < m_Count) {
        const Part& current = part(m_Current);
        TimedAction* action = current.action.get();
        if (!m_bPartRunning) {
            action->start(getTarget());
            m_bPartRunning = true;
        }
        double begin = m_Current ? part(m_Current - 1).end : 0;
        double end = current.end;
        // The epsilon lets a part end in this frame when rounding leaves the time just short of
        // its end. At progress 1 every remaining part is run to its end, whatever the sums say.
        if (progress >= 1 || local + kActionTimeEpsilon >= end) {
            action->update(1);
            // A part may stop the whole action (remove-self, stopAllActions).
            if (!isRunning())
                return;
            action->stop();
            m_bPartRunning = false;
            ++m_Current;
            continue;
        }
        // The division is sound: a part of no length has already ended in the branch above, so end
        // lies after begin here.
        action->update(Clamp01((local - begin) / (end - begin)));
        return;
    }
}

void SequenceAction::stop()
{
    // Only the part under way needs a stop: earlier ones got theirs as they ended, later ones have
    // not started.
    if (m_bPartRunning && m_Current < m_Count)
        part(m_Current).action->stop();
    m_bPartRunning = false;
    TimedAction::stop();
}

Action* SequenceAction::clone() const
{
    std::vector<RefPtr<TimedAction>> parts(m_Count);
    for (size_t i = 0; i < m_Count; ++i)
        parts[i] = part(i).action;
    auto made = MapParts(parts, [](const TimedAction& a) { return a.clone(); });
    return create(made);
}

Action* SequenceAction::reverse() const
{
    std::vector<RefPtr<TimedAction>> parts(m_Count);
    for (size_t i = 0; i < m_Count; ++i)
        parts[i] = part(i).action;
    auto made = MapParts(parts, [](const TimedAction& a) { return a.reverse(); });
    // The count tells a failed part from a sequence without parts, which reverses to another empty
    // one.
    if (made.size() != m_Count)
        return nullptr;
    // A then B undoes as B reversed, then A reversed; create() works out the new ends for that
    // order.
    std::reverse(made.begin(), made.end());
    return create(made);
}

// ---- Spawn ----------------------------------------------------------------

SpawnAction::SpawnAction(std::vector<RefPtr<TimedAction>> parts, double duration)
    : TimedAction(duration), m_Parts(std::move(parts)), m_Ended(m_Parts.size(), 0), m_Running(m_Parts.size(), 0)
{
}

SpawnAction* SpawnAction::create(std::initializer_list<TimedAction*> parts)
{
    return create(std::vector<TimedAction*>(parts));
}

SpawnAction* SpawnAction::create(const std::vector<TimedAction*>& parts)
{
    double duration;
    // Sets duration to the longest part, so parts of 1 and 4 seconds make a spawn of 4.
    auto present = Present(parts, false, duration);
    return autoreleased(new (std::nothrow) SpawnAction(std::move(present), duration));
}

void SpawnAction::start(Node* target)
{
    TimedAction::start(target);
    // Cleared on each start because the same object can run again, as the inner action of a repeat
    // does.
    std::fill(m_Ended.begin(), m_Ended.end(), 0);
    std::fill(m_Running.begin(), m_Running.end(), 0);
    // All parts start before any is updated, so none reads a start state that another part's
    // update has already changed.
    for (size_t i = 0; i < m_Parts.size(); ++i) {
        m_Parts[i]->start(target);
        m_Running[i] = 1;
    }
}

void SpawnAction::update(double progress)
{
    double local = progress >= 1 ? getDuration() : progress * getDuration();
    for (size_t i = 0; i < m_Parts.size(); ++i) {
        if (m_Ended[i])
            continue;
        double d = m_Parts[i]->getDuration();
        // Parts of 1 and 4 seconds at progress 0.5 have local time 2: the first is over and gets
        // 1, the second gets 0.5. A part of no length takes the first branch, so d is not 0 in the
        // division.
        double p = (progress >= 1 || local + kActionTimeEpsilon >= d) ? 1.0 : Clamp01(local / d);
        // An ended part gets its last update once and is skipped from then on, but its stop waits
        // for the stop of the whole spawn.
        if (p >= 1)
            m_Ended[i] = 1;
        m_Parts[i]->update(p);
        if (!isRunning())
            return;
    }
}

void SpawnAction::stop()
{
    for (size_t i = 0; i < m_Parts.size(); ++i)
        if (m_Running[i]) {
            // Cleared before the call, so a stop() that comes back in here does not stop this part
            // twice.
            m_Running[i] = 0;
            m_Parts[i]->stop();
        }
    TimedAction::stop();
}

Action* SpawnAction::clone() const
{
    return create(MapParts(m_Parts, [](const TimedAction& a) { return a.clone(); }));
}

Action* SpawnAction::reverse() const
{
    auto parts = MapParts(m_Parts, [](const TimedAction& a) { return a.reverse(); });
    if (parts.size() != m_Parts.size())
        return nullptr;
    return create(parts);
}

// ---- Repeat ---------------------------------------------------------------

RepeatAction::RepeatAction(TimedAction* inner, unsigned times)
    : TimedAction(inner->getDuration() * times), m_Inner(inner), m_Times(times)
{
}

RepeatAction* RepeatAction::create(TimedAction* inner, unsigned times)
{
    // Checked before construction, since the constructor reads the duration of the inner action.
    if (!inner)
        return nullptr;
    return autoreleased(new (std::nothrow) RepeatAction(inner, times));
}

void RepeatAction::start(Node* target)
{
    TimedAction::start(target);
    m_Done = 0;
    m_bInnerRunning = false;
    // With 0 times the inner action is never started, and the loop in update() has nothing to do.
    if (m_Times > 0) {
        m_Inner->start(target);
        m_bInnerRunning = true;
    }
}

void RepeatAction::update(double progress)
{
    double d = m_Inner->getDuration();
    double local = progress >= 1 ? getDuration() : progress * getDuration();
    // Catches up on every round the step covers. For 3 rounds of 0.5 seconds, progress 0.6 is
    // local time 0.9: round one ends at 0.5, and round two gets (0.9 - 0.5) / 0.5 = 0.8. An inner
    // action of no length runs all its rounds in one update.
    while (m_Done < m_Times) {
        double end = d * (m_Done + 1);
        if (progress >= 1 || local + kActionTimeEpsilon >= end) {
            m_Inner->update(1);
            if (!isRunning())
                return;
            m_Inner->stop();
            m_bInnerRunning = false;
            // Restarts only when a round is left, so the last one ends without a new start.
            if (++m_Done < m_Times) {
                m_Inner->start(getTarget());
                m_bInnerRunning = true;
            }
            continue;
        }
        m_Inner->update(Clamp01((local - d * m_Done) / d));
        return;
    }
}

void RepeatAction::stop()
{
    if (m_bInnerRunning)
        m_Inner->stop();
    m_bInnerRunning = false;
    TimedAction::stop();
}

Action* RepeatAction::clone() const
{
    return create(dynamic_cast<TimedAction*>(m_Inner->clone()), m_Times);
}

Action* RepeatAction::reverse() const
{
    // An inner action without a reverse arrives as null, and create() then returns null too.
    return create(dynamic_cast<TimedAction*>(m_Inner->reverse()), m_Times);
}

// ---- Repeat forever -------------------------------------------------------

RepeatForeverAction* RepeatForeverAction::create(TimedAction* inner)
{
    if (!inner)
        return nullptr;
    return autoreleased(new (std::nothrow) RepeatForeverAction(inner));
}

void RepeatForeverAction::start(Node* target)
{
    Action::start(target);
    m_InnerTime = 0;
    m_Elapsed = 0;
    m_Inner->start(target);
    m_bInnerRunning = true;
}

void RepeatForeverAction::stop()
{
    if (m_bInnerRunning)
        m_Inner->stop();
    m_bInnerRunning = false;
    Action::stop();
}

void RepeatForeverAction::tick(double dt)
{
    if (!isRunning())
        return;
    // A negative step counts as 0, so time never runs backwards.
    dt = dt > 0 ? dt : 0;
    m_Elapsed += dt;
    double d = m_Inner->getDuration();
    // Ends one round and begins the next. False means the last update stopped the whole action,
    // whose stop() has already stopped the inner one, so it must not be started again.
    auto restart = [this] {
        m_Inner->update(1);
        if (!isRunning())
            return false;
        m_Inner->stop();
        m_Inner->start(getTarget());
        return true;
    };
    // A round this short would keep the loop below from ever using up the time, so it runs once
    // per tick instead.
    if (d < kActionTimeEpsilon) {
        restart();
        return;
    }
    m_InnerTime += dt;
    while (m_InnerTime + kActionTimeEpsilon >= d) {
        if (!restart())
            return;
        // The remainder carries over, so rounds do not drift: with rounds of 0.5, a step of 1.2
        // from 0 ends two and leaves 0.2, progress 0.4. A round ended early by the epsilon would
        // leave a negative rest, hence the max.
        m_InnerTime = std::max(0.0, m_InnerTime - d);
    }
    m_Inner->update(m_InnerTime / d);
}

Action* RepeatForeverAction::clone() const
{
    return create(dynamic_cast<TimedAction*>(m_Inner->clone()));
}

Action* RepeatForeverAction::reverse() const
{
    return create(dynamic_cast<TimedAction*>(m_Inner->reverse()));
}

// ---- Ease -----------------------------------------------------------------

EaseAction::EaseAction(TimedAction* inner, float rate, bool easeIn)
    : TimedAction(inner->getDuration()), m_Inner(inner), m_Rate(rate), m_bIn(easeIn)
{
}

EaseAction* EaseAction::in(TimedAction* inner, float rate)
{
    if (!inner)
        return nullptr;
    return autoreleased(new (std::nothrow) EaseAction(inner, rate, true));
}

EaseAction* EaseAction::out(TimedAction* inner, float rate)
{
    if (!inner)
        return nullptr;
    return autoreleased(new (std::nothrow) EaseAction(inner, rate, false));
}

void EaseAction::start(Node* target)
{
    TimedAction::start(target);
    m_Inner->start(target);
}

void EaseAction::update(double progress)
{
    // With rate 2, progress 0.5 becomes 0.25 easing in and 0.75 easing out. The end is set to
    // exactly 1, so the inner action reaches its final state.
    double p = progress >= 1 ? 1.0 : (m_bIn ? std::pow(progress, double(m_Rate)) : 1 - std::pow(1 - progress, double(m_Rate)));
    m_Inner->update(p);
}

void EaseAction::stop()
{
    // The inner action starts and stops together with this one, so isRunning() speaks for both and
    // must be asked before the base class stop.
    if (isRunning())
        m_Inner->stop();
    TimedAction::stop();
}

Action* EaseAction::clone() const
{
    auto* inner = dynamic_cast<TimedAction*>(m_Inner->clone());
    return m_bIn ? in(inner, m_Rate) : out(inner, m_Rate);
}

Action* EaseAction::reverse() const
{
    auto* inner = dynamic_cast<TimedAction*>(m_Inner->reverse());
    // In and out trade places: t^rate played backwards is 1 - (1 - t)^rate, the ease-out curve. A
    // null inner gives null.
    return m_bIn ? out(inner, m_Rate) : in(inner, m_Rate);
}

} // namespace zvengine
