// The desktop game as a player starts it: under a virtual display (or
// offscreen without one) it reaches the login scene, writes its frame, and
// a guest login against the local account server enters the battle scene,
// where the loading curtain opens on the battle's HUD.

#include "engine/render/Image.h"
#include "game_local_server.h"
#include "game_run_util.h"
#include "player/ZV_DB_PlayerBasePk.h"
#include "support/zv_test_support.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <map>
#include <string>
#include <thread>
#include <vector>

namespace {

using zvgametest::GuestArgs;
using zvgametest::LocalAccountServer;
using zvgametest::Program;

// The player clicks the nickname field, types with key events through SDL's
// queue, accepts the privacy terms and presses Start.
TEST(DesktopGame, AGuestLoginFromTheLoginSceneEntersTheBattleScene)
{
    zvtest::TempDir dir;
    LocalAccountServer server(dir.file("accounts.db"));
    const std::string shot = dir.file("login.png");
    const std::string covered = dir.file("battle_covered.png");
    const std::string opened = dir.file("battle_opened.png");
    std::vector<std::string> args = GuestArgs(dir, server.address(), "Tester");
    args.insert(args.end(), {"--screenshot", shot, "--battle-shot", "0.05:" + covered, "--battle-shot", "3:" + opened});
    Program game;
    ASSERT_TRUE(game.start(args, dir.file("game.log")));
    const int status = game.wait(150);
    server.stop();
    const std::string out = game.output();
    ASSERT_EQ(status, 0) << out;
    EXPECT_EQ(server.nicknames(), std::vector<std::string>{"Tester"}) << "the typed nickname reached the server";
    EXPECT_NE(out.find("zvgame: the login scene shows"), std::string::npos) << out;
    EXPECT_NE(out.find("zvgame: the battle scene is entered"), std::string::npos) << out;
    EXPECT_LT(out.find("zvgame: login scene written to"), out.find("start ConnectServer")) << out;

    // The login scene's frame: the window's size, the layout's background
    // where nothing is drawn, and the title and boxes drawn over it.
    zvengine::Image frame;
    ASSERT_TRUE(frame.initPicture(shot));
    ASSERT_EQ(frame.getWidth(), 1334);
    ASSERT_EQ(frame.getHeight(), 750);
    zvengine::Color4B background = frame.pixelAt(250, 400);
    EXPECT_NEAR(background.r, 28, 3);
    EXPECT_NEAR(background.g, 40, 3);
    EXPECT_NEAR(background.b, 30, 3);
    int differ = 0;
    for (int y = 0; y < 750; y += 10)
        for (int x = 0; x < 1334; x += 10) {
            zvengine::Color4B p = frame.pixelAt(x, y);
            differ += std::abs(p.r - background.r) + std::abs(p.g - background.g) > 30;
        }
    EXPECT_GT(differ, 1000) << "the layout's pictures and texts are drawn";

    // The battle scene: first under the curtain's picture, then, the curtain
    // open, the battle map of the host's join snapshot (the flat colour of
    // its placeholder ground over most of the frame) with the HUD over it.
    auto share = [](const zvengine::Image& image, zvengine::Color4B c, int tolerance) {
        int same = 0, all = 0;
        for (int y = 0; y < 750; y += 10)
            for (int x = 0; x < 1334; x += 10, ++all) {
                zvengine::Color4B p = image.pixelAt(x, y);
                same += std::abs(p.r - c.r) < tolerance && std::abs(p.g - c.g) < tolerance &&
                        std::abs(p.b - c.b) < tolerance;
            }
        return double(same) / all;
    };
    zvengine::Image under, open;
    ASSERT_TRUE(under.initPicture(covered)) << out;
    ASSERT_TRUE(open.initPicture(opened)) << out;
    const zvengine::Color4B grey{77, 77, 77, 255};
    EXPECT_LT(share(under, grey, 4), 0.3) << "the curtain covers the scene";
    // The commonest colour of the opened frame is the map's grass (tanks,
    // bricks and bullets stand on it wherever the camera looks).
    std::map<uint32_t, int> counts;
    for (int y = 0; y < 750; y += 10)
        for (int x = 0; x < 1334; x += 10) {
            zvengine::Color4B p = open.pixelAt(x, y);
            ++counts[uint32_t(p.r) << 16 | uint32_t(p.g) << 8 | p.b];
        }
    const uint32_t commonest =
        std::max_element(counts.begin(), counts.end(), [](auto& a, auto& b) { return a.second < b.second; })->first;
    const zvengine::Color4B ground{uint8_t(commonest >> 16), uint8_t(commonest >> 8), uint8_t(commonest), 255};
    EXPECT_GT(ground.g, ground.r + 40) << "grass is the commonest colour of the map";
    EXPECT_LT(share(under, ground, 12), 0.3) << "the curtain covers the map";
    EXPECT_GT(share(open, ground, 12), 0.5) << "the curtain has opened on the battle map";
    EXPECT_LT(out.find("zvgame: the battle scene is entered"), out.find("battle_opened.png")) << out;
}

// Chinese text, typed past the field's 32 characters: the field keeps 32
// and the login's 32-byte nickname ends before a character, not inside one.
TEST(DesktopGame, AChineseNicknameTypedTooLongIsCutAtACharacter)
{
    zvtest::TempDir dir;
    LocalAccountServer server(dir.file("accounts.db"));
    const std::string typed = "坦克手" + std::string(40, 'x');
    Program game;
    ASSERT_TRUE(game.start(GuestArgs(dir, server.address(), typed), dir.file("game.log")));
    const int status = game.wait(150);
    server.stop();
    ASSERT_EQ(status, 0) << game.output();
    EXPECT_EQ(server.nicknames(), std::vector<std::string>{"坦克手" + std::string(23, 'x')});
}

} // namespace

