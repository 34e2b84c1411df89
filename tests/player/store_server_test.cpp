/*
 * Checks how SelectMainServer turns the rows of the service list table into a host, a port and a
 * server number. A test loads rows, in most cases plants an earlier choice, makes one selection
 * and reads the three fields back. The table is a single shared instance, so the fixture releases
 * it before and after each test to keep rows from leaking into the next one.
 */
#include "data/ServiceListTableManager.h"
#include "player/PlayerDataBase.h"
#include "player_tables.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <ostream>
#include <string>
#include <vector>

namespace {

using playertest::Row;

// Port and state are passed as text so that a test can supply overlong or malformed numbers.
// Column 4 gets a text different from the name, so reading the wrong column would show.
std::string ServerRow(int id, const std::string& name, const std::string& addr, const std::string& port,
                      const std::string& state)
{
    return Row(id, ServiceListTableManager::kHighestColumn,
               {{1, name}, {2, addr}, {3, port}, {4, "shown-" + std::to_string(id)}, {5, state}});
}

class StoreServerTest : public ::testing::Test {
protected:
    void SetUp() override { ServiceListTableManager::ReleaseInstance(); }
    void TearDown() override { ServiceListTableManager::ReleaseInstance(); }

    void LoadServers(const std::vector<std::string>& rows)
    {
        // A failed assertion leaves only this helper; the calling test is marked failed but runs
        // on.
        ASSERT_TRUE(playertest::Load<ServiceListTableManager>(rows));
    }

    // A choice made earlier, to see what a selection leaves alone.
    void ChooseEarlier()
    {
        // None of these three values occurs in a loaded row, so an untouched field can be told
        // from a written one.
        std::strcpy(store.m_server_host, "earlier.example");
        store.m_server_port = 1111;
        store.m_server_no = 99;
    }

    PlayerDataBase store;
};

// The id is what gets selected and the rest is expected. After a fallback the number comes from
// the chosen server's name, not from the id.
struct ServerCase {
    const char* name;
    int id;
    const char* host;
    int port;
    int number;
};

// GoogleTest finds this by argument lookup and prints the name instead of the raw bytes of the
// struct.
void PrintTo(const ServerCase& c, std::ostream* os) { *os << c.name; }

class StoreServerChoiceTest : public StoreServerTest, public ::testing::WithParamInterface<ServerCase> {};

TEST_P(StoreServerChoiceTest, TakesTheNumberedServerElseTheFirst)
{
    // Row ids are one higher than the server numbers, so a match by row id would pick the wrong
    // server. The first row has state 1 but another kind of name, so the fallback has to skip it.
    LoadServers({
        ServerRow(1, "verifyServer", "verify.example", "9000", "1"),
        ServerRow(2, "mainServer1", "one.example", "7001", "0"),
        ServerRow(3, "mainServer2", "two.example", "7002", "1"),
        ServerRow(4, "mainServer3", "three.example", "7003", "0"),
    });
    ChooseEarlier();
    const ServerCase& c = GetParam();
    store.SelectMainServer(c.id);
    EXPECT_STREQ(store.m_server_host, c.host);
    EXPECT_EQ(store.m_server_port, c.port);
    EXPECT_EQ(store.m_server_no, c.number);
}

// Number 3 is taken although its state is 0: the state matters only when no name matches.
INSTANTIATE_TEST_SUITE_P(
    Ids, StoreServerChoiceTest,
    ::testing::Values(ServerCase{"numbered", 3, "three.example", 7003, 3},
                      ServerCase{"numbered_first", 1, "one.example", 7001, 1},
                      // No "mainServer7": the first server with state 1.
                      ServerCase{"missing_falls_back", 7, "two.example", 7002, 2},
                      ServerCase{"zero_falls_back", 0, "two.example", 7002, 2}),
    [](const ::testing::TestParamInfo<ServerCase>& info) { return std::string(info.param.name); });

TEST_F(StoreServerTest, NoServerRowLeavesTheChoiceUnchanged)
{
    LoadServers({ServerRow(1, "verifyServer", "verify.example", "9000", "1")});
    ChooseEarlier();
    store.SelectMainServer(1);
    EXPECT_STREQ(store.m_server_host, "earlier.example");
    EXPECT_EQ(store.m_server_port, 1111);
    EXPECT_EQ(store.m_server_no, 99);
}

TEST_F(StoreServerTest, HostTextIsCutToItsFieldAndNumbersToTheIntRange)
{
    const std::string longHost(100, 'h');
    LoadServers({ServerRow(1, "mainServer1234567890123456789", longHost, "99999999999", "1")});
    ChooseEarlier();
    // No server is numbered 5, so the only row is reached through its state 1.
    store.SelectMainServer(5);
    EXPECT_EQ(std::string(store.m_server_host), std::string(65, 'h'));
    // At most 15 digits are read, and they do not fit an int.
    EXPECT_EQ(store.m_server_no, INT_MAX);
    EXPECT_EQ(store.m_server_port, INT_MAX);
}

TEST_F(StoreServerTest, PortTextIsReadLikeANumber)
{
    LoadServers({ServerRow(1, "mainServer4", "four.example", "8080x", "1")});
    store.SelectMainServer(4);
    EXPECT_EQ(store.m_server_port, 8080);
    EXPECT_EQ(store.m_server_no, 4);
}

} // namespace
