/*
 * Keeps the target, whose presence marks an action as running, and turns the summed dt of a timed
 * action into progress for update(), with exactly 1 as the last value.
 */
#include "engine/core/Action.h"

namespace zvengine {

void Action::start(Node* target)
{
    m_pTarget = target;
}

void Action::stop()
{
    m_pTarget = nullptr;
}

void TimedAction::start(Node* target)
{
    Action::start(target);
    m_Elapsed = 0;
    m_bFinished = false;
}

void TimedAction::tick(double dt)
{
    if (!isRunning() || m_bFinished)
        return;
    m_Elapsed += dt > 0 ? dt : 0;
    double progress = 1;
    // A duration of 0 ends here on the first tick, so the division below never meets it.
    if (m_Elapsed + kActionTimeEpsilon >= m_Duration)
        m_bFinished = true;
    else
        progress = m_Elapsed / m_Duration;
    update(progress);
}

bool TimedAction::isDone() const
{
    return m_bFinished;
}

} // namespace zvengine
