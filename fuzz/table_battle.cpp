// A table set followed by a short battle: the sample content with one table
// changed by the input; when it loads, a battle on one of the sample maps
// with AI tanks and the player fighting them.
//
// Input: a byte choosing the table, a byte choosing the map and the
// difficulty, a mode byte, then for an odd mode the whole table text, and
// for an even one cell edits of the sample table: a row byte, a column byte
// (bit 7: the value four times as a "_" list) and an int32 value each. The
// edits reach the numbers of every column quickly; the text reaches the
// reader.
#include "zv_fuzz.h"

#include "tools/packer/zv_packer.h"

#include <map>

namespace {

constexpr int kMaps[] = {1000, 1002, 2001, 2002, 3001};
constexpr int kAITanks = 6;
constexpr int kSteps = 40;
constexpr unsigned kStepMs = 50;
constexpr int kMaxEdits = 16;

// The lines of a table text, each with its line end.
std::vector<std::string> Lines(const std::string& table)
{
    std::vector<std::string> lines;
    for (size_t at = 0; at < table.size();) {
        size_t end = table.find("\r\n", at);
        end = end == std::string::npos ? table.size() : end + 2;
        lines.push_back(table.substr(at, end - at));
        at = end;
    }
    return lines;
}

// Sets one cell of a row (header and end row excluded); a row without that
// many cells is left as it is.
void SetCell(std::string& line, size_t column, const std::string& value)
{
    size_t start = 0;
    for (size_t c = 0; c < column; ++c) {
        start = line.find('\t', start);
        if (start == std::string::npos)
            return;
        ++start;
    }
    const size_t stop = line.find_first_of("\t\r", start);
    if (stop != std::string::npos)
        line.replace(start, stop - start, value);
}

bool IsDataRow(const std::vector<std::string>& lines, size_t i)
{
    return i > 0 && !lines[i].empty() && lines[i][0] != '@';
}

// The table text with one column of every data row set to a value.
std::string WithCell(const std::string& table, size_t column, const std::string& value)
{
    std::vector<std::string> lines = Lines(table);
    std::string out;
    for (size_t i = 0; i < lines.size(); ++i) {
        if (IsDataRow(lines, i))
            SetCell(lines[i], column, value);
        out += lines[i];
    }
    return out;
}

std::string Edited(const std::string& table, zvfuzz::Input& in)
{
    std::vector<std::string> lines = Lines(table);
    std::vector<size_t> rows;
    for (size_t i = 0; i < lines.size(); ++i)
        if (IsDataRow(lines, i))
            rows.push_back(i);
    for (int e = 0; e < kMaxEdits && in.left() >= 6 && !rows.empty(); ++e) {
        const size_t row = rows[in.Byte() % rows.size()];
        const uint8_t column = in.Byte();
        const std::string v = std::to_string(in.Take<int32_t>());
        SetCell(lines[row], column & 0x7f, column & 0x80 ? v + "_" + v + "_" + v + "_" + v : v);
    }
    std::string out;
    for (const std::string& line : lines)
        out += line;
    return out;
}

const std::string& SampleTable(const std::string& path)
{
    static std::map<std::string, std::string> tables;
    auto it = tables.find(path);
    if (it == tables.end())
        it = tables.emplace(path, zvfuzz::SourceFile("content/" + path)).first;
    return it->second;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    zvfuzz::Input in(data, size);
    const std::vector<std::string>& paths = zvfuzz::TablePaths();
    const std::string& path = paths[in.Byte() % paths.size()];
    const uint8_t choice = in.Byte();
    const std::string text = in.Byte() & 1 ? std::string(in.Rest()) : Edited(SampleTable(path), in);
    zvfuzz::ClearReplacedFiles();
    const std::vector<uint8_t> packed = zvpack::Pack(text);
    zvfuzz::ReplaceFile(path, std::string_view(reinterpret_cast<const char*>(packed.data()), packed.size()));
    const bool loaded = zvfuzz::LoadContent(true);
    zvfuzz::ClearReplacedFiles();
    if (!loaded)
        return 0;
    zvfuzz::ResetWorld(choice);
    zvfuzz::Battle battle;
    const int map = kMaps[choice % std::size(kMaps)];
    const int hard = 1 + choice / std::size(kMaps) % 3;
    if (battle.Start(map, hard, kAITanks))
        battle.Fight(kSteps, kStepMs);
    return 0;
}

void zvfuzz::ZVFuzzSeeds(Seeds& seeds)
{
    const std::vector<std::string>& paths = TablePaths();
    for (size_t i = 0; i < paths.size(); ++i) {
        const std::string text = SourceFile("content/" + paths[i]);
        const std::string table(1, char(i));
        seeds.Add(table + char(i % 5) + '\1' + text);
        // A few edits of the sample table: small and large numbers.
        std::string edits = table + char(i % 5) + '\0';
        for (int32_t v : {0, 1, 7, 100, 100000, -1}) {
            edits += char(v & 0xff);
            edits += char(2 + (v & 7));
            Put(edits, v);
        }
        seeds.Add(edits);
        if (paths[i] != "table/weapon.txt")
            continue;
        // The weapon table with an instant row 0, which the 0s of every
        // empty sub-weapon list once named.
        const size_t end = text.rfind("\r\n@");
        if (end == std::string::npos)
            continue;
        const std::string row0 = "\r\n0\tzero\t0\t1\t10\t0\t0\t0\t500\t0\t3\t0\t0\t0\t1_1\t1_1\t0\t0\t1_0\t0\t0\t0"
                                 "\t0\t0\t0_0_0_0\t0_0_0_0\t0_0_0_0\t0\t0\t0_0\t0_0_0\tzero\t0_0_0_0\t0_0_0_0_0";
        for (char map = 0; map < 3; ++map)
            seeds.Add(table + map + '\1' + text.substr(0, end) + row0 + text.substr(end));
        // Every weapon with the largest shot count a cell can hold.
        seeds.Add(table + '\0' + '\1' + WithCell(text, 18, "2147483647_0"));
    }
}
