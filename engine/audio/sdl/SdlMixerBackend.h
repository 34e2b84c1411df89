#pragma once

#include "engine/audio/AudioBackend.h"

#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

struct Mix_Chunk;

namespace zvengine {

class MainQueue;

// Plays real files (WAV, MP3, OGG) through SDL2_mixer, one mixer channel per
// sound, decoded files cached by path. A sound that ends by itself is
// reported from the mixer's thread through MainQueue, so the engine learns
// of it on the main thread. SDL2_mixer is process-wide: one backend at a
// time.
class SdlMixerBackend : public AudioBackend {
public:
    static constexpr int kChannels = 32;

    // Null when the audio device cannot be opened (the caller keeps a
    // recording backend then).
    static std::unique_ptr<SdlMixerBackend> Open(MainQueue* queue = nullptr, int channels = kChannels);
    ~SdlMixerBackend() override;

    bool play(int id, const std::string& file, const std::string& fullPath, bool loop, float volume) override;
    void stop(int id) override;
    void pause(int id) override;
    void resume(int id) override;
    void setVolume(int id, float volume) override;
    void stopAll() override;
    void clearAudioCache() override;

    size_t cachedCount() const { return m_Cache.size(); }

private:
    struct Cached {
        Mix_Chunk* chunk = nullptr;
        int users = 0;
        bool dropWhenIdle = false;
    };

    SdlMixerBackend(MainQueue* queue, int channels);
    static void OnChannelFinished(int channel);
    int ChannelOf(int id) const;
    int Detach(int id);
    void Release(int id);

    MainQueue* m_pQueue;
    std::shared_ptr<int> m_Alive = std::make_shared<int>(0);

    // Shared with the mixer's thread.
    mutable std::mutex m_Mutex;
    std::vector<int> m_IdOnChannel;
    std::map<int, int> m_ChannelOfId;

    // Main thread only.
    std::map<std::string, Cached> m_Cache;
    std::map<int, std::string> m_PathOfId;
};

} // namespace zvengine
