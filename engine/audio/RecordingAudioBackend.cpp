/*
 * Logs the calls and tracks in m_Active which sounds would be playing. With auto-end on, play and
 * resume post a task to the queue that ends a one-shot sound and reports it through the ended
 * callback. Looped sounds get no such task and last until they are stopped or ended by hand.
 */
#include "engine/audio/RecordingAudioBackend.h"

#include "engine/platform/MainQueue.h"

namespace zvengine {

RecordingAudioBackend::RecordingAudioBackend(size_t maxCalls, MainQueue* queue)
    : m_MaxCalls(maxCalls ? maxCalls : 1), m_pQueue(queue ? queue : MainQueue::Instance())
{
}

RecordingAudioBackend::~RecordingAudioBackend() = default;

void RecordingAudioBackend::Record(Call call)
{
    // m_MaxCalls is at least 1, so the deque is not empty when its front is dropped.
    if (m_Calls.size() >= m_MaxCalls)
        m_Calls.pop_front();
    m_Calls.push_back(std::move(call));
}

bool RecordingAudioBackend::play(int id, const std::string& file, const std::string& fullPath, bool loop,
                                 float volume)
{
    if (fullPath.empty() && !m_bPlaysMissing)
        return false;
    Record(Call{Op::Play, id, file, loop, volume});
    m_Active[id] = Active{loop, false};
    if (!loop)
        ScheduleAutoEnd(id);
    return true;
}

void RecordingAudioBackend::stop(int id)
{
    Record(Call{Op::Stop, id, {}, false, 0.0f});
    m_Active.erase(id);
}

void RecordingAudioBackend::pause(int id)
{
    Record(Call{Op::Pause, id, {}, false, 0.0f});
    auto it = m_Active.find(id);
    if (it != m_Active.end())
        it->second.paused = true;
}

void RecordingAudioBackend::resume(int id)
{
    Record(Call{Op::Resume, id, {}, false, 0.0f});
    auto it = m_Active.find(id);
    if (it == m_Active.end())
        return;
    it->second.paused = false;
    if (!it->second.loop)
        ScheduleAutoEnd(id);
}

void RecordingAudioBackend::setVolume(int id, float volume)
{
    Record(Call{Op::SetVolume, id, {}, false, volume});
}

void RecordingAudioBackend::stopAll()
{
    Record(Call{Op::StopAll, 0, {}, false, 0.0f});
    m_Active.clear();
}

void RecordingAudioBackend::clearAudioCache()
{
    Record(Call{Op::UncacheAll, 0, {}, false, 0.0f});
}

void RecordingAudioBackend::endSound(int id)
{
    // Erased before the report, so a second end of the same id reports nothing.
    if (m_Active.erase(id))
        reportEnded(id);
}

void RecordingAudioBackend::ScheduleAutoEnd(int id)
{
    if (!m_bAutoEnd)
        return;
    // The task can outlive the backend; m_Alive dies with it, and the expired pointer tells the
    // task so. Pausing and resuming within one frame leaves two tasks: the first ends the sound,
    // the second no longer finds it.
    m_pQueue->post([this, alive = std::weak_ptr<int>(m_Alive), id] {
        if (alive.expired())
            return;
        auto it = m_Active.find(id);
        // A sound paused before the frame ends after its resume instead.
        if (it != m_Active.end() && !it->second.paused)
            endSound(id);
    });
}

} // namespace zvengine
