/*
 * Gives each sound a mixer channel and plays it from a cache of decoded files with a user count.
 * play claims a channel under m_Mutex; the claim ends either in Detach, when the game stops the
 * sound, or in the finished callback, when it runs out. The callback touches only the two channel
 * tables and posts the rest to the main thread, where Release gives up the cached file and the end
 * is reported. The cache and the path table therefore need no lock.
 */
#include "engine/audio/sdl/SdlMixerBackend.h"

#include "engine/platform/MainQueue.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <dlfcn.h>

#include <algorithm>
#include <cstdio>

namespace zvengine {

namespace {

// The mixer's finished callback carries only a channel number, so it finds the backend through
// this pointer. It also makes Open refuse a second backend.
SdlMixerBackend* g_pOpen = nullptr;

int MixVolume(float v)
{
    // Rounds to the nearest step of the mixer's 0..128 scale: 0.7 gives 89.6 + 0.5, cut to 90.
    return std::clamp(int(v * MIX_MAX_VOLUME + 0.5f), 0, MIX_MAX_VOLUME);
}

// ALSA's own library writes several lines to standard error when no sound
// card exists, before SDL can report it once. SDL loads the library itself,
// so a handler set here (the same loaded library) keeps those lines back.
void DropSoundLibraryMessage(const char*, int, const char*, int, const char*, ...) {}

void QuietSoundLibrary()
{
    static bool done = false;
    if (done)
        return;
    done = true;
    // The handle is not closed: the handler belongs to this loaded copy and would be lost if the
    // library were unloaded.
    void* alsa = dlopen("libasound.so.2", RTLD_NOW | RTLD_GLOBAL);
    if (!alsa)
        return;
    using Handler = void (*)(const char*, int, const char*, int, const char*, ...);
    using SetHandler = int (*)(Handler);
    if (auto set = reinterpret_cast<SetHandler>(dlsym(alsa, "snd_lib_error_set_handler")))
        set(&DropSoundLibraryMessage);
}

} // namespace

std::unique_ptr<SdlMixerBackend> SdlMixerBackend::Open(MainQueue* queue, int channels)
{
    if (g_pOpen || channels < 1)
        return nullptr;
    QuietSoundLibrary();
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        std::fprintf(stderr, "audio: no sound device (%s); the game runs silent\n", SDL_GetError());
        return nullptr;
    }
    Mix_Init(MIX_INIT_MP3 | MIX_INIT_OGG);
    // A buffer of 2048 frames at 44100 Hz is about 46 ms of sound, which bounds how soon a started
    // sound can be heard.
    if (Mix_OpenAudio(44100, MIX_DEFAULT_FORMAT, 2, 2048) != 0) {
        std::fprintf(stderr, "audio: no sound device (%s); the game runs silent\n", Mix_GetError());
        Mix_Quit();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return nullptr;
    }
    return std::unique_ptr<SdlMixerBackend>(new SdlMixerBackend(queue ? queue : MainQueue::Instance(), channels));
}

SdlMixerBackend::SdlMixerBackend(MainQueue* queue, int channels) : m_pQueue(queue)
{
    // The table follows the number of channels the mixer really allocated. An entry of 0 means a
    // free channel, which works because sound ids are positive.
    int got = Mix_AllocateChannels(channels);
    m_IdOnChannel.assign(size_t(std::max(got, 0)), 0);
    g_pOpen = this;
    Mix_ChannelFinished(&SdlMixerBackend::OnChannelFinished);
}

SdlMixerBackend::~SdlMixerBackend()
{
    {
        // With the tables emptied first, the callbacks that halting runs find no id and post
        // nothing.
        std::lock_guard<std::mutex> lock(m_Mutex);
        std::fill(m_IdOnChannel.begin(), m_IdOnChannel.end(), 0);
        m_ChannelOfId.clear();
    }
    Mix_HaltChannel(-1);
    Mix_ChannelFinished(nullptr);
    // Chunks are freed only now that the channels are halted, since a playing channel still reads
    // its chunk.
    for (auto& [path, cached] : m_Cache)
        Mix_FreeChunk(cached.chunk);
    Mix_CloseAudio();
    Mix_Quit();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    g_pOpen = nullptr;
}

void SdlMixerBackend::OnChannelFinished(int channel)
{
    SdlMixerBackend* self = g_pOpen;
    if (!self)
        return;
    int id = 0;
    {
        std::lock_guard<std::mutex> lock(self->m_Mutex);
        if (channel < 0 || size_t(channel) >= self->m_IdOnChannel.size() || !self->m_IdOnChannel[size_t(channel)])
            return; // stopped by the game: already detached
        id = self->m_IdOnChannel[size_t(channel)];
        self->m_IdOnChannel[size_t(channel)] = 0;
        self->m_ChannelOfId.erase(id);
    }
    // Posted after the lock is released. The task may run once the backend is gone, so it must
    // test alive before it uses self.
    self->m_pQueue->post([self, alive = std::weak_ptr<int>(self->m_Alive), id] {
        if (alive.expired())
            return;
        self->Release(id);
        self->reportEnded(id);
    });
}

