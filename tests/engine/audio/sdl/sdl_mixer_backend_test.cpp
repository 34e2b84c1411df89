/*
 * Plays real WAV files through the SDL_mixer backend with an AudioEngine on top. The files are
 * generated into a temporary directory, and sound runs in real time on SDL's dummy driver, so the
 * tests sleep for longer than a file lasts where they wait for an end or want to see that none
 * comes. Ends are delivered through the MainQueue and change the engine's state only when the test
 * drains it.
 */
#include "engine/audio/AudioEngine.h"
#include "engine/audio/sdl/SdlMixerBackend.h"
#include "engine/platform/MainQueue.h"
#include "support/zv_test_support.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <thread>

using zvengine::AudioEngine;
using zvengine::MainQueue;
using zvengine::SdlMixerBackend;

namespace {

// A mono 16-bit PCM WAV file of the given length, a quiet square wave.
std::string Wav(int millis)
{
    // For 80 ms this gives 22050 * 80 / 1000 = 1764 samples and 3528 data bytes. The product fits
    // 32 bits up to about 194 seconds.
    const uint32_t rate = 22050;
    const uint32_t samples = rate * uint32_t(millis) / 1000;
    const uint32_t dataLen = samples * 2;
    std::string w;
    // WAV numbers are little-endian, so the bytes are pushed lowest first whatever the order of
    // the host.
    auto u32 = [&](uint32_t v) {
        for (int i = 0; i < 4; ++i)
            w.push_back(char((v >> (8 * i)) & 0xff));
    };
    auto u16 = [&](uint16_t v) {
        w.push_back(char(v & 0xff));
        w.push_back(char(v >> 8));
    };
    w += "RIFF";
    // The RIFF size leaves out its own 8-byte chunk header: 36 bytes of header remain before the
    // samples.
    u32(36 + dataLen);
    w += "WAVEfmt ";
    // The format chunk: 16 bytes long, PCM, one channel, sample rate, bytes per second, bytes per
    // frame, bits per sample.
    u32(16);
    u16(1);
    u16(1);
    u32(rate);
    u32(rate * 2);
    u16(2);
    u16(16);
    w += "data";
    u32(dataLen);
    // The sign flips every 50 samples, so one wave takes 100 samples, about 220 Hz. The cast keeps
    // the two's complement bits of -800.
    for (uint32_t i = 0; i < samples; ++i)
        u16(uint16_t((i / 50) % 2 ? 800 : -800));
    return w;
}

// Drains the queue on the calling thread until done() holds or the time is up. The condition is
// asked once more at the end, so a change made by the last drain still counts as success.
bool PumpUntil(MainQueue& q, const std::function<bool()>& done, int waitMs = 5000)
{
    auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(waitMs);
    while (!done() && std::chrono::steady_clock::now() < end) {
        q.drain();
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return done();
}

} // namespace

TEST(SdlMixerBackend, PlaysRealFilesAndReportsTheirEndOnTheMainThread)
{
    // No sound card in tests: SDL's dummy driver plays in real time into nothing.
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    // Declared before the engine, so it outlives the backend that posts to it.
    MainQueue queue;
    auto backend = SdlMixerBackend::Open(&queue);
    ASSERT_NE(backend, nullptr);
    // Kept to ask for the cache size after the engine has taken the backend.
    SdlMixerBackend* sdl = backend.get();
    AudioEngine audio(std::move(backend));

    zvtest::TempDir dir;
    zvtest::WritePlainFile(dir.file("short.wav"), Wav(80));
    zvtest::WritePlainFile(dir.file("music.wav"), Wav(200));
    zvtest::WritePlainFile(dir.file("broken.wav"), "RIFF nonsense");

    int music = audio.play(dir.file("music.wav"), true, 0.5f);
    int effect = audio.play(dir.file("short.wav"), false, 1.0f);
    ASSERT_GT(music, 0);
    ASSERT_GT(effect, 0);
    EXPECT_EQ(audio.getState(music), AudioEngine::kPlaying);

    audio.pause(music);
    EXPECT_EQ(audio.getState(music), AudioEngine::kPaused);
    audio.resume(music);
    audio.setVolume(music, 0.2f);

    // The one-shot effect ends by itself; the looped music plays on.
    EXPECT_TRUE(PumpUntil(queue, [&] { return audio.getState(effect) == AudioEngine::kNone; }));
    // Longer than the 200 ms of the music file, so it has passed its end at least once; a wrongly
    // reported end would be delivered by the next drain.
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    queue.drain();
    EXPECT_EQ(audio.getState(music), AudioEngine::kPlaying);

    testing::internal::CaptureStderr();
    EXPECT_EQ(audio.play(dir.file("missing.wav"), false, 1.0f), AudioEngine::kNoSound);
    EXPECT_EQ(audio.play(dir.file("missing.wav"), false, 1.0f), AudioEngine::kNoSound);
    EXPECT_EQ(audio.play(dir.file("broken.wav"), false, 1.0f), AudioEngine::kNoSound);
    std::string err = testing::internal::GetCapturedStderr();
    size_t first = err.find("missing.wav");
    ASSERT_NE(first, std::string::npos) << err;
    EXPECT_EQ(err.find("missing.wav", first + 1), std::string::npos) << err;

    // Uncaching keeps the file of the playing music until it stops.
    audio.clearAudioCache();
    // The effect has ended and its file is dropped at once; the music's file goes when the music
    // stops.
    EXPECT_EQ(sdl->cachedCount(), 1u);
    audio.stop(music);
    EXPECT_EQ(audio.getState(music), AudioEngine::kNone);
    EXPECT_EQ(sdl->cachedCount(), 0u);

    // A stopped sound never reports an end later.
    int again = audio.play(dir.file("short.wav"), false, 1.0f);
    audio.stopAll();
    // The effect lasts 80 ms, so an end reported in spite of the stop would have arrived by now.
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    queue.drain();
    EXPECT_EQ(audio.getState(again), AudioEngine::kNone);
    EXPECT_EQ(queue.pending(), 0u);
}

TEST(SdlMixerBackend, RunsOutOfChannelsWithoutTakingOneThatPlays)
{
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    MainQueue queue;
    // Two channels, so the third looped sound finds none free.
    auto backend = SdlMixerBackend::Open(&queue, 2);
    ASSERT_NE(backend, nullptr);
    AudioEngine audio(std::move(backend));
    zvtest::TempDir dir;
    zvtest::WritePlainFile(dir.file("loop.wav"), Wav(100));
    // Keeps what the refused play may print out of the test log; the text is not checked.
    testing::internal::CaptureStderr();
    int a = audio.play(dir.file("loop.wav"), true, 1.0f);
    int b = audio.play(dir.file("loop.wav"), true, 1.0f);
    int c = audio.play(dir.file("loop.wav"), true, 1.0f);
    testing::internal::GetCapturedStderr();
    EXPECT_GT(a, 0);
    EXPECT_GT(b, 0);
    EXPECT_EQ(c, AudioEngine::kNoSound);
    // One channel is free again and the next play gets it, while b plays on undisturbed.
    audio.stop(a);
    EXPECT_GT(audio.play(dir.file("loop.wav"), true, 1.0f), 0);
    EXPECT_EQ(audio.getState(b), AudioEngine::kPlaying);
}
