#pragma once

#include "engine/core/EngineObject.h"

#include <cstdint>
#include <functional>
#include <string>
#include <unordered_map>
#include <vector>

namespace zvengine {

// Per-frame updates and interval timers, grouped by target (a node, or null
// for callers without one such as the application delegate). A target is
// retained while its callback runs, so a callback may remove its own node.
//
// Timing: a timer fires after its delay (or after one interval when it has
// none), then every interval; a frame that spans several intervals fires it
// that many times (each call gets the interval as its dt), so timers keep
// exact time under uneven frames. An interval of 0 fires once every frame
// with the frame's dt. Anything scheduled inside a frame starts counting at
// that frame and first runs in the next one.
class Scheduler {
public:
    static constexpr int64_t kForever = -1;
    using Callback = std::function<void(float)>;

    Scheduler() = default;
    Scheduler(const Scheduler&) = delete;
    Scheduler& operator=(const Scheduler&) = delete;

    // One per-frame update per target; scheduling again replaces it (and its
    // priority). Lower priorities run first, equal ones in scheduling order.
    void scheduleUpdate(EngineObject* target, int priority, Callback fn, bool paused = false);
    void unscheduleUpdate(EngineObject* target);
    bool isUpdateScheduled(EngineObject* target) const;

    // times: calls in all, kForever until unscheduled. The same target and
    // key replaces the timer (its count starts again).
    void schedule(EngineObject* target, const std::string& key, Callback fn, float interval,
                  int64_t times = kForever, float delay = 0, bool paused = false);
    void unschedule(EngineObject* target, const std::string& key);
    bool isScheduled(EngineObject* target, const std::string& key) const;
    // Updates and timers of the target.
    void unscheduleAllForTarget(EngineObject* target);
    void unscheduleAll();

    void pauseTarget(EngineObject* target);
    void resumeTarget(EngineObject* target);
    bool isTargetPaused(EngineObject* target) const;

    // The director opens every frame before anything of it runs.
    void openFrame() { m_bFrameOpen = true; }
    // Per-frame updates by priority, then the timers in scheduling order.
    void update(float dt);
    void runUpdates(float dt);
    void runTimers(float dt);

    size_t updateCount() const;
    size_t timerCount() const;

private:
    struct UpdateEntry {
        EngineObject* target;
        int priority;
        uint64_t order;
        Callback fn;
        bool paused;
        bool dead;
        bool fresh;
    };
    struct TimerEntry {
        EngineObject* target;
        std::string key;
        Callback fn;
        double interval;
        double delay;
        double elapsed;
        int64_t remaining;
        bool started;
        bool paused;
        bool dead;
        bool fresh;
    };

    void insertUpdate(UpdateEntry entry);
    // Live entries per target, so that the many targets without any (most
    // nodes) cost a lookup, not a search.
    void count(EngineObject* target, int delta);
    bool hasEntries(EngineObject* target) const;
    void setPaused(EngineObject* target, bool paused);
    void mergePending();
    void compact();
    void fireTimer(TimerEntry& timer, float dt);

    std::vector<UpdateEntry> m_Updates;
    std::vector<TimerEntry> m_Timers;
    std::vector<UpdateEntry> m_PendingUpdates;
    std::vector<TimerEntry> m_PendingTimers;
    std::unordered_map<EngineObject*, int> m_Counts;
    uint64_t m_NextOrder = 0;
    int m_Iterating = 0;
    bool m_bFrameOpen = false;
    bool m_bNeedsCompact = false;
};

} // namespace zvengine
