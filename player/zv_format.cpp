/*
 * Formats a text by copying its literal pieces and giving each conversion to snprintf on its own,
 * with a format string rebuilt from the parsed parts. ParseConversion checks the syntax, Matches
 * the argument's kind, and AppendConversion casts the number to the type the rebuilt format reads.
 * The first mismatch stops the run, and the text is then returned as written. The matching check
 * does the same work and drops the result, so the two agree.
 */
#include "player/zv_format.h"

#include <cstdio>
#include <cstring>
#include <string_view>

namespace {

constexpr int kMaxDigits = 3;

struct Conversion {
    size_t begin = 0;  // the '%'
    size_t end = 0;    // one past the conversion character
    std::string flags; // flags, width and precision as written
    std::string length;
    char type = 0;
};

bool IsNumberType(char c)
{
    return std::strchr("diuxXoc", c) != nullptr;
}

bool IsUnsignedType(char c)
{
    return std::strchr("uxXo", c) != nullptr;
}

size_t ReadDigits(std::string_view s, size_t i, size_t& count)
{
    count = 0;
    while (i < s.size() && s[i] >= '0' && s[i] <= '9') {
        ++i;
        ++count;
    }
    return i;
}

// Parses the conversion starting at the '%' at i; false for anything the
// formatter does not take.
bool ParseConversion(std::string_view s, size_t i, Conversion& c)
{
    c = Conversion{};
    c.begin = i++;
    const size_t flagsBegin = i;
    // strchr also finds the terminating zero of its set, so a zero byte is ruled out first.
    while (i < s.size() && s[i] != '\0' && std::strchr("-+ #0", s[i]))
        ++i;
    const std::string_view flagChars = s.substr(flagsBegin, i - flagsBegin);
    size_t digits = 0;
    i = ReadDigits(s, i, digits);
    // Three digits keep a width to 999 at most, which bounds the padding one conversion can add.
    if (digits > kMaxDigits)
        return false;
    const bool precision = i < s.size() && s[i] == '.';
    if (precision) {
        i = ReadDigits(s, i + 1, digits);
        if (digits > kMaxDigits)
            return false;
    }
    // Width and precision stay with the flags: %-08.3ld gives flags "-08.3", length "l" and type
    // 'd'.
    c.flags.assign(s.substr(flagsBegin, i - flagsBegin));
    while (i < s.size() && (s[i] == 'l' || s[i] == 'h') && c.length.size() < 2)
        c.length.push_back(s[i++]);
    // Two length letters must be the same: ll and hh pass, lh does not.
    if (c.length.size() == 2 && c.length[0] != c.length[1])
        return false;
    if (i >= s.size())
        return false;
    c.type = s[i];
    c.end = i + 1;
    // Combinations printf leaves undefined are refused too: text and
    // character conversions take only '-' and a width (text also a
    // precision); '#' belongs to o, x and X; 'c' takes no precision.
    const bool text = c.type == 's' || c.type == 'c';
    if (text && flagChars.find_first_not_of('-') != std::string_view::npos)
        return false;
    if (flagChars.find('#') != std::string_view::npos && !std::strchr("oxX", c.type))
        return false;
    if (c.type == 'c' && precision)
        return false;
    if (text)
        return c.length.empty();
    return IsNumberType(c.type);
}

bool Matches(const Conversion& c, const ZVFormatArg& arg)
{
    return c.type == 's' ? arg.kind == ZVFormatArg::kString : arg.kind == ZVFormatArg::kNumber;
}

// T must be the exact type that fmt reads, since snprintf takes the value as a variadic argument
// and cannot convert it.
template <class T>
void AppendPrintf(std::string& out, const std::string& fmt, T value)
{
    char small[64];
    const int n = std::snprintf(small, sizeof small, fmt.c_str(), value);
    if (n < 0)
        return;
    // n leaves out the terminating zero, so up to 63 characters fit; %80d takes the second path
    // with an 81-byte buffer.
    if (size_t(n) < sizeof small) {
        out.append(small, size_t(n));
        return;
    }
    std::string big(size_t(n) + 1, '\0');
    std::snprintf(big.data(), big.size(), fmt.c_str(), value);
    out.append(big.data(), size_t(n));
}

void AppendConversion(std::string& out, const Conversion& c, const ZVFormatArg& arg)
{
    const std::string base = "%" + c.flags;
    if (c.type == 's') {
        AppendPrintf(out, base + "s", arg.text);
        return;
    }
    if (c.type == 'c') {
        AppendPrintf(out, base + "c", int(arg.number));
        return;
    }
    if (c.length == "l" || c.length == "ll") {
        // long is 32 or 64 bits depending on the platform, so l is widened to ll and the value
        // cast to match.
        const std::string fmt = base + "ll" + c.type;
        // A narrow argument reads as the 32-bit value it was.
        if (IsUnsignedType(c.type)) {
            // -1 from an int prints as 4294967295 under %lu, while -1 from a 64-bit type prints as
            // 18446744073709551615.
            const uint64_t u = arg.wide ? uint64_t(arg.number) : uint64_t(uint32_t(arg.number));
            AppendPrintf(out, fmt, (unsigned long long)(u));
        } else {
            AppendPrintf(out, fmt, (long long)(arg.number));
        }
        return;
    }
    // Without l the value is cut to 32 bits; h and hh are left for printf to narrow, so 300 under
    // %hhd prints 44.
    const std::string fmt = base + c.length + c.type;
    if (IsUnsignedType(c.type))
        AppendPrintf(out, fmt, unsigned(uint32_t(arg.number)));
    else
        AppendPrintf(out, fmt, int(int32_t(arg.number)));
}

// Formats into out; false (out unspecified) when a conversion does not match.
bool Format(std::string_view s, const ZVFormatArg* next, const ZVFormatArg* end, std::string& out)
{
    size_t literal = 0;
    for (size_t i = 0; i < s.size();) {
        if (s[i] != '%') {
            ++i;
            continue;
        }
        out.append(s.substr(literal, i - literal));
        if (i + 1 < s.size() && s[i + 1] == '%') {
            out.push_back('%');
            i += 2;
            literal = i;
            continue;
        }
        Conversion c;
        // next is compared with end before it is read, so a text with too few arguments fails
        // here.
        if (!ParseConversion(s, i, c) || next == end || !Matches(c, *next))
            return false;
        AppendConversion(out, c, *next++);
        i = c.end;
        literal = i;
    }
    out.append(s.substr(literal));
    return true;
}

bool Matches(const char* text, const ZVFormatArg* begin, const ZVFormatArg* end)
{
    std::string ignored;
    return text && Format(text, begin, end, ignored);
}

std::string FormatOrPlain(const char* text, const ZVFormatArg* begin, const ZVFormatArg* end)
{
    if (!text)
        return std::string();
    std::string out;
    // out may hold a partly formatted text after a failure, so the original is returned instead.
    if (!Format(text, begin, end, out))
        return std::string(text);
    return out;
}

} // namespace

