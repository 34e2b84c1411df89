/*
 * Writes a full set of table and map files into a temp folder, runs the loader over it and checks
 * the rows, links and lists that end up in the table singletons. The failure tests spoil one file
 * of that set and check how far the load got, which file it names and what it kept. Table
 * singletons and the list of recorded map files outlive a test, so the fixture empties both before
 * each of its tests. Files must be written and a ContentRoot must be alive when the loader runs;
 * the loaded rows stay readable after the root is gone.
 */
#include "data/ZVGameDataLoader.h"
#include "foundation/ZVDataFile.h"
#include "game_tables_test_util.h"
#include "support/zv_test_support.h"
#include "table_test_util.h"
#include "zv_build_settings.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <map>
#include <string>
#include <utility>
#include <vector>

using zvgametest::ContentRoot;
using zvgametest::ReleaseAllTables;
using zvtabletest::Rows;

namespace {

// One consistent data set: every table of the load, a few rows each, rows
// that refer to other tables naming rows that exist.
std::map<std::string, std::string> DataSet()
{
    // Row order matters in several tables: achieve.txt starts with id 3, base_upgrade.txt has 4
    // before 2, and map_info.txt starts with 2001, so chains and map order cannot come out right
    // just by following the file. Some references dangle on purpose of a check: node 2 of
    // map_path.txt links to 99, and map 2001 has no .tmx entry. When you change a row, look for
    // the tests that count on its id, such as the collection size of 6.
    return {
        {"table/chat.txt", Rows({"id\ttext", "58\tNormal", "59\tNightmare", "60\tHell", "705\tHold the ridge", "@"})},
        {"table/active_mail.txt",
         Rows({"id\tt1\tt2\tt3\tad\td5\td6\td7\tr1\tr2\tr3\tr4\tr5\tr6\tactive",
               "1\tHi\tWelcome.\tpic\t0\t0\t0\t0\t4_100\t0_0\t0_0\t0_0\t0_0\t0_0\t1", "@"})},
        {"table/achieve.txt", Rows({"id\tname\tpre\tkind\tgoal\tprize", "3\t903\t2\t1\t100\t5", "1\t901\t1\t1\t10\t1",
                                    "2\t902\t1\t1\t50\t2", "@"})},
        {"table/terrain.txt", Rows({"id\tlabel\tlayer\tmove\tsep\tcopter\tbullet\tto",
                                    "3\tbrick\t2\t1\t0\t1\t1\t0", "78\tswing\t2\t1\t0\t1\t1\t4", "@"})},
        {"table/bnk.txt", Rows({"id\tgk\tg\tck\tc\td5\tonce", "1\t4\t10000\t5\t10\t0\t0", "@"})},
        {"table/shop.txt", Rows({"id\tlv\ttanks\tcounts\tfactor\tmap", "1\t1_10\t1_3\t2_4_1_3\t100\t1000", "@"})},
        {"table/weekgift.txt", Rows({"id\tpoints\treward", "1\t100\t4_5000", "@"})},
        {"table/weekgiftmission.txt", Rows({"id\tl\tkind\tgoal\tpoints", "1\twin\t1\t5\t100", "@"})},
        {"table/levelup.txt", Rows({"id\texp\tcost\tfollowers", "1\t100\t400\t1", "2\t400\t500\t1", "@"})},
        {"table/skillbase.txt", Rows({"id\tl\tname\tu\ticon\tkind\tvalues\tcosts", "1\tarmor\tArmor\t0\t1\t7\t20_40\t100_200",
                                      "@"})},
        {"table/weapon.txt", Rows({"id\tl\tname\tkind\tdamage", "1\tgun\t401\t1\t30", "2\ttwin\t402\t2\t18", "@"})},
        {"table/weapon_mutation.txt", Rows({"id\tfrom\tto", "1\t1\t2", "@"})},
        {"table/weapon_combination.txt", Rows({"id\tweapons\tweights", "1\t1_2\t50_50", "@"})},
        {"table/tank.txt", Rows({"id\tl\tbody\tpic\tw1\tw2\thp", "1\tlight\t1\t1\t1\t2\t300", "51\traider\t5\t1\t1\t0\t150",
                                 "@"})},
        {"table/user_tank.txt", Rows({"id\tl\tname\tslots\tgens\tweights\ts0\ts1\ts2\tclass\tcost\tprice\tthr\tchart\tflags",
                                      "1\tlight\t501\t1_2\t0_0\t100\t1\t1\t1\t1\t100\t10\t10_30_60\t1_1_1_1_1_1\t0_0", "@"})},
        {"table/building.txt", Rows({"id\tl\tpic\tw\th\tz\thp", "301\tstar\t201\t1\t1\t2\t1", "@"})},
        {"table/map_info.txt", Rows({"id\tl\tground\thell\ttype\th5\th6\th7", "2001\tridge\t3\t1\t3\t100\t160\t240",
                                     "1001\tcity2\t2\t0\t2\t100\t150\t200", "1000\tcity\t1\t0\t2\t100\t150\t200",
                                     "1002\tcity3\t2\t0\t2\t100\t150\t200", "@"})},
        {"table/spwan_ai_rule.txt", Rows({"id\ttanks\tattachments", "1\t51\t1", "@"})},
        {"table/itemeffect.txt", Rows({"id\tsound", "4\t2", "@"})},
        {"table/bulleteffect.txt", Rows({"id\tsound\trepeat", "1\t1\t0", "@"})},
        {"table/base_upgrade.txt", Rows({"id\tl\tname\tdesc\tpre", "4\tarmor_2\t807\t808\t2", "2\tarmor_1\t803\t804\t0",
                                         "@"})},
        {"map/map1000.tmx", "<map name=\"map1000\"/>"},
        {"map/map1001.tmx", "<map name=\"map1001\"/>"},
        {"map/map1002.tmx", ""},
        {"table/map_path.txt", Rows({"id\tlinks\tlinks2\tmap\td4", "1\t2\t2\t1000\t0", "2\t1_3_99\t1\t2001\t0",
                                     "3\t2\t2\t0\t0", "@"})},
        {"table/user_attachment.txt", Rows({"id\tl\tname\tlevel\tcost\tprice\tslots\tgens\tweights\ts0\ts1\ts2\tthr\tchart"
                                            "\tflags",
                                            "1\tflamer\t601\t101\t60\t12\t1\t0\t50\t1\t1\t1\t10_30_60\t1_1_1_1_1_1\t0",
                                            "@"})},
        {"table/tank_attach.txt", Rows({"id\tl\tname\tua\tpic\tnext\tkind\tweapons\thp", "101\tf1\t611\t1\t1\t101\t1\t2\t100",
                                        "@"})},
        {"table/bt_mission.txt", Rows({"id\tl\tname\tdesc\tkind\tgoal\trk\trv", "201\thold\t705\t706\t8\t10\t4_1\t800_1005",
                                       "@"})},
        {"table/itembase.txt", Rows({"id\tl\tname\tu\ticon\tcolor\tkind\tpinzi\tlevel\tweight\tak\tav\tsuit",
                                     "1\truby\tRuby\t0\t4\t1_1_1\t5\t1\t1\t100\t7\t20\t0",
                                     "1001\tplate\tPlate\t0\t4\t1_1_1\t1\t2\t3\t80\t7\t30\t0",
                                     "1002\tengine\tEngine\t0\t4\t1_1_1\t2\t2\t1\t50\t9\t8\t1",
                                     "3001\tbox\tBox\t0\t4\t1_1_1\t6\t1\t1\t50\t2\t3\t0", "@"})},
        {"table/equipsuit.txt", Rows({"id\tname\tu\tk2\tv2", "1\tVanguard\t0\t7\t100", "@"})},
        {"table/servicelist.txt", Rows({"id\tname\taddress\tport\tshow\tstate", "1\tmainServer1\t127.0.0.1\t28200\tOne\t0",
                                        "2\tverifyServer\t127.0.0.1\t28201\tverify\t1",
                                        "3\tmainServer2\t127.0.0.1\t28202\tTwo\t1", "@"})},
    };
}

// Files that the map does not name are not touched, so a test makes a file missing by erasing its
// entry before the first write.
void WriteDataSet(const zvtest::TempDir& dir, const std::map<std::string, std::string>& files)
{
    for (const auto& [path, content] : files) {
        // Map files go out as plain text while tables go out packed. The loader turns down a table
        // that is not packed, so a plain .txt file has to be written directly by the test that
        // wants one.
        if (path.ends_with(".tmx"))
            zvtest::WritePlainFile(dir.file(path), content);
        else
            zvtest::WritePackedFile(dir.file(path), content);
    }
}

// Filled by RecordMapFile in the order of its calls. It is a global because the hook's arguments
// are only the map id and the bytes, with no place for a pointer to the fixture.
std::vector<std::pair<int, std::string>> g_mapFiles;

void RecordMapFile(int mapId, const uint8_t* bytes, size_t size)
{
    // The bytes are copied with their explicit size, so the record neither depends on the buffer
    // after the call nor stops at a zero byte.
    g_mapFiles.emplace_back(mapId, std::string(reinterpret_cast<const char*>(bytes), size));
}

class GameDataLoaderTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Rows left by a test outside this fixture would otherwise add to the counts or satisfy a
        // lookup here.
        ReleaseAllTables();
        g_mapFiles.clear();
    }
    void TearDown() override { ReleaseAllTables(); }

    // Returns the loader's own result, so a test can expect either outcome. The default hook
    // records map files; pass nullptr to load without one.
    bool Load(const std::map<std::string, std::string>& files, ZVMapFileLoadHook hook = RecordMapFile)
    {
        WriteDataSet(m_Dir, files);
        // Must stay in scope until the loader returns, since its destructor takes the redirected
        // file reader away again.
        ContentRoot root(m_Dir.path());
        return ZVLoadGameTables(hook);
    }

    // The test framework builds a new fixture object for each test, so each one starts with its
    // own folder and sees no files of another.
    zvtest::TempDir m_Dir;
};

