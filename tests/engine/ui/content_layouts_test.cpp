#include "tests/support/zv_layout_check.h"
#include "ui_test_util.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace {

using testing::ElementsAre;

class ContentLayoutsTest : public zvtest::UiTest {};

// Every layout of the game's content loads for every layout class from the
// packed content, with the names its screen's code looks up.
TEST_F(ContentLayoutsTest, EveryContentLayoutLoadsForEveryClassWithTheNamesItsCodeLooksUp)
{
    zvtest::LayoutCheck check =
        zvtest::CheckLayouts(ZV_SOURCE_DIR "/content/ui", ZV_PACKED_CONTENT_DIR, zvtest::ScreenLayoutLookups());
    EXPECT_THAT(check.problems, ElementsAre());
    EXPECT_EQ(check.loaded, check.sources * int(zvuipack::LayoutClasses().size()));
}

// The same check on the test's own layouts: it loads each for every class
// and reports every name that is missing or of another kind, and a layout
// that has no source.
TEST_F(ContentLayoutsTest, TheCheckReportsMissingNamesWrongKindsAndLayoutsWithoutSource)
{
    std::vector<zvtest::LayoutLookups> good = {
        {"%s/all_widgets.uib",
         {"Btn_Center:Button", "Bar_Top/Btn_Close:Button", "//Server1:Widget", "MapScrollView/MapNode12",
          "ListView:ScrollView", "Image_Panel/check:CheckBox", "Node_Top/GameName:Sprite"}},
    };
    zvtest::LayoutCheck ok = zvtest::CheckLayouts(ZV_TEST_DATA_DIR "/ui", m_Dir.path(), good);
    EXPECT_THAT(ok.problems, ElementsAre());
    EXPECT_EQ(ok.sources, 1);
    EXPECT_EQ(ok.loaded, 4);

    std::vector<zvtest::LayoutLookups> bad = {
        {"%s/all_widgets.uib", {"Btn_Center:Button", "Txf_Title", "Txf_Version:Button", "Btn_Center:Knob"}},
        {"main/ui/%s/Missing.uib", {"Btn_OK"}},
    };
    zvtest::LayoutCheck found = zvtest::CheckLayouts(ZV_TEST_DATA_DIR "/ui", m_Dir.path(), bad);
    std::vector<std::string> expected = {"main/ui/%s/Missing.uib: no source main/ui/Missing.xml below " ZV_TEST_DATA_DIR
                                         "/ui"};
    for (const zvuipack::LayoutClass& c : zvuipack::LayoutClasses()) {
        std::string file = std::string(c.folder) + "/all_widgets.uib";
        expected.push_back(file + ": no \"Txf_Title\""); // it is under Bar_Top
        expected.push_back(file + ": \"Txf_Version\" is a Text, not a Button");
        expected.push_back(file + ": \"Btn_Center:Knob\" names no kind");
    }
    EXPECT_THAT(found.problems, testing::UnorderedElementsAreArray(expected));
}

} // namespace
