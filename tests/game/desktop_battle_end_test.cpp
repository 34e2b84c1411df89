// A short battle played to its end in the desktop game: on the sample map
// 2101 the enemy's wrecker shoots the home side's one weak base down within
// seconds, the battle is lost and the result panel shows the lose banner
// with its play-again and back buttons. A click on Back (through SDL's event
// queue) gives the battle up at the account server, whose cleared save
// restarts the local battle on the city map: the panel is gone and the city
// map asks for a spawn point. Seconds are the game's frame clock.

#include "engine/render/Image.h"
#include "game_frame_check.h"
#include "game_local_server.h"
#include "game_run_util.h"
#include "support/zv_test_support.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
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

// The Back button of the result panel, in frame pixels (y down), as the
// layout places it on the 1334 x 750 frame.
constexpr int kBackX = 867, kBackY = 625;


// The panel's dark back (16, 20, 36 at 240 of 255 over the map).
bool PanelBack(Color4B p)
{
    return p.r < 40 && p.g < 45 && p.b > p.r && p.b < 70;
}
// The placeholder buttons' blue (4a6a9a with its light top).
bool ButtonBlue(Color4B p)
{
    return p.b > p.r + 40 && p.b > p.g + 20 && p.r > 50 && p.r < 140;
}
// The lose banner's yellow.
bool BannerYellow(Color4B p)
{
    return p.r > 150 && p.g > 140 && p.b < 140 && p.r - p.b > 60;
}
// The spawn tag's marker frame (ffd040).
bool MarkerYellow(Color4B p)
{
    return p.r > 220 && p.g > 170 && p.b < 110;
}

// The centre the log gives for a result panel button, or (-1, -1).
void ButtonCentre(const std::string& log, const std::string& name, int& x, int& y)
{
    x = y = -1;
    const std::string key = name + " at (";
    const size_t at = log.find(key);
    if (at == std::string::npos || std::sscanf(log.c_str() + at + key.size(), "%d, %d)", &x, &y) != 2)
        x = y = -1;
}

TEST(DesktopBattleEnd, ALostBattleShowsTheResultPanelAndItsBackButtonLeadsToTheCityMap)
{
    if (!zvgametest::HasDisplay())
        GTEST_SKIP() << "the click needs a window (run under xvfb-run)";
    zvtest::TempDir dir;
    LocalAccountServer server(dir.file("accounts.db"));
    std::vector<std::string> args = GuestArgs(dir, server.address(), "Ambushed");
    const std::string panel = dir.file("panel.png"), city = dir.file("city.png");
    char click[48];
    std::snprintf(click, sizeof click, "9:%d:%d", kBackX, kBackY);
    // The base falls about 5 s into the battle; the panel shows 0.5 s later.
    args.insert(args.end(), {"--timeout", "150", "--battle-map", "2101", "--battle-shot", "8:" + panel,
                             "--click", click, "--battle-shot", "14:" + city});
    std::string out;
    ASSERT_EQ(zvgametest::PlayToEnd(args, dir.file("game.log"), server, out), 0) << out;

    // The log: the chosen map, the lost battle's panel with Back where the
    // click goes, then the city map after the click.
    const size_t map = out.find("zvgame: battle map 2101");
    const size_t shown = out.find("zvgame: the result panel shows: lost");
    const size_t clicked = out.find("zvgame: click (");
    const size_t cityMap = out.find("zvgame: battle map 1000");
    ASSERT_NE(map, std::string::npos) << out;
    ASSERT_NE(shown, std::string::npos) << out;
    ASSERT_NE(clicked, std::string::npos) << out;
    ASSERT_NE(cityMap, std::string::npos) << out;
    EXPECT_LT(map, shown);
    EXPECT_LT(shown, clicked) << "the panel was not up when Back was clicked";
    EXPECT_LT(clicked, cityMap);
    EXPECT_NE(out.find("zvgame: the city screen layer is made", clicked), std::string::npos) << out;
    int bx = 0, by = 0;
    ButtonCentre(out.substr(shown), "Btn_Back", bx, by);
    EXPECT_NEAR(bx, kBackX, 8) << out;
    EXPECT_NEAR(by, kBackY, 8) << out;
    ButtonCentre(out.substr(shown, out.find('\n', shown) - shown), "Btn_OK", bx, by);
    EXPECT_EQ(bx, -1) << "a lost battle has no OK button";

    // The panel's frame: the dark back, the yellow banner at its top and the
    // blue Back button under the click.
    Image a, b;
    ASSERT_TRUE(a.initPicture(panel));
    ASSERT_TRUE(b.initPicture(city));
    const Rect back{230, 300, 560, 560}, banner{520, 80, 810, 150}, button{kBackX - 60, kBackY + 12, kBackX + 60,
                                                                          kBackY + 20};
    EXPECT_GT(CountPixels(a, back, PanelBack), Points(back) * 8 / 10);
    EXPECT_GT(CountPixels(a, banner, BannerYellow), Points(banner) / 2);
    EXPECT_GT(CountPixels(a, button, ButtonBlue), Points(button) * 8 / 10);

    // After Back: the panel and its button are gone, and the city map's
    // spawn tag marks the spawn point the camera looks at.
    EXPECT_LT(CountPixels(b, back, PanelBack), Points(back) / 10);
    EXPECT_LT(CountPixels(b, button, ButtonBlue), Points(button) / 10);
    const Rect middle{560, 260, 780, 480};
    EXPECT_GT(CountPixels(b, middle, MarkerYellow), 40);
}

} // namespace
