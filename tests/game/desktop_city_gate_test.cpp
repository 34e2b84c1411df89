// The city reached in play on the city map 1000, as a new player gets there
// after the first battle's Back: no tank yet, so the player clicks the
// spawn tag over the base door, picks the stored tank in the base panel and
// deploys it, then holds W to drive north over the city gate in front of
// the door. The host's gate check sends the enter-city message and the city
// screen's HUD slides in over the map. Seconds are the game's frame clock.

#include "engine/render/Image.h"
#include "game_frame_check.h"
#include "game_local_server.h"
#include "game_run_util.h"
#include "support/zv_test_support.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

namespace {

using zvengine::Color4B;
using zvengine::Image;
using zvgametest::CountPixels;
using zvgametest::Points;
using zvgametest::Rect;
using zvgametest::GuestArgs;
using zvgametest::LocalAccountServer;


// The city menu's placeholder buttons at the bottom right, their labels
// over part of them: the tank house (c6cc5c) and the item bag (5c7acc).
bool TankHouseYellow(Color4B p)
{
    return p.r > 170 && p.g > 175 && p.b < 130;
}
bool ItemBagBlue(Color4B p)
{
    return p.b > 170 && p.b > p.r + 70 && p.g > 90 && p.g < 160;
}
// The city's dark top bars (player box and money bar).
bool TopBarDark(Color4B p)
{
    return p.r < 50 && p.g < 55 && p.b < 55;
}
// The tank info bar's team banner, tinted pure blue for team 1.
bool BannerBlue(Color4B p)
{
    return p.b > 200 && p.r < 40 && p.g < 40;
}

// The cell the run logged for the own tank after a frame, or false.
bool TankCellAfter(const std::string& log, size_t from, int& x, int& y)
{
    const std::string key = "zvgame: own tank at cell (";
    const size_t at = log.find(key, from);
    return at != std::string::npos && std::sscanf(log.c_str() + at + key.size(), "%d, %d)", &x, &y) == 2;
}

TEST(DesktopCityGate, ADeployedTankDrivenOverTheGateOpensTheCityScreen)
{
    if (!zvgametest::HasDisplay())
        GTEST_SKIP() << "the clicks and keys need a window (run under xvfb-run)";
    zvtest::TempDir dir;
    LocalAccountServer server(dir.file("accounts.db"));
    std::vector<std::string> args = GuestArgs(dir, server.address(), "Gatekeeper");
    const std::string before = dir.file("before.png"), after = dir.file("after.png");
    // The spawn tag over the base door in the middle of the frame, the
    // stored tank's cell in the base panel, the info box's Deploy button.
    args.insert(args.end(),
                {"--timeout", "150", "--battle-map", "1000", "--click", "3:705:375", "--click",
                 "4:275:183", "--click", "5:386:585", "--battle-shot", "6.5:" + before, "--battle-key",
                 "7:w:3", "--battle-shot", "11:" + after});
    std::string out;
    ASSERT_EQ(zvgametest::PlayToEnd(args, dir.file("game.log"), server, out), 0) << out;

    // The log: the tank stands on the door before the drive, the city
    // screen shows only once W is held, and the tank ends past the gate.
    const size_t first = out.find("zvgame: battle scene at 6.50 s");
    const size_t keyDown = out.find("zvgame: key w down");
    const size_t shows = out.find("zvgame: the city screen shows");
    ASSERT_NE(first, std::string::npos) << out;
    ASSERT_NE(keyDown, std::string::npos) << out;
    ASSERT_NE(shows, std::string::npos) << "the gate never opened the city" << out;
    EXPECT_LT(keyDown, shows) << "the city map's join entered the city without the gate";
    int x = 0, y = 0;
    ASSERT_TRUE(TankCellAfter(out, first, x, y)) << out;
    EXPECT_EQ(x, 12);
    EXPECT_EQ(y, 40) << "the deployed tank stands on the base door";
    ASSERT_TRUE(TankCellAfter(out, shows, x, y)) << out;
    EXPECT_EQ(x, 12);
    EXPECT_LE(y, 35) << "the tank is past the gate";

    // The frames: the city menu and the top bars are absent on the
    // battlefield and drawn once the city screen is in.
    Image a, b;
    ASSERT_TRUE(a.initPicture(before));
    ASSERT_TRUE(b.initPicture(after));
    const Rect tankHouse{872, 670, 936, 730}, itemBag{962, 670, 1026, 730}, topBar{300, 20, 460, 100};
    EXPECT_LT(CountPixels(a, tankHouse, TankHouseYellow), Points(tankHouse) / 10);
    EXPECT_LT(CountPixels(a, itemBag, ItemBagBlue), Points(itemBag) / 10);
    EXPECT_LT(CountPixels(a, topBar, TopBarDark), Points(topBar) / 10);
    EXPECT_GT(CountPixels(b, tankHouse, TankHouseYellow), Points(tankHouse) / 2);
    EXPECT_GT(CountPixels(b, itemBag, ItemBagBlue), Points(itemBag) / 2);
    EXPECT_GT(CountPixels(b, topBar, TopBarDark), Points(topBar) * 7 / 10);

    // The deployed tank's info bar shows its banner at the top on the
    // battlefield, between the places of the city's two top bars; the city
    // lifts the bar out of the frame.
    const Rect infoBar{460, 0, 880, 110}, frame{0, 0, a.getWidth(), a.getHeight()};
    // About 400 of the points read lie on the banner's blue (the placeholder
    // strip carries grid lines and its name).
    EXPECT_GT(CountPixels(a, infoBar, BannerBlue), 200);
    EXPECT_LT(CountPixels(b, frame, BannerBlue), 40) << "the tank info bar stays in the city's frame";
}

} // namespace
