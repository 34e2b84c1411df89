#pragma once

// The engine's audio for the background music that is playing, addressed by
// its audio id. The app binds the engine's audio engine to it.
class ZVMusicLink {
public:
    virtual ~ZVMusicLink() = default;

    virtual void setVolume(int audioId, float volume) = 0;
    virtual void resume(int audioId) = 0;
    virtual void pause(int audioId) = 0;
};
