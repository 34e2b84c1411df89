#pragma once

#include "engine/audio/AudioBackend.h"

#include <cstddef>
#include <deque>
#include <map>
#include <memory>
#include <string>

namespace zvengine {

class MainQueue;

// Plays nothing and keeps every call in order (file, loop, volume), for
// headless runs and tests. A sound lasts until it is stopped, or until a
// test ends it with endSound; with auto-end, a one-shot sound ends at the
// next frame (MainQueue drain) after it played or was resumed.
class RecordingAudioBackend : public AudioBackend {
public:
    enum class Op { Play, Stop, Pause, Resume, SetVolume, StopAll, UncacheAll };
    struct Call {
        Op op;
        int id = 0;
        std::string file;
        bool loop = false;
        float volume = 0.0f;
    };

    // Keeps at most maxCalls calls (the oldest go first).
    explicit RecordingAudioBackend(size_t maxCalls = SIZE_MAX, MainQueue* queue = nullptr);
    ~RecordingAudioBackend() override;

    bool play(int id, const std::string& file, const std::string& fullPath, bool loop, float volume) override;
    void stop(int id) override;
    void pause(int id) override;
    void resume(int id) override;
    void setVolume(int id, float volume) override;
    void stopAll() override;
    void clearAudioCache() override;

    // When false, a file the search paths do not find plays nothing.
    void setPlaysMissingFiles(bool plays) { m_bPlaysMissing = plays; }
    void setAutoEnd(bool autoEnd) { m_bAutoEnd = autoEnd; }
    // Ends a sound as if its file had played to the end.
    void endSound(int id);

    const std::deque<Call>& calls() const { return m_Calls; }
    void clear() { m_Calls.clear(); }
    // Sounds started and not yet stopped or ended.
    size_t activeCount() const { return m_Active.size(); }

private:
    struct Active {
        bool loop = false;
        bool paused = false;
    };

    void Record(Call call);
    void ScheduleAutoEnd(int id);

    size_t m_MaxCalls;
    MainQueue* m_pQueue;
    bool m_bPlaysMissing = true;
    bool m_bAutoEnd = false;
    std::deque<Call> m_Calls;
    std::map<int, Active> m_Active;
    std::shared_ptr<int> m_Alive = std::make_shared<int>(0);
};

} // namespace zvengine
