#pragma once

#include <vector>

namespace zvtest {

// The names each screen's code looks up in its layout, by the layout path
// the code loads. A test loads every layout below content/ui for every
// layout class and resolves these (tests/engine/ui/content_layouts_test.cpp).
//
// A name is a path from the layout's root: direct children step by step
// ("Node_Buttom/Image_InputName/Btn_Start"), an empty step for any depth
// ("//loadding_bar1"), and optionally the kind the code takes it as
// (":Button"; a list view is also a scroll view, every widget a Widget).
struct LayoutLookups {
    const char* layout;
    std::vector<const char*> names;
};

// A screen that adds its layout to content/ui adds its entry here, e.g.
//   {"main/ui/%s/TipsUI.uib", {"txf_object_name:Text", "tipsbk:Widget", "Node_Content"}},
inline const std::vector<LayoutLookups>& ScreenLayoutLookups()
{
    static const std::vector<LayoutLookups> lookups = {};
    return lookups;
}

} // namespace zvtest
