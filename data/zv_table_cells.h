#pragma once

// Cell conversions shared by the table managers, and the column table that
// SetData dispatches through: one entry per column up to the table's highest
// column, null for a column the table does not read.

#include "data/ZVTableFileReader.h"

#include <cstddef>
#include <cstdlib>
#include <string>
#include <type_traits>
#include <vector>

// Numbers use atoi; a narrower field keeps the low bits.
template <class T>
inline void zv_cell_set(T& field, const char* text)
{
    if constexpr (std::is_same_v<T, bool>)
        field = std::atoi(text) != 0;
    else if constexpr (std::is_floating_point_v<T>)
        field = static_cast<T>(std::atof(text));
    else
        field = static_cast<T>(std::atoi(text));
}

inline void zv_cell_set(std::string& field, const char* text)
{
    field = text;
}

// strncpy of the field's width: no NUL when the text fills it.
template <size_t N>
inline void zv_cell_set(char (&field)[N], const char* text)
{
    size_t i = 0;
    for (; i < N && text[i]; ++i)
        field[i] = text[i];
    for (; i < N; ++i)
        field[i] = 0;
}

// A repeated row replaces a list column instead of extending it.
inline void zv_cell_set(std::vector<int>& field, const char* text)
{
    field.clear();
    ZVTableFileReader::LoadFormatInt(field, text);
}

inline void zv_cell_set(std::vector<short>& field, const char* text)
{
    field.clear();
    ZVTableFileReader::LoadFormatShort(field, text);
}

template <size_t N>
inline void zv_cell_set(int (&field)[N], const char* text)
{
    ZVTableFileReader::LoadFormatInt(field, int(N), text);
}

template <size_t N>
inline void zv_cell_set(short (&field)[N], const char* text)
{
    ZVTableFileReader::LoadFormatShort(field, int(N), text);
}

template <size_t N>
inline void zv_cell_set(unsigned short (&field)[N], const char* text)
{
    ZVTableFileReader::LoadFormatUInt16(field, int(N), text);
}

template <size_t N>
inline void zv_cell_set(unsigned char (&field)[N], const char* text)
{
    ZVTableFileReader::LoadFormatByte(field, int(N), text);
}

template <class Record>
using ZVCellFn = void (*)(Record& record, const char* text);

// SetData through a column table: false for no record or a column above the
// highest; columns without a handler are accepted and ignored.
template <class Record, size_t N>
inline bool zv_set_cell(void* record, int column, const char* text, const ZVCellFn<Record> (&columns)[N])
{
    if (!record || column < 0 || size_t(column) >= N)
        return false;
    if (columns[column])
        columns[column](*static_cast<Record*>(record), text);
    return true;
}

// A column handler that stores the cell into one field.
#define ZV_CELL(Record, field) [](Record& r, const char* t) { zv_cell_set(r.field, t); }
