/*
 * Lets a test see the calls that reach the audio player: constructing the object copies the
 * settings record and hands the engine a recorder, which recorder() then exposes, and destroying
 * it undoes both.
 */
#pragma once

#include "engine/audio/AudioEngine.h"
#include "engine/audio/RecordingAudioBackend.h"
#include "player/PlayerDataBase.h"

#include <memory>

namespace zvtest {

// The process's audio engine on a fresh recorder for one test, and the
// settings record's volumes; both put back afterwards.
class RecordedSound {
public:
    RecordedSound() : m_Saved(PlayerDataBase::m_settingdata)
    {
        auto backend = std::make_unique<zvengine::RecordingAudioBackend>();
        // Taken before the move, which leaves backend null; the recorder belongs to the engine
        // from then on.
        m_pRecorder = backend.get();
        zvengine::AudioEngine::Instance()->setBackend(std::move(backend));
    }
    ~RecordedSound()
    {
        // The engine is given another backend here, so references from recorder() must not be used
        // beyond this object's life.
        zvengine::AudioEngine::Instance()->setBackend(std::make_unique<zvengine::RecordingAudioBackend>());
        PlayerDataBase::m_settingdata = m_Saved;
    }
    RecordedSound(const RecordedSound&) = delete;
    RecordedSound& operator=(const RecordedSound&) = delete;

    static void SetVolumes(bool musicOn, float music, bool effectOn, float effect)
    {
        SettingData& s = PlayerDataBase::m_settingdata;
        s.bMusicOn = musicOn;
        s.fMusicVolume = music;
        s.bEffectOn = effectOn;
        s.fEffectVolume = effect;
    }

    zvengine::RecordingAudioBackend& recorder() const { return *m_pRecorder; }

private:
    SettingData m_Saved;
    zvengine::RecordingAudioBackend* m_pRecorder = nullptr;
};

} // namespace zvtest
