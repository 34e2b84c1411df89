// The login scene as it stands on screens of every layout class: the
// server rows inside their list, the list's close button, and every element
// inside the screen with the title left free.

#include "login_fixture.h"
#include "support/zv_table_fixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

using namespace apptest;
using namespace zvengine;

// The node's rectangle on the screen (its content through its transforms).
Rect WorldRect(const Node* node)
{
    // All four corners go through the transforms, not just two opposite ones, because under a
    // rotation or a negative scale a different corner can become the leftmost or lowest. The
    // result is the upright box around them. The seeds of plus and minus 1e9 give way to the first
    // corner.
    const Size s = node->getContentSize();
    const Vec2 corners[] = {{0, 0}, {s.width, 0}, {0, s.height}, {s.width, s.height}};
    float x0 = 1e9f, y0 = 1e9f, x1 = -1e9f, y1 = -1e9f;
    for (Vec2 c : corners) {
        Vec2 w = node->convertToWorldSpace(c);
        x0 = std::min(x0, w.x);
        y0 = std::min(y0, w.y);
        x1 = std::max(x1, w.x);
        y1 = std::max(y1, w.y);
    }
    return {{x0, y0}, {x1 - x0, y1 - y0}};
}

bool Inside(const Rect& inner, const Rect& outer, float slack = 0.5f)
{
    return inner.minX() >= outer.minX() - slack && inner.maxX() <= outer.maxX() + slack &&
           inner.minY() >= outer.minY() - slack && inner.maxY() <= outer.maxY() + slack;
}

// The comparisons are strict and have no slack, so a rectangle that ends at x = 100 does not
// overlap one that begins there.
bool Overlap(const Rect& a, const Rect& b)
{
    return a.minX() < b.maxX() && b.minX() < a.maxX() && a.minY() < b.maxY() && b.minY() < a.maxY();
}

// Used in failure messages. The casts cut toward zero, so an edge at -0.6 prints as 0 although
// Inside refuses it.
std::string Text(const Rect& r)
{
    return "(" + std::to_string(int(r.minX())) + ", " + std::to_string(int(r.minY())) + ") - (" +
           std::to_string(int(r.maxX())) + ", " + std::to_string(int(r.maxY())) + ")";
}

TEST_F(LoginTest, TheServerRowsStandInsideTheListAndItsCloseButtonClosesIt)
{
    ServiceListTableManager::ReleaseInstance();
    using zvtest::Row;
    const int last = ServiceListTableManager::kHighestColumn;
    std::vector<std::string> table;
    // Six servers at two a row make the three list rows asserted below. Row i holds servers 2i + 1
    // and 2i + 2, so "Server2" of row 1 is server 4.
    for (int n = 1; n <= 6; ++n)
        table.push_back(Row(n, last, {{1, "mainServer" + std::to_string(n)}, {2, "127.0.0.1"},
                                      {3, std::to_string(28200 + n)}, {4, "Server " + std::to_string(n)}, {5, "1"}}));
    ASSERT_TRUE(zvtest::LoadTableRows<ServiceListTableManager>(table));
    PlayerDataBase::CreateSingleInstance()->m_server_no = 1;
    LoginMainScene* scene = Enter();
    // The privacy box stands over the middle at the first start.
    Get(scene, "Node_yinsibox")->setVisible(false);

    Tap(Get(scene, "Image_SelectServer/Button_Downlist"));
    Widget* panel = Get<Widget>(scene, "Image_SelectServerList");
    ASSERT_TRUE(panel->isVisible());
    auto* list = Get<ListView>(scene, "Image_SelectServerList/ListView");
    ASSERT_EQ(list->getItemCount(), 3u);
    const Rect screen{{0, 0}, director()->getVisibleSize()};
    const Rect box = WorldRect(panel), view = WorldRect(list);
    EXPECT_TRUE(Inside(box, screen)) << Text(box);
    EXPECT_TRUE(Inside(view, box)) << Text(view) << " in " << Text(box);
    // y grows upwards, so the limit starts at the top edge of the view and drops to the bottom of
    // each row in turn. Rows that overlap or run upwards break it.
    float above = view.maxY();
    for (size_t i = 0; i < list->getItemCount(); ++i) {
        const Rect row = WorldRect(list->getItem(i));
        EXPECT_TRUE(Inside(row, view)) << "row " << i << " " << Text(row) << " in " << Text(view);
        EXPECT_LE(row.maxY(), above + 0.5f) << "rows run from the top down, row " << i;
        above = row.minY();
        for (const char* which : {"Server1", "Server2"}) {
            const Rect button = WorldRect(FindChild(list->getItem(i), which));
            EXPECT_TRUE(Inside(button, row)) << which << " of row " << i;
        }
    }
    EXPECT_FALSE(Overlap(WorldRect(Get(scene, "Image_SelectServerList/Button_Close")), view))
        << "the list does not lie over its close button";

    // A tap on a server picks it and closes the list; the close button too.
    Tap(FindChild(list->getItem(1), "Server2"));
    EXPECT_EQ(PlayerDataBase::m_pPlayerDataBase->m_server_no, 4);
    EXPECT_FALSE(panel->isVisible());
    // The pick has closed the list, so it has to be opened again before the close button can be
    // tried.
    Tap(Get(scene, "Image_SelectServer/Button_Downlist"));
    ASSERT_TRUE(panel->isVisible());
    Tap(Get(scene, "Image_SelectServerList/Button_Close"));
    EXPECT_FALSE(panel->isVisible());
}

