#pragma once

#include "foundation/zv_geometry.h"

#include <cstdint>

// Layout class of a screen by its width-to-height ratio: the design width at a
// fixed design height of 750 and the folder of its UI layout files. Any value
// outside 1 to 3 is treated as class 0.
enum zv_screen_type : int32_t {
    zv_screen_1000x750 = 0,
    zv_screen_1125x750 = 1,
    zv_screen_1334x750 = 2,
    zv_screen_1560x750 = 3,
};

// Thresholds are single-precision, compared with a ratio computed in single
// precision: 1.5, 1334/750 and 2.08.
zv_screen_type zv_sceentype_w_ratid_h(float ratio);
// Design size: x the design width, y 750.
ZVPoint zv_screen_size(zv_screen_type type);
ZVPoint zv_screen_size(float width, float height);
const char* zv_screen_ratio_uipath(zv_screen_type type);
const char* zv_screen_w_ratio_h_path(float ratio);
// How far right a screen's root node moves to centre the design frame.
float zv_screen_offset(float width, float height);
