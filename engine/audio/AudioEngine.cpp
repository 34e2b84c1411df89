/*
 * Hands out ids for sounds and keeps the state of those still running, passing accepted requests
 * on to one backend. A sound enters the map when the backend's play succeeds and leaves it on
 * stop, stopAll, a change of backend or the backend's ended report. Calls for an id outside the
 * map do nothing. An entry therefore implies a backend, which is why the per-id methods use it
 * without a null check.
 */
#include "engine/audio/AudioEngine.h"

#include "engine/audio/RecordingAudioBackend.h"
#include "engine/platform/FileUtils.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdio>

namespace zvengine {

namespace {

float ClampVolume(float v)
{
    // std::clamp would hand a NaN straight through, so it is caught here; infinity also becomes
    // silence, not full volume.
    if (!std::isfinite(v))
        return 0.0f;
    return std::clamp(v, 0.0f, 1.0f);
}

} // namespace

AudioEngine* AudioEngine::Instance()
{
    // Headless runs play every sound, so a long run keeps a bounded log.
    static AudioEngine* s_pEngine = [] {
        auto backend = std::make_unique<RecordingAudioBackend>(4096);
        // Without auto-end nothing would end a one-shot sound here, and m_Sounds would grow with
        // each play.
        backend->setAutoEnd(true);
        return new AudioEngine(std::move(backend));
    }();
    return s_pEngine;
}

AudioEngine::AudioEngine(std::unique_ptr<AudioBackend> backend)
{
    setBackend(std::move(backend));
}

AudioEngine::~AudioEngine()
{
    // The callback holds this, so it is taken back before the engine's members go.
    if (m_Backend)
        m_Backend->setEndedCallback({});
}

void AudioEngine::setBackend(std::unique_ptr<AudioBackend> backend)
{
    if (m_Backend) {
        m_Backend->stopAll();
        m_Backend->setEndedCallback({});
    }
    m_Sounds.clear();
    m_Backend = std::move(backend);
    if (m_Backend)
        m_Backend->setEndedCallback([this](int id) { OnEnded(id); });
}

int AudioEngine::play(const std::string& file, bool loop, float volume)
{
    // INT_MAX itself is never given out, so the increment below cannot overflow.
    if (!m_Backend || file.empty() || m_NextId == INT_MAX)
        return kNoSound;
    std::string full = FileUtils::Instance()->fullPathForFilename(file);
    // The id is used up only when play succeeds. The entry is added after the backend returns, so
    // a backend must report an end later, not from inside play, or the entry would stay.
    int id = m_NextId;
    if (!m_Backend->play(id, file, full, loop, ClampVolume(volume))) {
        if (m_Reported.insert(file).second)
            std::fprintf(stderr, "audio: cannot play \"%s\"%s\n", file.c_str(),
                         full.empty() ? " (no such file)" : "");
        return kNoSound;
    }
    ++m_NextId;
    m_Sounds[id] = Sound{};
    return id;
}

int AudioEngine::getState(int id) const
{
    auto it = m_Sounds.find(id);
    return it == m_Sounds.end() ? kNone : it->second.state;
}

void AudioEngine::stop(int id)
{
    auto it = m_Sounds.find(id);
    if (it == m_Sounds.end())
        return;
    m_Sounds.erase(it);
    m_Backend->stop(id);
}

void AudioEngine::pause(int id)
{
    auto it = m_Sounds.find(id);
    if (it == m_Sounds.end() || it->second.state != kPlaying)
        return;
    it->second.state = kPaused;
    it->second.pausedByAll = false;
    m_Backend->pause(id);
}

void AudioEngine::resume(int id)
{
    auto it = m_Sounds.find(id);
    if (it == m_Sounds.end() || it->second.state != kPaused)
        return;
    it->second.state = kPlaying;
    it->second.pausedByAll = false;
    m_Backend->resume(id);
}

void AudioEngine::setVolume(int id, float volume)
{
    if (m_Sounds.count(id))
        m_Backend->setVolume(id, ClampVolume(volume));
}

void AudioEngine::stopAll()
{
    if (!m_Backend)
        return;
    m_Sounds.clear();
    m_Backend->stopAll();
}

void AudioEngine::pauseAll()
{
    for (auto& [id, sound] : m_Sounds) {
        if (sound.state != kPlaying)
            continue;
        sound.state = kPaused;
        sound.pausedByAll = true;
        m_Backend->pause(id);
    }
}

void AudioEngine::resumeAll()
{
    for (auto& [id, sound] : m_Sounds) {
        if (sound.state != kPaused || !sound.pausedByAll)
            continue;
        sound.state = kPlaying;
        sound.pausedByAll = false;
        m_Backend->resume(id);
    }
}

void AudioEngine::clearAudioCache()
{
    if (m_Backend)
        m_Backend->clearAudioCache();
}

void AudioEngine::OnEnded(int id)
{
    // An end can arrive after the sound was stopped; erasing an unknown id does nothing, and the
    // ids of started sounds are not reused, so a newer sound is not hit.
    m_Sounds.erase(id);
}

} // namespace zvengine
