#pragma once

#include "engine/core/Director.h"
#include "engine/ui/LayoutLoader.h"
#include "tests/engine/render/render_test_util.h"
#include "tests/support/zv_layout_fixture.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

namespace zvtest {

// A running scene with a recording backend (RenderTest), the layout
// sources of tests/data/ui packed for every class into the test's folder
// with a picture for each picture they name, and fingers on the scene.
class UiTest : public RenderTest {
protected:
    void SetUp() override
    {
        RenderTest::SetUp();
        std::string error;
        ASSERT_GE(zvuipack::PackLayoutTree(ZV_TEST_DATA_DIR "/ui", m_Dir.path(), &error), 1) << error;
        ASSERT_TRUE(WriteFixturePictures(m_Dir.path(), PicturesOfSources(ZV_TEST_DATA_DIR "/ui"), FixtureSizes()));
        ASSERT_TRUE(zvengine::FrameCache::Instance()->addAtlas("layout_frames.plist"));
    }

    static std::map<std::string, zvengine::Size> FixtureSizes()
    {
        return {{"btn_n.png", {80, 40}}, {"btn_p.png", {84, 42}}, {"panel.png", {60, 60}},
                {"bar.png", {200, 20}},  {"bar_fill.png", {200, 20}}, {"ball.png", {16, 16}},
                {"digits.png", {100, 16}}};
    }

    // A packed fixture layout of the class folder, added to the scene.
    zvengine::Widget* load(const std::string& name, const std::string& folder = "ui_1334x750")
    {
        std::string error;
        zvengine::Widget* root = zvengine::LoadLayout(folder + "/" + name + ".uib", &error);
        EXPECT_TRUE(root) << error;
        if (root)
            scene()->addChild(root);
        return root;
    }

    void touch(zvengine::TouchPhase phase, zvengine::Vec2 at, int id = 1)
    {
        director()->getEventDispatcher().dispatchTouch(phase, id, at);
    }
    void tap(zvengine::Vec2 at)
    {
        touch(zvengine::TouchPhase::Began, at);
        touch(zvengine::TouchPhase::Ended, at);
    }
    // The middle of a node's content in the scene.
    static zvengine::Vec2 centreOf(const zvengine::Node* n)
    {
        zvengine::Size s = n->getContentSize();
        return n->convertToWorldSpace({s.width / 2, s.height / 2});
    }
};

} // namespace zvtest