// Keeps the order of the list, so comparing the result checks the sorting as well as the members.
std::vector<int> Ids(const std::vector<Table_ItemBase*>& items)
{
    std::vector<int> ids;
    for (const Table_ItemBase* i : items)
        ids.push_back(i->m_nId);
    return ids;
}

TEST_F(GameDataLoaderTest, LoadsEveryTableAndRunsEachPostLoadStep)
{
    // Fatal on failure, because the checks below dereference rows that exist only after a complete
    // load.
    ASSERT_TRUE(Load(DataSet()));

    // Achievement lines and base-upgrade chains.
    EXPECT_EQ(AchieveTableManager::GetInstance()->GetDataById(1)->m_nNextId, 2);
    // The pre column makes the line: row 2 names 1 and row 3 names 2, so next runs from 1 to 2 to
    // 3 and ends with 0. Row 1 names itself, which must not make it its own successor.
    EXPECT_EQ(AchieveTableManager::GetInstance()->GetDataById(2)->m_nNextId, 3);
    EXPECT_EQ(AchieveTableManager::GetInstance()->GetDataById(3)->m_nNextId, 0);
    // Row 4 names 2 in its pre column and stands before it in the file. The link therefore needs
    // both rows loaded, and it is checked in both directions.
    Table_BaseUpgrade* a1 = BaseUpgradeTableManager::GetInstance()->GetDataById(2);
    Table_BaseUpgrade* a2 = BaseUpgradeTableManager::GetInstance()->GetDataById(4);
    ASSERT_NE(a1, nullptr);
    EXPECT_EQ(a1->m_pNext, a2);
    EXPECT_EQ(a2->m_pPre, a1);

    // Map files of the map rows in ascending id: missing (2001) and empty
    // (1002) files are skipped.
    ASSERT_EQ(g_mapFiles.size(), 2u);
    EXPECT_EQ(g_mapFiles[0], std::make_pair(1000, std::string("<map name=\"map1000\"/>")));
    EXPECT_EQ(g_mapFiles[1].first, 1001);

    // Rows that look up earlier tables found them.
    Table_TankData* tank = TankDataTableManager::GetInstance()->GetDataById(1);
    ASSERT_NE(tank, nullptr);
    EXPECT_EQ(tank->m_pWeapons[0], WeaponTableManager::GetInstance()->GetDataById(1));
    // user_tank.txt comes after tank.txt in the load order, so this pointer cannot be complete
    // when tank.txt has just been read.
    EXPECT_NE(tank->m_pUserTankData, nullptr);

    // The weapon collection: user tank 1 with two weapons (kinds 1 and 2
    // each), then attachment 1 with one level weapon.
    EXPECT_EQ(WeaponCollectTableManager::GetInstance()->GetSize(), 6);

    // Quality lists.
    const auto& equip = ItemBaseTableManager::EquipPinZiClassifyMap;
    // The count is asserted first because at() throws on an absent key. Both 1001 (level 3) and
    // 1002 (level 1) have pinzi 2, so level order puts 1002 in front although its row comes later.
    ASSERT_EQ(equip.count(2), 1u);
    EXPECT_EQ(Ids(equip.at(2)), (std::vector<int>{1002, 1001})) << "sorted by level";
    // This key only looks like an item id. It is a second list in the same map, and it holds 1001
    // but not 1002, although the two share pinzi 2.
    ASSERT_EQ(equip.count(1002), 1u);
    EXPECT_EQ(Ids(equip.at(1002)), (std::vector<int>{1001}));
    // Items 1 and 3001 both have pinzi 1. The kind separates them: kind 5 is in both material
    // lists, kind 6 in the gift list alone.
    EXPECT_EQ(Ids(ItemBaseTableManager::MaterialGiftPinZiClassifyMap.at(1)), (std::vector<int>{1, 3001}));
    EXPECT_EQ(Ids(ItemBaseTableManager::MaterialPinZiClassifyMap.at(1)), (std::vector<int>{1}));

    // World-path links.
    const Table_BigMapPath* node = BigMapPathTableManager::GetInstance()->GetDataById(2);
    ASSERT_NE(node, nullptr);
    // The cell reads 1_3_99. Links keep the written order and an unknown node is dropped without
    // failing the load, leaving 1 and 3.
    ASSERT_EQ(node->m_vLinks1.size(), 2u) << "node 99 does not exist";
    EXPECT_EQ(node->m_vLinks1[0]->m_nId, 1);
    EXPECT_EQ(node->m_vLinks1[1]->m_nId, 3);
    EXPECT_EQ(BigMapPathTableManager::GetInstance()->GetDataByMapId(2001), node);

    // The server list, read last.
    ASSERT_NE(ServiceListTableManager::GetInstance()->GetFirstServer(), nullptr);
    // The answer is the third row. The first row has state 0, and verifyServer is passed over
    // although its state is 1, the same as that of mainServer2.
    EXPECT_EQ(ServiceListTableManager::GetInstance()->GetFirstServer()->m_szName, "mainServer2");
    // The text comes from chat row 60, so this also shows that the chat table was loaded.
    EXPECT_EQ(ChatTableManager::GetInstance()->GetMapLevelString(bt_map_levelhard_hell), "Hell");

    for (const ZVGameTableInfo& table : ZVGameTables()) {
        // The data set has no base/basechat.txt and the load succeeds without it, so that one
        // table is left out of the check. The built weapon collection is included.
        if (std::strcmp(table.name, "BaseChatTableManager") != 0) {
            EXPECT_GT(table.count(), 0) << table.name;
        }
    }
}

