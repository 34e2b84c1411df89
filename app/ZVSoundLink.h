#pragma once

// Sound playback `zvCom::playAudio` as the app shell uses it: a file played
// once or looped at a volume 0..1; the audio id, 0 when nothing plays.
class ZVSoundLink {
public:
    virtual ~ZVSoundLink() = default;

    virtual int playAudio(const char* path, bool loop, float volume) = 0;
};
