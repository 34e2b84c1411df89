#pragma once

#include "engine/audio/AudioBackend.h"

#include <map>
#include <memory>
#include <set>
#include <string>

namespace zvengine {

// Sounds and music by audio id, over one backend. Ids are positive, unique
// for the life of the engine, and 0 means nothing plays. States: -1 no such
// sound (never played, stopped or ended), 0 starting, 1 playing, 2 paused.
// Our backends start a sound within play, so a sound is playing from the
// moment play returns its id. Main thread only.
class AudioEngine {
public:
    enum State : int { kNone = -1, kStarting = 0, kPlaying = 1, kPaused = 2 };
    static constexpr int kNoSound = 0;

    // The process-wide engine, on a recording backend until another is set.
    static AudioEngine* Instance();

    explicit AudioEngine(std::unique_ptr<AudioBackend> backend);
    ~AudioEngine();
    AudioEngine(const AudioEngine&) = delete;
    AudioEngine& operator=(const AudioEngine&) = delete;

    // Stops every sound of the old backend and uses the new one.
    void setBackend(std::unique_ptr<AudioBackend> backend);
    AudioBackend* backend() const { return m_Backend.get(); }

    // Plays file (looked up through the search paths) once or looped, at a
    // volume clamped to 0..1. Returns the id, or 0 when nothing plays; a file
    // that cannot play is reported once on standard error.
    int play(const std::string& file, bool loop = false, float volume = 1.0f);
    int getState(int id) const;
    void stop(int id);
    void pause(int id);
    void resume(int id);
    void setVolume(int id, float volume);
    void stopAll();
    // Pauses every playing sound; resumeAll resumes exactly those, so a sound
    // the game paused itself stays paused.
    void pauseAll();
    void resumeAll();
    void clearAudioCache();

    size_t soundCount() const { return m_Sounds.size(); }

private:
    struct Sound {
        State state = kPlaying;
        bool pausedByAll = false;
    };

    void OnEnded(int id);

    std::unique_ptr<AudioBackend> m_Backend;
    std::map<int, Sound> m_Sounds;
    std::set<std::string> m_Reported;
    int m_NextId = 1;
};

} // namespace zvengine
