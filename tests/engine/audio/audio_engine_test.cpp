/*
 * Checks what AudioEngine tells its backend and which state it reports for a sound, using a
 * backend that records the calls it gets. A test acts through the engine, then reads the recorded
 * calls through a raw pointer kept from before the engine took the backend over. Sounds that end
 * by themselves report it through the MainQueue, so a test has to drain the queue before it looks
 * for the new state. The last test builds its own engine to give the recorder a small bound.
 */
#include "engine/audio/AudioEngine.h"
#include "engine/audio/RecordingAudioBackend.h"
#include "engine/platform/MainQueue.h"
#include "support/zv_test_support.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <set>

using zvengine::AudioEngine;
using zvengine::MainQueue;
using zvengine::RecordingAudioBackend;
using Op = RecordingAudioBackend::Op;

namespace {

// The queue is declared first and so destroyed last, after the engine and the backend that was
// given its address.
struct AudioFixture : ::testing::Test {
    MainQueue queue;
    // Not owned: the engine holds the backend, so this is valid only while audio lives.
    RecordingAudioBackend* rec = nullptr;
    std::unique_ptr<AudioEngine> audio;

    void SetUp() override
    {
        // SIZE_MAX as the bound means no call is dropped, so indexes into calls() count from the
        // first call of the test.
        auto backend = std::make_unique<RecordingAudioBackend>(SIZE_MAX, &queue);
        // Taken before the move, which leaves backend empty.
        rec = backend.get();
        audio = std::make_unique<AudioEngine>(std::move(backend));
    }
};

// The defaults are what the recorder leaves in a call without a file, loop flag or volume.
// Checking a pause with op and id alone therefore also checks that the other fields stayed blank.
void ExpectCall(const RecordingAudioBackend::Call& c, Op op, int id, const std::string& file = {}, bool loop = false,
                float volume = 0.0f)
{
    EXPECT_EQ(int(c.op), int(op));
    EXPECT_EQ(c.id, id);
    EXPECT_EQ(c.file, file);
    EXPECT_EQ(c.loop, loop);
    EXPECT_FLOAT_EQ(c.volume, volume);
}

} // namespace

TEST_F(AudioFixture, ScriptedMusicAndEffectsRecordTheExactCallsAndStates)
{
    int music = audio->play("audio/main.mp3", true, 0.6f);
    int effect = audio->play("audio/effect/ok.mp3", false, 0.8f);
    // Later steps use both ids, so the test stops here if either play was refused.
    ASSERT_GT(music, 0);
    ASSERT_GT(effect, 0);
    EXPECT_NE(music, effect);
    EXPECT_EQ(audio->getState(music), AudioEngine::kPlaying);
    EXPECT_EQ(audio->getState(effect), AudioEngine::kPlaying);

    audio->pause(music);
    EXPECT_EQ(audio->getState(music), AudioEngine::kPaused);
    EXPECT_EQ(audio->getState(effect), AudioEngine::kPlaying);
    audio->resume(music);
    EXPECT_EQ(audio->getState(music), AudioEngine::kPlaying);
    audio->setVolume(music, 0.3f);

    // Two sounds are live, yet the backend gets one StopAll with id 0 and no Stop per sound.
    audio->stopAll();
    EXPECT_EQ(audio->getState(music), AudioEngine::kNone);
    EXPECT_EQ(audio->getState(effect), AudioEngine::kNone);
    audio->clearAudioCache();

    int next = audio->play("audio/map1001.mp3", true, 1.0f);
    EXPECT_GT(next, 0);
    // A set drops duplicates, so size 3 means the id given after stopAll differs from both stopped
    // ones.
    EXPECT_EQ(std::set<int>({music, effect, next}).size(), 3u);

    const auto& calls = rec->calls();
    // Eight commands give eight calls; the getState queries in between reach no backend.
    ASSERT_EQ(calls.size(), 8u);
    ExpectCall(calls[0], Op::Play, music, "audio/main.mp3", true, 0.6f);
    ExpectCall(calls[1], Op::Play, effect, "audio/effect/ok.mp3", false, 0.8f);
    ExpectCall(calls[2], Op::Pause, music);
    ExpectCall(calls[3], Op::Resume, music);
    ExpectCall(calls[4], Op::SetVolume, music, {}, false, 0.3f);
    ExpectCall(calls[5], Op::StopAll, 0);
    ExpectCall(calls[6], Op::UncacheAll, 0);
    ExpectCall(calls[7], Op::Play, next, "audio/map1001.mp3", true, 1.0f);
}

TEST_F(AudioFixture, CallsThatDoNotFitTheStateReachNoBackend)
{
    int id = audio->play("audio/a.mp3", true, 0.5f);
    audio->resume(id);    // already playing
    audio->pause(id);
    audio->pause(id);     // already paused
    audio->stop(id);
    audio->stop(id);      // gone
    audio->pause(id);
    audio->setVolume(id, 0.2f);
    audio->pause(12345);  // never played
    EXPECT_EQ(audio->getState(AudioEngine::kNoSound), AudioEngine::kNone);
    EXPECT_EQ(audio->getState(12345), AudioEngine::kNone);

    const auto& calls = rec->calls();
    // Nine commands were given, and only the play, the first pause and the first stop got through.
    ASSERT_EQ(calls.size(), 3u);
    EXPECT_EQ(int(calls[1].op), int(Op::Pause));
    EXPECT_EQ(int(calls[2].op), int(Op::Stop));
}

