#pragma once

namespace zvengine {
class Animation;
}

// The one place through which the game plays sounds and builds frame
// animations: static operations over the engine's audio player and frame
// cache, no state. Main thread only.
//
// Sounds: a path that holds "?" anywhere plays nothing (a sound name that is
// only a question mark is how the tables say "silent"); every other call
// goes straight to the audio player, and a caller that must stop or
// re-volume a sound later keeps its id.
//
// Frame animations: frames named prefix + number + ".png" (the third builder
// formats the number with the caller's format), looked up in the frame cache
// in the builder's order; the first name the cache lacks ends the list. The
// builders return the engine's animation (autoreleased, not running) with
// delay seconds per frame and the loop count given (-1 is the largest
// count, practically forever).
class zvCom {
public:
    zvCom() = delete;

    // The audio id, 0 when nothing plays.
    static int playAudio(const char* path, bool loop, float volume);
    // The audio player's state (-1 none, 0 starting, 1 playing, 2 paused).
    static int getState(int id);
    static void stop(int id);
    static void pause(int id);
    static void resume(int id);
    static void stopAll();
    static void clearAudioCache();
    static void setVolume(int id, float volume);

    // How the screens play their sounds, at the volumes of the settings
    // record (0 while that kind is switched off): an effect "audio/effect/
    // <name>.mp3" once; music "audio/<name>.mp3" or a battle map's
    // "audio/map<id>.mp3" looped, after every other sound stopped and the
    // cache was dropped; the dialog box's click "base/dl_click.mp3".
    static int playEffect(const char* name);
    static int playMusic(const char* name);
    static int playMapMusic(int mapId);
    static int playDialogClick();

    // Frames 1, 2, .., count; after the first frame it is repeated hold more
    // times (hold <= 0: none), so the first picture shows hold + 1 frame times.
    static zvengine::Animation* createAnimation(const char* prefix, int count, float delay, int hold, int loops);
    // Frames from, from - 1, .., to (none for from < to), with hold as above.
    static zvengine::Animation* createAnimation2(const char* prefix, int from, int to, float delay, int hold,
                                                 int loops);
    // The texts of numberFormat (one integer conversion such as "%04d"; any
    // other format gives no frames) for start, .., start + count - 1, with
    // hold as above.
    static zvengine::Animation* createAnimation3(const char* prefix, const char* numberFormat, int start, int count,
                                                 float delay, int hold, int loops);
    // The cycle 1..count begun at frame (start mod count) + 1; no hold. Null
    // for count 0, no frames for a negative count.
    static zvengine::Animation* createAnimation4(const char* prefix, int count, float delay, int start, int loops);
    // The cycle of createAnimation4 in reverse order.
    static zvengine::Animation* createAnimation5(const char* prefix, int count, float delay, int start, int loops);
};