TEST_F(GameDataLoaderTest, WithoutAHookNoMapFileIsRead)
{
    // A null hook is a valid argument: the load has to finish with success and must not call
    // through it.
    ASSERT_TRUE(Load(DataSet(), nullptr));
    EXPECT_TRUE(g_mapFiles.empty());
}

TEST_F(GameDataLoaderTest, TablesAreListedInLoadOrder)
{
    // The position decides what a table can look up while it loads: weapon.txt stands before
    // tank.txt, whose rows point to weapons. Moving an entry can break such links and also changes
    // which tables are filled after a failure, which the failure cases below rely on.
    const std::vector<std::string> order = {
        "base/basechat.txt", "table/chat.txt", "table/active_mail.txt", "table/achieve.txt", "table/terrain.txt",
        "table/bnk.txt", "table/shop.txt", "table/weekgift.txt", "table/weekgiftmission.txt", "table/levelup.txt",
        "table/skillbase.txt", "table/weapon.txt", "table/weapon_mutation.txt", "table/weapon_combination.txt",
        "table/tank.txt", "table/user_tank.txt", "table/building.txt", "table/map_info.txt",
        "table/spwan_ai_rule.txt", "table/itemeffect.txt", "table/bulleteffect.txt", "table/base_upgrade.txt",
        "table/map_path.txt", "table/user_attachment.txt", "table/tank_attach.txt", "table/bt_mission.txt",
        "table/itembase.txt", "table/equipsuit.txt", "(built)", "table/servicelist.txt"};
    std::vector<std::string> listed;
    // The weapon collection is put together from other tables and has no file, so its path is
    // null. A std::string cannot be made from a null pointer, hence the substitute text.
    for (const ZVGameTableInfo& table : ZVGameTables())
        listed.push_back(table.path ? table.path : "(built)");
    EXPECT_EQ(listed, order);
}

