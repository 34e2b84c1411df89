// Every layout below content/ui loads for every layout class from the
// build's packed content, and every name the screens look up is in it.

#include "support/zv_layout_check.h"

#include <gtest/gtest.h>

namespace {

TEST(ContentLayouts, EveryLayoutLoadsWithTheNamesItsScreenLooksUp)
{
    zvtest::LayoutCheck check =
        zvtest::CheckLayouts(ZV_SOURCE_DIR "/content/ui", ZV_PACKED_CONTENT_DIR, zvtest::ScreenLayoutLookups());
    for (const std::string& problem : check.problems)
        ADD_FAILURE() << problem;
    EXPECT_GE(check.sources, 2);
    EXPECT_EQ(check.loaded, check.sources * 4);
    zvengine::FrameCache::Instance()->removeAllFrames();
}

} // namespace
