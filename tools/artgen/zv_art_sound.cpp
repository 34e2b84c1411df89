/*
 * Synthesises the samples of a placeholder sound. SoundSamples derives a root pitch from the name,
 * adds the notes of the kind into a buffer of doubles through AddNote, and only then clamps and
 * scales the sum to 16 bits. A kind that is neither music nor jingle gets the single tone.
 */
#include "tools/artgen/zv_art_sound.h"

#include "tools/artgen/zv_art_canvas.h"

#include <algorithm>
#include <cmath>

namespace zvart {

namespace {

constexpr double kTwoPi = 6.283185307179586;

// Semitones count up from 220 Hz, so 12 gives 440.
double NoteHz(int semitones)
{
    return 220.0 * std::pow(2.0, semitones / 12.0);
}

// A note of n samples at hz: soft square-ish wave, short attack, release
// over the tail fraction of the note.
void AddNote(std::vector<double>& out, size_t start, size_t n, double hz, double level, double tail)
{
    // At most 1/200 second, 110 samples. Starting at zero level and falling towards it again lets
    // notes follow each other without a click.
    size_t attack = std::min<size_t>(n / 8, kSoundRate / 200);
    size_t release = size_t(double(n) * tail);
    for (size_t i = 0; i < n && start + i < out.size(); ++i) {
        double env = 1.0;
        if (i < attack)
            env = double(i) / double(attack);
        else if (release > 0 && i + release >= n)
            env = double(n - i) / double(release);
        double phase = kTwoPi * hz * double(i) / kSoundRate;
        out[start + i] += level * env * (std::sin(phase) + 0.3 * std::sin(3 * phase));
    }
}

} // namespace

bool IsSoundLook(const std::string& kind)
{
    return kind == "tone" || kind == "jingle" || kind == "music";
}

std::vector<int16_t> SoundSamples(const std::string& kind, const std::string& name, int millis)
{
    // Widened to 64 bits, since the product would overflow a 32-bit int beyond about 97 seconds.
    size_t total = size_t(int64_t(millis) * kSoundRate / 1000);
    std::vector<double> mix(std::max<size_t>(total, 1), 0.0);
    int root = int(HueOf(name) * 360) % 24;
    if (kind == "music") {
        static const int kFigure[] = {0, 4, 7, 12};
        size_t note = mix.size() / 8;
        for (size_t i = 0; i < 8; ++i)
            AddNote(mix, i * note, note, NoteHz(root + kFigure[i % 4]), 0.18, 0.3);
    } else if (kind == "jingle") {
        size_t note = mix.size() / 3;
        for (size_t i = 0; i < 3; ++i)
            AddNote(mix, i * note, note, NoteHz(root + 12 + int(i) * 4), 0.22, 0.4);
    } else {
        AddNote(mix, 0, mix.size(), NoteHz(root + 12), 0.25, 0.8);
    }
    std::vector<int16_t> samples(mix.size());
    for (size_t i = 0; i < mix.size(); ++i)
        samples[i] = int16_t(std::lround(std::clamp(mix[i], -1.0, 1.0) * 32000.0));
    return samples;
}

} // namespace zvart
