/*
 * Calls per-frame updates in priority order and then timers in the order they were added, with
 * both kept in plain vectors. Removing an entry only marks it dead, and one added while callbacks
 * run waits in a pending list, so no vector moves under a running callback. When the outermost run
 * ends, compact() drops the dead entries and mergePending() takes in the waiting ones. m_Counts
 * holds the live entries per target; additions and removals must keep it in step, because lookups
 * trust it to skip the search. A frame starts with openFrame() and ends with update().
 */
#include "engine/core/Scheduler.h"

#include <algorithm>

namespace zvengine {

namespace {

// Frames are summed in float steps (1/60 s ten thousand times); a timer due
// within a microsecond of the frame's end is due in that frame.
constexpr double kTimeEpsilon = 1e-6;

// Keeps the target alive while its callback runs.
class TargetHold {
public:
    explicit TargetHold(EngineObject* target) : m_pTarget(target)
    {
        if (m_pTarget)
            m_pTarget->retain();
    }
    ~TargetHold()
    {
        if (m_pTarget)
            m_pTarget->release();
    }
    // A copy would release the target a second time for a single retain.
    TargetHold(const TargetHold&) = delete;
    TargetHold& operator=(const TargetHold&) = delete;

private:
    EngineObject* m_pTarget;
};

bool UpdateBefore(const auto& a, const auto& b)
{
    // The order number breaks ties between equal priorities, so entries keep their scheduling
    // order even when they reach the list late through mergePending().
    return a.priority != b.priority ? a.priority < b.priority : a.order < b.order;
}

} // namespace

void Scheduler::insertUpdate(UpdateEntry entry)
{
    auto at = std::upper_bound(m_Updates.begin(), m_Updates.end(), entry,
                               [](const UpdateEntry& a, const UpdateEntry& b) { return UpdateBefore(a, b); });
    m_Updates.insert(at, std::move(entry));
}

// Entries are erased at zero, so being in the map means having live entries. A negative delta for
// a target that is not in the map is ignored.
void Scheduler::count(EngineObject* target, int delta)
{
    auto it = m_Counts.find(target);
    if (it == m_Counts.end()) {
        if (delta > 0) {
            m_Counts.emplace(target, delta);
            if (target)
                target->m_Registrations |= EngineObject::kHadSchedules;
        }
        return;
    }
    it->second += delta;
    if (it->second <= 0)
        m_Counts.erase(it);
}

bool Scheduler::hasEntries(EngineObject* target) const
{
    // The flag is set at a target's first entry, so a target that never had one is answered
    // without a hash lookup. Null has no flag and goes to the map.
    if (target && !(target->m_Registrations & EngineObject::kHadSchedules))
        return false;
    return m_Counts.find(target) != m_Counts.end();
}

void Scheduler::scheduleUpdate(EngineObject* target, int priority, Callback fn, bool paused)
{
    // The old entry goes first, which makes scheduling again a replacement. An empty callback
    // therefore just removes the update.
    unscheduleUpdate(target);
    if (!fn)
        return;
    count(target, 1);
    // An entry made between openFrame() and the end of update() starts as fresh, and the runs skip
    // it until the next frame.
    UpdateEntry entry{target, priority, m_NextOrder++, std::move(fn), paused, false, m_bFrameOpen};
    if (m_Iterating)
        m_PendingUpdates.push_back(std::move(entry));
    else
        insertUpdate(std::move(entry));
}

void Scheduler::unscheduleUpdate(EngineObject* target)
{
    if (!hasEntries(target))
        return;
    int gone = 0;
    for (auto& e : m_Updates)
        if (e.target == target && !e.dead) {
            // The entry may hold the very callback that is running now, so it is marked here and
            // erased only when no run is active.
            e.dead = true;
            ++gone;
        }
    // The runs do not walk the pending list, so its entries can be erased at once, even from
    // inside a callback.
    gone += int(std::erase_if(m_PendingUpdates, [target](const UpdateEntry& e) { return e.target == target; }));
    count(target, -gone);
    m_bNeedsCompact = m_bNeedsCompact || gone > 0;
    if (!m_Iterating)
        compact();
}

bool Scheduler::isUpdateScheduled(EngineObject* target) const
{
    if (!hasEntries(target))
        return false;
    auto live = [target](const UpdateEntry& e) { return e.target == target && !e.dead; };
    return std::any_of(m_Updates.begin(), m_Updates.end(), live) ||
           std::any_of(m_PendingUpdates.begin(), m_PendingUpdates.end(), live);
}

void Scheduler::schedule(EngineObject* target, const std::string& key, Callback fn, float interval, int64_t times,
                         float delay, bool paused)
{
    unschedule(target, key);
    if (!fn || times == 0)
        return;
    count(target, 1);
    // Negative intervals and delays become 0, and a negative times becomes kForever. A times of 0
    // never gets here: it has only removed the old timer.
    TimerEntry entry{target,
                     key,
                     std::move(fn),
                     std::max(0.0, double(interval)),
                     std::max(0.0, double(delay)),
                     0.0,
                     times < 0 ? kForever : times,
                     false,
                     paused,
                     false,
                     m_bFrameOpen};
    if (m_Iterating)
        m_PendingTimers.push_back(std::move(entry));
    else
        m_Timers.push_back(std::move(entry));
}

void Scheduler::unschedule(EngineObject* target, const std::string& key)
{
    if (!hasEntries(target))
        return;
    int gone = 0;
    for (auto& e : m_Timers)
        if (e.target == target && !e.dead && e.key == key) {
            e.dead = true;
            ++gone;
        }
    gone += int(
        std::erase_if(m_PendingTimers, [&](const TimerEntry& e) { return e.target == target && e.key == key; }));
    count(target, -gone);
    m_bNeedsCompact = m_bNeedsCompact || gone > 0;
    if (!m_Iterating)
        compact();
}

bool Scheduler::isScheduled(EngineObject* target, const std::string& key) const
{
    if (!hasEntries(target))
        return false;
    auto live = [&](const TimerEntry& e) { return e.target == target && !e.dead && e.key == key; };
    return std::any_of(m_Timers.begin(), m_Timers.end(), live) ||
           std::any_of(m_PendingTimers.begin(), m_PendingTimers.end(), live);
}

void Scheduler::unscheduleAllForTarget(EngineObject* target)
{
    if (!hasEntries(target))
        return;
    int gone = 0;
    for (auto& e : m_Timers)
        if (e.target == target && !e.dead) {
            e.dead = true;
            ++gone;
        }
    gone += int(std::erase_if(m_PendingTimers, [target](const TimerEntry& e) { return e.target == target; }));
    count(target, -gone);
    m_bNeedsCompact = m_bNeedsCompact || gone > 0;
    unscheduleUpdate(target);
}

void Scheduler::unscheduleAll()
{
    for (auto& e : m_Updates)
        e.dead = true;
    for (auto& e : m_Timers)
        e.dead = true;
    m_PendingUpdates.clear();
    m_PendingTimers.clear();
    // Every entry is now dead or gone, so the counts are dropped whole instead of being lowered
    // target by target.
    m_Counts.clear();
    m_bNeedsCompact = true;
    if (!m_Iterating)
        compact();
}

void Scheduler::setPaused(EngineObject* target, bool paused)
{
    if (!hasEntries(target))
        return;
    auto mark = [target, paused](auto& list) {
        for (auto& e : list)
            if (e.target == target)
                e.paused = paused;
    };
    // The pending lists are marked too, so an entry added earlier in the same callback follows the
    // pause or resume.
    mark(m_Updates);
    mark(m_PendingUpdates);
    mark(m_Timers);
    mark(m_PendingTimers);
}

void Scheduler::pauseTarget(EngineObject* target)
{
    setPaused(target, true);
}

void Scheduler::resumeTarget(EngineObject* target)
{
    setPaused(target, false);
}

bool Scheduler::isTargetPaused(EngineObject* target) const
{
    if (!hasEntries(target))
        return false;
    for (const auto& e : m_Updates)
        if (e.target == target && !e.dead)
            return e.paused;
    for (const auto& e : m_Timers)
        if (e.target == target && !e.dead)
            return e.paused;
    return false;
}

void Scheduler::update(float dt)
{
    // A timer scheduled by an update callback joins m_Timers when runUpdates() ends, so
    // runTimers() meets it in this same frame. Its fresh flag holds it back, which is why the
    // flags are cleared only after both runs.
    runUpdates(dt);
    runTimers(dt);
    // Entries made during this frame count from its end on.
    for (auto& e : m_Updates)
        e.fresh = false;
    for (auto& e : m_Timers)
        e.fresh = false;
    m_bFrameOpen = false;
}

void Scheduler::runUpdates(float dt)
{
    // This is a counter and not a flag because a callback may start another run. Only the
    // outermost one may compact and merge; an inner one would move entries still in use further
    // out.
    ++m_Iterating;
    // Additions wait in the pending lists, so the vector stays in place while
    // a callback (stored in it) runs.
    for (size_t i = 0; i < m_Updates.size(); ++i) {
        UpdateEntry& e = m_Updates[i];
        if (e.dead || e.paused || e.fresh)
            continue;
        TargetHold hold(e.target);
        e.fn(dt);
    }
    --m_Iterating;
    if (!m_Iterating) {
        compact();
        mergePending();
    }
}

// Fires one timer as often as dt makes it due. With an interval of 0.5 and no delay, a frame of
// 1.2 gives two calls with 0.5 each and leaves 0.2 in elapsed for the next frame.
void Scheduler::fireTimer(TimerEntry& t, float dt)
{
    auto call = [&](float callDt) {
        // kForever is negative, so it is never counted down. A timer with times 3 goes to 2, then
        // 1, and its third call is the last.
        bool last = t.remaining > 0 && --t.remaining == 0;
        {
            TargetHold hold(t.target);
            t.fn(callDt);
        }
        // The callback may have unscheduled or replaced its own timer, which has lowered the count
        // already. Lowering it again would hide the target's other entries.
        if (last && !t.dead) {
            t.dead = true;
            m_bNeedsCompact = true;
            count(t.target, -1);
        }
    };
    // An every-frame timer whose delay is over, or that has none, keeps no time and passes on the
    // frame's dt.
    if (t.interval <= 0 && (t.started || t.delay <= 0)) {
        t.started = true;
        call(dt);
        return;
    }
    t.elapsed += dt;
    // A callback that removes or pauses the timer ends the catching up. After a pause the time
    // left in elapsed is still there and counts on resume.
    while (!t.dead && !t.paused) {
        double due = (!t.started && t.delay > 0) ? t.delay : t.interval;
        if (t.elapsed + kTimeEpsilon < due)
            break;
        // A call made within the epsilon leaves elapsed slightly below zero, so the next call is
        // not early by that amount as well.
        t.elapsed -= due;
        t.started = true;
        call(float(due));
        // Without this break the next due time would be 0 and the loop would not end.
        if (t.interval <= 0) {
            // The delay of an every-frame timer is over; it runs again next frame.
            t.elapsed = 0;
            break;
        }
    }
}

void Scheduler::runTimers(float dt)
{
    ++m_Iterating;
    for (size_t i = 0; i < m_Timers.size(); ++i) {
        TimerEntry& t = m_Timers[i];
        if (t.dead || t.paused || t.fresh)
            continue;
        fireTimer(t, dt);
    }
    --m_Iterating;
    if (!m_Iterating) {
        compact();
        mergePending();
    }
}

void Scheduler::compact()
{
    if (!m_bNeedsCompact)
        return;
    m_bNeedsCompact = false;
    std::erase_if(m_Updates, [](const UpdateEntry& e) { return e.dead; });
    std::erase_if(m_Timers, [](const TimerEntry& e) { return e.dead; });
}

void Scheduler::mergePending()
{
    // Updates need their place by priority, while timers run in scheduling order and are simply
    // appended.
    for (auto& e : m_PendingUpdates)
        insertUpdate(std::move(e));
    m_PendingUpdates.clear();
    for (auto& e : m_PendingTimers)
        m_Timers.push_back(std::move(e));
    m_PendingTimers.clear();
}

// Removed pending entries are erased at once, so the whole pending list counts as live.
size_t Scheduler::updateCount() const
{
    return size_t(std::count_if(m_Updates.begin(), m_Updates.end(), [](const UpdateEntry& e) { return !e.dead; })) +
           m_PendingUpdates.size();
}

size_t Scheduler::timerCount() const
{
    return size_t(std::count_if(m_Timers.begin(), m_Timers.end(), [](const TimerEntry& e) { return !e.dead; })) +
           m_PendingTimers.size();
}

} // namespace zvengine
