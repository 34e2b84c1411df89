/*
 * Keeps a map file's texts by key and turns them into numbers on request. Lookups end in
 * ZVTiledValues::Get, a linear scan whose null for an absent key becomes an empty text, a fallback
 * or 0 in the ZVTiledObject readers. The conversions clamp to the int range instead of
 * overflowing.
 */
#include "sim/world/ZVTiledObjectLayer.h"

#include <climits>
#include <cmath>
#include <cstdlib>

void ZVTiledValues::Set(std::string key, std::string value)
{
    for (auto& entry : m_Values) {
        if (entry.first == key) {
            // The text is replaced in place, so a pointer that Get returned earlier for this key
            // may no longer be valid.
            entry.second = std::move(value);
            return;
        }
    }
    m_Values.emplace_back(std::move(key), std::move(value));
}

const char* ZVTiledValues::Get(std::string_view key) const
{
    for (const auto& entry : m_Values) {
        if (entry.first == key)
            return entry.second.c_str();
    }
    return nullptr;
}

const char* ZVTiledObject::Text(std::string_view key) const
{
    const char* text = values.Get(key);
    return text ? text : "";
}

bool ZVTiledObject::Has(std::string_view key) const
{
    const char* text = values.Get(key);
    return text && *text;
}

int ZVTiledObject::Int(std::string_view key, int fallback) const
{
    return Has(key) ? zv_text_to_int(values.Get(key)) : fallback;
}

double ZVTiledObject::Coord(std::string_view key) const
{
    return zv_text_to_coord(values.Get(key));
}

const std::vector<ZVTiledObject>* ZVTiledObjectLayer::GetObjectGroup(std::string_view name) const
{
    auto it = groups.find(name);
    return it == groups.end() ? nullptr : &it->second;
}

int zv_text_to_int(const char* text)
{
    if (!text)
        return 0;
    // strtol reads what atoi reads; only its overflow is made defined.
    const long value = std::strtol(text, nullptr, 10);
    // Where long has 64 bits, "3000000000" arrives here intact and becomes 2147483647; where it
    // has 32, strtol has already clamped it.
    if (value > INT_MAX)
        return INT_MAX;
    if (value < INT_MIN)
        return INT_MIN;
    return int(value);
}

double zv_text_to_coord(const char* text)
{
    if (!text)
        return 0;
    const double value = std::strtod(text, nullptr);
    return std::isnan(value) ? 0 : value;
}

int zv_coord_to_cell(double value)
{
    if (std::isnan(value))
        return 0;
    // Casting a double outside the int range is undefined, so both ends are caught first; infinity
    // ends here too.
    if (value >= double(INT_MAX))
        return INT_MAX;
    if (value <= double(INT_MIN))
        return INT_MIN;
    return int(value);
}
