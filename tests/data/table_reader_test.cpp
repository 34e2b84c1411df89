/*
 * Fixes how raw table text becomes records, using a small probe table in place of a real one. Most
 * table tests send text through LoadTable, which packs and decodes it before LoadFileByBuff splits
 * it into cells for the probe's SetData; a load without errors then reaches OnInit. The tests
 * compare the ids, the cells received and the OnInit counter. The last three tests need no table
 * and call the static list readers directly.
 */
#include "data/ZVTableManagerBase.h"

#include "support/zv_test_support.h"
#include "table_test_util.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

using zvtabletest::LoadTable;
using zvtabletest::Rows;

namespace {

// m_Cells logs each accepted cell in order of arrival, so a test can see which columns were
// delivered. SetData leaves m_nId alone; lookups go by the map key.
struct Table_Probe {
    int m_nId = 0;
    std::string m_szText;
    int m_nValue = 0;
    std::vector<std::pair<int, std::string>> m_Cells;
};

// Highest column 2: column 1 text, column 2 number. Text "bad" in column 2
// reports a data error, as the paired-list checks of real tables do.
class ProbeTableManager final : public ZVTableManagerBase<Table_Probe> {
    ZV_TABLE_SINGLETON(ProbeTableManager)
public:
    bool SetData(void* record, int column, const char* text) override
    {
        auto* r = static_cast<Table_Probe*>(record);
        if (!r || column > 2)
            return false;
        // Logged before the column is examined, so the id cell, column 0, is recorded as well.
        r->m_Cells.emplace_back(column, text);
        if (column == 1)
            r->m_szText = text;
        if (column == 2) {
            r->m_nValue = std::atoi(text);
            // Still returns true afterwards, so a load that fails on "bad" does so through the
            // recorded error and not through the result of the cell.
            if (std::string(text) == "bad")
                DataError("error! probe column 2");
        }
        return true;
    }
    void OnInit() override
    {
        // Counts the call before it may fail, so the counter tells "not reached" from "reached and
        // failed".
        ++m_nInitCount;
        if (m_bFailInit)
            DataError("error! probe init");
    }

    int m_nInitCount = 0;
    bool m_bFailInit = false;
};

// Ids in the order the map yields them; tests compare the exact sequence.
std::vector<int> Ids(const ProbeTableManager& m)
{
    std::vector<int> ids;
    for (const auto& entry : m.GetDataMap())
        ids.push_back(entry.first);
    return ids;
}

// ids lists what the map holds after the load, also when the load fails, because rows read before
// the failure stay.
struct TextCase {
    const char* name;
    std::string text;
    bool result;
    std::vector<int> ids;
};

// GoogleTest finds this overload by argument type and prints the case name instead of the raw
// bytes of the struct.
void PrintTo(const TextCase& c, std::ostream* os)
{
    *os << c.name;
}

class TableTextTest : public ::testing::TestWithParam<TextCase> {};

TEST_P(TableTextTest, LoadsTheRowsTheReaderReaches)
{
    const TextCase& c = GetParam();
    ProbeTableManager m;
    EXPECT_EQ(LoadTable(m, c.text), c.result);
    EXPECT_EQ(Ids(m), c.ids);
    // OnInit runs once after a successful parse and is skipped after a failed one.
    EXPECT_EQ(m.m_nInitCount, c.result ? 1 : 0);
}

// Only "\r\n" ends a row, so text with lone newlines is one long header without data. A row needs
// a tab to create a record, which is why an end row parsed as data adds nothing. In "2\tB\t9\t10"
// the 10 lands in column 3, which the probe refuses; as the final cell of the last row that fails
// the load, while a tab after it lets the load succeed.
INSTANTIATE_TEST_SUITE_P(
    Reader, TableTextTest,
    ::testing::Values(
        TextCase{"TwoRowsAndEndRow", Rows({"id\tname", "1\tA", "2\tB", "@"}), true, {1, 2}},
        TextCase{"LastRowWithoutLineEndIsNotRead", "id\tname\r\n1\tA\r\n2\tB", true, {1}},
        TextCase{"OneDataRowThenEndRowParsesTheEndRowAsARow", Rows({"id\tname", "1\tA", "@"}), true, {1}},
        TextCase{"RowWithoutTabCreatesNothing", Rows({"id\tname", "7", "1\tA", "@"}), true, {1}},
        TextCase{"LastRowAboveHighestColumnFails", Rows({"id\tname", "1\tA", "2\tB\t9\t10", "@"}), false, {1, 2}},
        TextCase{"LastRowEndingInTabSucceeds", Rows({"id\tname", "1\tA", "2\tB\t9\t10\t", "@"}), true, {1, 2}},
        TextCase{"HeaderOnly", Rows({"id\tname"}), true, {}},
        TextCase{"NoRowEndAtAll", "id\tname", true, {}},
        TextCase{"EndMarkerRightAfterHeader", "id\tname\r\n@", true, {}},
        TextCase{"LoneNewlineIsNoRowEnd", "id\tname\n1\tA\n2\tB\n@\n", true, {}}),
    [](const ::testing::TestParamInfo<TextCase>& info) { return std::string(info.param.name); });

// Column 1 of "5\t\t7" is empty, so the reader hands over the remaining "\t7" as column 1 and ends
// the row. Only columns 0 and 1 arrive.
TEST(TableReader, EmptyCellPassesTheRestOfTheRowAsThatColumn)
{
    ProbeTableManager m;
    ASSERT_TRUE(LoadTable(m, Rows({"id\ta\tb", "5\t\t7", "6\tx", "@"})));
    Table_Probe* r = m.GetDataById(5);
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->m_szText, "\t7");
    // atoi skips the leading tab, so a numeric column left empty would take the number of the
    // column after it.
    EXPECT_EQ(std::atoi(r->m_szText.c_str()), 7);
    EXPECT_EQ(r->m_nValue, 0) << "column 2 is never set";
    ASSERT_EQ(r->m_Cells.size(), 2u);
    EXPECT_EQ(r->m_Cells[0], std::make_pair(0, std::string("5")));
    EXPECT_EQ(r->m_Cells[1], std::make_pair(1, std::string("\t7")));
}

