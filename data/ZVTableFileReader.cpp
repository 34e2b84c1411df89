/*
 * Splits table text into rows and cells and feeds them to the virtual CreateData and SetData of a
 * manager. LoadFileByBuff runs LoadData, which cuts the rows, and LoadDataLine, which makes the
 * record from the first cell and stores the cells column by column; OnInit follows if all went
 * well. The error flag is cleared at the start of each LoadData and can be raised at any point
 * until OnInit returns.
 */
#include "data/ZVTableFileReader.h"

#include "foundation/zv_file.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string_view>

namespace {

constexpr std::string_view kRowEnd = "\r\n";

// Walks a "_" list the way every list column is read: an empty piece ends
// the list and the rest of the text (beginning with "_") is its last value.
template <class Store>
void ForEachListValue(std::string_view text, int maxCount, Store store)
{
    // "3_5_7" gives 3, 5, 7, or just 3, 5 with a maxCount of 2. "3__7" gives 3 and then 0, because
    // the rest "_7" is no number to atoi. The count is tested after each store, so the last value
    // below always has room.
    if (maxCount <= 0 || text.empty())
        return;
    size_t pos = 0;
    int count = 0;
    for (;;) {
        size_t sep = text.find('_', pos);
        if (sep != std::string_view::npos && sep > pos) {
            store(std::atoi(std::string(text.substr(pos, sep - pos)).c_str()));
            if (++count >= maxCount)
                return;
            pos = sep + 1;
            continue;
        }
        if (pos < text.size())
            store(std::atoi(std::string(text.substr(pos)).c_str()));
        return;
    }
}

template <class T>
void LoadFixed(T* out, int n, const char* text)
{
    if (!out || !text)
        return;
    int i = 0;
    // The index stays below n because the walk stops at n values. Values are narrowed to T: 300 in
    // a uint8_t list becomes 44.
    ForEachListValue(text, n, [&](int v) { out[i++] = static_cast<T>(v); });
}

template <class T>
void LoadGrowing(std::vector<T>& out, const std::string& text)
{
    ForEachListValue(text, 0x7fffffff, [&](int v) { out.push_back(static_cast<T>(v)); });
}

} // namespace

void* ZVTableFileReader::CreateData(int id)
{
    return nullptr;
}

bool ZVTableFileReader::SetData(void* record, int column, const char* text)
{
    return false;
}

void ZVTableFileReader::OnInit()
{
}

// Only raises the flag: the rows that follow are still read, and LoadFileByBuff turns the flag
// into a failed load.
void ZVTableFileReader::DataError(const char* message)
{
    std::fprintf(stderr, "%s\n", message);
    m_bDataError = true;
}

bool ZVTableFileReader::LoadFileByBuff(char* text, int length)
{
    bool ok = LoadData(text, length) && !m_bDataError;
    if (ok) {
        OnInit();
        // OnInit may call DataError itself, so the flag is tested a second time.
        ok = !m_bDataError;
    }
    return ok;
}

bool ZVTableFileReader::LoadData(char* text, int length)
{
    m_bDataError = false;
    if (!text)
        return false;
    std::string_view all(text);
    size_t headerEnd = all.find(kRowEnd);
    if (headerEnd == std::string_view::npos)
        return true;
    size_t start = headerEnd + kRowEnd.size();
    size_t end = all.find(kRowEnd, start);
    if (end == std::string_view::npos)
        return true;
    // The first data row is taken without looking ahead for "@".
    std::string row(all.substr(start, end - start));
    // The result of an ordinary row is ignored, so an empty row or an unknown last column does not
    // stop the load. Only the row before "@" decides the return value.
    LoadDataLine(row);
    for (;;) {
        start = end + kRowEnd.size();
        end = all.find(kRowEnd, start);
        if (end == std::string_view::npos)
            return true;
        size_t next = end + kRowEnd.size();
        if (next < all.size() && all[next] == '@') {
            // Takes the rest of the text, "@" row included; LoadDataLine cuts it off again.
            row.assign(all.substr(start));
            return LoadDataLine(row);
        }
        row.assign(all.substr(start, end - start));
        LoadDataLine(row);
    }
}

bool ZVTableFileReader::LoadDataLine(std::string& row)
{
    if (row.empty())
        return false;
    long rowEnd = long(row.size());
    size_t at = row.find('@');
    // Steps back over the "\r\n" before the "@": in "2\tB\r\n@end" the "@" is at 5, so the row
    // ends at 3. This applies to any "@" past the first character, so cell text must not contain
    // one. With "@" at 1 the end is -1, hence the signed type.
    if (at != std::string::npos && at >= 1)
        rowEnd = long(at) - 2;

    long pos = 0;
    int column = 0;
    void* record = nullptr;
    for (;;) {
        size_t tab = row.find('\t', size_t(pos));
        if (tab == std::string::npos || tab == 0)
            break;
        long cellEnd = std::min(long(tab), rowEnd);
        if (pos >= rowEnd)
            return true;
        // In "7\t\t9" column 1 is empty, so the loop ends and column 1 receives "\t9"; the 9 gets
        // no call of its own.
        if (cellEnd == pos)
            break;
        std::string cell = row.substr(size_t(pos), size_t(cellEnd - pos));
        if (!record)
            record = CreateData(std::atoi(cell.c_str()));
        if (record)
            SetData(record, column, cell.c_str());
        pos = long(tab) + 1;
        ++column;
    }

    if (pos >= rowEnd)
        return true;
    std::string last = row.substr(size_t(pos), size_t(rowEnd - pos));
    // For callers that pass a row with its line end still on; rows from LoadData have none here.
    if (last.back() == '\n')
        last.erase(last.size() >= 2 ? last.size() - 2 : 0);
    else if (last.back() == '\r')
        last.pop_back();
    // A row without a tab comes here with no record made, so SetData must cope with null.
    return SetData(record, column, last.c_str());
}

// Does not run OnInit, and the outcome of the parsing is not returned; HasDataError tells about
// data errors.
bool ZVTableFileReader::LoadFileByName(std::string path)
{
    std::vector<uint8_t> bytes;
    if (!ZVReadPlainFile(path.c_str(), bytes)) {
        std::printf("error!open file error.file name = %s\n", path.c_str());
        return false;
    }
    std::string text(bytes.begin(), bytes.end());
    std::printf("LoadFileByName %s\n", path.c_str());
    LoadData(text.data(), int(text.size()));
    return true;
}

void ZVTableFileReader::LoadFormatInt(int* out, int n, const char* text) { LoadFixed(out, n, text); }
void ZVTableFileReader::LoadFormatUInt16(uint16_t* out, int n, const char* text) { LoadFixed(out, n, text); }
void ZVTableFileReader::LoadFormatShort(short* out, int n, const char* text) { LoadFixed(out, n, text); }
void ZVTableFileReader::LoadFormatInt16(int16_t* out, int n, const char* text) { LoadFixed(out, n, text); }
void ZVTableFileReader::LoadFormatByte(uint8_t* out, int n, const char* text) { LoadFixed(out, n, text); }

void ZVTableFileReader::LoadFormatInt(std::vector<int>& out, const std::string& text) { LoadGrowing(out, text); }
void ZVTableFileReader::LoadFormatShort(std::vector<short>& out, const std::string& text)
{
    LoadGrowing(out, text);
}
