/*
 * Sorts a screen into one of four layout classes by its aspect ratio, then looks up the design
 * width and UI folder in a table indexed by the class value, so the table must keep the enum's
 * order.
 */
#include "foundation/zv_screen.h"

namespace {

constexpr int kDesignHeight = 750;

struct ScreenClass {
    int width;
    const char* folder;
};

constexpr ScreenClass kClasses[4] = {
    {1000, "ui_1000x750"},
    {1125, "ui_1125x750"},
    {1334, "ui_1334x750"},
    {1560, "ui_1560x750"},
};

const ScreenClass& ClassOf(zv_screen_type type)
{
    return type >= 1 && type <= 3 ? kClasses[type] : kClasses[0];
}

} // namespace

zv_screen_type zv_sceentype_w_ratid_h(float ratio)
{
    const float kFrom1125 = 1.5f;
    const float kFrom1334 = 1334.0f / 750.0f;
    const float kFrom1560 = 2.08f;
    // Each lower bound is inclusive: exactly 1.5 already selects the 1125 class.
    if (ratio < kFrom1125)
        return zv_screen_1000x750;
    if (ratio < kFrom1334)
        return zv_screen_1125x750;
    if (ratio < kFrom1560)
        return zv_screen_1334x750;
    return zv_screen_1560x750;
}

ZVPoint zv_screen_size(zv_screen_type type)
{
    return {ClassOf(type).width, kDesignHeight};
}

ZVPoint zv_screen_size(float width, float height)
{
    return zv_screen_size(zv_sceentype_w_ratid_h(width / height));
}

const char* zv_screen_ratio_uipath(zv_screen_type type)
{
    return ClassOf(type).folder;
}

const char* zv_screen_w_ratio_h_path(float ratio)
{
    return zv_screen_ratio_uipath(zv_sceentype_w_ratid_h(ratio));
}

float zv_screen_offset(float width, float height)
{
    float ratio = width / height;
    float design = float(zv_screen_size(zv_sceentype_w_ratid_h(ratio)).x);
    // Scales the screen to height 750 and halves the spare width. A ratio of 2 gives (1500 - 1334)
    // / 2 = 83; a ratio of 1.2 gives (900 - 1000) / 2 = -50.
    return (ratio * float(kDesignHeight) - design) * 0.5f;
}
