/*
 * Tests the managers for chat texts and for the server list against small tables written in the
 * test itself. Rows are joined into table text, loaded into a local manager object and then
 * queried, so no state passes from one test to the next. The chat part covers exact text and the
 * mapping from map difficulty to a text row. The server part covers how the first server is picked
 * and how rows are found by name.
 */
#include "data/BaseChatTableManager.h"
#include "data/ChatTableManager.h"
#include "data/ServiceListTableManager.h"
#include "table_test_util.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using zvtabletest::LoadRows;
using zvtabletest::LoadTable;
using zvtabletest::Rows;

namespace {

TEST(ChatTable, TextsAreKeptExactlyAsWritten)
{
    ChatTableManager chat;
    // The loader must not interpret the text: the backslash and n in row 2 stay two characters,
    // the quotes and outer spaces remain, and %% is not reduced to %.
    ASSERT_TRUE(LoadTable(chat, Rows({"id\ttext", "1\tWin %d of %s!", "2\tline\\nbreak \"quoted\"", "3\t  padded  ",
                                      "4\tjunka%%", "@"})));
    ASSERT_EQ(chat.GetDataCount(), 4);
    EXPECT_EQ(chat.GetDataById(1)->m_szText, "Win %d of %s!");
    EXPECT_EQ(chat.GetDataById(2)->m_szText, "line\\nbreak \"quoted\"");
    EXPECT_EQ(chat.GetDataById(3)->m_szText, "  padded  ");
    EXPECT_EQ(chat.GetDataById(4)->m_szText, "junka%%");
    // The count is checked again after this miss because a look-up through a map's operator[]
    // would insert an empty row.
    EXPECT_EQ(chat.GetDataById(5), nullptr);
    EXPECT_EQ(chat.GetDataCount(), 4) << "a look-up adds nothing";

    BaseChatTableManager base;
    ASSERT_TRUE(LoadTable(base, Rows({"id\ttext", "1\tChecking...", "2\tDownloading %d%%", "@"})));
    EXPECT_EQ(base.GetDataById(2)->m_szText, "Downloading %d%%");
}

TEST(ChatTable, GetMapLevelString)
{
    // The text id is 57 plus the level, so level 1 reads row 58. Rows 57 and 61 are present to
    // show that levels 0 and 4 give an empty text even though a neighbouring row exists.
    ChatTableManager chat;
    ASSERT_TRUE(LoadTable(chat, Rows({"id\ttext", "57\tEasy", "58\tNormal", "59\tNightmare", "60\tHell",
                                      "61\tBeyond", "@"})));
    struct Case {
        int levelHard;
        const char* text;
    };
    const Case cases[] = {{0, ""}, {1, "Normal"}, {2, "Nightmare"}, {3, "Hell"}, {4, ""}, {-1, ""}};
    // The cast lets values outside the named levels, such as 4 and -1, reach the function.
    for (const Case& c : cases)
        EXPECT_EQ(chat.GetMapLevelString(bt_map_levelhard(c.levelHard)), c.text) << c.levelHard;

    ChatTableManager withoutHell;
    ASSERT_TRUE(LoadTable(withoutHell, Rows({"id\ttext", "58\tNormal", "59\tNightmare", "@"})));
    // A valid level whose row is absent also gives an empty text, not a failure.
    EXPECT_EQ(withoutHell.GetMapLevelString(bt_map_levelhard_hell), "");
    EXPECT_EQ(withoutHell.GetMapLevelString(bt_map_levelhard_nightmare), "Nightmare");
}

std::string Server(int id, const std::string& name, const std::string& state)
{
    // The port and the shown name are derived from the id, so server 5 has port 28205 and name
    // shown5, and a mixed-up row is easy to spot.
    return std::to_string(id) + "\t" + name + "\t127.0.0.1\t" + std::to_string(28200 + id) + "\tshown" +
           std::to_string(id) + "\t" + state;
}

const char* kServerHeader = "id\tname\taddress\tport\tshow\tstate";

int FirstServerId(const std::vector<std::string>& rows)
{
    ServiceListTableManager list;
    EXPECT_TRUE(LoadRows(list, rows, kServerHeader));
    Table_ServiceList* first = list.GetFirstServer();
    // 0 stands for no server, which works because no row in the cases has id 0.
    return first ? first->m_nId : 0;
}

TEST(ServiceList, GetFirstServer)
{
    struct Case {
        const char* name;
        std::vector<std::string> rows;
        int first;
    };
    // State 1 marks a preferred server, and only names made of mainServer plus a number count as
    // servers. Where no row is preferred, the one with the highest id is taken whatever the order
    // of the rows, as the case that lists 2 before 1 shows.
    const Case cases[] = {
        {"the preferred server wins", {Server(1, "mainServer1", "0"), Server(2, "mainServer2", "1")}, 2},
        {"the first preferred in id order", {Server(1, "mainServer1", "1"), Server(2, "mainServer2", "1")}, 1},
        {"no preferred: the last in id order", {Server(2, "mainServer2", "0"), Server(1, "mainServer1", "0")}, 2},
        {"state 2 is no preference", {Server(1, "mainServer1", "0"), Server(2, "mainServer2", "2")}, 2},
        {"configuration rows are never servers",
         {Server(1, "mainServer1", "0"), Server(2, "verifyServer", "1"), Server(3, "shilingtishi", "0")}, 1},
        {"a configuration row after the last server",
         {Server(1, "mainServer1", "0"), Server(2, "mainServer2", "0"), Server(3, "verifyServer", "0")}, 2},
        {"only configuration rows", {Server(1, "verifyServer", "1"), Server(2, "pavoAppId", "0")}, 0},
        {"a name without a number or with other characters",
         {Server(1, "mainServer", "1"), Server(2, "mainServer2b", "1"), Server(3, "mainServer3", "0")}, 3},
        {"empty list", {}, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FirstServerId(c.rows), c.first) << c.name;
}

TEST(ServiceList, LookupsByName)
{
    ServiceListTableManager list;
    // Row 4 comes first in id order, so a match that compared 03 and 3 as numbers would return it
    // instead of row 5.
    ASSERT_TRUE(LoadTable(list, Rows({kServerHeader, Server(5, "mainServer3", "1"), Server(4, "mainServer03", "1"),
                                      Server(6, "verifyServer", "0"), Server(7, "verifyServer", "0"),
                                      "8\tAntiAddiction\t1\t0\tswitch\t0", "@"})));
    Table_ServiceList* three = list.GetMainServerById(3);
    ASSERT_NE(three, nullptr);
    EXPECT_EQ(three->m_nId, 5) << "the leading zero of mainServer03 does not match";
    EXPECT_EQ(three->m_szAddr, "127.0.0.1");
    EXPECT_EQ(three->m_szPort, "28205");
    EXPECT_EQ(three->m_szShowName, "shown5");
    EXPECT_EQ(three->m_szState, "1");
    // The argument is the number within the name, not the row id: row 4 exists, but no name ends
    // in 4.
    EXPECT_EQ(list.GetMainServerById(4), nullptr);

    ASSERT_NE(list.GetDataByName("verifyServer"), nullptr);
    EXPECT_EQ(list.GetDataByName("verifyServer")->m_nId, 6) << "the first in id order";
    ASSERT_NE(list.GetDataByName("AntiAddiction"), nullptr);
    EXPECT_EQ(list.GetDataByName("AntiAddiction")->m_szAddr, "1");
    EXPECT_EQ(list.GetDataByName("KeltoId"), nullptr);
    EXPECT_EQ(list.GetDataByName(nullptr), nullptr);
}

} // namespace