struct FailureCase {
    // Becomes part of the generated test name, so it must be unique and made of letters, digits
    // and underscores.
    const char* name;
    // Names the file to spoil and is also the exact text expected from ZVFirstFailedTable.
    const char* path;
    const char* content; // null: the file is missing
    // Has no effect when content is null, as nothing is written then.
    bool packed;
    // The expected result of the whole load, true where the failing table is tolerated.
    bool loads;
    const char* lastLoaded;  // a table that must hold rows afterwards
    // Null skips the check, as in the tolerated cases, where the load runs to its end.
    const char* notReached;  // a table that must stay empty
    // True when the failure comes late enough for the map files to have been handed to the hook
    // already.
    bool mapsRead;
};

// The test framework finds this by argument lookup and prints the case name in messages in place
// of the raw bytes of the struct.
void PrintTo(const FailureCase& c, std::ostream* os)
{
    *os << c.name;
}

int CountOf(const char* name)
{
    for (const ZVGameTableInfo& table : ZVGameTables()) {
        if (std::strcmp(table.name, name) == 0)
            return table.count();
    }
    // Non-fatal, because fatal assertions cannot be used in a function that returns a value. The
    // -1 below then fails the "greater than 0" check as well as the "equal to 0" check, so a
    // misspelt name cannot pass.
    ADD_FAILURE() << "no table " << name;
    return -1;
}

