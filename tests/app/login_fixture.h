#pragma once

// The login scene over the packed sample content, with every table loaded
// as the update scene loads them.

#include "shell_fixture.h"
#include "app/LoginMainScene.h"
#include "app/ZVGameInfo.h"
#include "data/ServiceListTableManager.h"
#include "engine/ui/Button.h"
#include "engine/ui/CheckBox.h"
#include "engine/ui/LayoutLoader.h"
#include "engine/ui/ListView.h"
#include "engine/ui/Text.h"
#include "engine/ui/TextField.h"
#include "engine/core/EventDispatcher.h"

namespace apptest {

class LoginTest : public ShellTest {
protected:
    void SetUp() override
    {
        ShellTest::SetUp();
        ASSERT_TRUE(ZVInitGameInfo());
        ClientProcessor::GetInstance()->SetLinks(ZVShell().clients);
    }

    LoginMainScene* Enter()
    {
        LoginMainScene* scene = LoginMainScene::create();
        EXPECT_NE(scene, nullptr);
        if (!scene)
            return nullptr;
        director()->runWithScene(scene);
        effects.start = director()->getTotalTime();
        advance(0);
        return scene;
    }
    template <class T = zvengine::Node>
    T* Get(LoginMainScene* scene, const std::string& path)
    {
        auto* node = dynamic_cast<T*>(zvengine::FindByPath(scene->GetRoot(), "//" + path));
        EXPECT_NE(node, nullptr) << path;
        return node;
    }
    // A finger down and up on the middle of the widget, through the
    // engine's dispatcher.
    void Tap(zvengine::Node* node)
    {
        ASSERT_NE(node, nullptr);
        zvengine::Size size = node->getContentSize();
        zvengine::Vec2 at = node->convertToWorldSpace({size.width / 2, size.height / 2});
        auto& events = director()->getEventDispatcher();
        events.dispatchTouch(zvengine::TouchPhase::Began, 1, at);
        events.dispatchTouch(zvengine::TouchPhase::Ended, 1, at);
    }
};

} // namespace apptest
