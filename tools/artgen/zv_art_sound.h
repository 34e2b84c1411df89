#pragma once

// Placeholder sounds. The game names its sounds "....mp3"; a placeholder is
// a 16-bit mono PCM WAV file stored under that name. The desktop mixer
// decodes a file by its first bytes ("RIFF ... WAVE"), not by its name, so
// it plays the placeholder; no MP3 encoder is needed to build the content.
//
// Looks: "tone" (one short note that fades out), "jingle" (three rising
// notes: results and scores), "music" (a four-note figure that loops
// seamlessly). The pitch comes from the file name, so every sound is told
// apart by ear.

#include <cstdint>
#include <string>
#include <vector>

namespace zvart {

constexpr int kSoundRate = 22050;

bool IsSoundLook(const std::string& kind);
std::vector<int16_t> SoundSamples(const std::string& kind, const std::string& name, int millis);

} // namespace zvart
