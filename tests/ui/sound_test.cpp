/*
 * Checks what the sound helpers send to the audio player by writing the recorded calls as lines of
 * text and comparing the whole list, order included. A RecordedSound has to exist before the first
 * sound is played, as it puts the recorder in place that Calls() reads. The tests cover paths that
 * are refused, volumes taken from the settings record, and control of a playing sound by its id.
 */
#include "sound_test.h"

#include "ui/ZVUiClientLinks.h"
#include "ui/zvCom.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using zvengine::AudioEngine;
using Op = zvengine::RecordingAudioBackend::Op;
using Call = zvengine::RecordingAudioBackend::Call;

// op file loop volume, one text per call.
std::vector<std::string> Calls(const zvtest::RecordedSound& sound)
{
    std::vector<std::string> out;
    for (const Call& c : sound.recorder().calls()) {
        // Indexed by the value of Op, so the order must follow that enum. Just play and volume add
        // arguments; std::to_string prints six decimals, so 0.25f reads "0.250000". Ids are left
        // out, so a line does not tell which sound was paused or stopped.
        static const char* names[] = {"play", "stop", "pause", "resume", "volume", "stopall", "uncache"};
        std::string line = names[int(c.op)];
        if (c.op == Op::Play)
            line += " " + c.file + (c.loop ? " loop " : " once ") + std::to_string(c.volume);
        if (c.op == Op::SetVolume)
            line += " " + std::to_string(c.volume);
        out.push_back(line);
    }
    return out;
}

TEST(Sound, APathWithAQuestionMarkAnywherePlaysNothing)
{
    zvtest::RecordedSound sound;
    for (const char* path : {"?", "audio/effect/?.mp3", "audio/effect/ok.mp3?", "?audio/ok.mp3", "a?b"}) {
        SCOPED_TRACE(path);
        EXPECT_EQ(zvCom::playAudio(path, false, 1), 0);
        EXPECT_EQ(zvCom::playAudio(path, true, 0.5f), 0);
    }
    EXPECT_EQ(zvCom::playAudio(nullptr, false, 1), 0);
    // The silent name of a table goes through the screens' helpers too.
    EXPECT_EQ(zvCom::playEffect("?"), 0);
    // An id of 0 alone could hide a call that was made and failed, so the recorder must be empty
    // too.
    EXPECT_TRUE(sound.recorder().calls().empty());

    int id = zvCom::playAudio("audio/effect/ok.mp3", false, 0.25f);
    EXPECT_GT(id, 0);
    EXPECT_EQ(zvCom::getState(id), AudioEngine::kPlaying);
    EXPECT_EQ(Calls(sound), (std::vector<std::string>{"play audio/effect/ok.mp3 once 0.250000"}));
    // The app shell's sound seam is the same rule.
    ZVSoundPlayer player;
    EXPECT_EQ(player.playAudio("audio/effect/?.mp3", false, 1), 0);
    EXPECT_GT(player.playAudio("audio/effect/pay.mp3", true, 0.5f), id);
}

TEST(Sound, EffectsAndMusicPlayAtTheVolumesOfTheSettingsRecord)
{
    struct Case {
        bool musicOn;
        float music;
        bool effectOn;
        float effect;
        // What should reach the player: the stored volume if its switch is on, else 0. In the
        // second row music is stored as 0.6 but heard at 0.
        float heardMusic, heardEffect;
    } cases[] = {
        {true, 0.6f, true, 0.8f, 0.6f, 0.8f},
        {false, 0.6f, true, 0.3f, 0, 0.3f},
        {true, 1, false, 0.8f, 1, 0},
        {false, 0.5f, false, 0.5f, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.music) + " " + std::to_string(c.effect));
        zvtest::RecordedSound sound;
        // Set after the RecordedSound is made, because its constructor saves the settings that its
        // destructor restores.
        zvtest::RecordedSound::SetVolumes(c.musicOn, c.music, c.effectOn, c.effect);
        // Muted sounds are still played and get an id; the last row expects all four plays with
        // volume 0.
        EXPECT_GT(zvCom::playEffect("open_ui"), 0);
        EXPECT_GT(zvCom::playDialogClick(), 0);
        EXPECT_GT(zvCom::playMapMusic(501), 0);
        EXPECT_GT(zvCom::playMusic("main"), 0);
        std::string music = std::to_string(c.heardMusic), effect = std::to_string(c.heardEffect);
        EXPECT_EQ(Calls(sound), (std::vector<std::string>{
                                    "play audio/effect/open_ui.mp3 once " + effect,
                                    "play base/dl_click.mp3 once " + effect,
                                    // Music starts alone, with the cache dropped.
                                    "stopall",
                                    "uncache",
                                    "play audio/map501.mp3 loop " + music,
                                    "stopall",
                                    "uncache",
                                    "play audio/main.mp3 loop " + music,
                                }));
        // The two stopalls ended the effects and the map music, so just the last music is left.
        EXPECT_EQ(AudioEngine::Instance()->soundCount(), 1u);
    }
}

TEST(Sound, TheControlsOfAPlayingSoundReachTheAudioPlayer)
{
    zvtest::RecordedSound sound;
    int engine = zvCom::playAudio("audio/effect/tank_move.mp3", true, 0.8f);
    int shot = zvCom::playAudio("audio/effect/fire.mp3", false, 1);
    zvCom::pause(engine);
    EXPECT_EQ(zvCom::getState(engine), AudioEngine::kPaused);
    zvCom::resume(engine);
    zvCom::setVolume(engine, 0.4f);
    EXPECT_EQ(zvCom::getState(engine), AudioEngine::kPlaying);
    zvCom::stop(shot);
    EXPECT_EQ(zvCom::getState(shot), AudioEngine::kNone);
    zvCom::stopAll();
    zvCom::clearAudioCache();
    // stopAll() must clear the state of a sound that was not stopped by its own id. getState()
    // leaves no line in the list below.
    EXPECT_EQ(zvCom::getState(engine), AudioEngine::kNone);
    EXPECT_EQ(Calls(sound), (std::vector<std::string>{
                                "play audio/effect/tank_move.mp3 loop 0.800000",
                                "play audio/effect/fire.mp3 once 1.000000",
                                "pause",
                                "resume",
                                "volume 0.400000",
                                "stop",
                                "stopall",
                                "uncache",
                            }));
}

} // namespace