TEST_F(AudioFixture, VolumesAreClampedToTheUnitRange)
{
    // Finite values are clamped, but NaN and infinity both play silent: 1.5 becomes 1, while
    // infinity becomes 0 and not 1.
    struct Case {
        float given;
        float played;
    } cases[] = {{1.5f, 1.0f}, {-0.5f, 0.0f}, {0.25f, 0.25f}, {std::numeric_limits<float>::quiet_NaN(), 0.0f},
                 {std::numeric_limits<float>::infinity(), 0.0f}};
    for (const Case& c : cases) {
        // Clearing puts this round's play at index 0 and its setVolume at index 1. The second call
        // is recorded even though the volume does not change.
        rec->clear();
        int id = audio->play("audio/v.mp3", true, c.given);
        audio->setVolume(id, c.given);
        ASSERT_EQ(rec->calls().size(), 2u);
        EXPECT_FLOAT_EQ(rec->calls()[0].volume, c.played) << c.given;
        EXPECT_FLOAT_EQ(rec->calls()[1].volume, c.played) << c.given;
    }
}

TEST_F(AudioFixture, ResumeAllResumesOnlyWhatPauseAllPaused)
{
    int music = audio->play("audio/main.mp3", true, 1.0f);
    int engine = audio->play("audio/effect/tank_move.mp3", true, 0.8f);
    audio->pause(engine); // the game paused it itself
    audio->pauseAll();
    EXPECT_EQ(audio->getState(music), AudioEngine::kPaused);
    // Only music comes back. The engine sound was already paused when pauseAll ran, so it is not
    // among the sounds resumeAll may start.
    audio->resumeAll();
    EXPECT_EQ(audio->getState(music), AudioEngine::kPlaying);
    EXPECT_EQ(audio->getState(engine), AudioEngine::kPaused);
    // A sound paused by pauseAll and then resumed by the game is not touched again.
    audio->pauseAll();
    // This takes music out of what pauseAll paused, and the engine sound was never in it, so the
    // resumeAll below finds nothing to do.
    audio->resume(music);
    rec->clear();
    audio->resumeAll();
    EXPECT_TRUE(rec->calls().empty());
}

TEST_F(AudioFixture, OneShotSoundsEndAndLoopsPlayOn)
{
    // With auto end on, a one-shot's end arrives through the queue, as if the file had played out.
    rec->setAutoEnd(true);
    int loop = audio->play("audio/main.mp3", true, 1.0f);
    int once = audio->play("audio/effect/ok.mp3", false, 1.0f);
    int paused = audio->play("audio/effect/pay.mp3", false, 1.0f);
    audio->pause(paused);
    // Only the unpaused one-shot ends here. The paused one keeps its state until it is resumed and
    // the queue is drained again.
    queue.drain();
    EXPECT_EQ(audio->getState(loop), AudioEngine::kPlaying);
    EXPECT_EQ(audio->getState(once), AudioEngine::kNone);
    EXPECT_EQ(audio->getState(paused), AudioEngine::kPaused);
    audio->resume(paused);
    queue.drain();
    EXPECT_EQ(audio->getState(paused), AudioEngine::kNone);
    EXPECT_EQ(audio->soundCount(), 1u);

    // This end takes effect at once, with no drain, and also works on a looped sound.
    rec->endSound(loop);
    EXPECT_EQ(audio->getState(loop), AudioEngine::kNone);
    // An id that ended is never handed out again.
    EXPECT_GT(audio->play("audio/main.mp3", true, 1.0f), paused);
}

TEST_F(AudioFixture, AFileThatCannotPlayGivesNoIdAndIsReportedOnce)
{
    zvtest::TempDir dir;
    zvtest::WritePlainFile(dir.file("here.mp3"), "x");
    // Makes the recorder refuse files that are not on disk; the other tests play names they never
    // create.
    rec->setPlaysMissingFiles(false);

    // All three plays fall inside the capture, so a second report about the same file would show
    // up in err.
    testing::internal::CaptureStderr();
    EXPECT_EQ(audio->play(dir.file("gone.mp3"), false, 1.0f), AudioEngine::kNoSound);
    EXPECT_EQ(audio->play(dir.file("gone.mp3"), true, 1.0f), AudioEngine::kNoSound);
    int here = audio->play(dir.file("here.mp3"), false, 1.0f);
    std::string err = testing::internal::GetCapturedStderr();

    EXPECT_GT(here, 0);
    EXPECT_EQ(audio->getState(here), AudioEngine::kPlaying);
    size_t first = err.find("gone.mp3");
    ASSERT_NE(first, std::string::npos) << err;
    // Searching from one past the first hit finds a second mention, which must not exist although
    // the file was asked for twice.
    EXPECT_EQ(err.find("gone.mp3", first + 1), std::string::npos) << err;
    // The two refused plays leave no record, so the only call is for the file that exists.
    ASSERT_EQ(rec->calls().size(), 1u);
    EXPECT_EQ(rec->calls()[0].file, dir.file("here.mp3"));
}

TEST(AudioRecorder, KeepsOnlyTheNewestCallsWhenBounded)
{
    MainQueue queue;
    auto backend = std::make_unique<RecordingAudioBackend>(3, &queue);
    RecordingAudioBackend* rec = backend.get();
    AudioEngine audio(std::move(backend));
    for (int i = 0; i < 5; ++i)
        audio.play("audio/" + std::to_string(i) + ".mp3", true, 1.0f);
    // Five plays with a bound of 3 drop files 0 and 1, leaving 2, 3 and 4 with the oldest in
    // front.
    ASSERT_EQ(rec->calls().size(), 3u);
    EXPECT_EQ(rec->calls().front().file, "audio/2.mp3");
    EXPECT_EQ(rec->calls().back().file, "audio/4.mp3");
}
