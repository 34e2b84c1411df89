#pragma once

#include <functional>
#include <mutex>
#include <vector>

namespace zvengine {

// The one way back onto the main thread: workers (HTTP, unpacking) post a
// task, and the main loop runs every posted task once per frame, in posting
// order. Everything else in the engine is main-thread only.
class MainQueue {
public:
    static MainQueue* Instance();

    void post(std::function<void()> task);

    // Runs the tasks posted before this call; tasks they post wait for the
    // next drain, so a task that re-posts itself cannot starve the frame.
    // Returns how many ran.
    size_t drain();

    size_t pending() const;

private:
    mutable std::mutex m_Mutex;
    std::vector<std::function<void()>> m_Tasks;
    std::vector<std::function<void()>> m_Running;
};

} // namespace zvengine
