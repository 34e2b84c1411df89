/*
 * Shortens labels, splits names from trailing numbers, converts bytes to and from hex or
 * backslash-escaped text, and checks texts for unwanted characters. The functions keep no state
 * and write into buffers the caller provides, except the file loader, which hands over a new one.
 * Converters that fill a bounded buffer report the bytes written through count, and still return
 * true when they stop early at a NUL or at capacity.
 */
#include "foundation/zv_text.h"

#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <new>

namespace {

constexpr std::size_t kTextLookLimit = 1024;

bool IsDigit(char c)
{
    return c >= '0' && c <= '9';
}

bool IsAsciiAlnum(unsigned char c)
{
    return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

// Start of the run of digits that ends text[0, len).
std::size_t TrailingDigitsStart(const char* text, std::size_t len)
{
    std::size_t start = len;
    while (start > 0 && IsDigit(text[start - 1]))
        --start;
    return start;
}

bool IsEscaped(const char* text, int i)
{
    return i > 0 && text[i - 1] == '\\';
}

} // namespace

void SetStrDianDianDian(const char* src, char* dst, int n, std::size_t dstSize)
{
    if (dstSize == 0)
        return;
    std::size_t len = strnlen(src, kTextLookLimit);
    std::size_t taken = 0;
    int chars = 0;
    int wideBytes = 0;
    // A wide character is counted on its third byte, so reaching n does not split a well-formed
    // three-byte character.
    while (taken < len && chars < n) {
        if ((unsigned char)src[taken] < 0x80) {
            ++chars;
        } else if (++wideBytes == 3) {
            ++chars;
            wideBytes = 0;
        }
        ++taken;
    }
    // One dot per byte left out, up to three: "abcdef" with n = 4 becomes "abcd..", while a text
    // that fits gets none.
    std::size_t dots = len - taken < 3 ? len - taken : 3;
    // One byte is kept for the NUL. This limit works in bytes, so a small dstSize can cut inside a
    // wide character and drop the dots.
    std::size_t room = dstSize - 1;
    std::size_t copy = taken < room ? taken : room;
    std::memcpy(dst, src, copy);
    std::size_t out = copy;
    for (std::size_t i = 0; i < dots && out < room; ++i)
        dst[out++] = '.';
    dst[out] = '\0';
}

int zvGetItemBaseChat(itembase_type kind)
{
    static const int kText[7] = {0, 170, 171, 172, 173, 174, 379};
    return kind >= 1 && kind <= 6 ? kText[kind] : 0;
}

int zvGetMissionInfoChat(bt_mission_type kind)
{
    return kind >= 0 && kind <= 13 ? 145 + kind : 0;
}

unsigned char* open_file(const char* path, int& length)
{
    length = 0;
    std::FILE* file = std::fopen(path, "rt");
    if (!file)
        return nullptr;
    long size = -1;
    if (std::fseek(file, 0, SEEK_END) == 0)
        size = std::ftell(file);
    // Excluding INT_MAX keeps the size plus its NUL within int range.
    if (size < 0 || size >= INT_MAX || std::fseek(file, 0, SEEK_SET) != 0) {
        std::fclose(file);
        return nullptr;
    }
    unsigned char* buffer = new (std::nothrow) unsigned char[std::size_t(size) + 1];
    if (!buffer) {
        std::fclose(file);
        return nullptr;
    }
    std::size_t got = std::fread(buffer, 1, std::size_t(size), file);
    std::fclose(file);
    // The NUL and the length follow the bytes really read, since text-mode translation can deliver
    // fewer than the measured size.
    buffer[got] = 0;
    length = int(got);
    return buffer;
}

// "map012" gives 12; a text without trailing digits gives 0.
int GetIntFromEndStr(const char* text)
{
    std::size_t len = strnlen(text, kTextLookLimit);
    std::size_t start = TrailingDigitsStart(text, len);
    if (len - start > 64)
        start = len - 64;
    int64_t value = 0;
    for (std::size_t i = start; i < len; ++i) {
        value = value * 10 + (text[i] - '0');
        // Checking after each digit keeps value small enough that the next multiplication by 10
        // cannot overflow 64 bits.
        if (value > INT_MAX)
            return INT_MAX;
    }
    return int(value);
}

// A text made only of digits writes nothing, so dst keeps its earlier content.
void GetNameFromStr(const char* text, char* dst, int size)
{
    if (size <= 0)
        return;
    std::size_t len = strnlen(text, kTextLookLimit);
    std::size_t name = TrailingDigitsStart(text, len);
    std::memcpy(dst, text, name < std::size_t(size) ? name : std::size_t(size));
}

bool CheckNickName(const char* text)
{
    for (int i = 0; i < 32 && text[i]; ++i) {
        if (text[i] == ' ' || text[i] == '\\')
            return false;
    }
    return true;
}

char Value2Ascii(int value)
{
    static const char kHex[] = "0123456789ABCDEF";
    return value >= 0 && value <= 15 ? kHex[value] : '?';
}

int Ascii2Value(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return 63;
}

bool Binary2String(const unsigned char* bytes, int n, char* dst)
{
    if (n <= 0)
        return false;
    for (int i = 0; i < n; ++i) {
        dst[2 * i] = Value2Ascii(bytes[i] >> 4);
        dst[2 * i + 1] = Value2Ascii(bytes[i] & 0x0f);
    }
    return true;
}

bool DBStr2Binary(const char* hex, int length, unsigned char* dst, int capacity, int& count)
{
    count = 0;
    if (length <= 0)
        return false;
    // An unpaired last character is dropped. Invalid digits do not stop the loop: "1G" gives 0x10
    // | 63 = 0x3F.
    for (int i = 0; i + 1 < length && count < capacity; i += 2) {
        if (hex[i] == '\0' || hex[i + 1] == '\0')
            break;
        dst[count++] = (unsigned char)((Ascii2Value(hex[i]) << 4) | Ascii2Value(hex[i + 1]));
    }
    return true;
}

bool StrSafeCheck(const char* text, int length)
{
    if (length <= 0)
        return false;
    // Stopping at the NUL also matters for strchr, which would match the terminator of its own
    // character list.
    for (int i = 0; i < length && text[i]; ++i) {
        if (std::strchr("%'()=[\"", text[i]) && !IsEscaped(text, i))
            return false;
    }
    return true;
}

bool StrProcedureSafeCheck(const char* text, int length)
{
    if (length <= 0)
        return false;
    for (int i = 0; i < length && text[i]; ++i) {
        if (text[i] == '\'' && !IsEscaped(text, i))
            return false;
    }
    return true;
}

bool Str2Bin(const char* text, int length, unsigned char* dst, int capacity, int& count)
{
    count = 0;
    if (length <= 0)
        return false;
    int i = 0;
    while (i < length && text[i] && count < capacity) {
        // Only these two pairs are unescaped; any other backslash, including one in the last
        // position, is copied as it is. Taking both characters at once keeps a second backslash
        // from starting a new pair: two backslashes and a 0 give a backslash and the digit 0, not
        // a NUL.
        if (text[i] == '\\' && i + 1 < length && (text[i + 1] == '0' || text[i + 1] == '\\')) {
            dst[count++] = text[i + 1] == '0' ? 0 : '\\';
            i += 2;
        } else {
            dst[count++] = (unsigned char)text[i++];
        }
    }
    return true;
}

bool IsStringContainSymbol(const char* text, int length)
{
    int i = 0;
    while (i < length && text[i]) {
        unsigned char c = (unsigned char)text[i];
        if (c < 0x80) {
            if (!IsAsciiAlnum(c))
                return true;
            ++i;
            continue;
        }
        if (i + 1 >= length || text[i + 1] == '\0')
            return true;
        bool lead = (c >= 0x81 && c <= 0xA0) || (c >= 0xAA && c <= 0xFD);
        if (!lead)
            return true;
        // The second byte is skipped unchecked. Examined alone, a value such as 0x40 would count
        // as an ASCII symbol.
        i += 2;
    }
    return false;
}
