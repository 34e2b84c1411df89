#pragma once

#include "engine/core/EngineObject.h"

#include <limits>

namespace zvengine {

class Node;

// An action changes its target node over time. The action manager starts it
// on its target, ticks it once per frame with the frame's dt, and drops it
// (after stop()) when it is done. Subclasses:
// - TimedAction: a fixed duration; its state is a function of the progress
//   0..1 (update()). Instant actions are timed actions of duration 0.
//   Sequences, spawns, repeats and eases compose timed actions by mapping
//   progress, so time left over when one part ends flows into the next in
//   the same frame.
// - RepeatForever and other open-ended actions tick on their own.
// A later action kind (a tile-grid effect, a frame animation) derives from
// TimedAction and overrides start, update, stop, clone and reverse.
class Action : public EngineObject {
public:
    static constexpr int kNoTag = -1;
    static constexpr double kForever = std::numeric_limits<double>::infinity();

    // Binds the action to its target and takes the target's start state.
    virtual void start(Node* target);
    // Unbinds it; composites stop their running parts. A stopped action can
    // be started again (on any node).
    virtual void stop();
    // Advances by dt seconds of the target's time.
    virtual void tick(double dt) = 0;
    virtual bool isDone() const = 0;
    // A fresh copy, not started.
    virtual Action* clone() const = 0;
    // The action that undoes this one from its end state, not started; null
    // where no reverse is defined (absolute actions such as a move-to).
    virtual Action* reverse() const { return nullptr; }

    // Seconds in all (kForever for an endless action), and seconds run.
    virtual double getDuration() const = 0;
    virtual double getElapsed() const = 0;

    Node* getTarget() const { return m_pTarget; }
    bool isRunning() const { return m_pTarget != nullptr; }
    int getTag() const { return m_Tag; }
    void setTag(int tag) { m_Tag = tag; }

protected:
    Action() = default;

private:
    Node* m_pTarget = nullptr;
    int m_Tag = kNoTag;
};

class TimedAction : public Action {
public:
    void start(Node* target) override;
    void tick(double dt) override;
    bool isDone() const override;
    double getDuration() const override { return m_Duration; }
    double getElapsed() const override { return m_Elapsed < m_Duration ? m_Elapsed : m_Duration; }

    // The target's state at progress 0..1; 1 is the exact end state. Called
    // only between start() and stop().
    virtual void update(double progress) = 0;

protected:
    explicit TimedAction(double duration) : m_Duration(duration > 0 ? duration : 0) {}

private:
    double m_Duration;
    double m_Elapsed = 0;
    bool m_bFinished = false;
};

// Time closer than this to an action's end counts as its end (frames add up
// float steps).
constexpr double kActionTimeEpsilon = 1e-6;

} // namespace zvengine