class GameDataLoadFailureTest : public GameDataLoaderTest, public ::testing::WithParamInterface<FailureCase> {};

TEST_P(GameDataLoadFailureTest, StopsAtTheFailingTable)
{
    const FailureCase& c = GetParam();
    std::map<std::string, std::string> files = DataSet();
    // Erased before the set is written, so a case with null content really has no such file and
    // the other cases start without the good version.
    files.erase(c.path);
    WriteDataSet(m_Dir, files);
    if (c.content) {
        if (c.packed)
            zvtest::WritePackedFile(m_Dir.file(c.path), c.content);
        else
            zvtest::WritePlainFile(m_Dir.file(c.path), c.content);
    }
    ContentRoot root(m_Dir.path());
    // Only the loader call is captured, so the text searched below comes from the load and from
    // nothing else.
    testing::internal::CaptureStderr();
    bool loaded = ZVLoadGameTables(RecordMapFile);
    std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(loaded, c.loads);
    ASSERT_TRUE(ZVFirstFailedTable()) << "the failing file is named even when the load goes on";
    // basechat.txt is missing from this folder too, yet the spoiled file must be the one reported:
    // the base text table does not count as a failure of this load.
    EXPECT_STREQ(ZVFirstFailedTable(), c.path);
    if (!c.loads) {
        // Tolerated failures are not held to this; for them only the reported path is checked.
        EXPECT_NE(err.find("error!"), std::string::npos) << "a failure names itself: " << err;
    }
    EXPECT_GT(CountOf(c.lastLoaded), 0) << "what loaded before the failure is kept";
    if (c.notReached) {
        EXPECT_EQ(CountOf(c.notReached), 0) << "nothing after the failure is loaded";
    }
    EXPECT_EQ(!g_mapFiles.empty(), c.mapsRead);
}