// An end marker normally follows "\r\n", so cutting two characters before it removes that line
// end. Inside "abc@d" the same cut removes "bc" and leaves "a".
TEST(TableReader, RowHoldingAtIsCutTwoCharactersBeforeIt)
{
    ProbeTableManager m;
    ASSERT_TRUE(LoadTable(m, Rows({"id\tname", "3\tabc@d", "4\tz", "@"})));
    ASSERT_NE(m.GetDataById(3), nullptr);
    EXPECT_EQ(m.GetDataById(3)->m_szText, "a");
    ASSERT_NE(m.GetDataById(4), nullptr);
    EXPECT_EQ(m.GetDataById(4)->m_szText, "z") << "the row before the end row drops its line end only";
}

// The second row reuses the record of id 4 and has no column 2, so 11 from the first row survives.
TEST(TableReader, RepeatedIdOverwritesTheColumnsTheLaterRowGives)
{
    ProbeTableManager m;
    ASSERT_TRUE(LoadTable(m, Rows({"id\tname\tvalue", "4\tfirst\t11", "4\tsecond", "@"})));
    EXPECT_EQ(m.GetDataCount(), 1);
    Table_Probe* r = m.GetDataById(4);
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->m_szText, "second");
    EXPECT_EQ(r->m_nValue, 11);
}

TEST(TableReader, LookupNeverAddsAnEntry)
{
    ProbeTableManager m;
    ASSERT_TRUE(LoadTable(m, Rows({"id\tname", "1\tA", "2\tB", "@"})));
    // A lookup that inserted, as operator[] of a map does, would raise the count to 3.
    EXPECT_EQ(m.GetDataById(99), nullptr);
    EXPECT_EQ(m.GetDataCount(), 2);
}

TEST(TableReader, DataErrorFailsTheLoad)
{
    {
        ProbeTableManager m;
        EXPECT_FALSE(LoadTable(m, Rows({"id\tname\tvalue", "1\tA\tbad", "2\tB\t3", "@"})));
        // A bad cell stops the load before OnInit, even though the row after it is fine.
        EXPECT_EQ(m.m_nInitCount, 0);
        EXPECT_TRUE(m.HasDataError());
    }
    {
        ProbeTableManager m;
        m.m_bFailInit = true;
        EXPECT_FALSE(LoadTable(m, Rows({"id\tname", "1\tA", "2\tB", "@"})));
        // The same manager loads again: an error kept from the first load would make this one fail
        // too.
        m.m_bFailInit = false;
        EXPECT_TRUE(LoadTable(m, Rows({"id\tname", "1\tA", "2\tB", "@"}))) << "each load reports its own errors";
    }
}

TEST(TableReader, EmptyTextHasNoRowsAndNullTextFails)
{
    ProbeTableManager m;
    char empty[1] = {0};
    // Zero length is a valid table without rows and still runs OnInit; null text fails before it,
    // so the counter stays at 1.
    EXPECT_TRUE(m.LoadFileByBuff(empty, 0));
    EXPECT_EQ(m.m_nInitCount, 1);
    EXPECT_FALSE(m.LoadFileByBuff(nullptr, 0));
    EXPECT_EQ(m.m_nInitCount, 1);
    EXPECT_EQ(m.GetDataCount(), 0);
}

TEST(TableReader, LoadFileByNameReadsAPlainFileWithoutOnInit)
{
    zvtest::TempDir dir;
    std::string path = dir.file("plain.txt");
    // The last row ends in a refused column 3, which makes a buffer load fail. Loading by name
    // returns true all the same, and false only shows up here for the missing file.
    zvtest::WritePlainFile(path, Rows({"id\tname", "1\tA", "2\tB\t9\t10", "@"}));
    ProbeTableManager m;
    EXPECT_TRUE(m.LoadFileByName(path)) << "the parse result is not used";
    EXPECT_EQ(Ids(m), (std::vector<int>{1, 2}));
    // Work a manager does in OnInit, such as linking records, is not done on this path.
    EXPECT_EQ(m.m_nInitCount, 0);
    EXPECT_FALSE(m.LoadFileByName(dir.file("missing.txt")));
}

