/*
 * Runs an inner move on this action's own clock. start resets the count and starts both, tick adds
 * up the frame times and calls back once the base is done, update passes progress on.
 */
#include "battle/input/ZVTankStepAction.h"

#include <algorithm>
#include <new>

using namespace zvengine;

ZVTankStepAction::ZVTankStepAction(double seconds, Vec2 to, EndCall onEnd)
    : TimedAction(seconds), m_To(to), m_pMove(MoveAction::to(seconds, to)), m_OnEnd(std::move(onEnd))
{
}

ZVTankStepAction* ZVTankStepAction::create(double seconds, Vec2 to, EndCall onEnd)
{
    return autoreleased(new (std::nothrow) ZVTankStepAction(seconds, to, std::move(onEnd)));
}

void ZVTankStepAction::start(Node* target)
{
    TimedAction::start(target);
    m_Run = 0;
    m_bEnded = false;
    if (m_pMove)
        m_pMove->start(target);
}

void ZVTankStepAction::tick(double dt)
{
    if (!isRunning() || isDone())
        return;
    // Counts all the time given, past the duration too. With 0.25 s and ticks of 0.1, the third
    // tick makes it 0.3 and the end call gets 0.05; negative ticks count as 0.
    m_Run += std::max(dt, 0.0);
    TimedAction::tick(dt);
    if (!isDone() || m_bEnded)
        return;
    m_bEnded = true;
    // The end call may stop and drop this action; it runs on copies.
    RefPtr<ZVTankStepAction> hold(this);
    const EndCall end = m_OnEnd;
    if (end)
        end(std::max(0.0, m_Run - getDuration()));
}

void ZVTankStepAction::update(double progress)
{
    if (m_pMove && m_pMove->isRunning())
        m_pMove->update(progress);
}

void ZVTankStepAction::stop()
{
    if (m_pMove && m_pMove->isRunning())
        m_pMove->stop();
    TimedAction::stop();
}

Action* ZVTankStepAction::clone() const
{
    return create(getDuration(), m_To, m_OnEnd);
}
