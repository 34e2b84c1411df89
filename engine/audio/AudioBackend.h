#pragma once

#include <functional>
#include <string>

namespace zvengine {

// The device side of the audio engine. The engine hands out the ids and
// keeps the states; a backend only starts and controls sounds by those ids.
// Every call comes on the main thread.
class AudioBackend {
public:
    // Reports, on the main thread, that a sound ended by itself.
    using EndedFn = std::function<void(int id)>;

    virtual ~AudioBackend() = default;

    void setEndedCallback(EndedFn fn) { m_Ended = std::move(fn); }

    // Starts a sound; fullPath is the file found through the search paths,
    // empty when there is none. False when nothing plays.
    virtual bool play(int id, const std::string& file, const std::string& fullPath, bool loop, float volume) = 0;
    virtual void stop(int id) = 0;
    virtual void pause(int id) = 0;
    virtual void resume(int id) = 0;
    virtual void setVolume(int id, float volume) = 0;
    virtual void stopAll() = 0;
    // Drops decoded sounds that nothing plays.
    virtual void clearAudioCache() = 0;

protected:
    void reportEnded(int id) const
    {
        if (m_Ended)
            m_Ended(id);
    }

private:
    EndedFn m_Ended;
};

} // namespace zvengine
