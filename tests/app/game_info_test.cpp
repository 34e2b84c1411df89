// The version and line helpers of the update flow, and the load of every
// table and map from the packed sample content.

#include "shell_fixture.h"
#include "app/ZVGameInfo.h"
#include "data/MapInfoTableManager.h"
#include "data/ServiceListTableManager.h"
#include "sim/world/ZVTiledMapManagerShp.h"

#include <gmock/gmock.h>

#include <filesystem>

namespace {

using namespace apptest;
using testing::ElementsAreArray;

// Checks two text helpers against tables of inputs, then runs the whole content load through
// UpdateLayerScene::init_GameInfo. The load tests change what it finds by writing a damaged file
// into the writable folder and putting that folder first in the search path. A damaged map costs
// only that map, while a damaged server list fails the load.
TEST(VersionText, GetVersionIntWeighsThreePieces)
{
    // The pieces weigh 10000, 100 and 1, so "2.3.4" gives 20000 + 300 + 4 = 20304, and a fourth
    // piece adds nothing. An empty piece ends the count: "1..5" stays at 10000 and ".1.2" at 0.
    const struct {
        const char* text;
        int value;
    } cases[] = {
        {"1.0.36", 10036}, {"1.0.37", 10037}, {"1.1.0", 10100}, {"1.2", 10200},    {"2.3.4.5", 20304},
        {"2.3.4", 20304},  {"", 0},           {"a.b.c", 0},     {".1.2", 0},       {"7", 70000},
        {"1..5", 10000},   {"1.0.40\r\n", 10040},
    };
    for (const auto& c : cases)
        EXPECT_EQ(GetVersionInt(c.text), c.value) << '"' << c.text << '"';
}

TEST(VersionText, LoadFormatStrStopsAtAnEmptyPiece)
{
    // When the next piece would be empty, the whole rest becomes the last piece, separators
    // included: after "1.0.40" the text goes on with a separator, so "\r\nx\r\ny" stays in one
    // piece. A separator at the very end adds no piece.
    const struct {
        const char* text;
        std::vector<std::string> pieces;
    } cases[] = {
        {"a\r\nb\r\n", {"a", "b"}},
        {"\r\na", {"\r\na"}},
        {"1.0.40\r\n\r\nx\r\ny", {"1.0.40", "\r\nx\r\ny"}},
        {"1.0.36\r\nabc\r\n2\r\n3\r\n", {"1.0.36", "abc", "2", "3"}},
        {"", {}},
        {"one", {"one"}},
    };
    for (const auto& c : cases) {
        std::vector<std::string> pieces;
        LoadFormatStr(pieces, c.text, "\r\n");
        EXPECT_THAT(pieces, ElementsAreArray(c.pieces)) << '"' << c.text << '"';
    }
}

class GameInfoTest : public ShellTest {};

TEST_F(GameInfoTest, TheSampleContentLoadsAndSelectsTheSavedServer)
{
    // Saved before the load, which must pick this server for the store.
    zvengine::UserDefaults::Instance()->setIntegerForKey("mainServer", 1);
    PlayerDataBase::m_settingdata.bPrivacyAccepted = 1;
    bridge.addMethod(ZVDeviceSDKCom::kJavaClass, "Init",
                     "(Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;"
                     "Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;ZLjava/lang/String;I)V");
    ASSERT_TRUE(UpdateLayerScene::init_GameInfo());
    PlayerDataBase* store = PlayerDataBase::m_pPlayerDataBase;
    ASSERT_NE(store, nullptr);
    EXPECT_EQ(store->m_server_no, 1);
    EXPECT_STREQ(store->m_server_host, "127.0.0.1");
    EXPECT_EQ(bridge.callsOf("Init").size(), 1u) << "the privacy box was accepted before";
    // Every map of the map table that has a file is stored.
    int stored = 0;
    for (const auto& [id, row] : MapInfoTableManager::GetInstance()->GetDataMap()) {
        // 32 bytes are enough: 7 for "map/map", at most 11 for the id, 4 for ".tmx" and the
        // terminator make 23.
        char path[32];
        std::snprintf(path, sizeof path, "map/map%d.tmx", id);
        if (zvengine::FileUtils::Instance()->isFileExist(path)) {
            EXPECT_NE(ZVTiledMapManagerShp::GetInstance()->GetMapInfoById(id), nullptr) << id;
            ++stored;
        }
    }
    // Without this the loop would also pass if no map file were found.
    EXPECT_GT(stored, 0);
}

TEST_F(GameInfoTest, AMapFileThatDoesNotParseIsNotStored)
{
    // The writable folder comes first: a damaged copy of the first map.
    const auto& maps = MapInfoTableManager::GetInstance()->GetDataMap();
    // The id of the first map is read only after this load, which has to fill the table first.
    ASSERT_TRUE(UpdateLayerScene::init_GameInfo());
    ASSERT_FALSE(maps.empty());
    const int id = maps.begin()->first;
    char path[32];
    std::snprintf(path, sizeof path, "map/map%d.tmx", id);
    zvtest::WritePlainFile(writable.file(path), "not a map");
    zvengine::FileUtils::Instance()->addSearchPath(writable.path() + "/", true);
    // Drops the maps stored by the first load; otherwise the good copy could still be found below.
    ZVTiledMapManagerShp::ReleaseInstance();
    EXPECT_TRUE(UpdateLayerScene::init_GameInfo());
    EXPECT_EQ(ZVTiledMapManagerShp::GetInstance()->GetMapInfoById(id), nullptr);
}

TEST_F(GameInfoTest, ABrokenServerListEndsTheLoad)
{
    // Same relative path as the packed table, so the copy in the writable folder is found first.
    zvtest::WritePlainFile(writable.file("table/servicelist.txt"), "broken");
    zvengine::FileUtils::Instance()->addSearchPath(writable.path() + "/", true);
    EXPECT_FALSE(UpdateLayerScene::init_GameInfo());
}

} // namespace