TEST(TableReader, SingletonIsCreatedOnFirstUseAndReleasedByTests)
{
    // Holds because the other tests use local managers, which leave the static pointer null. The
    // release at the end restores that state for a repeated run.
    EXPECT_EQ(ProbeTableManager::m_pProbeTableManager, nullptr);
    ProbeTableManager* m = ProbeTableManager::GetInstance();
    EXPECT_EQ(m, ProbeTableManager::m_pProbeTableManager);
    EXPECT_EQ(m, ProbeTableManager::GetInstance());
    ProbeTableManager::ReleaseInstance();
    EXPECT_EQ(ProbeTableManager::m_pProbeTableManager, nullptr);
}

struct ListCase {
    const char* text;
    int n;
    std::vector<int> expected; // the four elements afterwards, starting from -1
};

TEST(TableReader, FixedListReadersStoreAtMostNValues)
{
    // An empty entry stores 0 and ends the list: "1__2" gives 1, 0 and drops the 2, and "_5" gives
    // just 0. An entry that is not a number also gives 0 but reading goes on, as in " 3_x_9". A
    // trailing separator adds nothing, and a limit of 0 or below stores nothing.
    const ListCase cases[] = {
        {"1_2_3", 2, {1, 2, -1, -1}},
        {"7", 3, {7, -1, -1, -1}},
        {"", 3, {-1, -1, -1, -1}},
        {"1_2", 0, {-1, -1, -1, -1}},
        {"1_2", -1, {-1, -1, -1, -1}},
        {"1__2", 4, {1, 0, -1, -1}},
        {"1_2_", 4, {1, 2, -1, -1}},
        {"_5", 4, {0, -1, -1, -1}},
        {"10_20_30_40_50", 4, {10, 20, 30, 40}},
        {" 3_x_9", 4, {3, 0, 9, -1}},
    };
    for (const ListCase& c : cases) {
        SCOPED_TRACE(std::string("\"") + c.text + "\" n=" + std::to_string(c.n));
        // Four elements whatever the limit, prefilled with -1, so a write past n or past the end
        // of the list shows up.
        int ints[4] = {-1, -1, -1, -1};
        ZVTableFileReader::LoadFormatInt(ints, c.n, c.text);
        short shorts[4] = {-1, -1, -1, -1};
        ZVTableFileReader::LoadFormatShort(shorts, c.n, c.text);
        int16_t int16s[4] = {-1, -1, -1, -1};
        ZVTableFileReader::LoadFormatInt16(int16s, c.n, c.text);
        for (int i = 0; i < 4; ++i) {
            EXPECT_EQ(ints[i], c.expected[i]) << i;
            EXPECT_EQ(shorts[i], c.expected[i]) << i;
            EXPECT_EQ(int16s[i], c.expected[i]) << i;
        }
    }
}

// 300 - 256 = 44 for the byte, and 70000 - 65536 = 4464 for the 16-bit word; the third byte has no
// entry and keeps its 9.
TEST(TableReader, NarrowListReadersKeepTheLowBits)
{
    uint8_t bytes[3] = {9, 9, 9};
    ZVTableFileReader::LoadFormatByte(bytes, 3, "300_255");
    EXPECT_EQ(bytes[0], 44);
    EXPECT_EQ(bytes[1], 255);
    EXPECT_EQ(bytes[2], 9);
    uint16_t words[2] = {0, 0};
    ZVTableFileReader::LoadFormatUInt16(words, 2, "-1_70000");
    EXPECT_EQ(words[0], 65535);
    EXPECT_EQ(words[1], 70000 & 0xffff);
    short shorts[1] = {0};
    ZVTableFileReader::LoadFormatShort(shorts, 1, "40000");
    EXPECT_EQ(shorts[0], short(40000 - 65536));
}

// The 9 already in the vector must survive. A caller that reads the same column twice has to clear
// the vector itself, or the lists join up.
TEST(TableReader, VectorListReadersAppend)
{
    const std::pair<const char*, std::vector<int>> cases[] = {
        {"1_2_3", {9, 1, 2, 3}},
        {"1__2", {9, 1, 0}},
        {"1_2_", {9, 1, 2}},
        {"", {9}},
        {"4", {9, 4}},
    };
    for (const auto& [text, expected] : cases) {
        SCOPED_TRACE(text);
        std::vector<int> ints{9};
        ZVTableFileReader::LoadFormatInt(ints, text);
        EXPECT_EQ(ints, expected);
        std::vector<short> shorts{9};
        ZVTableFileReader::LoadFormatShort(shorts, text);
        EXPECT_EQ(std::vector<int>(shorts.begin(), shorts.end()), expected);
    }
}

} // namespace
