#pragma once

// Small static-table fixtures written as table text and loaded the way the
// game loads a table: packed into a data file by the project's packer, decoded
// by the data-file container, handed to the manager's LoadFileByBuff.
// Header-only so the benchmarks can use it too.

#include "foundation/ZVDataFile.h"
#include "tools/packer/zv_packer.h"

#include <map>
#include <string>
#include <vector>

namespace zvtest {

// One row: column 0 is the id, every column up to lastColumn is written
// ("0" where not given, since an empty cell would swallow the rest of the row).
inline std::string Row(int id, int lastColumn, const std::map<int, std::string>& cells)
{
    std::string row = std::to_string(id);
    for (int c = 1; c <= lastColumn; ++c) {
        auto it = cells.find(c);
        row += "\t" + (it == cells.end() ? std::string("0") : it->second);
    }
    return row;
}

// Header, rows and the "@" end row, each ending in CRLF.
inline std::string Table(const std::vector<std::string>& rows)
{
    std::string text = "header\r\n";
    for (const std::string& r : rows)
        text += r + "\r\n";
    return text + "@\r\n";
}

// The table text as the loader hands it over: the content after the marker
// of a packed data file. Empty when the file does not decode.
inline std::string ThroughDataFile(const std::string& table)
{
    std::vector<uint8_t> packed = zvpack::Pack(table);
    ZVDataFile file;
    if (!file.Decode(packed.data(), packed.size()))
        return std::string();
    return std::string(file.content(), file.content_size());
}

template <class Manager>
bool LoadTableText(const std::string& table)
{
    std::string text = ThroughDataFile(table);
    return !text.empty() && Manager::GetInstance()->LoadFileByBuff(text.data(), int(text.size()));
}

template <class Manager>
bool LoadTableRows(const std::vector<std::string>& rows)
{
    return LoadTableText<Manager>(Table(rows));
}

} // namespace zvtest
