/*
 * Turns two battle-level numbers into a random level and generation. Both entry points pick a row
 * by the level input and differ only in which lo and hi pair of it they roll. They share one
 * generation roll, which depends on the generation input alone.
 */
#include "sim/host/zv_level_bands.h"

#include "foundation/zv_random.h"

namespace {

// Levels of one band of the level input; lo > hi leaves the level unchanged.
struct LevelBand {
    int from;
    int tankLo, tankHi;
    int attachmentLo, attachmentHi;
};

constexpr int kUnchanged = -1;

// Each band runs up to the next band's start; below the first and from the
// last the outputs stay as they were.
const LevelBand kLevelBands[] = {
    {30, 0, 1, 1, 2},
    {50, 0, 2, 1, 3},
    {100, 1, 3, 1, 3},
    {200, 1, 4, 1, 3},
    {300, 2, 4, 1, 3},
    {400, 2, 5, 2, 3},
    {550, 2, 5, 3, 3},
    {700, 3, 6, 3, 3},
    {850, 3, 7, kUnchanged, kUnchanged},
    {1000, kUnchanged, kUnchanged, kUnchanged, kUnchanged},
};

struct GenerationBand {
    int from;
    int base;
    int steps[3]; // chances in order; 0 ends the list
};

const GenerationBand kGenerationBands[] = {
    {80, 0, {30}},
    {90, 0, {40}},
    {100, 0, {50}},
    {120, 0, {60}},
    {130, 0, {60, 10}},
    {150, 0, {70, 15}},
    {180, 0, {80, 30}},
    {200, 0, {80, 50}},
    {250, 1, {70}},
    {275, 1, {60, 30}},
    {300, 1, {70, 40}},
    {350, 1, {80, 60, 30}},
    {400, 1, {80, 70, 50}},
};
// Must not lie below the first generation band's start: RollGeneration relies on finding a band
// from here on.
constexpr int kGenerationZeroBelow = 80;
constexpr int kGenerationUnchangedFrom = 450;

const LevelBand* FindLevelBand(int input)
{
    const LevelBand* found = nullptr;
    // The last band that starts at or below the input wins, so the table must stay in ascending
    // order: 420 passes 400 and stops short of 550. Below 30 the result is null.
    for (const LevelBand& band : kLevelBands) {
        if (input >= band.from)
            found = &band;
    }
    return found;
}

void RollGeneration(int input, int& generation)
{
    if (input < kGenerationZeroBelow) {
        generation = 0;
        return;
    }
    if (input >= kGenerationUnchangedFrom)
        return;
    const GenerationBand* found = nullptr;
    for (const GenerationBand& band : kGenerationBands) {
        if (input >= band.from)
            found = &band;
    }
    int value = found->base;
    // A miss does not end the list; each chance is rolled by itself. Input 360 takes the row of
    // 350: base 1 and three rolls, so the generation ends between 1 and 4.
    for (int chance : found->steps) {
        if (chance == 0)
            break;
        if (GetRandom(0, 100) < chance)
            ++value;
    }
    generation = value;
}

// Only lo is tested: -1 there keeps the caller's level.
void RollLevel(int lo, int hi, int& level)
{
    if (lo != kUnchanged)
        level = GetRandom(lo, hi);
}

} // namespace

void GetLevelAndGenerationByBtLevel(int, int levelInput, int generationInput, int& level, int& generation)
{
    if (const LevelBand* band = FindLevelBand(levelInput))
        RollLevel(band->tankLo, band->tankHi, level);
    RollGeneration(generationInput, generation);
}

void GetAttachmentLevelAndGenerationByBtLevel(int levelInput, int generationInput, int& level, int& generation)
{
    if (const LevelBand* band = FindLevelBand(levelInput))
        RollLevel(band->attachmentLo, band->attachmentHi, level);
    RollGeneration(generationInput, generation);
}