// Chat may be missing, unpacked or cut and the load still reaches the server list; a failure in
// the other listed tables ends it. LevelUp's last row has five cells under four headers, and the
// mission row pairs two reward kinds, 4_1, with the single value 800. Map files are read after
// base_upgrade.txt and before bt_mission.txt, so cases up to the former expect none and cases from
// the latter on expect them. lastLoaded and notReached are neighbours in the load order in most
// cases, so a reordering must be carried over here.
INSTANTIATE_TEST_SUITE_P(
    Loader, GameDataLoadFailureTest,
    ::testing::Values(
        FailureCase{"ChatMissingIsTolerated", "table/chat.txt", nullptr, false, true, "ServiceListTableManager",
                    nullptr, true},
        FailureCase{"ChatNotADataFileIsTolerated", "table/chat.txt", "id\ttext\r\n1\tA\r\n@\r\n", false, true,
                    "ServiceListTableManager", nullptr, true},
        FailureCase{"ChatCutInsideARowIsTolerated", "table/chat.txt", "id\ttext\r\n1\tA\r\n2\tB", true, true,
                    "ServiceListTableManager", nullptr, true},
        FailureCase{"TankCutInsideARow", "table/tank.txt", "id\tname\tk\r\n1\tLight\t1\r\n2\tHea", true, false,
                    "WeaponRandCombaniatioinTableManager", "UserTankDataTableManager", false},
        FailureCase{"ActiveMailMissing", "table/active_mail.txt", nullptr, false, false, "ChatTableManager",
                    "AchieveTableManager", false},
        FailureCase{"TerrainOnlyTheMarker", "table/terrain.txt", "", true, false, "AchieveTableManager",
                    "BankTableManager", false},
        FailureCase{"UserTankNotADataFile", "table/user_tank.txt", "id\tl\r\n1\tx\r\n@\r\n", false, false,
                    "TankDataTableManager", "BuildingTableManager", false},
        FailureCase{"LevelUpLastRowAboveTheHighestColumn", "table/levelup.txt",
                    "id\texp\tcost\tf\r\n1\t100\t400\t1\r\n2\t400\t500\t1\t9\r\n@\r\n", true, false,
                    "WeekGiftMissionTableManager", "SkillBaseTableManager", false},
        FailureCase{"BaseUpgradeMissingStopsBeforeTheMaps", "table/base_upgrade.txt", nullptr, false, false,
                    "BulletEffectTableManager", "BigMapPathTableManager", false},
        FailureCase{"MissionRewardListsDiffer", "table/bt_mission.txt",
                    "id\tl\tn\td\tk\tg\trk\trv\r\n201\th\t1\t2\t8\t10\t4_1\t800\r\n@\r\n", true, false,
                    "TankAttachmentTableManager", "ItemBaseTableManager", true},
        FailureCase{"ItemBaseMissing", "table/itembase.txt", nullptr, false, false, "BtMissionTableManager",
                    "EquipSuitTableManager", true},
        FailureCase{"ServerListMissing", "table/servicelist.txt", nullptr, false, false, "WeaponCollectTableManager",
                    "ServiceListTableManager", true}),
    [](const ::testing::TestParamInfo<FailureCase>& info) { return std::string(info.param.name); });

