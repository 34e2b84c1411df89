#pragma once

#include "data/ZVTableFileReader.h"
#include "support/zv_table_fixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace zvtabletest {

// Rows joined with CRLF; every row, the header included, ends in "\r\n".
inline std::string Rows(const std::vector<std::string>& rows)
{
    std::string text;
    for (const std::string& row : rows)
        text += row + "\r\n";
    return text;
}

// A table text as the loader hands it over: packed into a data file with the
// build's key and marker, decoded again, the content after the marker.
inline std::string ThroughDataFile(const std::string& table)
{
    std::string text = zvtest::ThroughDataFile(table);
    EXPECT_FALSE(text.empty());
    return text;
}

inline bool LoadTable(ZVTableFileReader& manager, const std::string& table)
{
    std::string text = ThroughDataFile(table);
    return manager.LoadFileByBuff(text.data(), int(text.size()));
}

// A header row, the data rows and the end row "@", through the data-file
// format.
inline bool LoadRows(ZVTableFileReader& manager, const std::vector<std::string>& rows,
                     const std::string& header = "header")
{
    std::vector<std::string> all{header};
    all.insert(all.end(), rows.begin(), rows.end());
    all.push_back("@");
    return LoadTable(manager, Rows(all));
}

// The cells of one row, tab-separated.
inline std::string Tabs(const std::vector<std::string>& cells)
{
    std::string row;
    for (size_t i = 0; i < cells.size(); ++i)
        row += (i ? "\t" : "") + cells[i];
    return row;
}

} // namespace zvtabletest
