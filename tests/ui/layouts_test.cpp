/*
 * Loads each layout under content/ui once for each layout class and reports each problem found as
 * its own test failure.
 */
#include "tests/support/zv_layout_check.h"
#include "ui_widget_fixture.h"

#include <gtest/gtest.h>

namespace {

class GameLayoutsTest : public uitest::WidgetTest {};

TEST_F(GameLayoutsTest, EveryLayoutLoadsForEveryClassWithTheNamesTheWidgetsLookUp)
{
    zvtest::LayoutCheck check =
        zvtest::CheckLayouts(ZV_SOURCE_DIR "/content/ui", m_Dir.path(), zvtest::ScreenLayoutLookups());
    for (const std::string& p : check.problems)
        ADD_FAILURE() << p;
    // Keeps the test from passing on an empty folder.
    EXPECT_GE(check.sources, 2);
    EXPECT_EQ(check.loaded, check.sources * int(zvuipack::LayoutClasses().size()));
}

} // namespace