bool zv_format_matches(const char* text, ZVFormatArgs args)
{
    return Matches(text, args.begin(), args.end());
}

bool zv_format_matches(const char* text, const std::vector<ZVFormatArg>& args)
{
    return Matches(text, args.data(), args.data() + args.size());
}

std::string zv_format_text(const char* text, ZVFormatArgs args)
{
    return FormatOrPlain(text, args.begin(), args.end());
}

// String arguments hold only pointers, so the strings they came from must live until this returns.
std::string zv_format_text(const char* text, const std::vector<ZVFormatArg>& args)
{
    return FormatOrPlain(text, args.data(), args.data() + args.size());
}

size_t zv_format_text(char* out, size_t cap, const char* text, ZVFormatArgs args)
{
    if (!out || cap == 0)
        return 0;
    const std::string s = zv_format_text(text, args);
    // s[n] is the first byte dropped. With cap 5, "abc" plus a two-byte character starts at n = 4,
    // a continuation byte, and steps back to 3, leaving "abc".
    size_t n = s.size() < cap ? s.size() : cap - 1;
    // Step back over UTF-8 continuation bytes so no character is cut.
    if (n < s.size())
        while (n > 0 && (static_cast<unsigned char>(s[n]) & 0xC0) == 0x80)
            --n;
    std::memcpy(out, s.data(), n);
    out[n] = '\0';
    return n;
}
