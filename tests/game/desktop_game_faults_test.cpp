// The desktop game when things go wrong as a player meets them: damaged
// content ends the start-up with the message box naming the file (never a
// hang), and a lost account server is seen at once, with its dialog.

#include "game_run_util.h"
#include "support/zv_test_support.h"
#include "tools/packer/zv_packer.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using zvgametest::Program;

std::vector<uint8_t> ReadBytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// How a case damages its copy of the packed content.
enum class Damage { NotADataFile, TextCutInHalf };

struct BadContent {
    const char* name;
    const char* file;
    Damage damage;
};

void PrintTo(const BadContent& c, std::ostream* os)
{
    *os << c.name;
}

class BadContentTest : public ::testing::TestWithParam<BadContent> {};

TEST_P(BadContentTest, EndsTheStartUpWithTheMessageBoxNamingTheFile)
{
    const BadContent& c = GetParam();
    zvtest::TempDir dir;
    const std::string content = dir.file("content");
    fs::copy(ZV_PACKED_CONTENT_DIR, content, fs::copy_options::recursive);
    const std::string target = content + "/" + c.file;
    ASSERT_TRUE(fs::exists(target)) << target;
    if (c.damage == Damage::NotADataFile) {
        zvtest::WritePlainFile(target, "damaged on the way");
    } else {
        std::string text;
        ASSERT_TRUE(zvpack::Unpack(ReadBytes(target), text));
        ASSERT_TRUE(zvpack::WritePacked(target, text.substr(0, text.size() / 2)));
    }

    // Offscreen the message box goes to the log: nobody is there to click it.
    Program game;
    ASSERT_TRUE(game.start({ZV_GAME_BIN, "--offscreen", "--content", content, "--writable", dir.file("writable"),
                            "--timeout", "60"},
                           dir.file("game.log")));
    const auto started = Program::Clock::now();
    const int status = game.wait(90);
    const double seconds = std::chrono::duration<double>(Program::Clock::now() - started).count();
    const std::string out = game.output();
    EXPECT_EQ(status, 1) << out;
    EXPECT_LT(seconds, 30) << "the start-up ends, it does not wait";
    EXPECT_NE(out.find(std::string("message box [ZuvaGame]: The game's data files are missing or damaged (") + c.file +
                       ")"),
              std::string::npos)
        << out;
    EXPECT_EQ(out.find("zvgame: the login scene shows"), std::string::npos) << out;
}

INSTANTIATE_TEST_SUITE_P(
    Game, BadContentTest,
    ::testing::Values(BadContent{"TankTable", "table/tank.txt", Damage::NotADataFile},
                      BadContent{"TextTableCutInHalf", "table/chat.txt", Damage::TextCutInHalf},
                      BadContent{"LoginLayout", "main/ui/ui_1334x750/LoginMainScene.uib", Damage::NotADataFile}),
    [](const ::testing::TestParamInfo<BadContent>& info) { return std::string(info.param.name); });

// The account server is killed while the battle scene shows: the game reads
// the close at once and offers to reconnect or log in again.
TEST(DesktopGameLink, AKilledAccountServerShowsTheReconnectDialogWithinTwoSeconds)
{
    zvtest::TempDir dir;
    Program server;
    ASSERT_TRUE(server.start({ZV_ACCOUNT_SERVER_BIN, "--db", dir.file("accounts.db"), "--port", "0"},
                             dir.file("server.log")));
    ASSERT_TRUE(server.waitFor("listening on 127.0.0.1:", 20)) << server.output();
    const std::string line = server.output();
    const size_t at = line.find("127.0.0.1:");
    const std::string address = line.substr(at, line.find('\n', at) - at);

    std::vector<std::string> args = {ZV_GAME_BIN, "--writable", dir.file("writable"), "--account-server", address,
                                     "--guest", "Tester", "--timeout", "120", "--battle-port", "0"};
    if (!zvgametest::HasDisplay())
        args.push_back("--offscreen");
    Program game;
    ASSERT_TRUE(game.start(args, dir.file("game.log")));
    ASSERT_TRUE(game.waitFor("zvgame: the battle scene is entered", 100)) << game.output();
    ASSERT_EQ(game.output().find("zvgame: dialog"), std::string::npos) << game.output();

    server.stop();
    EXPECT_TRUE(game.waitFor("zvgame: dialog zvDialogBox337:", 2.0)) << game.output();
    game.stop();
}

} // namespace
