/*
 * Runs two band functions over many seeded rolls and compares the set of values seen with the
 * exact set expected for each input. Inputs sit on both sides of the band edges, so an edge that
 * moves between two different sets changes a result. Outputs start from a preset outside the
 * expected ranges, which makes an output that was left alone visible as a value of its own. The
 * last test measures a frequency instead, because a set cannot show how likely a value is.
 */
#include "sim/host/zv_level_bands.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <set>

namespace {

constexpr int kPreset = 77; // what "unchanged" leaves
// The sets are compared for equality, so each value of a band has to turn up at least once in this
// many rolls.
constexpr int kRolls = 400;

enum class Output { tankLevel, attachmentLevel, generation };

// Every value the output takes over many seeded rolls.
std::set<int> Rolls(Output which, int input)
{
    std::set<int> seen;
    // The seed depends on the input alone, so a failing case repeats: 30 gives 30 * 31 + 5 = 935.
    // The cast lets a negative input wrap.
    std::srand(unsigned(input) * 31u + 5u);
    for (int i = 0; i < kRolls; ++i) {
        int level = kPreset, generation = kPreset;
        // 500 lies past the last generation band, which ends at 449, and a tank level input of 0
        // lies below the first level band at 30.
        if (which == Output::tankLevel)
            GetLevelAndGenerationByBtLevel(1, input, 500, level, generation);
        else if (which == Output::attachmentLevel)
            GetAttachmentLevelAndGenerationByBtLevel(input, 500, level, generation);
        else
            GetLevelAndGenerationByBtLevel(1, 0, input, level, generation);
        // The other output is outside every band and stays as preset.
        EXPECT_EQ(which == Output::generation ? level : generation, kPreset);
        seen.insert(which == Output::generation ? generation : level);
    }
    return seen;
}

std::set<int> Range(int lo, int hi)
{
    std::set<int> values;
    for (int v = lo; v <= hi; ++v)
        values.insert(v);
    return values;
}

struct BandCase {
    int input;
    std::set<int> values;
};

} // namespace

TEST(LevelBandsTest, TankLevelsAtEveryBandBoundary)
{
    const BandCase cases[] = {
        {-5, {kPreset}},   {29, {kPreset}},   {30, Range(0, 1)},  {49, Range(0, 1)},  {50, Range(0, 2)},
        {99, Range(0, 2)}, {100, Range(1, 3)}, {199, Range(1, 3)}, {200, Range(1, 4)}, {299, Range(1, 4)},
        {300, Range(2, 4)}, {399, Range(2, 4)}, {400, Range(2, 5)}, {549, Range(2, 5)}, {550, Range(2, 5)},
        {699, Range(2, 5)}, {700, Range(3, 6)}, {849, Range(3, 6)}, {850, Range(3, 7)}, {999, Range(3, 7)},
        {1000, {kPreset}}, {5000, {kPreset}},
    };
    for (const BandCase& c : cases)
        EXPECT_EQ(Rolls(Output::tankLevel, c.input), c.values) << "level input " << c.input;
}

TEST(LevelBandsTest, AttachmentLevelsAtEveryBandBoundary)
{
    const BandCase cases[] = {
        {29, {kPreset}},   {30, Range(1, 2)},  {49, Range(1, 2)},  {50, Range(1, 3)},  {399, Range(1, 3)},
        {400, Range(2, 3)}, {549, Range(2, 3)}, {550, {3}},         {849, {3}},         {850, {kPreset}},
        {1000, {kPreset}},
    };
    for (const BandCase& c : cases)
        EXPECT_EQ(Rolls(Output::attachmentLevel, c.input), c.values) << "level input " << c.input;
}

TEST(LevelBandsTest, GenerationsAtEveryBandBoundary)
{
    // base .. base + number of chance steps; below 80 always 0, from 450 unchanged.
    const BandCase cases[] = {
        {-1, {0}},          {79, {0}},          {80, Range(0, 1)},  {89, Range(0, 1)},  {90, Range(0, 1)},
        {119, Range(0, 1)}, {129, Range(0, 1)}, {130, Range(0, 2)}, {149, Range(0, 2)}, {150, Range(0, 2)},
        {249, Range(0, 2)}, {250, Range(1, 2)}, {274, Range(1, 2)}, {275, Range(1, 3)}, {349, Range(1, 3)},
        {350, Range(1, 4)}, {449, Range(1, 4)}, {450, {kPreset}},   {9999, {kPreset}},
    };
    for (const BandCase& c : cases)
        EXPECT_EQ(Rolls(Output::generation, c.input), c.values) << "generation input " << c.input;
}

TEST(LevelBandsTest, ChanceStepsAddOneBelowTheirPercentOfOneHundredAndOne)
{
    // Band 400..449: 80, 70, 50 in a row on top of base 1. With 8,000 rolls
    // the share of the top value 4 is near 80/101 * 70/101 * 50/101.
    std::srand(11);
    int top = 0;
    const int rolls = 8000;
    for (int i = 0; i < rolls; ++i) {
        int level = 0, generation = 0;
        GetAttachmentLevelAndGenerationByBtLevel(0, 420, level, generation);
        top += generation == 4;
    }
    const double expected = 80.0 / 101 * 70.0 / 101 * 50.0 / 101;
    // The product is about 0.272. Over 8,000 rolls the standard deviation is near 0.005, so 0.03
    // leaves about six of them as margin.
    EXPECT_NEAR(double(top) / rolls, expected, 0.03);
}
