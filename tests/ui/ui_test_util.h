#pragma once

#include "tests/engine/render/render_test_util.h"
#include "ui/ZVWidgetLinks.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

namespace zvtest {

// A running scene drawn into a recording backend (RenderTest) with no widget
// makers installed unless a test installs its own.
class UiTest : public RenderTest {
protected:
    void TearDown() override
    {
        ZVSetWidgetLinks({});
        RenderTest::TearDown();
    }

    // Loads an atlas of w x h frames with these names into the frame cache.
    void loadFrames(const std::vector<std::string>& names, int w = 24, int h = 24, const std::string& base = "frames")
    {
        ASSERT_TRUE(WriteStripAtlas(m_Dir.path(), base, names, w, h));
        ASSERT_TRUE(zvengine::FrameCache::Instance()->addAtlas(file(base + ".plist")))
            << zvengine::FrameCache::Instance()->getLastError();
    }

    // A text file below the test folder, its folders made.
    void writeText(const std::string& rel, const std::string& text)
    {
        std::filesystem::create_directories(std::filesystem::path(file(rel)).parent_path());
        WritePlainFile(file(rel), text);
    }

    // time seconds in frames of step.
    void run(double time, float step = 0.01f)
    {
        int frames = int(std::lround(time / step));
        for (int i = 0; i < frames; ++i)
            advance(step);
    }
};

} // namespace zvtest
