// The player drives and fires in the desktop game: after the guest login the
// tutorial camera tour ends on the own tank, D held for a second moves it to
// the right (the camera follows it, so the map slides left under it) and J
// fires a shot that ends in an explosion. The keys go through SDL's event
// queue at seconds of the game's frame clock, so a slow machine plays the
// same frames.

#include "engine/render/Image.h"
#include "game_local_server.h"
#include "game_run_util.h"
#include "support/zv_test_support.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace {

using zvengine::Color4B;
using zvengine::Image;
using zvgametest::GuestArgs;
using zvgametest::LocalAccountServer;

struct Cell {
    int x = 0, y = 0;
};

// The own tank's cell of each battle frame written, in order.
std::vector<Cell> OwnTankCells(const std::string& log)
{
    std::vector<Cell> cells;
    const std::string key = "zvgame: own tank at cell (";
    for (size_t at = log.find(key); at != std::string::npos; at = log.find(key, at + 1)) {
        Cell c;
        if (std::sscanf(log.c_str() + at + key.size(), "%d, %d)", &c.x, &c.y) == 2)
            cells.push_back(c);
    }
    return cells;
}

int Difference(Color4B a, Color4B b)
{
    return std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b);
}

// The shift s (in pixels) for which after(x) best matches before(x + s) in
// the band of the map right of the own tank, under the hint line and above
// the fire buttons: how far the map slid left between the frames. Only the
// coloured points are compared (bricks, roads, trees, buildings): the grass
// and the light cell marks on it repeat every cell and match at any shift.
constexpr int kBandTop = 190, kBandBottom = 420, kBandLeft = 760, kBandRight = 1200;

int MapSlideLeft(const Image& before, const Image& after, double& matchAtBest, double& matchAtZero)
{
    std::map<uint32_t, int> counts;
    for (int y = kBandTop; y < kBandBottom; y += 3)
        for (int x = kBandLeft; x < kBandRight; x += 3) {
            const Color4B p = after.pixelAt(x, y);
            ++counts[uint32_t(p.r) << 16 | uint32_t(p.g) << 8 | p.b];
        }
    const uint32_t c =
        std::max_element(counts.begin(), counts.end(), [](auto& l, auto& r) { return l.second < r.second; })->first;
    const Color4B grass{uint8_t(c >> 16), uint8_t(c >> 8), uint8_t(c), 255};
    std::vector<std::pair<int, int>> features;
    for (int y = kBandTop; y < kBandBottom; y += 3)
        for (int x = kBandLeft; x < kBandRight; x += 3) {
            const Color4B p = after.pixelAt(x, y);
            const bool light = p.r > 150 && p.g > 150 && p.b > 150;
            if (Difference(p, grass) > 60 && !light)
                features.emplace_back(x, y);
        }
    auto mismatch = [&](int s) {
        long sum = 0, n = 0;
        for (auto [x, y] : features)
            if (x + s < 1334) {
                sum += Difference(after.pixelAt(x, y), before.pixelAt(x + s, y));
                ++n;
            }
        return n ? double(sum) / double(n) : std::numeric_limits<double>::max();
    };
    int best = 0;
    matchAtBest = matchAtZero = mismatch(0);
    for (int s = 1; s <= 300; ++s) {
        const double m = mismatch(s);
        if (m < matchAtBest) {
            matchAtBest = m;
            best = s;
        }
    }
    return best;
}

// Pixels of an explosion's fire (the orange disc of the placeholder art) in
// the row of the own tank, right of it, where its shot flies.
int FirePixels(const Image& frame)
{
    int n = 0;
    for (int y = 300; y < kBandBottom + 20; y += 2)
        for (int x = 690; x < kBandRight; x += 2) {
            const Color4B p = frame.pixelAt(x, y);
            n += p.r > 200 && p.g > 60 && p.g < 200 && p.b < 90 && p.r - p.g > 40;
        }
    return n;
}

TEST(DesktopBattle, HoldingDMovesTheOwnTankRightAndJFiresAShotThatEndsInAnExplosion)
{
    zvtest::TempDir dir;
    LocalAccountServer server(dir.file("accounts.db"));
    std::vector<std::string> args = GuestArgs(dir, server.address(), "Driver");
    const std::string before = dir.file("before.png"), moved = dir.file("moved.png");
    // The camera tour of the tutorial map ends on the own tank before 11 s.
    args.insert(args.end(), {"--timeout", "120", "--battle-shot", "11.5:" + before, "--battle-key", "12:d:1",
                             "--battle-shot", "13.4:" + moved, "--battle-key", "14:j:0.1"});
    std::vector<std::string> fire;
    for (int i = 0; i < 20; ++i) {
        char spec[32];
        std::snprintf(spec, sizeof spec, "%.1f:", 14.1 + 0.1 * i);
        fire.push_back(dir.file("fire" + std::to_string(i) + ".png"));
        args.insert(args.end(), {"--battle-shot", spec + fire.back()});
    }
    std::string out;
    ASSERT_EQ(zvgametest::PlayToEnd(args, dir.file("game.log"), server, out), 0) << out;

    // The log: the own tank stood still, then stood cells further right on
    // the same row.
    const std::vector<Cell> cells = OwnTankCells(out);
    ASSERT_GE(cells.size(), 2u) << out;
    EXPECT_GT(cells[1].x, cells[0].x) << out;
    EXPECT_EQ(cells[1].y, cells[0].y) << out;

    // The frames: the camera followed, so the map slid left under the tank.
    Image a, b;
    ASSERT_TRUE(a.initPicture(before));
    ASSERT_TRUE(b.initPicture(moved));
    double best = 0, still = 0;
    const int slide = MapSlideLeft(a, b, best, still);
    // A cell is 24 points of the map, about 45 pixels at the battle
    // camera's height: the map slid by about the cells the tank moved.
    const int cellsMoved = cells[1].x - cells[0].x;
    EXPECT_GE(slide, 30 * cellsMoved) << "the map slid left by " << slide << " px";
    EXPECT_LE(slide, 60 * cellsMoved) << "the map slid left by " << slide << " px";
    EXPECT_LT(best, still) << "the slid map matches better than the unmoved one";

    // J: an explosion's fire shows in the tank's row after the shot.
    const int baseline = FirePixels(b);
    int most = 0;
    for (const std::string& f : fire) {
        Image frame;
        ASSERT_TRUE(frame.initPicture(f)) << f;
        most = std::max(most, FirePixels(frame));
    }
    EXPECT_GT(most, baseline + 20) << "fire pixels: before the shot " << baseline << ", after at most " << most;
}

} // namespace