TEST(TableTextShape, CountsDataLinesAndFindsATextCutInsideARow)
{
    struct Case {
        const char* text;
        // Rows after the header that end with a line break; neither the header nor the "@" row is
        // counted.
        int lines;
        bool cut;
    };
    // Only a line break completes a row. In the fourth text the row "2\tb" lacks one, so one row
    // counts and the text is cut. A final "@" is the exception, complete even without its line
    // end. An empty text is not cut, but a lone header without a line end is.
    const Case cases[] = {
        {"id\tt\r\n1\ta\r\n2\tb\r\n@\r\n", 2, false},
        {"id\tt\r\n1\ta\r\n2\tb\r\n", 2, false},   // no end row, but whole lines
        {"id\tt\r\n1\ta\r\n2\tb\r\n@", 2, false},  // the end row without its line end
        {"id\tt\r\n1\ta\r\n2\tb", 1, true},          // cut inside the last row
        {"id\tt\r\n1\ta\r\n\r\n2\tb\r\n", 2, false}, // an empty line is no row
        {"id\tt\r\n@\r\n1\ta\r\n2\tb", 1, true},    // the reader passes an "@" after the header by
        {"id\tt", 0, true},                             // cut inside the header
        {"", 0, false},
    };
    for (const Case& c : cases) {
        ZVTableTextShape shape = ZVTableTextShapeOf(c.text, std::strlen(c.text));
        EXPECT_EQ(shape.dataLines, c.lines) << c.text;
        EXPECT_EQ(shape.cutInsideRow, c.cut) << c.text;
    }
}

TEST_F(GameDataLoaderTest, AFailedItemTableBuildsNoQualityList)
{
    std::map<std::string, std::string> files = DataSet();
    // The load stops at this table, so neither the quality lists nor the weapon collection, which
    // comes later in the order, may be built.
    files.erase("table/itembase.txt");
    // Keeps the expected error message out of the test output; the captured text is not checked.
    testing::internal::CaptureStderr();
    EXPECT_FALSE(Load(files));
    testing::internal::GetCapturedStderr();
    // The map is a static member shared by the whole test program, so lists of an earlier test
    // must be gone for this to hold.
    EXPECT_TRUE(ItemBaseTableManager::EquipPinZiClassifyMap.empty());
    EXPECT_EQ(WeaponCollectTableManager::GetInstance()->GetSize(), 0);
}

TEST_F(GameDataLoaderTest, AWeaponCollectionAbove256EntriesFailsTheLoad)
{
    // 50 user tanks with two weapons (4 entries each) and 50 attachments
    // with one level weapon (2 each): 300 entries.
    std::vector<std::string> tanks{"id\tl\tbody\tpic\tw1\tw2"}, userTanks{"id\tl\tname"},
        attachments{"id\tl\tname\tlevel"}, levels{"id\tl\tname\tua\tpic\tnext\tkind\tweapons"};
    for (int id = 1; id <= 50; ++id) {
        // Level rows take ids 101 to 150. For id 1, attachment 1 names level 101, and level row
        // 101 names attachment 1 and itself as next, so each attachment has exactly one level.
        std::string n = std::to_string(id), level = std::to_string(100 + id);
        tanks.push_back(n + "\tt\t1\t1\t1\t2");
        userTanks.push_back(n + "\tt\t501");
        attachments.push_back(n + "\ta\t601\t" + level);
        levels.push_back(level + "\tl\t611\t" + n + "\t1\t" + level + "\t1\t1");
    }
    for (auto* rows : {&tanks, &userTanks, &attachments, &levels})
        rows->push_back("@");
    // The other tables keep their usual rows. spwan_ai_rule.txt still names tank 51, which the new
    // tank table lacks, and that does not stop the load before it reaches the collection.
    std::map<std::string, std::string> files = DataSet();
    files["table/tank.txt"] = Rows(tanks);
    files["table/user_tank.txt"] = Rows(userTanks);
    files["table/user_attachment.txt"] = Rows(attachments);
    files["table/tank_attach.txt"] = Rows(levels);

    // The size message goes to standard output, unlike the error text of the failure cases, so
    // both streams are captured.
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    EXPECT_FALSE(Load(files));
    std::string out = testing::internal::GetCapturedStdout();
    testing::internal::GetCapturedStderr();
    EXPECT_NE(out.find("WeaponCollectTableManager::GetInstance()->GetSize() > 255"), std::string::npos) << out;
    // The size is tested after building, so the full collection remains although the load fails.
    EXPECT_EQ(WeaponCollectTableManager::GetInstance()->GetSize(), 300);
    // itembase.txt itself was loaded before this point; its quality lists are made only after the
    // collection has passed.
    EXPECT_TRUE(ItemBaseTableManager::EquipPinZiClassifyMap.empty()) << "the load stopped at the collection";
    EXPECT_EQ(ServiceListTableManager::GetInstance()->GetDataCount(), 0);
}

