/*
 * Collects tasks from any thread under a mutex and runs them in batches on the thread that calls
 * drain().
 */
#include "engine/platform/MainQueue.h"

namespace zvengine {

MainQueue* MainQueue::Instance()
{
    static MainQueue* s_pQueue = new MainQueue();
    return s_pQueue;
}

void MainQueue::post(std::function<void()> task)
{
    if (!task)
        return;
    std::lock_guard<std::mutex> lock(m_Mutex);
    m_Tasks.push_back(std::move(task));
}

size_t MainQueue::drain()
{
    {
        std::lock_guard<std::mutex> lock(m_Mutex);
        if (m_Tasks.empty())
            return 0;
        // The swap takes the whole batch at once, so tasks run without the lock held and may call
        // post() without deadlock.
        m_Running.swap(m_Tasks);
    }
    size_t ran = m_Running.size();
    for (auto& task : m_Running)
        task();
    m_Running.clear();
    return ran;
}

size_t MainQueue::pending() const
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    return m_Tasks.size();
}

} // namespace zvengine
