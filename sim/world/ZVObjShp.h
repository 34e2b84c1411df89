#pragma once

#include <cstdint>

// Common base of the tanks and the map objects of a battle map. The four data
// values are filled from the map file's object properties; their meaning
// depends on the object (transporters keep their target cell in data1/data2
// and run and sink state in data3/data4).
class ZVObjShp {
public:
    ZVObjShp() = default;
    virtual ~ZVObjShp() = default;

    int32_t data1 = 0;
    int32_t data2 = 0;
    int32_t data3 = 0;
    int32_t data4 = 0;
};
