/*
 * Turns short names and numbers into full sound paths and frame-name formats and hands them to the
 * engine. The sound helpers add folder, extension and volume and end in playAudio, which filters
 * silent names before the audio player sees them. The animation builders each make a format and a
 * list of frame numbers, and differ only in how that list is ordered. Lists are cut to what the
 * frame cache could possibly satisfy, so a huge count costs no memory.
 */
#include "ui/zvCom.h"

#include "engine/audio/AudioEngine.h"
#include "engine/render/Animation.h"
#include "engine/render/FrameCache.h"
#include "player/PlayerDataBase.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

using zvengine::Animation;
using zvengine::AudioEngine;

namespace {

// The prefix as literal text of a frame-name format.
std::string Literal(const char* text)
{
    // A percent sign in the prefix is doubled so that formatting gives it back as one character:
    // "50%_" becomes "50%%_". A null prefix counts as empty.
    std::string out;
    for (const char* c = text ? text : ""; *c; ++c) {
        out += *c;
        if (*c == '%')
            out += '%';
    }
    return out;
}

std::string NumberedFormat(const char* prefix)
{
    return Literal(prefix) + "%d.png";
}

// A list ends at the first name the cache lacks and its names are distinct,
// so more numbers than the cache has frames, plus one, are never looked up.
// Counting this far only keeps a silly count from filling memory.
int64_t NumberLimit()
{
    return int64_t(zvengine::FrameCache::Instance()->getFrameCount()) + 1;
}

// Up to `limit` numbers of the cycle 1..count begun at (start mod count) + 1,
// forwards or backwards.
std::vector<int> RotatedCycle(int count, int start, bool backwards, int64_t limit)
{
    // With count 4 and start 2, forwards gives 3, 4, 1, 2 and backwards 2, 1, 4, 3, the exact
    // reverse. The sums are 64-bit so that a large start plus count cannot overflow. For a count
    // of 0 or less the loop never runs, so the remainder never divides by zero.
    std::vector<int> out;
    int64_t n = std::min<int64_t>(count, limit);
    for (int64_t k = 0; k < n; ++k) {
        int64_t i = backwards ? int64_t(start) + count - 1 - k : int64_t(start) + k;
        out.push_back(int(i % count) + 1);
    }
    return out;
}

int PlayAt(const std::string& path, bool loop, float volume)
{
    return zvCom::playAudio(path.c_str(), loop, volume);
}

} // namespace

int zvCom::playAudio(const char* path, bool loop, float volume)
{
    // The whole path is searched, so a table name of "?" is still caught after the helpers have
    // made it "audio/effect/?.mp3".
    if (!path || std::strchr(path, '?'))
        return 0;
    return AudioEngine::Instance()->play(path, loop, volume);
}

int zvCom::getState(int id)
{
    return AudioEngine::Instance()->getState(id);
}

void zvCom::stop(int id)
{
    AudioEngine::Instance()->stop(id);
}

void zvCom::pause(int id)
{
    AudioEngine::Instance()->pause(id);
}

void zvCom::resume(int id)
{
    AudioEngine::Instance()->resume(id);
}

void zvCom::stopAll()
{
    AudioEngine::Instance()->stopAll();
}

void zvCom::clearAudioCache()
{
    AudioEngine::Instance()->clearAudioCache();
}

void zvCom::setVolume(int id, float volume)
{
    AudioEngine::Instance()->setVolume(id, volume);
}

int zvCom::playEffect(const char* name)
{
    return name ? PlayAt(std::string("audio/effect/") + name + ".mp3", false, PlayerDataBase::GetEffectVolume()) : 0;
}

// Stopping comes before the name is checked, so a null or "?" name leaves silence rather than the
// old music. It stops running effects too.
int zvCom::playMusic(const char* name)
{
    stopAll();
    clearAudioCache();
    return name ? PlayAt(std::string("audio/") + name + ".mp3", true, PlayerDataBase::GetMusicVolume()) : 0;
}

int zvCom::playMapMusic(int mapId)
{
    // The temporary string lives until the full expression ends, so the pointer stays valid during
    // the call. Map 3 plays "audio/map3.mp3".
    return playMusic(("map" + std::to_string(mapId)).c_str());
}

int zvCom::playDialogClick()
{
    return PlayAt("base/dl_click.mp3", false, PlayerDataBase::GetEffectVolume());
}

Animation* zvCom::createAnimation(const char* prefix, int count, float delay, int hold, int loops)
{
    // With 200 frames in the cache, a count of 1000000 is cut to 201 numbers; at least one of
    // those is missing, so the list would have ended there anyway.
    int n = int(std::min<int64_t>(count, NumberLimit()));
    return Animation::createWithNumberedFrames(NumberedFormat(prefix), zvengine::AscendingFrameNumbers(1, n), delay,
                                               hold, loops);
}

Animation* zvCom::createAnimation2(const char* prefix, int from, int to, float delay, int hold, int loops)
{
    std::vector<int> numbers;
    if (from >= to) {
        // From 5 to 3 gives n = 3 and the numbers 5, 4, 3. The difference is taken in 64 bits
        // because from - to can exceed an int. If the limit cuts n, the low end is dropped and the
        // list still starts at from.
        int64_t n = std::min<int64_t>(int64_t(from) - to + 1, NumberLimit());
        numbers = zvengine::DescendingFrameNumbers(from, int(from - n + 1));
    }
    return Animation::createWithNumberedFrames(NumberedFormat(prefix), numbers, delay, hold, loops);
}

Animation* zvCom::createAnimation3(const char* prefix, const char* numberFormat, int start, int count, float delay,
                                   int hold, int loops)
{
    // Numbers stop at the largest int rather than wrap.
    int64_t n = std::min({int64_t(count), NumberLimit(), int64_t(INT_MAX) - start + 1});
    // Only the prefix is escaped; the caller's number format has to keep its conversion. Prefix
    // "a_", format "%04d", start 7 and count 2 give "a_0007.png" and "a_0008.png".
    std::string format = Literal(prefix) + (numberFormat ? numberFormat : "") + ".png";
    return Animation::createWithNumberedFrames(format, zvengine::AscendingFrameNumbers(start, int(n)), delay, hold,
                                               loops);
}

Animation* zvCom::createAnimation4(const char* prefix, int count, float delay, int start, int loops)
{
    // Separates null for an empty cycle from the animation without frames that a negative count
    // gives.
    if (count == 0)
        return nullptr;
    return Animation::createWithNumberedFrames(NumberedFormat(prefix), RotatedCycle(count, start, false, NumberLimit()),
                                               delay, 0, loops);
}

Animation* zvCom::createAnimation5(const char* prefix, int count, float delay, int start, int loops)
{
    if (count == 0)
        return nullptr;
    // Ends on the frame where createAnimation4 would begin for the same start.
    return Animation::createWithNumberedFrames(NumberedFormat(prefix), RotatedCycle(count, start, true, NumberLimit()),
                                               delay, 0, loops);
}
