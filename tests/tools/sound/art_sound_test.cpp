// The generated sound placeholders carry ".mp3" names but WAV data; the
// desktop mixer must still open and play them.
#include "engine/audio/AudioEngine.h"
#include "engine/audio/sdl/SdlMixerBackend.h"
#include "engine/platform/MainQueue.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

using zvengine::AudioEngine;
using zvengine::MainQueue;
using zvengine::SdlMixerBackend;

TEST(GeneratedSounds, PlayOnTheDesktopMixerUnderTheirMp3Names)
{
    // No sound card in tests: SDL's dummy driver plays into nothing.
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    MainQueue queue;
    auto backend = SdlMixerBackend::Open(&queue);
    ASSERT_NE(backend, nullptr);
    AudioEngine audio(std::move(backend));
    const std::string root = ZV_PACKED_CONTENT_DIR;
    for (const char* file : {"audio/effect/move_click.mp3", "audio/effect/expld3.mp3", "audio/effect/win.mp3",
                             "audio/map1000.mp3", "base/dl_click.mp3"}) {
        int id = audio.play(root + "/" + file, false, 0.5f);
        EXPECT_GT(id, 0) << file;
        EXPECT_NE(audio.getState(id), -1) << file;
    }
    audio.stopAll();
}