int SdlMixerBackend::ChannelOf(int id) const
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    auto it = m_ChannelOfId.find(id);
    // Callers must test for -1 before they call the mixer, which takes channel -1 to mean all
    // channels.
    return it == m_ChannelOfId.end() ? -1 : it->second;
}

// Forgets the sound's channel before the mixer is touched, so the finished
// callback that halting runs sees nothing to report. The mixer is never
// called with m_Mutex held: its callback takes both locks the other way.
int SdlMixerBackend::Detach(int id)
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    auto it = m_ChannelOfId.find(id);
    if (it == m_ChannelOfId.end())
        return -1;
    int ch = it->second;
    m_ChannelOfId.erase(it);
    m_IdOnChannel[size_t(ch)] = 0;
    return ch;
}

void SdlMixerBackend::Release(int id)
{
    // A sound can be released twice: stopped by the game after its end was posted but before the
    // task ran. The second call finds no path and leaves the user count alone.
    auto it = m_PathOfId.find(id);
    if (it == m_PathOfId.end())
        return;
    auto c = m_Cache.find(it->second);
    m_PathOfId.erase(it);
    if (c == m_Cache.end())
        return;
    // An idle chunk normally stays cached for the next play; it is freed here only if
    // clearAudioCache asked for it while it was in use.
    if (--c->second.users == 0 && c->second.dropWhenIdle) {
        Mix_FreeChunk(c->second.chunk);
        m_Cache.erase(c);
    }
}

bool SdlMixerBackend::play(int id, const std::string& file, const std::string& fullPath, bool loop, float volume)
{
    if (fullPath.empty())
        return false;
    auto it = m_Cache.find(fullPath);
    if (it == m_Cache.end()) {
        Mix_Chunk* chunk = Mix_LoadWAV(fullPath.c_str());
        if (!chunk) {
            std::fprintf(stderr, "audio: cannot decode %s: %s\n", fullPath.c_str(), Mix_GetError());
            return false;
        }
        it = m_Cache.emplace(fullPath, Cached{chunk, 0, false}).first;
    }
    // A channel is free once its sound was stopped or its end was seen.
    int ch = -1;
    {
        // The channel is claimed before the sound starts. A very short sound could otherwise
        // finish on the mixer's thread before its id was entered, and its end would be lost.
        std::lock_guard<std::mutex> lock(m_Mutex);
        for (size_t i = 0; i < m_IdOnChannel.size(); ++i)
            if (!m_IdOnChannel[i]) {
                ch = int(i);
                m_IdOnChannel[i] = id;
                m_ChannelOfId[id] = ch;
                break;
            }
    }
    if (ch < 0)
        return false;
    // The volume goes on the halted channel first, so the sound never starts loud.
    Mix_Volume(ch, MixVolume(volume));
    // The loop count is the number of repeats after the first pass: 0 plays once, -1 repeats
    // without end.
    if (Mix_PlayChannel(ch, it->second.chunk, loop ? -1 : 0) < 0) {
        Detach(id);
        return false;
    }
    // Counting after the start is early enough, because the matching Release runs on this same
    // thread. A new play also cancels a pending drop.
    it->second.users++;
    it->second.dropWhenIdle = false;
    m_PathOfId[id] = fullPath;
    return true;
}

void SdlMixerBackend::stop(int id)
{
    int ch = Detach(id);
    if (ch >= 0)
        Mix_HaltChannel(ch);
    Release(id);
}

void SdlMixerBackend::pause(int id)
{
    int ch = ChannelOf(id);
    if (ch >= 0)
        Mix_Pause(ch);
}

void SdlMixerBackend::resume(int id)
{
    int ch = ChannelOf(id);
    if (ch >= 0)
        Mix_Resume(ch);
}

void SdlMixerBackend::setVolume(int id, float volume)
{
    int ch = ChannelOf(id);
    if (ch >= 0)
        Mix_Volume(ch, MixVolume(volume));
}

void SdlMixerBackend::stopAll()
{
    {
        std::lock_guard<std::mutex> lock(m_Mutex);
        std::fill(m_IdOnChannel.begin(), m_IdOnChannel.end(), 0);
        m_ChannelOfId.clear();
    }
    Mix_HaltChannel(-1);
    // Release erases from m_PathOfId, so the ids are copied before the loop that calls it.
    std::vector<int> ids;
    for (const auto& [id, path] : m_PathOfId)
        ids.push_back(id);
    for (int id : ids)
        Release(id);
}

void SdlMixerBackend::clearAudioCache()
{
    for (auto it = m_Cache.begin(); it != m_Cache.end();) {
        if (it->second.users == 0) {
            Mix_FreeChunk(it->second.chunk);
            it = m_Cache.erase(it);
        } else {
            it->second.dropWhenIdle = true;
            ++it;
        }
    }
}

} // namespace zvengine