TEST(LoadTable, ChecksTheDataFileBeforeTheReader)
{
    zvtest::TempDir dir;
    const std::string table = Rows({"id\ttext", "1\tA", "2\tB", "@"});
    // Built with an explicit length, so exactly the marker bytes are taken and no terminator is
    // needed.
    const std::string marker(ZV_FILE_MARKER, ZVDataFile::kMarkerLen);
    zvtest::WritePackedFile(dir.file("good.txt"), table);
    zvtest::WritePackedFile(dir.file("marker_only.txt"), "");
    // Has the right marker but unencrypted text behind it, the reverse of no_marker.txt, which
    // holds an encrypted record alone. Neither half is enough.
    zvtest::WritePlainFile(dir.file("plain.txt"), marker + table);
    zvtest::WritePlainFile(dir.file("empty.txt"), "");
    std::vector<uint8_t> noMarker = ZVDataFile::EncryptRecord(table.data(), table.size());
    zvtest::WritePlainFile(dir.file("no_marker.txt"), std::string(noMarker.begin(), noMarker.end()));
    // The last row has three cells under two headers, so the file unpacks properly and it is the
    // reader that refuses it.
    zvtest::WritePackedFile(dir.file("rejected.txt"), Rows({"id\ttext", "1\tA", "2\tB\tC", "@"}));
    ContentRoot root(dir.path());

    struct Case {
        const char* path;
        bool loads;
        int rows;
    };
    // Files refused before the reader leave the table empty. rejected.txt fails too but leaves two
    // rows, so a count above zero does not mean that the load succeeded.
    const Case cases[] = {
        {"good.txt", true, 2},     {"missing.txt", false, 0},  {"marker_only.txt", false, 0},
        {"plain.txt", false, 0},   {"empty.txt", false, 0},    {"no_marker.txt", false, 0},
        {"rejected.txt", false, 2},
    };
    for (const Case& c : cases) {
        // A separate local manager for each case keeps rows from adding up and leaves the
        // singleton alone.
        ChatTableManager chat;
        EXPECT_EQ(Load_Table(&chat, c.path), c.loads) << c.path;
        EXPECT_EQ(chat.GetDataCount(), c.rows) << c.path;
    }
    // A null table or a null path must give false, not a crash.
    EXPECT_FALSE(Load_Table(nullptr, "good.txt"));
    ChatTableManager chat;
    EXPECT_FALSE(Load_Table(&chat, nullptr));
}

TEST(LoadBaseChat, ReadsTheBaseTextTable)
{
    // This test has no fixture to clear the singleton, so it does so itself here and at the end.
    BaseChatTableManager::ReleaseInstance();
    zvtest::TempDir dir;
    {
        ContentRoot root(dir.path());
        testing::internal::CaptureStderr();
        // The first call finds no file. The second one, after the file is written, must succeed,
        // so an earlier failure may not stick.
        EXPECT_FALSE(ZVLoadBaseChat());
        testing::internal::GetCapturedStderr();
        zvtest::WritePackedFile(dir.file("base/basechat.txt"), Rows({"id\ttext", "1\tChecking...", "5\tOK", "@"}));
        EXPECT_TRUE(ZVLoadBaseChat());
    }
    ASSERT_NE(BaseChatTableManager::GetInstance()->GetDataById(5), nullptr);
    EXPECT_EQ(BaseChatTableManager::GetInstance()->GetDataById(5)->m_szText, "OK");
    BaseChatTableManager::ReleaseInstance();
}

} // namespace
