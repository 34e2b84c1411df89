#pragma once

#include "foundation/zv_geometry.h"

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

// Text to int as C atoi reads it, held to the int range instead of
// overflowing; null reads as 0.
int zv_text_to_int(const char* text);
// Text to a floating-point number as C atof reads it; null and NaN read as 0.
double zv_text_to_coord(const char* text);
// Truncated toward zero and held to the int range.
int zv_coord_to_cell(double value);

// Texts by key, in the order the map file gave them; a key given twice keeps
// its last text.
class ZVTiledValues {
public:
    void Set(std::string key, std::string value);
    // The text of the key, or null when it is absent.
    const char* Get(std::string_view key) const;

private:
    std::vector<std::pair<std::string, std::string>> m_Values;
};

// One object of an object group: its attributes ("name", "type", "x", "y",
// ...) and its custom properties side by side (a property replaces an
// attribute of the same key), and for a polyline its points as integer
// pixel offsets from the object's position ("polylinePoints").
struct ZVTiledObject {
    ZVTiledValues values;
    std::vector<ZVPoint> polylinePoints;

    // The text of the key, or "" when it is absent.
    const char* Text(std::string_view key) const;
    // A number as C atoi reads it ("12abc" is 12, "abc" is 0), held to the
    // int range; fallback when the key is absent or its text empty.
    int Int(std::string_view key, int fallback = 0) const;
    bool Has(std::string_view key) const;
    // A coordinate in cells as a floating-point number: 0 when absent or
    // not a number.
    double Coord(std::string_view key) const;
    // The coordinate truncated toward zero to a cell.
    int Cell(std::string_view key) const { return zv_coord_to_cell(Coord(key)); }
};

// The object layer of one map file as the map set-up reads it: the map's own
// properties, its tile size in pixels and its object groups by name, each
// with its objects in file order.
struct ZVTiledObjectLayer {
    int32_t nTileWidth = 0;
    int32_t nTileHeight = 0;
    ZVTiledValues properties;
    std::map<std::string, std::vector<ZVTiledObject>, std::less<>> groups;

    // Null when the file has no group of that name.
    const std::vector<ZVTiledObject>* GetObjectGroup(std::string_view name) const;
};

