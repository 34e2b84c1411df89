// The desktop game as a player starts it: under a virtual display (or
// offscreen without one) it reaches the login scene, writes its frame, and
// a guest login against the local account server enters the battle scene,
// where the loading curtain opens on the battle's HUD.

#include "engine/render/Image.h"
#include "support/zv_test_support.h"
#include "tools/account-server/zv_account_server.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

namespace {

std::string ReadText(const std::string& path)
{
    std::ifstream in(path);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

// Runs the program with its output in a file; the exit status, or -1 when
// it had to be stopped after waitSeconds.
int RunProgram(std::vector<std::string> args, const std::string& output, int waitSeconds)
{
    std::vector<char*> argv;
    for (std::string& a : args)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, output.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_adddup2(&actions, 1, 2);
    pid_t pid = 0;
    int rc = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (rc != 0)
        return -2;
    auto end = std::chrono::steady_clock::now() + std::chrono::seconds(waitSeconds);
    int status = 0;
    while (waitpid(pid, &status, WNOHANG) == 0) {
        if (std::chrono::steady_clock::now() > end) {
            kill(pid, SIGKILL);
            waitpid(pid, &status, 0);
            return -1;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : -3;
}

TEST(DesktopGame, AGuestLoginFromTheLoginSceneEntersTheBattleScene)
{
    zvtest::TempDir dir;
    zvaccount::AccountServer server;
    ASSERT_TRUE(server.OpenDb(dir.file("accounts.db"))) << server.LastError();
    ASSERT_TRUE(server.Listen(0)) << server.LastError();
    std::atomic<bool> stop{false};
    std::thread pump([&] {
        while (!stop)
            server.Poll(5);
    });

    const char* display = std::getenv("DISPLAY");
    const std::string shot = dir.file("login.png");
    const std::string covered = dir.file("battle_covered.png");
    const std::string opened = dir.file("battle_opened.png");
    std::vector<std::string> args = {ZV_GAME_BIN,
                                     "--writable",
                                     dir.file("writable"),
                                     "--account-server",
                                     "127.0.0.1:" + std::to_string(server.Port()),
                                     "--guest",
                                     "Tanker",
                                     "--screenshot",
                                     shot,
                                     "--battle-shot",
                                     "0.05:" + covered,
                                     "--battle-shot",
                                     "3:" + opened,
                                     "--until-battle",
                                     "--timeout",
                                     "90"};
    if (!display || !*display)
        args.push_back("--offscreen");
    const std::string log = dir.file("game.log");
    const int status = RunProgram(args, log, 150);
    stop = true;
    pump.join();
    const std::string out = ReadText(log);
    ASSERT_EQ(status, 0) << out;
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
    const zvengine::Color4B ground = open.pixelAt(600, 400);
    EXPECT_GT(ground.g, ground.r + 40) << "grass lies under the middle of the map";
    EXPECT_LT(share(under, ground, 12), 0.3) << "the curtain covers the map";
    EXPECT_GT(share(open, ground, 12), 0.5) << "the curtain has opened on the battle map";
    EXPECT_LT(out.find("zvgame: the battle scene is entered"), out.find("battle_opened.png")) << out;
}

} // namespace
