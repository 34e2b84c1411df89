#pragma once

// Texts from the data tables are never handed to printf as formats: a table
// text is formatted only when each of its conversions matches the argument
// in its place (d, i, u, x, X, o and c take a number, s a string; flags,
// widths and precisions of up to three digits; l, ll, h and hh on numbers).
// Anything else (%n, %f, %p, '*', positions, a conversion without an
// argument, flags or a precision that printf leaves undefined for the
// conversion, such as %+s, %#d or %.2c) gives the text unchanged. Arguments
// beyond the conversions are not used, as with printf.

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <type_traits>
#include <vector>

struct ZVFormatArg {
    enum Kind { kNumber, kString };

    Kind kind;
    int64_t number = 0;
    bool wide = false; // from a type wider than 32 bits
    const char* text = nullptr;

    template <class T, std::enable_if_t<std::is_integral_v<T>, int> = 0>
    ZVFormatArg(T v) : kind(kNumber), number(int64_t(v)), wide(sizeof(T) > 4)
    {
    }
    template <class T, std::enable_if_t<std::is_enum_v<T>, int> = 0>
    ZVFormatArg(T v) : ZVFormatArg(std::underlying_type_t<T>(v))
    {
    }
    ZVFormatArg(const char* s) : kind(kString), text(s ? s : "") {}
    ZVFormatArg(char* s) : ZVFormatArg(static_cast<const char*>(s)) {}
    ZVFormatArg(const std::string& s) : kind(kString), text(s.c_str()) {}
};

using ZVFormatArgs = std::initializer_list<ZVFormatArg>;

// True when every conversion of text matches its argument.
bool zv_format_matches(const char* text, ZVFormatArgs args);
// The formatted text, or text itself when the conversions do not match.
std::string zv_format_text(const char* text, ZVFormatArgs args);
// The same into out (cap bytes, always terminated when cap > 0; a cut keeps
// whole UTF-8 characters); returns the length written.
size_t zv_format_text(char* out, size_t cap, const char* text, ZVFormatArgs args);
// The same with arguments gathered at run time.
bool zv_format_matches(const char* text, const std::vector<ZVFormatArg>& args);
std::string zv_format_text(const char* text, const std::vector<ZVFormatArg>& args);
