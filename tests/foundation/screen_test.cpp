/*
 * Checks how a screen's width to height ratio picks one of four design classes, and which design
 * size, folder and side offset follow from it. The first test probes the class borders, the second
 * the values of each class, and the third the whole path from a device's pixels.
 */
#include "foundation/zv_screen.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace {

TEST(ScreenClass, ByRatioAtTheSinglePrecisionThresholds)
{
    // Ratios are formed in single precision, as the callers form them.
    volatile float w1334 = 1334.0f, h750 = 750.0f;
    const float exact1334 = w1334 / h750;
    // nextafter gives the closest smaller float, so each border is tested at its exact value,
    // which belongs to the wider class, and one step below.
    const float below1334 = std::nextafter(exact1334, 0.0f);
    const float exact208 = 2.08f;
    struct Case {
        float ratio;
        zv_screen_type type;
    };
    const Case cases[] = {
        {4.0f / 3.0f, zv_screen_1000x750},
        {std::nextafter(1.5f, 0.0f), zv_screen_1000x750},
        {1.5f, zv_screen_1125x750},
        {16.0f / 9.0f, zv_screen_1125x750}, // 1.7777778, below 1334/750
        {below1334, zv_screen_1125x750},
        {exact1334, zv_screen_1334x750},
        {std::nextafter(exact208, 0.0f), zv_screen_1334x750},
        {exact208, zv_screen_1560x750},
        {19.5f / 9.0f, zv_screen_1560x750},
        {3.0f, zv_screen_1560x750},
    };
    for (const Case& c : cases)
        EXPECT_EQ(zv_sceentype_w_ratid_h(c.ratio), c.type) << c.ratio;
    EXPECT_EQ(zv_sceentype_w_ratid_h(1334.0f / 750.0f), zv_screen_1334x750);
}

TEST(ScreenClass, DesignSizeAndFolderPerClass)
{
    // 4 and -1 are outside the four classes and fall back to the size and folder of class 0.
    struct Case {
        int type;
        int width;
        const char* folder;
    };
    const Case cases[] = {
        {0, 1000, "ui_1000x750"}, {1, 1125, "ui_1125x750"}, {2, 1334, "ui_1334x750"},
        {3, 1560, "ui_1560x750"}, {4, 1000, "ui_1000x750"}, {-1, 1000, "ui_1000x750"},
    };
    for (const Case& c : cases) {
        ZVPoint size = zv_screen_size(zv_screen_type(c.type));
        EXPECT_EQ(size.x, c.width) << c.type;
        EXPECT_EQ(size.y, 750) << c.type;
        EXPECT_EQ(std::string(zv_screen_ratio_uipath(zv_screen_type(c.type))), c.folder) << c.type;
    }
}

TEST(ScreenClass, PhoneScreensGiveSizeFolderAndOffset)
{
    // The offset is half the width left over in design units. For 1920x1080 the scale is 1080 /
    // 750 = 1.44, so the width is 1333.33, and (1333.33 - 1125) / 2 = 104.1667. A screen narrower
    // than its design, such as 960x640, gets 0.
    struct Case {
        float width, height;
        int designWidth;
        const char* folder;
        float offset;
    };
    const Case cases[] = {
        {1024, 768, 1000, "ui_1000x750", 0.0f},      // 4:3
        {1920, 1080, 1125, "ui_1125x750", 104.1667f}, // 16:9
        {1334, 750, 1334, "ui_1334x750", 0.0f},
        {2340, 1080, 1560, "ui_1560x750", 32.5f},     // 19.5:9
        {960, 640, 1125, "ui_1125x750", 0.0f},        // 3:2
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(int(c.width)) + "x" + std::to_string(int(c.height)));
        ZVPoint size = zv_screen_size(c.width, c.height);
        EXPECT_EQ(size.x, c.designWidth);
        EXPECT_EQ(size.y, 750);
        EXPECT_EQ(std::string(zv_screen_w_ratio_h_path(c.width / c.height)), c.folder);
        EXPECT_NEAR(zv_screen_offset(c.width, c.height), c.offset, 0.01f);
    }
}

} // namespace