// The screens of the four classes at their own widths and at their edges:
// 4:3, 16:9, the design's 1334 x 750, 1560 x 750 and 2400 x 1080.
class LoginScreenTest : public LoginTest, public ::testing::WithParamInterface<Size> {};

TEST_P(LoginScreenTest, EveryElementIsOnTheScreenAndNoneCoversTheTitle)
{
    const Size frame = GetParam();
    View* v = director()->getView();
    v->setFrameSize(frame);
    // The design height stays 750 and the width follows the frame's ratio: 2400 x 1080 gives about
    // 1667, and 1024 x 768 gives 1000. This comes before Enter, so that the scene is built for the
    // new size.
    v->setDesignResolution({frame.width / frame.height * 750, 750}, View::Policy::FixedHeight);
    LoginMainScene* scene = Enter();
    const Rect screen{{0, 0}, director()->getVisibleSize()};
    const Rect title = WorldRect(Get(scene, "GameName"));
    EXPECT_TRUE(Inside(title, screen)) << Text(title);
    struct Element {
        const char* path;
        // False exempts the element from the overlap check with the title; it still has to be on
        // the screen.
        bool besideTitle;
    };
    const Element elements[] = {
        {"GameName2", false},         {"Image_SelectServer", true}, {"tc_shilingtishi", true},
        {"Image_InputName", true},    {"Btn_Start", true},          {"inputname", true},
        {"Node_yinsi/check", true},   {"Node_yinsi/yinsi", true},   {"Txf_Version", true},
        {"Image_SelectServerList", false}, {"Node_yinsibox/Image_yinsibk", true},
    };
    // WorldRect does not look at visibility, so elements that are hidden at the start, such as the
    // server list, are measured as well.
    for (const Element& e : elements) {
        const Rect r = WorldRect(Get(scene, e.path));
        EXPECT_TRUE(Inside(r, screen)) << e.path << " " << Text(r) << " on " << Text(screen);
        if (e.besideTitle) {
            EXPECT_FALSE(Overlap(r, title)) << e.path << " " << Text(r) << " over the title " << Text(title);
        }
    }
    // The background reaches both edges: no bars beside the design.
    const Rect background = WorldRect(Get(scene, "Panel_Background"));
    // The background may reach past the screen's edges; only falling short by more than half a
    // unit fails.
    EXPECT_LE(background.minX(), 0.5f);
    EXPECT_GE(background.maxX(), screen.maxX() - 0.5f);
}

INSTANTIATE_TEST_SUITE_P(Login, LoginScreenTest,
                         ::testing::Values(Size{1000, 750}, Size{1024, 768}, Size{1334, 750}, Size{1920, 1080},
                                           Size{1560, 750}, Size{2400, 1080}),
                         [](const ::testing::TestParamInfo<Size>& info) {
                             // A test name may hold only letters, digits and underscores, so the
                             // sizes are cut to integers to lose the decimal point, as in
                             // "2400x1080".
                             return std::to_string(int(info.param.width)) + "x" +
                                    std::to_string(int(info.param.height));
                         });

} // namespace