namespace {

// The login scene on a 4:3 screen and on a 2400 x 1080 one (offscreen, so no
// display cuts the window): the layout's background reaches both edges, no
// bars of the clear colour beside it, and the title shows at the top middle.
class LoginScreenShot : public ::testing::TestWithParam<std::pair<int, int>> {};

TEST_P(LoginScreenShot, TheBackgroundFillsTheWindowAndTheTitleShows)
{
    const auto [width, height] = GetParam();
    zvtest::TempDir dir;
    const std::string shot = dir.file("login.png");
    Program game;
    ASSERT_TRUE(game.start({ZV_GAME_BIN, "--offscreen", "--size", std::to_string(width) + "x" + std::to_string(height),
                            "--writable", dir.file("writable"), "--screenshot", shot, "--timeout", "60"},
                           dir.file("game.log")));
    ASSERT_EQ(game.wait(90), 0) << game.output();
    zvengine::Image frame;
    ASSERT_TRUE(frame.initPicture(shot));
    ASSERT_EQ(frame.getWidth(), width);
    ASSERT_EQ(frame.getHeight(), height);
    const zvengine::Color4B background{28, 40, 30, 255};
    auto near = [](zvengine::Color4B a, zvengine::Color4B b) {
        return std::abs(a.r - b.r) <= 3 && std::abs(a.g - b.g) <= 3 && std::abs(a.b - b.b) <= 3;
    };
    for (int x : {0, 2, width - 3, width - 1}) {
        const zvengine::Color4B p = frame.pixelAt(x, height / 2);
        EXPECT_TRUE(near(p, background)) << "x " << x << ": " << int(p.r) << " " << int(p.g) << " " << int(p.b);
    }
    // The title picture's band: far from the background colour.
    int title = 0;
    for (int x = width / 2 - 100; x < width / 2 + 100; x += 4)
        title += !near(frame.pixelAt(x, height * 90 / 750), background);
    EXPECT_GT(title, 25) << "the title is drawn at the top middle";
}

INSTANTIATE_TEST_SUITE_P(Game, LoginScreenShot, ::testing::Values(std::pair{1000, 750}, std::pair{2400, 1080}),
                         [](const ::testing::TestParamInfo<std::pair<int, int>>& info) {
                             return std::to_string(info.param.first) + "x" + std::to_string(info.param.second);
                         });

} // namespace
