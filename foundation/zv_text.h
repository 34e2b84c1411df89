#pragma once

#include "foundation/zv_types.h"

#include <cstddef>

// Shortens a text for a label to n characters: bytes below 0x80 count one
// character each, other bytes one character per three (a three-byte UTF-8
// character). At most 1,024 source bytes are looked at. Up to three "." stand
// for the bytes left out. The result is NUL-terminated and cut to dstSize.
constexpr std::size_t kZVDianDstSize = 1024;
void SetStrDianDianDian(const char* src, char* dst, int n, std::size_t dstSize = kZVDianDstSize);

// Chat-table text ids of an item kind and a mission kind; 0 for other kinds.
int zvGetItemBaseChat(itembase_type kind);
int zvGetMissionInfoChat(bt_mission_type kind);

// Reads a whole file opened as text into a new buffer (release with delete[]);
// the buffer carries one NUL byte after the length read. Null when the file
// cannot be opened or sized.
unsigned char* open_file(const char* path, int& length);

// Decimal value of the digits that end the text (first 1,024 bytes, at most the
// last 64 digits); saturates at the int range.
int GetIntFromEndStr(const char* text);
// The text (first 1,024 bytes) without its trailing digits, at most size bytes,
// no NUL added.
void GetNameFromStr(const char* text, char* dst, int size);
// False when the first 32 bytes (up to a NUL) hold a blank or a backslash.
bool CheckNickName(const char* text);

// Upper-case hex digit of 0..15, '?' otherwise; and the inverse, 63 for any
// character that is not 0-9 or A-F.
char Value2Ascii(int value);
int Ascii2Value(char c);
// 2n upper-case hex digits, no NUL; false when n is not positive.
bool Binary2String(const unsigned char* bytes, int n, char* dst);
// Pairs of hex digits to bytes until length, a NUL or capacity; false when
// length is not positive.
bool DBStr2Binary(const char* hex, int length, unsigned char* dst, int capacity, int& count);
// False for an empty length or an unescaped % ' ( ) = [ or double quote.
bool StrSafeCheck(const char* text, int length);
// False for an empty length or an unescaped single quote.
bool StrProcedureSafeCheck(const char* text, int length);
// Copies the text, turning backslash-0 into a NUL byte and a doubled backslash
// into one, until length, a NUL or capacity; false when length is not positive.
bool Str2Bin(const char* text, int length, unsigned char* dst, int capacity, int& count);
// True for a single-byte character that is not a letter or digit, or a
// double-byte character whose lead byte is outside 0x81-0xA0 and 0xAA-0xFD (a
// lead byte in the last position counts as a symbol).
bool IsStringContainSymbol(const char* text, int length);
