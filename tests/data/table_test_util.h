#pragma once

#include "data/ZVTableFileReader.h"
#include "foundation/ZVDataFile.h"
#include "tools/packer/zv_packer.h"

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
    std::vector<uint8_t> packed = zvpack::Pack(table);
    ZVDataFile file;
    EXPECT_TRUE(file.Decode(packed.data(), packed.size()));
    return std::string(file.content(), file.content_size());
}

inline bool LoadTable(ZVTableFileReader& manager, const std::string& table)
{
    std::string text = ThroughDataFile(table);
    return manager.LoadFileByBuff(text.data(), int(text.size()));
}

} // namespace zvtabletest
